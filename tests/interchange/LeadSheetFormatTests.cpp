/*
 * Markers go through writeMusicXml and writeChordPro, and the resulting bytes are checked in three
 * ways: whole against golden files, by fragments of their text, or by a second trip through
 * readMusicXml. The helpers share that last path, with readBack turning bytes into plain Marker
 * values and songAsReadBack holding what the shared song must become. The reader is also tested on
 * input the writer did not make: a score from MuseScore, judged by the notes in its MIDI file, and
 * zip archives built in memory. Marker lists are compared as vectors, so their order counts as
 * much as their contents.
 */
#include "interchange/ChordProFormat.h"
#include "interchange/ChordSymbols.h"
#include "interchange/InterchangeFixture.h"
#include "interchange/MusicXmlFormat.h"
#include "leadsheets/LeadSheetSong.h"

#include <catch2/catch.hpp>

#include <string>

// The lead sheet and the chord chart as bytes, and what the MusicXML reader
// makes of our own lead sheets and of MuseScore's.

namespace
{
juce::File fixture (const char* name)
{
    return juce::File (CUETRAIL_LEADSHEETS_DIR).getChildFile (name);
}

std::string asString (const juce::MemoryBlock& block)
{
    return block.toString().toStdString();
}

std::vector<Marker> readBack (const juce::MemoryBlock& bytes)
{
    // The REQUIRE ends the test case when the reading fails, and the INFO before it puts the
    // reader's own problem text into the report. Callers therefore compare markers only after a
    // successful read.
    const auto read = readMusicXml (bytes.getData(), bytes.getSize(), 1000000);
    INFO (read.problem);
    REQUIRE (read.succeeded());
    return markersOf (read.markers);
}

/** The song's markers as a MusicXML import gives them back: in beat order,
    without the empty one, and the chord that no kind names as a note. */
std::vector<Marker> songAsReadBack()
{
    // Where a section and a chord share a beat, the section comes first, as at 0, 12 and 20.
    // "N.C." at beat 14 has its chord flag off, although the lead sheet itself is written without
    // error.
    return {
        { 0.0, "Intro", false },
        { 0.0, "C", true },
        { 4.0, "Am7", true },
        { 6.0, "F/A", true },
        { 8.0, "G7sus4", true },
        { 10.5, "Bb", true },
        { 12.0, "Verse & Chorus", false },
        { 12.0, "Ebmaj7", true },
        { 14.0, "N.C.", false },
        { 16.0, "C6/9", true },
        { 17.0 + 1.0 / 3.0, "F#m7b5", true },
        { 19.0, "E7#9", true },
        { 20.0, "Guitar solo over the verse", false },
        { 20.0, "Am", true },
    };
}
} // namespace

TEST_CASE ("The lead sheet and the chord chart of a small song are exactly the golden files", "[leadsheets]")
{
    // The comparison covers the whole text, so even a change of white space or line ends in a
    // writer needs a new golden file.
    CHECK (asString (writeMusicXml (LeadSheetSong::markers(), LeadSheetSong::meter, "small-song")) == readBytes (fixture ("small-song.musicxml")));
    CHECK (asString (writeChordPro (LeadSheetSong::markers(), LeadSheetSong::meter, "small-song")) == readBytes (fixture ("small-song.cho")));
}

TEST_CASE ("Our lead sheet reads back with every chord and section at its beat", "[leadsheets]")
{
    CHECK (readBack (writeMusicXml (LeadSheetSong::markers(), LeadSheetSong::meter, "small-song")) == songAsReadBack());
}

TEST_CASE ("Every quality of the chord table goes out as a harmony and comes back as written", "[leadsheets][chords]")
{
    // Two literals are split before their final 7 because a hex escape takes in as many hex digits
    // as follow it: written in one piece, the 7 would become part of the last byte's escape. The
    // 47 spellings combine with three roots and three basses into 423 runs of this test case.
    const auto spelling = GENERATE (as<std::string> {}, "", "maj", "M", "m", "min", "-", "dim", "\xc2\xb0", "aug", "+", "sus2", "sus4", "sus", "5", "6", "6/9", "m6", "7", "7sus4", "7b5", "maj7", "M7", "ma7", "\xe2\x96\xb3", "\xce\x94", "\xce\x94"
                                                                                                                                                                                                                                            "7",
                                    "m7",
                                    "min7",
                                    "-7",
                                    "mi7",
                                    "m(maj7)",
                                    "mMaj7",
                                    "m7b5",
                                    "\xc3\xb8",
                                    "dim7",
                                    "\xc2\xb0"
                                    "7",
                                    "9",
                                    "maj9",
                                    "m9",
                                    "m11",
                                    "add9",
                                    "11",
                                    "13",
                                    "7b9",
                                    "7#9",
                                    "7#11",
                                    "7b13");
    const auto root = GENERATE (as<std::string> {}, "C", "F#", "Bb");
    const auto bass = GENERATE (as<std::string> {}, "", "/E", "/Ab");
    // The parts may put two slashes into one symbol: F#, 6/9 and /Ab give "F#6/9/Ab", where the
    // first slash belongs to the quality and the second starts the bass.
    const auto symbol = root + spelling + bass;
    CAPTURE (symbol);

    const auto bytes = writeMusicXml ({ { 2.0, juce::String::fromUTF8 (symbol.c_str()), true } }, { 120.0, 4, 4 }, "chord");
    const auto text = bytes.toString();
    // The chord has to travel as a harmony element and not as plain words. The last check then
    // asks for the spelling itself, so "Cmin" coming back as "Cm" would fail although both name
    // the same chord.
    CHECK (text.contains ("<harmony>"));
    CHECK_FALSE (text.contains ("<words>"));
    CHECK (readBack (bytes) == std::vector<Marker> { { 2.0, symbol, true } });
}

