/*
 * Checks the export and import dialogs from their settings, through the choosers that the buttons
 * open, to what happens once a file is picked or the dialog is cancelled. The Linux cases click
 * the editor's buttons and look for the dialog on the desktop. The last case needs no dialog: it
 * hands a file straight to the editor's export and import steps.
 */
#include "interchange/FileDialogs.h"
#include "interchange/InterchangeFixture.h"
#include "support/FileDialogBoxes.h"
#include "support/ScopedXErrorsIgnored.h"

#include <catch2/catch.hpp>

namespace
{
juce::File userDocuments()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

#if JUCE_LINUX
/** The framework's own dialog box on the desktop with this title and mode,
    open on the folder and offering its text files, and only those. */
juce::FileBrowserComponent& checkShowingDialog (const juce::String& title, bool saveMode, const juce::File& folder)
{
    auto* box = showingDialog();
    // REQUIRE ends the test on a null pointer, so the dereferences below it are never reached with
    // one; a failed CHECK is recorded and the test goes on.
    REQUIRE (box != nullptr);
    CHECK (box->getName() == title);

    auto* browser = browserOf (*box);
    REQUIRE (browser != nullptr);
    CHECK (browser->isSaveMode() == saveMode);
    CHECK (browser->getRoot() == folder);
    CHECK (browser->isFileSuitable (folder.getChildFile ("song.txt")));
    CHECK_FALSE (browser->isFileSuitable (folder.getChildFile ("song.wav")));
    return *browser;
}

#endif
} // namespace

TEST_CASE ("The dialogs open with their titles, start locations, pattern and modes", "[dialogs]")
{
    const auto exporting = exportDialogSettings();
    CHECK (exporting.title == "Export cuetrail...");
    CHECK (exporting.startLocation == userDocuments().getChildFile ("cuetrail.txt"));
    CHECK (exporting.pattern == "*.txt");
    CHECK (exporting.flags == (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::warnAboutOverwriting));
    // The flags are pinned as plain numbers too: 2 for save mode, 4 for selecting files and 128
    // for the overwrite warning make 134, and import has 1 + 4 = 5.
    CHECK (exporting.flags == 134);

    const auto importing = importDialogSettings();
    CHECK (importing.title == "Import cuetrail...");
    CHECK (importing.startLocation == userDocuments());
    CHECK (importing.pattern == "*.txt");
    CHECK (importing.flags == (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles));
    CHECK (importing.flags == 5);
}

#if JUCE_LINUX
TEST_CASE ("Each click opens a new chooser that replaces the one before", "[dialogs][focus]")
{
    const ScopedXErrorsIgnored xErrors;
    const ScopedDocumentsFolder documents;
    // Declared last and so destroyed first: the editor and its chooser go while the documents
    // folder and the X error guard are still in place.
    InterchangeFixture f;

    // Without zenity or kdialog the framework shows its own dialog box, whose
    // settings can be read off the desktop; native dialogs run elsewhere.
    const auto ownDialog = ! juce::FileChooser::isPlatformDialogAvailable();

    f.access.exportButton().onClick();
    auto* exportChooser = f.access.fileChooser();
    REQUIRE (exportChooser != nullptr);

    if (ownDialog)
    {
        auto& browser = checkShowingDialog ("Export cuetrail...", true, documents.documents);
        CHECK (browser.getSelectedFile (0) == documents.documents.getChildFile ("cuetrail.txt"));
    }

    f.access.importButton().onClick();
    auto* importChooser = f.access.fileChooser();
    CHECK (importChooser != nullptr);
    // Only the addresses are compared. The first chooser may be gone by now, so exportChooser must
    // not be dereferenced from here on.
    CHECK (importChooser != exportChooser);

    if (ownDialog)
        checkShowingDialog ("Import cuetrail...", false, documents.documents);

    f.access.exportButton().onClick();
    CHECK (f.access.fileChooser() != importChooser);

    if (ownDialog)
    {
        REQUIRE (showingDialog() != nullptr);
        CHECK (showingDialog()->getName() == "Export cuetrail...");
    }

    CHECK (documents.documents.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0);
    CHECK (f.markers().empty());
}

TEST_CASE ("Closing the window destroys the chooser and its dialog", "[dialogs][focus]")
{
    const ScopedXErrorsIgnored xErrors;
    const ScopedDocumentsFolder documents;

    {
        // The inner block ends the fixture's life, and the editor's with it, before the desktop is
        // searched below.
        InterchangeFixture f;
        f.access.importButton().onClick();
        REQUIRE (f.access.fileChooser() != nullptr);
    }

    CHECK (showingDialog() == nullptr);
}
#endif

TEST_CASE ("A cancelled dialog changes nothing; a chosen file is exported or imported", "[dialogs]")
{
    // Catch runs the case anew for each section, so each starts from a fresh fixture with this one
    // marker, and the view check at the end runs after each of them.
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
        // Beat 4 at 120 BPM is 4 * 60 / 120 = 2 seconds in, and in 4/4 it is the first beat of bar
        // 2. The two line ends in front mean that a blank line precedes the marker.
        CHECK (readBytes (chosen).find ("\r\n\r\n[0:02.0] Verse (Bar 2 Beat 1)") != std::string::npos);
    }

    SECTION ("chosen import")
    {
        writeBytes (chosen, "Bar 3 Beat 1 - CHORD Am");
        f.access.importChosenFile (chosen);
        // Bar 3 Beat 1 in 4/4 is (3 - 1) * 4 = beat 8. The marker already there stays in front of
        // the imported one.
        CHECK (f.markers() == std::vector<Marker> { { 4.0, "Verse", false }, { 8.0, "Am", true } });
        CHECK (markersOf (f.access.cachedNotes()) == f.markers());
    }

    CHECK (juce::exactlyEqual (f.access.viewStartBeat(), 3.0));
}
