/*
 * MIDI files are put together as byte strings and given to readMidiFile, and the markers that come
 * back are compared in order. The small builders here nest: bytes makes raw values, meta wraps a
 * text into an event, and track closes the events and hands them to chunk from MidiTestBytes for
 * the tag and length. Markers come back track by track in file order, not sorted by beat across
 * tracks. A damaged file is not an error but gives what was read before the damage. The last test
 * sends the output of writeMidiFile through the same reader.
 */
#include "interchange/InterchangeFixture.h"
#include "interchange/MidiFileFormat.h"
#include "interchange/MidiTestBytes.h"

#include <catch2/catch.hpp>

using namespace MidiTestBytes;

namespace
{
// The tempo has a default because files timed in ticks per quarter note get their beats from the
// ticks; it matters in the SMPTE test, which passes its own.
std::vector<Marker> read (const std::string& bytes, double bpm = 120.0)
{
    return markersOf (readMidiFile (bytes.data(), bytes.size(), bpm));
}

// The values are int so that bytes above 0x7f can be written in a braced list without a narrowing
// error. The result may hold zero bytes, so it must be passed on with its size and not as a C
// string.
std::string bytes (std::initializer_list<int> values)
{
    std::string result;

    for (const auto value : values)
        result += (char) value;

    return result;
}

/** A meta event with a short text, after the delta time's bytes. */
std::string meta (std::initializer_list<int> delta, int type, const std::string& data)
{
    // The length goes out as a single byte, so data may have at most 127 bytes: from 128 on, the
    // high bit would announce a further length byte. The test with long texts writes its lengths
    // by hand for this reason.
    return bytes (delta) + bytes ({ 0xff, type, (int) data.size() }) + data;
}

// A plain int is a delta of one byte, 0 to 127 ticks. Longer ones need the list form, with seven
// bits per byte and the high bit set on all but the last: 0x87 0x40 is 7 * 128 + 64 = 960.
std::string meta (int delta, int type, const std::string& data)
{
    return meta ({ delta }, type, data);
}

const std::string endOfTrack = bytes ({ 0x00, 0xff, 0x2f, 0x00 });

// The end-of-track event is added here, so events must not bring their own. Tests that need a
// track without an end, or with events after it, call chunk directly.
std::string track (const std::string& events)
{
    return chunk ("MTrk", events + endOfTrack);
}
} // namespace

TEST_CASE ("A format 0 file gives its marker, cue, lyric and text events as notes, past channel data in running status", "[midi]")
{
    // 96 ticks per quarter note, written out byte by byte.
    const auto file = bytes ({ 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96 })
                      + bytes ({ 'M', 'T', 'r', 'k', 0, 0, 0, 83 })
                      + bytes ({ 0x00, 0xff, 0x03, 0x04, 'S', 'o', 'n', 'g' }) // track name: no marker
                      + bytes ({ 0x00, 0x90, 0x3c, 0x64 }) // note on
                      + bytes ({ 0x60, 0x3e, 0x64 }) // running status: note on at tick 96
                      + bytes ({ 0x00, 0xff, 0x06, 0x05, 'V', 'e', 'r', 's', 'e' })
                      + bytes ({ 0x30, 0x3c, 0x00 }) // running status across the meta event
                      + bytes ({ 0x00, 0xc0, 0x05, 0x00, 0x07 }) // program change, then in running status
                      + bytes ({ 0x00, 0xf0, 0x03, 0x7e, 0x7f, 0xf7 }) // SysEx
                      + bytes ({ 0x00, 0xd0, 0x40, 0x00, 0xe0, 0x00, 0x40 })
                      + bytes ({ 0x00, 0xff, 0x05, 0x04, ' ', 'l', 'a', ' ' })
                      + bytes ({ 0x81, 0x10, 0xff, 0x07, 0x03, 'C', 'u', 'e' }) // at tick 288
                      + bytes ({ 0x00, 0xff, 0x01, 0x02, 'H', 'i' })
                      + bytes ({ 0x00, 0xff, 0x7f, 0x02, 0x00, 0x41 }) // sequencer-specific
                      + bytes ({ 0x00, 0xff, 0x05, 0x02, ' ', ' ' }) // white space only
                      + endOfTrack;

    // This guards the hand-counted track length of 83 after the 14 bytes of header and 8 of tag
    // and length: an edit to the events that forgets the length stops here and not in a puzzling
    // marker mismatch.
    REQUIRE (file.size() == 14 + 8 + 83);
    // The deltas add up to these beats at 96 ticks each: 0x60 is tick 96, beat 1; 0x30 more is
    // tick 144, beat 1.5; 0x81 0x10 is 144 more, tick 288, beat 3. The lyric loses its outer
    // spaces, and the one of spaces alone gives no marker.
    CHECK (read (file) == std::vector<Marker> { { 1.0, "Verse", false }, { 1.5, "la", false }, { 3.0, "Cue", false }, { 3.0, "Hi", false } });
}

