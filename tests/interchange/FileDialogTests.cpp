#include "interchange/FileDialogs.h"
#include "interchange/InterchangeFixture.h"

#include <catch2/catch.hpp>

namespace
{
juce::File userDocuments()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}
} // namespace

TEST_CASE ("The dialogs open with their titles, start locations, pattern and modes", "[dialogs]")
{
    const auto exporting = exportDialogSettings();
    CHECK (exporting.title == "Export cuetrail...");
    CHECK (exporting.startLocation == userDocuments().getChildFile ("cuetrail.txt"));
    CHECK (exporting.pattern == "*.txt");
    CHECK (exporting.flags == (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting));
    CHECK (exporting.flags == 130);

    const auto importing = importDialogSettings();
    CHECK (importing.title == "Import cuetrail...");
    CHECK (importing.startLocation == userDocuments());
    CHECK (importing.pattern == "*.txt");
    CHECK (importing.flags == juce::FileBrowserComponent::openMode);
    CHECK (importing.flags == 1);
}

TEST_CASE ("A cancelled dialog changes nothing; a chosen file is exported or imported", "[dialogs]")
{
    InterchangeFixture f;
    f.add ({ { 4.0, "Verse", false } });
    f.access.viewStartBeat() = 3.0;
    const auto chosen = f.file ("chosen");

    SECTION ("cancelled export")
    {
        f.access.exportChosenFile ({});
        CHECK (f.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0);
        CHECK (f.markers() == std::vector<Marker> { { 4.0, "Verse", false } });
    }

    SECTION ("cancelled import")
    {
        f.access.importChosenFile ({});
        CHECK (f.markers() == std::vector<Marker> { { 4.0, "Verse", false } });
        CHECK (f.access.cachedNotes().empty());
    }

    SECTION ("chosen export, written without an added extension")
    {
        f.access.exportChosenFile (chosen);
        REQUIRE (chosen.existsAsFile());
        CHECK (readBytes (chosen).find ("\r\n\r\n[0:02.0] Verse (Bar 2 Beat 1)") != std::string::npos);
    }

    SECTION ("chosen import")
    {
        writeBytes (chosen, "Bar 3 Beat 1 - CHORD Am");
        f.access.importChosenFile (chosen);
        CHECK (f.markers() == std::vector<Marker> { { 4.0, "Verse", false }, { 8.0, "Am", true } });
        CHECK (markersOf (f.access.cachedNotes()) == f.markers());
    }

    CHECK (juce::exactlyEqual (f.access.viewStartBeat(), 3.0));
}