TEST_CASE ("The lead sheet's measures, time signature and tempo", "[leadsheets]")
{
    struct Case
    {
        TempoAndMeter meter;
        std::vector<Note> markers;
        int measures;
        std::string time;
        std::string tempo;
    };

    // The expected count is one more than the measure that holds the last marker. Beats are
    // quarter notes: in 3/4, beat 6 opens measure 3, so 4 are expected, and in 6/8 a measure lasts
    // 3 quarters, so beat 2.9 is still in measure 1 and 2 are expected. The last two rows hold the
    // unusable values: a tempo of 0 is written as 120, the signature 7/3 gets 4 beats, a negative
    // beat still gives 2 measures, and a huge beat stops at 10001.
    const auto c = GENERATE (values<Case> ({
        { { 120.0, 4, 4 }, {}, 1, "<beats>4</beats>", "<per-minute>120</per-minute>" },
        { { 92.5, 3, 4 }, { { 6.0, "G", true } }, 4, "<beats>3</beats>", "<per-minute>92.5</per-minute>" },
        { { 60.0, 6, 8 }, { { 2.9, "Out", false } }, 2, "<beat-type>8</beat-type>", "<per-minute>60</per-minute>" },
        { { 0.0, 7, 3 }, { { -5.0, "Before", false } }, 2, "<beats>4</beats>", "<per-minute>120</per-minute>" },
        { { 120.0, 0, 4 }, { { 1.0e300, "Far", false } }, 10001, "<beat-type>4</beat-type>", "<per-minute>120</per-minute>" },
    }));

    const auto text = writeMusicXml (c.markers, c.meter, {}).toString();
    // Finding the number n and not n + 1 pins the last measure without parsing the document.
    CHECK (text.contains ("<measure number=\"" + juce::String (c.measures) + "\">"));
    CHECK_FALSE (text.contains ("<measure number=\"" + juce::String (c.measures + 1) + "\">"));
    CHECK (text.contains (c.time));
    CHECK (text.contains (c.tempo));
}

TEST_CASE ("Texts that XML cannot hold as they are travel escaped or without the characters it forbids", "[leadsheets]")
{
    // XML 1.0 has no way to write the control characters 0x01 and 0x1f, not even escaped, so they
    // are dropped and nothing takes their place. The quotes may stay as they are because they
    // stand in element text, not in an attribute.
    const auto note = juce::String::fromUTF8 ("<a & \"b\">\x01\x1f done");
    const auto bytes = writeMusicXml ({ { 0.0, note, false } }, { 120.0, 4, 4 }, "x & y");
    CHECK (bytes.toString().contains ("<rehearsal>&lt;a &amp; \"b\"&gt; done</rehearsal>"));
    CHECK (bytes.toString().contains ("<work-title>x &amp; y</work-title>"));
    CHECK (readBack (bytes) == std::vector<Marker> { { 0.0, "<a & \"b\"> done", false } });
}

TEST_CASE ("The chord chart counts the beats of its time signature", "[leadsheets]")
{
    // One place in the chart is an eighth note, half a beat of the marker's count. Beat 1.5 is
    // thus the fourth place of measure 1, and beat 10 is eighth number 20 counted from 0, which is
    // three full measures and two places: the third place of measure 4. The section at beat 3
    // starts a new line with its comment. Brackets and braces inside a chord turn into
    // parentheses, since ChordPro uses both as its own delimiters.
    const std::vector<Note> song { { 0.0, "D", true }, { 1.5, "A/C#", true }, { 3.0, "Chorus", false }, { 4.5, "G]", true }, { 10.0, "E{m}", true } };
    const auto chart = writeChordPro (song, { 120.0, 6, 8 }, "Six eight");

    CHECK (chart.toString() == "{title: Six eight}\n{tempo: 120}\n{time: 6/8}\n"
                               "\n| [D] . . [A/C#] . . |\n"
                               "\n{comment: Chorus}\n| . . . [G)] . . | . . . . . . | . . [E(m)] . . . |\n");
}