TEST_CASE ("Text events in a track named Chords are chords, everything else is a note", "[midi]")
{
    // In the second track the text events are chords while its marker and lyric events stay notes.
    // In the first track "C" stays a note although it reads like a chord. The third track has its
    // text before its name, and that name is in lower case. The delta 0x83 0x60 is 3 * 128 + 96 =
    // 480 ticks, one beat.
    const auto file = header (1, 3, 480)
                      + track (meta (0, 0x03, "Cuetrail") + bytes ({ 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 })
                               + meta (0, 0x06, "Intro") + meta (0, 0x01, "C"))
                      + track (meta (0, 0x03, "Chords") + meta (0, 0x01, "Am") + bytes ({ 0x00, 0x90, 0x39, 0x60 })
                               + meta ({ 0x83, 0x60 }, 0x01, " F ") + meta (0, 0x06, "Chorus")
                               + meta (0, 0x05, "sing") + meta (0, 0x03, "Other name"))
                      + track (meta (0, 0x01, "chord?") + meta (0, 0x03, "chords"));

    CHECK (read (file) == std::vector<Marker> {
               { 0.0, "Intro", false },
               { 0.0, "C", false },
               { 0.0, "Am", true },
               { 1.0, "F", true },
               { 1.0, "Chorus", false },
               { 1.0, "sing", false },
               { 0.0, "chord?", false },
           });
}

TEST_CASE ("Each track of format 1 and format 2 counts its ticks from 0, and other chunks are skipped", "[midi]")
{
    const auto format = GENERATE (1, 2);
    // Each 0x87 0x40 is 960 ticks, one beat. "three" must land on beat 1, not on 3 as it would if
    // the second track went on from the first. The MTrx chunk holds a well-formed marker event, so
    // reading it by mistake would show up as an extra marker.
    const auto file = header (format, 2, 960)
                      + chunk ("XFIH", "not a track")
                      + track (meta ({ 0x87, 0x40 }, 0x06, "one") + meta ({ 0x87, 0x40 }, 0x06, "two"))
                      + chunk ("MTrx", bytes ({ 0x00, 0xff, 0x06, 0x01, 'x' }))
                      + track (meta ({ 0x87, 0x40 }, 0x05, "three"));

    CAPTURE (format);
    CHECK (read (file) == std::vector<Marker> { { 1.0, "one", false }, { 2.0, "two", false }, { 1.0, "three", false } });
}

TEST_CASE ("A file timed in SMPTE frames is placed by clock time at the editor's tempo", "[midi]")
{
    struct SmpteCase
    {
        // The first division byte is the negative frame rate in two's complement: 0xe7 is -25,
        // 0xe2 is -30. At 25 frames of 40 ticks a second has 1000 ticks, so tick 3000 is 3 s,
        // which is 6 beats at 120 BPM and 4.5 at 90. With a tempo of 0 the reader counts 1 BPM: 3
        // / 60 = 0.05.
        int frameRateByte, ticksPerFrame;
        double bpm, beat;
    };

    // A marker at tick 3000: 3 s at 25 frames of 40 ticks, 1 s at 30 frames of 100.
    const auto c = GENERATE (values<SmpteCase> ({
        { 0xe7, 40, 120.0, 6.0 },
        { 0xe7, 40, 90.0, 4.5 },
        { 0xe2, 100, 60.0, 1.0 },
        { 0xe8, 125, 120.0, 2.0 }, // 24 frames of 125 ticks
        { 0xe3, 100, 60.0, 3003.0 / 3000.0 }, // 30 drop-frame runs at 29.97 frames per second
        { 0xe7, 40, 0.0, 0.05 }, // at least 1 BPM, as the export's clock counts
    }));

    // The delta 0x97 0x38 is 23 * 128 + 56 = 3000 ticks.
    const auto file = bytes ({ 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, c.frameRateByte, c.ticksPerFrame })
                      + track (bytes ({ 0x00, 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40 }) // 60 BPM: no bearing on the times
                               + meta ({ 0x97, 0x38 }, 0x06, "three thousand"));

    CAPTURE (c.frameRateByte, c.ticksPerFrame, c.bpm);
    const auto markers = read (file, c.bpm);
    // The size has to be settled before markers[0] is read, since an empty result would make that
    // access invalid.
    REQUIRE (markers.size() == 1);
    CHECK (markers[0].beat == Approx (c.beat).epsilon (1.0e-12));
}

