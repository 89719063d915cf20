/*
 * Files are written and read through the editor's own entry points, exportNotesToFile,
 * importNotesFromFile and filesDropped, in the folder that InterchangeFixture provides. Exports
 * are compared with what the format writers give for the same notes, meter and title. Imports are
 * judged by the marker list, the undo history, the announcement and, on failure, the alert on the
 * desktop. The last test opens no dialog and compares just the settings each one would be opened
 * with.
 */
#include "interchange/ChordProFormat.h"
#include "interchange/FileDialogs.h"
#include "interchange/InterchangeFixture.h"
#include "interchange/LeadSheetDialogs.h"
#include "interchange/MusicXmlFormat.h"
#include "support/EditorFixture.h"

#include <catch2/catch.hpp>

// The lead sheet and the chord chart through the editor: the export and the
// import choose their format by the file's name, the import is one step, a
// file that cannot be read says so and adds nothing, and dropped MusicXML
// files are imported.

namespace
{
const std::vector<Marker> song { { 0.0, "Intro", false }, { 0.0, "Am", true }, { 6.0, "E7/G#", true } };

// An AlertWindow is a top-level component, so walking the desktop finds it without a pointer from
// the editor. It returns the first one found, or null when none is showing; the caller does not
// own it.
juce::AlertWindow* showingAlert()
{
    auto& desktop = juce::Desktop::getInstance();

    for (auto i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            return alert;

    return nullptr;
}
} // namespace

TEST_CASE ("The export writes a lead sheet or a chord chart by the file's extension, any other name the text", "[interchange][leadsheets]")
{
    InterchangeFixture f;
    f.setTransport (90.0, 3, 4);
    f.add (song);
    const auto notes = f.processor.copyNotes();

    // The extension is matched without regard to case, as Chart.CHO shows. The name plain.xml
    // gives the text export, although an import takes .xml as MusicXML.
    f.editor.exportNotesToFile (f.file ("Song.musicxml"));
    f.editor.exportNotesToFile (f.file ("Chart.CHO"));
    f.editor.exportNotesToFile (f.file ("plain.xml"));

    // The title passed to the writer is the file's name without its extension, so the golden side
    // has to use "Song" and "Chart".
    CHECK (readBytes (f.file ("Song.musicxml")) == writeMusicXml (notes, { 90.0, 3, 4 }, "Song").toString().toStdString());
    CHECK (readBytes (f.file ("Chart.CHO")) == writeChordPro (notes, { 90.0, 3, 4 }, "Chart").toString().toStdString());
    CHECK (juce::String (readBytes (f.file ("plain.xml"))).startsWith ("# Cuetrail export - "));
}

TEST_CASE ("A MusicXML import appends the file's markers as one step", "[interchange][leadsheets]")
{
    InterchangeFixture f;
    f.add ({ { 1.0, "already there", false } });
    const auto bytes = writeMusicXml ({ { 0.0, "Intro", false }, { 0.0, "Am", true }, { 6.0, "E7/G#", true } }, { 120.0, 4, 4 }, "x");

    // Catch2 runs the test case from its top for each name, so the second import starts from a new
    // fixture and not from the result of the first.
    const auto name = GENERATE (as<std::string> {}, "song.musicxml", "song.XML");
    f.file (name).replaceWithData (bytes.getData(), bytes.getSize());

    f.editor.importNotesFromFile (f.file (name));

    auto expected = song;
    // The marker that was there stays in front even though its beat 1 lies after the imported beat
    // 0: an import appends and does not sort.
    expected.insert (expected.begin(), { 1.0, "already there", false });
    CHECK (f.markers() == expected);
    CHECK (markersOf (f.access.cachedNotes()) == expected);
    CHECK (f.access.lastAnnouncement() == "Imported 3 markers");

    // A single undo has to remove all three imported markers and leave the earlier one.
    REQUIRE (f.processor.markers.undo());
    CHECK (f.markers() == std::vector<Marker> { { 1.0, "already there", false } });
}

TEST_CASE ("A MusicXML file that cannot be read adds nothing and says why", "[interchange][leadsheets]")
{
    InterchangeFixture f;
    f.add ({ { 1.0, "already there", false } });
    writeBytes (f.file ("broken.musicxml"), "<score-partwise><part id=\"P1\"><measure>");

    f.editor.importNotesFromFile (f.file ("broken.musicxml"));
    EditorFixture::runMessageLoop();

    CHECK (f.markers() == std::vector<Marker> { { 1.0, "already there", false } });
    // No undo step may exist here. The marker put in by the fixture's add leaves none either, so a
    // successful undo could only come from the failed import.
    CHECK_FALSE (f.processor.markers.undo());

    const auto said = "Could not import broken.musicxml: the file is not well-formed XML: it ends before its element <measure> is closed (line 1)";
    CHECK (f.access.lastAnnouncement() == said);

    auto* alert = showingAlert();
    REQUIRE (alert != nullptr);
    CHECK (alert->getName() == "Import");

    // A file that does not exist goes through the same path, and its message covers an unreadable
    // and an empty file alike.
    f.editor.importNotesFromFile (f.file ("missing.mxl"));
    EditorFixture::runMessageLoop();
    CHECK (f.access.lastAnnouncement() == "Could not import missing.mxl: the file cannot be read, or is empty");
}

TEST_CASE ("Dropped MusicXML files are imported like the others", "[interchange][leadsheets][drop]")
{
    InterchangeFixture f;
    const auto bytes = writeMusicXml ({ { 4.0, "Bridge", false } }, { 120.0, 4, 4 }, "x");
    f.file ("one.musicxml").replaceWithData (bytes.getData(), bytes.getSize());

    juce::ZipFile::Builder archive;
    // The score is put in before the container that names it, so the reader cannot rely on the
    // order of the entries.
    archive.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (bytes), true), 9, "score.musicxml", juce::Time());
    const std::string container = "<container><rootfiles><rootfile full-path=\"score.musicxml\"/></rootfiles></container>";
    archive.addEntry (new juce::MemoryInputStream (container.data(), container.size(), true), 9, "META-INF/container.xml", juce::Time());
    juce::FileOutputStream out (f.file ("two.mxl"));
    archive.writeToStream (out, nullptr);
    // The stream stays open until the end of the test, so without this flush the import could find
    // a file whose last bytes are still in the buffer.
    out.flush();

    const juce::StringArray dropped { f.file ("one.musicxml").getFullPathName(), f.file ("two.mxl").getFullPathName() };
    CHECK (f.editor.isInterestedInFileDrag (dropped));

    f.editor.filesDropped (dropped, 100, 60);

    // Both markers keep beat 4 from their files, whatever the drop position, and the second is not
    // dropped as a duplicate.
    CHECK (f.markers() == std::vector<Marker> { { 4.0, "Bridge", false }, { 4.0, "Bridge", false } });
}

