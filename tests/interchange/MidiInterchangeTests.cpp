/*
 * Takes MIDI export and import through the editor of an InterchangeFixture, with real files in the
 * fixture's folder. A case sets up markers and, where it matters, the transport, has f.editor
 * export or import a file, and then compares f.markers() with the list it expects. Several cases
 * also compare the cached notes, which must agree with the markers after an import. Input files
 * are put together from the MidiTestBytes helpers.
 */
#include "interchange/InterchangeFixture.h"
#include "interchange/MidiFileFormat.h"
#include "interchange/MidiTestBytes.h"

#include <catch2/catch.hpp>

#include <filesystem>

using namespace MidiTestBytes;

namespace
{
/** A format 0 file at 960 ticks per quarter note with one Marker event at beat 2. */
std::string midiFileWithMarker (const std::string& text)
{
    // The delta \x8f\x00 is 15 * 128 = 1920 ticks, two beats of 960. The length of the text is
    // written as one byte, so text must stay shorter than 128 bytes.
    return header (0, 1, 960)
           + chunk ("MTrk", std::string ("\x8f\x00\xff\x06", 4) + (char) text.size() + text + std::string ("\x00\xff\x2f\x00", 4));
}
} // namespace

TEST_CASE ("The MIDI export writes the processor's markers in the cached tempo and time signature", "[midi]")
{
    InterchangeFixture f;
    f.setTransport (90.0, 3, 4);
    f.add ({ { 6.0, "Dm7", true }, { 0.0, "Intro", false }, { 12.0, "", false }, { 9.5, "Drop", false } });
    const auto target = f.file ("song.mid");
    // The target already holds 5000 bytes, more than the export writes. Any of them left behind
    // the new end would fail the comparison below.
    writeBytes (target, std::string (5000, 'x'));

    f.editor.exportNotesToMidiFile (target);

    CHECK (readBytes (target) == asString (writeMidiFile (f.processor.copyNotes(), { 90.0, 3, 4 })));
    // The target is alone in the folder, so the export has left no helper file beside it.
    CHECK (f.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 1);

    SECTION ("and importing it again appends every marker with text")
    {
        f.editor.importNotesFromFile (target);

        // The imported markers follow the four that were there. They come track by track, notes
        // before chords, so Dm7 at 6.0 stands behind Drop at 9.5. The marker without text is not
        // in the file and so comes once.
        CHECK (f.markers() == std::vector<Marker> {
                   { 6.0, "Dm7", true },
                   { 0.0, "Intro", false },
                   { 12.0, "", false },
                   { 9.5, "Drop", false },
                   { 0.0, "Intro", false },
                   { 9.5, "Drop", false },
                   { 6.0, "Dm7", true },
               });
        CHECK (markersOf (f.access.cachedNotes()) == f.markers());

        // One step for the file: undone, every marker it added goes.
        REQUIRE (f.processor.markers.undo());
        CHECK (f.markers().size() == 4);
    }
}

TEST_CASE ("A MIDI export that cannot be written changes nothing", "[midi]")
{
    InterchangeFixture f;
    f.add ({ { 4.0, "Kept", false } });
    // The parent folder does not exist, so no file can be created at this path.
    const auto target = f.file ("missing folder").getChildFile ("song.mid");

    f.editor.exportNotesToMidiFile (target);

    CHECK_FALSE (target.exists());
    CHECK (f.markers() == std::vector<Marker> { { 4.0, "Kept", false } });
}

TEST_CASE ("The import knows a MIDI file by its header, whatever the file's name", "[midi]")
{
    InterchangeFixture f;
    f.add ({ { 1.0, "already there", false } });

    // The test case runs from its top for each row, with a new fixture that holds one marker.
    // Content decides: text in song.mid is read as text, and Bar 2 Beat 1 becomes beat 4. In the
    // .rmi row the MIDI file of 36 bytes sits in a data chunk, whose size is stored low byte first
    // and here fits in one byte.
    const auto [name, bytes, imported] = GENERATE (table<std::string, std::string, std::vector<Marker>> ({
        { "song.mid", midiFileWithMarker ("Verse"), { { 2.0, "Verse", false } } },
        { "song.txt", midiFileWithMarker ("Verse"), { { 2.0, "Verse", false } } },
        { "song", midiFileWithMarker ("Verse"), { { 2.0, "Verse", false } } },
        { "song.mid", "Bar 2 Beat 1 - text after all", { { 4.0, "text after all", false } } },
        { "song.rmi", "RIFF" + std::string ("\x04\0\0\0", 4) + "RMIDdata" + std::string (1, (char) midiFileWithMarker ("Verse").size()) + std::string (3, '\0') + midiFileWithMarker ("Verse"), { { 2.0, "Verse", false } } },
        { "song.mid", "MTh", {} },
        { "song.mid", "", {} },
    }));

    writeBytes (f.file (name), bytes);
    f.editor.importNotesFromFile (f.file (name));

    auto expected = std::vector<Marker> { { 1.0, "already there", false } };
    expected.insert (expected.end(), imported.begin(), imported.end());

    CAPTURE (name, bytes);
    CHECK (f.markers() == expected);
    CHECK (markersOf (f.access.cachedNotes()) == expected);
}

TEST_CASE ("A MIDI file larger than 128 MiB imports nothing, as a text file", "[midi][hostile]")
{
    // The marker lies in the first bytes; the rest is a hole that the file
    // system keeps no bytes for.
    InterchangeFixture f;
    f.add ({ { 1.0, "kept", false } });
    const auto file = f.file ("large.mid");
    writeBytes (file, midiFileWithMarker ("Verse"));
    // Growing the file keeps the 36 bytes at its front, so it still starts as a readable MIDI
    // file. Its size, 134,217,729 bytes, is one past the limit.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (128u << 20) + 1);

    f.editor.importNotesFromFile (file);

    CHECK (f.markers() == std::vector<Marker> { { 1.0, "kept", false } });
    CHECK (markersOf (f.access.cachedNotes()) == f.markers());
}

TEST_CASE ("A MIDI file timed in SMPTE frames imports at the editor's tempo", "[midi]")
{
    InterchangeFixture f;
    // At 90 BPM the 3 seconds of the marker make 3 * 90 / 60 = 4.5 beats. The file holds no tempo
    // of its own, so another tempo here would move the expected beat.
    f.setTransport (90.0, 4, 4);

    // 25 frames of 40 ticks a second: the marker at tick 3000 is 3 s in.
    writeBytes (f.file ("smpte.mid"), std::string ("MThd\x00\x00\x00\x06\x00\x00\x00\x01\xe7\x28", 14) + chunk ("MTrk", std::string ("\x97\x38\xff\x06\x03", 5) + "Cue"));
    f.editor.importNotesFromFile (f.file ("smpte.mid"));

    CHECK (f.markers() == std::vector<Marker> { { 4.5, "Cue", false } });
}