TEST_CASE ("Texts are UTF-8 where they are well-formed, else Windows-1252, and trimmed", "[midi]")
{
    // The choice of encoding is made for a text as a whole. In the second one 0xe9 is followed by
    // a space, which UTF-8 does not allow, so 0xe9 becomes é and 0x80 the euro sign. Trimming
    // leaves the line break inside the third text alone, and the text of three zero bytes gives no
    // marker.
    const auto file = header (0, 1, 960)
                      + track (meta (0, 0x06, "Caf\xc3\xa9 \xe6\x97\xa5") + meta (0, 0x06, "Caf\xe9 \x80")
                               + meta (0, 0x06, "\t line\r\nbreak \n") + meta (0, 0x06, std::string (3, '\0')));

    CHECK (read (file) == std::vector<Marker> {
               { 0.0, "Caf\xc3\xa9 \xe6\x97\xa5", false },
               { 0.0, "Caf\xc3\xa9 \xe2\x82\xac", false },
               { 0.0, "line\r\nbreak", false },
           });
}

TEST_CASE ("A zero byte in a text gives nothing, and the text goes on after it", "[midi]")
{
    using namespace std::string_literals;

    // The s suffix keeps the literals at full length; as plain C strings they would end at their
    // first zero byte, and two of them would be empty.
    const auto file = header (0, 1, 960)
                      + track (meta (0, 0x06, "Ver\0se"s) + meta (0, 0x05, "\0Caf\xe9\0"s) + meta (0, 0x01, "\0la\0\0"s));

    CHECK (read (file) == std::vector<Marker> { { 0.0, "Verse", false }, { 0.0, "Caf\xc3\xa9", false }, { 0.0, "la", false } });
}

TEST_CASE ("The bytes that Windows-1252 leaves undefined read as the C1 codes of their value", "[midi]")
{
    // Each of the five undefined bytes has to survive as a two-byte UTF-8 sequence, 0x81 as 0xc2
    // 0x81, while 0x80 is defined and becomes the euro sign.
    const auto file = header (0, 1, 960) + track (meta (0, 0x06, "x\x81\x8d\x8f\x90\x9d\x80"));

    CHECK (read (file) == std::vector<Marker> { { 0.0, "x\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d\xe2\x82\xac", false } });
}