TEST_CASE ("MuseScore's lead sheet gives the chords where MuseScore's own MIDI file plays them", "[leadsheets]")
{
    // MuseScore wrote both files from one score (make_musescore_fixture.py):
    // a melody note on each chord's root where the chord starts, and the
    // MIDI file plays the pickup, the repeat with its two endings and the
    // key change as MuseScore plays them.
    juce::MidiFile midi;
    juce::FileInputStream in (fixture ("musescore-lead-sheet.mid"));
    REQUIRE (midi.readFrom (in));

    // Each pair is a start in quarter notes and a pitch class from 0 to 11. Ticks divided by the
    // file's ticks per quarter give the beat, and the note number modulo 12 removes the octave.
    // JUCE's isNoteOn leaves out note-ons of velocity 0, which are note ends.
    std::vector<std::pair<double, int>> played;

    for (auto t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* event : *midi.getTrack (t))
            if (event->message.isNoteOn())
                played.emplace_back (event->message.getTimeStamp() / midi.getTimeFormat(), event->message.getNoteNumber() % 12);

    const auto read = readMusicXmlFile (fixture ("musescore-lead-sheet.musicxml"), 1000000);
    REQUIRE (read.succeeded());

    std::vector<std::pair<double, int>> chords;
    std::vector<Marker> notes;

    for (const auto& marker : read.markers)
    {
        if (marker.chord)
        {
            const auto symbol = parseChordSymbol (marker.text);
            REQUIRE (symbol);
            // The root is taken and not the bass, because the melody carries the root: C/E counts
            // as a C.
            chords.emplace_back (marker.beat, symbol->root.pitchClass());
        }
        else
        {
            notes.push_back ({ marker.beat, marker.text.toStdString(), false });
        }
    }

    CHECK (chords == played);
    // The section "A" appears twice because the repeat is played out: the pickup takes one beat,
    // the first pass runs from 1 to 13 and the second from 13 to 25.
    CHECK (notes == std::vector<Marker> { { 1.0, "A", false }, { 13.0, "A", false }, { 25.0, "B", false }, { 25.0, "Bridge", false } });

    std::vector<std::string> texts;

    for (const auto& marker : read.markers)
        if (marker.chord)
            texts.push_back (marker.text.toStdString());

    CHECK (texts == std::vector<std::string> { "G7", "C", "C/E", "Fmaj7", "Dm7", "G7", "G/B", "C", "C/E", "Fmaj7", "Dm7", "Gsus4", "G7", "D", "Bm7", "Em7", "A7/C#", "F#m7b5", "B7", "D" });
}

TEST_CASE ("A compressed lead sheet is read through its container", "[leadsheets]")
{
    const auto score = writeMusicXml (LeadSheetSong::markers(), LeadSheetSong::meter, "small-song");
    const std::string container = R"(<?xml version="1.0" encoding="UTF-8"?>
<container><rootfiles><rootfile full-path="score/song.musicxml" media-type="application/vnd.recordare.musicxml+xml"/></rootfiles></container>)";

    const auto archive = [] (std::vector<std::pair<const char*, std::string>> entries)
    {
        juce::ZipFile::Builder builder;

        // The builder takes ownership of the stream created here and deletes it. The true makes
        // the stream keep its own copy of the bytes.
        for (const auto& [path, bytes] : entries)
            builder.addEntry (new juce::MemoryInputStream (bytes.data(), bytes.size(), true), 9, path, juce::Time());

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    };

    const auto read = [] (const juce::MemoryBlock& bytes)
    { return readMusicXml (bytes.getData(), bytes.getSize(), 1000000); };

    const auto whole = read (archive ({ { "mimetype", "application/vnd.recordare.musicxml" }, { "META-INF/container.xml", container }, { "score/song.musicxml", asString (score) } }));
    REQUIRE (whole.succeeded());
    CHECK (markersOf (whole.markers) == songAsReadBack());

    // The score is not searched for by its name: without a container the archive is refused, even
    // with the score inside. The next two cases are a container that points to an absent entry,
    // where the problem names the missing path, and one with no rootfile at all.
    CHECK (read (archive ({ { "score/song.musicxml", asString (score) } })).problem.contains ("META-INF/container.xml"));
    CHECK (read (archive ({ { "META-INF/container.xml", container } })).problem.contains ("score/song.musicxml"));
    CHECK (read (archive ({ { "META-INF/container.xml", "<container>" } })).problem.contains ("names no score"));
}
