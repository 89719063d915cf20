/*
 * Drops files on the editor and checks what is imported, which drags it accepts and how the lane
 * looks meanwhile. Files are written through the fixture, handed over by path as a host window
 * would, and the result is read from the processor's markers, the editor's copy and snapshots of
 * its pixels.
 */
#include "interchange/InterchangeFixture.h"
#include "interchange/MidiTestBytes.h"

#include <catch2/catch.hpp>

using namespace MidiTestBytes;

namespace
{
// Builds a one-track file whose chord text comes 960 ticks in, one beat at the header's 960 per
// quarter, hence beat 1.0 in the tests. The explicit length 4 keeps the leading zero byte, at
// which a plain literal would end. The symbol's length is written as one byte, so keep symbols
// under 128 characters.
std::string midiFileWithChord (const std::string& symbol)
{
    return header (0, 1, 960)
           + chunk ("MTrk", std::string ("\x00\xff\x03\x06", 4) + "Chords" + std::string ("\x87\x40\xff\x01", 4) + (char) symbol.size() + symbol);
}

juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), false);
}

// Walks the size of a alone, so both images must be equally large, as two snapshots of an
// unresized editor are.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (auto y = 0; y < a.getHeight(); ++y)
        for (auto x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST_CASE ("Dropped text and MIDI files are imported in order, one import each, other files ignored", "[drop]")
{
    InterchangeFixture f;
    f.add ({ { 1.0, "already there", false } });

    writeBytes (f.file ("one.txt"), "Bar 1 Beat 2 - Intro\r\nBar 2 Beat 1 - CHORD Am");
    writeBytes (f.file ("two.MID"), midiFileWithChord ("G7"));
    writeBytes (f.file ("three.wav"), "Bar 3 Beat 1 - not imported");
    writeBytes (f.file ("four.midi"), "Bar 4 Beat 1 - text in a .midi file");
    writeBytes (f.file ("five.txt"), midiFileWithChord ("C/E"));
    writeBytes (f.file ("six"), midiFileWithChord ("not imported"));

    juce::StringArray dropped;

    for (const auto* name : { "one.txt", "two.MID", "three.wav", "four.midi", "missing.txt", "five.txt", "six" })
        dropped.add (f.file (name).getFullPathName());

    f.editor.filesDropped (dropped, 100, 60);

    // Markers stand in import order, not by beat. Bar 4 Beat 1 gives 3 * 4 = 12.0. The content
    // decides how a file is read: four.midi yields text and five.txt a chord. The name decides
    // whether it is read at all, so three.wav and six add nothing.
    const std::vector<Marker> expected {
        { 1.0, "already there", false },
        { 1.0, "Intro", false },
        { 4.0, "Am", true },
        { 1.0, "G7", true },
        { 12.0, "text in a .midi file", false },
        { 1.0, "C/E", true },
    };
    CHECK (f.markers() == expected);
    CHECK (markersOf (f.access.cachedNotes()) == expected);

    // Each file is a step of its own: undone, the last one's chord goes first.
    REQUIRE (f.processor.markers.undo());
    CHECK (f.markers() == std::vector<Marker> (expected.begin(), expected.end() - 1));
    REQUIRE (f.processor.markers.undo());
    // missing.txt came between these two files. Had it left an empty step, this undo would have
    // changed nothing.
    CHECK (f.markers() == std::vector<Marker> (expected.begin(), expected.end() - 2));
}

TEST_CASE ("The editor takes a drag that holds a text or MIDI file", "[drop]")
{
    InterchangeFixture f;

    struct DragCase
    {
        std::vector<std::string> names;
        bool interested;
    };

    const auto c = GENERATE (values<DragCase> ({
        { { "song.txt" }, true },
        { { "song.mid" }, true },
        { { "SONG.MIDI" }, true },
        { { "take.wav", "song.mid" }, true },
        { { "take.wav" }, false },
        { { "song.txt.bak", "notes" }, false },
        { {}, false },
    }));

    juce::StringArray files;

    for (const auto& name : c.names)
        files.add (f.file (name).getFullPathName());

    CAPTURE (c.names);
    // None of these files is written here: the answer rests on the last extension, in either case,
    // and one match is enough.
    CHECK (f.editor.isInterestedInFileDrag (files) == c.interested);
}

TEST_CASE ("While files hover the lane shows it, and after they leave it looks as before", "[drop]")
{
    InterchangeFixture f;
    f.processor.addNote (2.0, "Intro", false);
    // Puts Intro into the editor's copy before the first snapshot, so that a later refresh can't
    // change the picture.
    f.access.tick();
    const juce::StringArray files { f.file ("song.mid").getFullPathName() };

    const auto before = snapshotOf (f.editor);

    f.editor.fileDragEnter (files, 100, 60);
    CHECK (f.access.fileDropHovers());
    const auto hovering = snapshotOf (f.editor);
    CHECK_FALSE (samePixels (hovering, before));
    CHECK (hovering.getPixelAt (450, 1) != before.getPixelAt (450, 1)); // the lane's outline
    CHECK (hovering.getPixelAt (450, 130) == before.getPixelAt (450, 130)); // the toolbar band

    const auto leave = GENERATE (as<std::string> {}, "exit", "drop");
    INFO ("the files " << leave);

    if (leave == "exit")
        f.editor.fileDragExit (files);
    else
        f.editor.filesDropped (files, 100, 60);

    CHECK_FALSE (f.access.fileDropHovers());
    // song.mid was never written, so the drop adds no marker and must restore the same pixels as
    // leaving does.
    CHECK (samePixels (snapshotOf (f.editor), before));
}