TEST_CASE ("A file in a RIFF container of type RMID is read from its data chunk", "[midi]")
{
    const auto midi = header (0, 1, 960) + track (meta ({ 0x87, 0x40 }, 0x06, "Verse"));
    // RIFF lengths have their lowest byte first, while the MIDI data inside keeps its highest byte
    // first.
    const auto littleEndian = [] (size_t value)
    {
        std::string bytes;

        for (int i = 0; i < 4; ++i)
            bytes += (char) ((value >> (8 * i)) & 0xff);

        return bytes;
    };
    // A body of odd length gets a padding byte that its size does not count. The "odd" chunk below
    // has 3 bytes, so a reader that forgets the padding would look for the data chunk one byte too
    // early.
    const auto riffChunk = [&littleEndian] (const std::string& type, const std::string& body)
    { return type + littleEndian (body.size()) + body + (body.size() % 2 != 0 ? std::string (1, '\0') : std::string()); };
    // The outer size covers the four bytes of the form type as well as the chunks.
    const auto rmid = [&] (const std::string& chunks)
    { return "RIFF" + littleEndian (4 + chunks.size()) + "RMID" + chunks; };

    const std::vector<Marker> verse { { 1.0, "Verse", false } };

    // The MIDI data starts at byte 20: 12 bytes of RIFF header and 8 of the data chunk's tag and
    // size. Taking off the last 3 bytes damages just the end-of-track event, so the marker
    // remains, while 10 bytes of MIDI end inside its 14-byte header and give nothing.
    const auto [file, expected] = GENERATE_COPY (table<std::string, std::vector<Marker>> ({
        { rmid (riffChunk ("data", midi)), verse },
        { rmid (riffChunk ("DISP", "odd") + riffChunk ("data", midi) + riffChunk ("LIST", "INFO")), verse },
        // Cut short: what comes before the cut.
        { rmid (riffChunk ("data", midi)).substr (0, 20 + midi.size() - 3), verse },
        { rmid (riffChunk ("data", midi)).substr (0, 20 + 10), {} },
        { rmid (riffChunk ("LIST", "INFO")), {} },
        { "RIFF" + littleEndian (4) + "WAVE" + riffChunk ("data", midi), {} },
    }));

    // The form type at offset 8 decides whether the file looks like MIDI. A container without a
    // data chunk still does, and one of type WAVE does not, even with MIDI data inside.
    CHECK (startsLikeMidiFile (file.data(), file.size()) == (file.substr (8, 4) == "RMID"));
    CHECK (read (file) == expected);
}

TEST_CASE ("A meta event of any length is read and passed over", "[midi]")
{
    // The text has 201 bytes, written as 0x81 0x49: 128 + 73. The skipped event has 384, written
    // as 0x83 0x00. The marker "after" shows that the reader lands exactly behind both.
    const auto longText = std::string (200, 'a') + "z";
    const auto file = header (0, 1, 960)
                      + track (bytes ({ 0x00, 0xff, 0x01, 0x81, 0x49 }) + longText // a length of two bytes
                               + bytes ({ 0x00, 0xff, 0x7f, 0x83, 0x00 }) + std::string (384, '\x06')
                               + meta (0, 0x06, "after"));

    CHECK (read (file) == std::vector<Marker> { { 0.0, longText, false }, { 0.0, "after", false } });
}