TEST_CASE ("The lead-sheet menu's dialogs each offer their own format; Export... and Import... the text file alone", "[interchange][leadsheets][dialogs]")
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto save = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::warnAboutOverwriting;
    const auto open = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    // GENERATE_COPY is needed because the rows use the local variables above, which a plain
    // GENERATE does not capture. Export dialogs start at a suggested file and warn before
    // overwriting; import dialogs start at the folder. Only the lead sheet import offers *.xml, in
    // line with an export to that extension being plain text.
    const auto [settings, title, startLocation, pattern, flags] = GENERATE_COPY (table<CuetrailDialogSettings, juce::String, juce::File, juce::String, int> ({
        { leadSheetExportDialogSettings(), "Export lead sheet...", documents.getChildFile ("cuetrail.musicxml"), "*.musicxml", save },
        { chordChartExportDialogSettings(), "Export chord chart...", documents.getChildFile ("cuetrail.cho"), "*.cho", save },
        { leadSheetImportDialogSettings(), "Import lead sheet...", documents, "*.musicxml;*.xml;*.mxl", open },
        { exportDialogSettings(), "Export cuetrail...", documents.getChildFile ("cuetrail.txt"), "*.txt", save },
        { importDialogSettings(), "Import cuetrail...", documents, "*.txt", open },
    }));

    CAPTURE (title);
    CHECK (settings.title == title);
    CHECK (settings.startLocation == startLocation);
    CHECK (settings.pattern == pattern);
    CHECK (settings.flags == flags);
}