TEST_CASE ("A truncated or malformed file gives the markers before the fault", "[midi]")
{
    const auto firstTrack = track (meta (0, 0x06, "first") + meta ({ 0x87, 0x40 }, 0x06, "second"));
    const auto whole = header (1, 2, 960) + firstTrack + track (meta (0, 0x06, "third"));
    // The header chunk takes 14 bytes: tag, length and six bytes of body.
    const auto secondTrackStart = 14 + firstTrack.size();

    struct FaultCase
    {
        const char* what;
        std::string file;
        std::vector<Marker> markers;
    };

    const std::vector<Marker> firstTwo { { 0.0, "first", false }, { 1.0, "second", false } };
    const std::vector<Marker> all { { 0.0, "first", false }, { 1.0, "second", false }, { 0.0, "third", false } };

    // A fault inside a track ends the reading of that track, so "lost" never appears. The second
    // text is cut at 14 + 8 + 9 + 5: header, track tag and length, the whole first event, then the
    // second event's delta, type and length without its text. A track without an end stops at its
    // chunk's length, and the next one is read although the header announces one track. A division
    // that gives no usable time yields nothing at all.
    const auto c = GENERATE_COPY (values<FaultCase> ({
        { "whole", whole, all },
        { "no bytes", "", {} },
        { "only the tag", "MThd", {} },
        { "cut in the header", whole.substr (0, 12), {} },
        { "cut after the header", whole.substr (0, 14), {} },
        { "cut in the second text", whole.substr (0, 14 + 8 + 9 + 5), { { 0.0, "first", false } } },
        { "cut before the second track's end", whole.substr (0, whole.size() - 3), all },
        { "cut in the second track's length", whole.substr (0, secondTrackStart + 6), firstTwo },
        { "a track length past the end", header (0, 1, 960) + "MTrk" + bigEndian (1000, 4) + meta (0, 0x06, "kept"), { { 0.0, "kept", false } } },
        { "a header length past the end", "MThd" + bigEndian (100, 4) + whole.substr (8), {} },
        { "a header shorter than six bytes", chunk ("MThd", bytes ({ 0, 1, 0, 1 })) + firstTrack, {} },
        { "a longer header", chunk ("MThd", bytes ({ 0, 1, 0, 1, 0x03, 0xc0, 0xaa, 0xbb })) + firstTrack, firstTwo },
        { "no ticks per quarter note", header (0, 1, 0) + firstTrack, {} },
        { "an unknown SMPTE frame rate", header (0, 1, 0xe0 << 8 | 40) + firstTrack, {} },
        { "no ticks per frame", header (0, 1, 0xe7 << 8) + firstTrack, {} },
        { "a data byte with no status before it",
          header (0, 1, 960) + track (meta (0, 0x06, "kept") + bytes ({ 0x00, 0x40, 0x40 }) + meta (0, 0x06, "lost")),
          { { 0.0, "kept", false } } },
        { "a delta time of five bytes",
          header (0, 1, 960) + track (meta (0, 0x06, "kept") + bytes ({ 0x81, 0x81, 0x81, 0x81, 0x01 }) + meta (0, 0x06, "lost")),
          { { 0.0, "kept", false } } },
        { "a system message in the track",
          header (0, 1, 960) + track (meta (0, 0x06, "kept") + bytes ({ 0x00, 0xf2, 0x00, 0x00 }) + meta (0, 0x06, "lost")),
          { { 0.0, "kept", false } } },
        { "a SysEx longer than the track",
          header (0, 1, 960) + chunk ("MTrk", meta (0, 0x06, "kept") + bytes ({ 0x00, 0xf0, 0x7f, 0x01 })),
          { { 0.0, "kept", false } } },
        { "events after the end of track", header (0, 1, 960) + chunk ("MTrk", endOfTrack + meta (0, 0x06, "ignored")), {} },
        { "a track without an end", header (0, 1, 960) + chunk ("MTrk", meta (0, 0x06, "kept")) + track (meta (0, 0x06, "next")), { { 0.0, "kept", false }, { 0.0, "next", false } } },
        { "a text file", "Bar 1 Beat 1 - x", {} },
    }));

    INFO (c.what);
    CHECK (read (c.file) == c.markers);
}

TEST_CASE ("An export read back gives every marker with text: its text, its kind and its beat within 1/960", "[midi]")
{
    // The two markers without text do not return, and "spaced" comes back trimmed. "N.C." keeps
    // its chord flag here, unlike in the lead sheet, because the track and not the text makes it a
    // chord.
    const std::vector<Note> markers {
        { 0.0, "Intro", false },
        { 0.3, "Dm7", true },
        { 3.14159, "  spaced  ", false },
        { 4.0, "", false },
        { 7.9999, "N.C.", true },
        { 12.0, "G/B", true },
        { 250.125, juce::String::fromUTF8 ("Caf\xc3\xa9 \xe6\x97\xa5"), false },
        { 2.0, "", true },
    };

    // The time signature must not move a beat, so the same expected list serves all three.
    const auto [numerator, denominator] = GENERATE (table<int, int> ({ { 4, 4 }, { 6, 8 }, { 5, 4 } }));
    const auto file = writeMidiFile (markers, { 97.0, numerator, denominator });
    const auto back = readMidiFile (file.getData(), file.getSize(), 97.0);

    // Notes travel in the conductor track and chords in their own, so the
    // notes come back first.
    const std::vector<Note> expected {
        { 0.0, "Intro", false },
        { 3.14159, "spaced", false },
        { 250.125, juce::String::fromUTF8 ("Caf\xc3\xa9 \xe6\x97\xa5"), false },
        { 0.3, "Dm7", true },
        { 7.9999, "N.C.", true },
        { 12.0, "G/B", true },
    };

    REQUIRE (back.size() == expected.size());

    for (size_t i = 0; i < back.size(); ++i)
    {
        INFO (expected[i].text);
        CHECK (back[i].text == expected[i].text);
        CHECK (back[i].chord == expected[i].chord);
        // Most beats here fall on a 960th, but 3.14159 * 960 is 3015.9264, so that marker has to
        // move to a neighbouring tick. The tolerance of one tick, about 0.00104 beats, allows for
        // this.
        CHECK (std::abs (back[i].beat - expected[i].beat) <= 1.0 / 960.0);
    }
}
