/*
 * Compares the bytes that writeMidiFile returns with bytes spelled out by hand, so a change in a
 * single delta, length or velocity fails a test. exported turns notes, tempo and time signature
 * into a string. The expected side is joined from the constants and helpers in the unnamed
 * namespace, in file order: header, conductor track, chord track. Cases vary one of these pieces
 * and keep the others at their plain value. The last case goes the other way: JUCE parses the
 * output, and eventsOf turns a parsed track into events that can be compared and printed.
 */
#include "interchange/MidiFileFormat.h"
#include "interchange/MidiTestBytes.h"

#include <catch2/catch.hpp>

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

using namespace MidiTestBytes;

namespace
{
// The defaults match commonTime, so a test that leaves them out can expect the tempo and time
// signature that conductorWith puts in.
std::string exported (const std::vector<Note>& markers, double bpm = 120.0, int numerator = 4, int denominator = 4)
{
    return asString (writeMidiFile (markers, { bpm, numerator, denominator }));
}

// The length is passed because the bytes hold zeros; without it the string would end at the first
// one. They say: 6 bytes of header, format 1, 2 tracks, and 0x03c0 = 960 ticks per quarter note.
const std::string fileHeader ("MThd\x00\x00\x00\x06\x00\x01\x00\x02\x03\xc0", 14);
// Delta 0, meta event 3 (track name) and the length 8, which must equal the number of bytes in the
// name that follows.
const std::string cuetrailName = std::string ("\x00\xff\x03\x08", 4) + "Cuetrail";
const std::string chordsName = std::string ("\x00\xff\x03\x06", 4) + "Chords";
// Its delta of 0 puts the end of a track on the tick of the event before it.
const std::string endOfTrack ("\x00\xff\x2f\x00", 4);

/** The conductor track's tempo and time signature at 120 BPM in 4/4. */
const std::string commonTime ("\x00\xff\x51\x03\x07\xa1\x20"
                              "\x00\xff\x58\x04\x04\x02\x18\x08",
                              15);

// markerEvents brings its own delta times. They count from tick 0, because the name, tempo and
// time signature before them all have delta 0.
std::string conductorWith (const std::string& markerEvents)
{
    return chunk ("MTrk", cuetrailName + commonTime + markerEvents + endOfTrack);
}

// Must stay below chordsName and endOfTrack: constants in one source file are initialized in the
// order of their definitions, and this one reads both.
const std::string emptyChordTrack = chunk ("MTrk", chordsName + endOfTrack);

juce::MidiFile parsedByTheFramework (const juce::MemoryBlock& bytes)
{
    juce::MidiFile file;
    // The stream reads the block in place instead of copying it, so bytes must outlive the stream.
    // A temporary passed by the caller does, as it lasts until the call has returned.
    juce::MemoryInputStream in (bytes, false);
    // REQUIRE ends the test case if the parse fails, so no caller goes on to inspect a half-read
    // file.
    REQUIRE (file.readFrom (in));
    return file;
}

// One event of a parsed track: its tick counted from the start of the track, not from the event
// before, and its text from describe.
struct TimedEvent
{
    double tick;
    std::string what;

    bool operator== (const TimedEvent& other) const
    {
        // Ticks are whole numbers held in a double, so exact equality is enough and no tolerance
        // is needed.
        return juce::exactlyEqual (tick, other.tick) && what == other.what;
    }
};

// Catch prints both sides of a failed comparison through this operator; without it a mismatch
// would not show which event differs.
std::ostream& operator<< (std::ostream& out, const TimedEvent& event)
{
    return out << event.tick << ": " << event.what;
}

// Gives each message a short text that holds what the tests compare. A Marker event with the text
// Intro becomes "meta 6 Intro", the start of an A below middle C "on 57 velocity 96 channel 1".
std::string describe (const juce::MidiMessage& message)
{
    if (message.isTextMetaEvent())
        return "meta " + std::to_string (message.getMetaEventType()) + " " + message.getTextFromTextMetaEvent().toStdString();

    // JUCE counts a note-on with velocity 0 as a note-off, so such a message would be described as
    // "off" with velocity 0.
    if (message.isNoteOnOrOff())
        return std::string (message.isNoteOn() ? "on " : "off ") + std::to_string (message.getNoteNumber())
               + " velocity " + std::to_string (message.getVelocity()) + " channel " + std::to_string (message.getChannel());

    return message.isEndOfTrackMetaEvent() ? "end of track" : message.getDescription().toStdString();
}

// JUCE leaves the time stamps of a file it has read in ticks unless told to convert them to
// seconds, so beat 4 shows up here as 3840.
std::vector<TimedEvent> eventsOf (const juce::MidiMessageSequence& track)
{
    std::vector<TimedEvent> events;

    for (const auto* holder : track)
        events.push_back ({ holder->message.getTimeStamp(), describe (holder->message) });

    return events;
}
} // namespace

TEST_CASE ("With no markers the file holds the two named tracks, the tempo and the time signature", "[midi]")
{
    const auto expected = fileHeader + conductorWith ({}) + emptyChordTrack;

    CHECK (exported ({}) == expected);
    // Markers with empty text leave no trace, whether note or chord: the result equals that of an
    // empty list.
    CHECK (exported ({ { 1.0, "", false }, { 2.0, "", true } }) == expected);
}

// Deltas are written seven bits to a byte, with the high bit set on all bytes but the last. Dm7 at
// beat 6 is tick 5760 = 45 * 128 + 0, so \xad\x00; its first note-off comes 1920 = 15 * 128 ticks
// later, so \x8f\x00. Each track counts its deltas from its own start.
TEST_CASE ("Notes become Marker events and chords Text events with their notes, byte for byte", "[midi]")
{
    // The list is not in beat order, while the expected bytes are. The note without text at 12.0
    // appears in neither track. In the literals below, texts such as "Drop" and "C/E" stand apart
    // from the escapes before them: their first letter is a hex digit and would be read as part of
    // the escape.
    const std::vector<Note> markers {
        { 6.0, "Dm7", true },
        { 0.0, "Intro", false },
        { 12.0, "", false },
        { 130.5, "Drop", false },
        { 10.0, "C/E", true },
        { 8.0, "N.C.", true },
    };

    // Drop at tick 125280, a delta of three bytes.
    const auto conductor = conductorWith (std::string ("\x00\xff\x06\x05", 4) + "Intro"
                                          + std::string ("\x87\xd2\x60\xff\x06\x04", 6) + "Drop");

    // Dm7 sounds from tick 5760 until N.C. at 7680, which has no notes;
    // C/E, the last chord, sounds one bar from 9600, its bass E2 first.
    const auto chords = chunk ("MTrk",
                               chordsName
                                   + std::string ("\xad\x00\xff\x01\x03", 5) + "Dm7"
                                   + std::string ("\x00\x90\x32\x60"
                                                  "\x00\x90\x35\x60"
                                                  "\x00\x90\x39\x60"
                                                  "\x00\x90\x3c\x60"
                                                  "\x8f\x00\x80\x32\x40"
                                                  "\x00\x80\x35\x40"
                                                  "\x00\x80\x39\x40"
                                                  "\x00\x80\x3c\x40"
                                                  "\x00\xff\x01\x04",
                                                  37)
                                   + "N.C." + std::string ("\x8f\x00\xff\x01\x03", 5) + "C/E"
                                   + std::string ("\x00\x90\x28\x60"
                                                  "\x00\x90\x30\x60"
                                                  "\x00\x90\x34\x60"
                                                  "\x00\x90\x37\x60"
                                                  "\x9e\x00\x80\x28\x40"
                                                  "\x00\x80\x30\x40"
                                                  "\x00\x80\x34\x40"
                                                  "\x00\x80\x37\x40",
                                                  33)
                                   + endOfTrack);

    CHECK (exported (markers) == fileHeader + conductor + chords);
}

TEST_CASE ("Tempo and time signature are written as the file holds them, else as 120 BPM and 4/4", "[midi]")
{
    // The numerator takes one byte and the denominator is stored as a power of two, so 255 fits,
    // 256 does not, and 12 has no exponent. The signature falls back as a pair: 3/12 becomes 4/4,
    // not 3/4. With 960 ticks to a quarter note, a 256th lasts 15 ticks and is written, while a
    // 512th would last 7.5. For the click, 6/16 takes three sixteenths of 6 clocks, 18 in all; 3/8
    // and 6/4 keep the plain 24.
    const auto [bpm, numerator, denominator, events] = GENERATE (table<double, int, int, std::string> ({
        // A compound meter clicks on the dotted quarter, 36 MIDI clocks.
        { 90.0, 6, 8, std::string ("\x00\xff\x51\x03\x0a\x2c\x2b\x00\xff\x58\x04\x06\x03\x24\x08", 15) },
        { 120.0, 9, 8, std::string ("\x00\xff\x51\x03\x07\xa1\x20\x00\xff\x58\x04\x09\x03\x24\x08", 15) },
        { 120.0, 12, 8, std::string ("\x00\xff\x51\x03\x07\xa1\x20\x00\xff\x58\x04\x0c\x03\x24\x08", 15) },
        { 120.0, 6, 16, std::string ("\x00\xff\x51\x03\x07\xa1\x20\x00\xff\x58\x04\x06\x04\x12\x08", 15) },
        { 120.0, 3, 8, std::string ("\x00\xff\x51\x03\x07\xa1\x20\x00\xff\x58\x04\x03\x03\x18\x08", 15) },
        { 120.0, 6, 4, std::string ("\x00\xff\x51\x03\x07\xa1\x20\x00\xff\x58\x04\x06\x02\x18\x08", 15) },
        { 120.0, 3, 256, std::string ("\x00\xff\x51\x03\x07\xa1\x20\x00\xff\x58\x04\x03\x08\x18\x08", 15) },
        { 133.0, 1, 1, std::string ("\x00\xff\x51\x03\x06\xe2\x38\x00\xff\x58\x04\x01\x00\x18\x08", 15) },
        { 4.0, 255, 2, std::string ("\x00\xff\x51\x03\xe4\xe1\xc0\x00\xff\x58\x04\xff\x01\x18\x08", 15) },
        { 3.5, 4, 4, commonTime }, // 17,142,857 microseconds: more than 24 bits
        { 0.0, 4, 4, commonTime },
        { -90.0, 4, 4, commonTime },
        { std::numeric_limits<double>::quiet_NaN(), 4, 4, commonTime },
        { std::numeric_limits<double>::infinity(), 4, 4, commonTime },
        { 120.0, 0, 4, commonTime },
        { 120.0, 256, 4, commonTime },
        { 120.0, 3, 0, commonTime },
        { 120.0, 3, 12, commonTime },
        { 120.0, 3, -4, commonTime },
        // A beat that lasts no whole number of ticks.
        { 120.0, 3, 512, commonTime },
        { 120.0, 4, 1 << 30, commonTime },
    }));

    CAPTURE (bpm, numerator, denominator);
    CHECK (exported ({}, bpm, numerator, denominator)
           == fileHeader + chunk ("MTrk", cuetrailName + events + endOfTrack) + emptyChordTrack);
}

TEST_CASE ("Marker ticks round to the nearest, negative beats go to 0 and far ones to the last tick", "[midi]")
{
    // Ticks are beats * 960: 1/1920 gives 0.5 and becomes 1, 1/2000 gives 0.48 and becomes 0. Tick
    // 127 is the last that fits one byte. Beat 279,620 is tick 268,435,200, just below
    // 268,435,455, the largest delta that four bytes hold (ff ff ff 7f); 1e12 and infinity are
    // held to that one.
    const auto [beat, delta] = GENERATE (table<double, std::string> ({
        { 0.0, std::string (1, '\x00') },
        { -3.0, std::string (1, '\x00') },
        { std::numeric_limits<double>::quiet_NaN(), std::string (1, '\x00') },
        { 1.0 / 1920.0, std::string (1, '\x01') }, // half a tick rounds away from zero
        { 1.0 / 2000.0, std::string (1, '\x00') },
        { 127.0 / 960.0, std::string (1, '\x7f') },
        { 128.0 / 960.0, std::string ("\x81\x00", 2) },
        { 279620.0, std::string ("\xff\xff\xfe\x00", 4) },
        { 1.0e12, "\xff\xff\xff\x7f" },
        { std::numeric_limits<double>::infinity(), "\xff\xff\xff\x7f" },
    }));

    CAPTURE (beat);
    // With a single marker the delta equals the marker's tick, so this tests the rounding and the
    // encoding together.
    CHECK (exported ({ { beat, "x", false } })
           == fileHeader + conductorWith (delta + std::string ("\xff\x06\x01", 3) + "x") + emptyChordTrack);
}

TEST_CASE ("Texts are written as UTF-8 exactly as stored, in beat order, ties in list order", "[midi]")
{
    // fromUTF8 is needed because the plain constructor expects ASCII. The accented letter takes
    // two bytes, so the length in the event is 5 for four characters.
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");

    // Both markers at beat 1 land on tick 960 (87 40). "  b  " comes before "a" in the list and
    // stays first, so sorting by beat has to be stable. Its spaces are kept and count towards its
    // length of 5.
    CHECK (exported ({ { 1.0, "  b  ", false }, { 0.0, cafe, false }, { 1.0, "a", false } })
           == fileHeader
                  + conductorWith (std::string ("\x00\xff\x06\x05", 4) + "Caf\xc3\xa9"
                                   + std::string ("\x87\x40\xff\x06\x05", 5) + "  b  "
                                   + std::string ("\x00\xff\x06\x01", 4) + "a")
                  + emptyChordTrack);
}

TEST_CASE ("Chords that share a tick or lie less than one apart, or meet the last tick, sound no notes", "[midi]")
{
    // In the first row C writes its text and no notes, and G alone sounds for a bar. In the second
    // the beats stand for ticks 960.4 and 960.8, written as 960 and 961; the gap counts before
    // rounding, 0.4 ticks, so C stays silent. In the third the chord is held to the last tick,
    // after which no note-off could follow. Neighbouring literals are joined after their escapes
    // are read, which keeps "C" out of \x01.
    const auto [markers, events] = GENERATE (table<std::vector<Note>, std::string> ({
        { { { 1.0, "C", true }, { 1.0, "G", true } },
          std::string ("\x87\x40\xff\x01\x01"
                       "C"
                       "\x00\xff\x01\x01"
                       "G"
                       "\x00\x90\x37\x60\x00\x90\x3b\x60\x00\x90\x3e\x60"
                       "\x9e\x00\x80\x37\x40\x00\x80\x3b\x40\x00\x80\x3e\x40",
                       36) },
        // Less than a tick apart, though rounding parts them by one: each at
        // its nearest tick, the first silent.
        { { { 1.0 + 0.8 / 960.0, "G", true }, { 1.0 + 0.4 / 960.0, "C", true } },
          std::string ("\x87\x40\xff\x01\x01"
                       "C"
                       "\x01\xff\x01\x01"
                       "G"
                       "\x00\x90\x37\x60\x00\x90\x3b\x60\x00\x90\x3e\x60"
                       "\x9e\x00\x80\x37\x40\x00\x80\x3b\x40\x00\x80\x3e\x40",
                       36) },
        { { { 1.0e9, "C5", true } }, std::string ("\xff\xff\xff\x7f\xff\x01\x02", 7) + "C5" },
    }));

    // conductorWith ({}) holds no events for the chords: they go to the second track alone.
    CHECK (exported (markers) == fileHeader + conductorWith ({}) + chunk ("MTrk", chordsName + events + endOfTrack));
}

TEST_CASE ("The last chord lasts a bar of the written time signature", "[midi]")
{
    // In 4/4 where the denominator cannot be written: before, 3/2^30 made a
    // bar of no ticks, and the chord sounded for none.
    const auto [denominator, barEnd] = GENERATE (table<int, std::string> ({
        { 1 << 30, std::string ("\x9e\x00", 2) },
        { 8, std::string ("\x8b\x20", 2) },
    }));

    const auto file = exported ({ { 0.0, "C5", true } }, 120.0, 3, denominator);
    // C5 is a power chord here, root 48 and fifth 55, not a C in the fifth octave. barEnd is the
    // delta of the first note-off; the second follows with delta 0.
    const auto chords = chunk ("MTrk", chordsName + std::string ("\x00\xff\x01\x02", 4) + "C5" + std::string ("\x00\x90\x30\x60\x00\x90\x37\x60", 8) + barEnd + std::string ("\x80\x30\x40\x00\x80\x37\x40", 7) + endOfTrack);
    CAPTURE (denominator);
    // Compares the end of the file alone. The chord track is the last chunk, and the conductor
    // track before it differs between the rows, as they write different time signatures.
    CHECK (file.substr (file.size() - chords.size()) == chords);
}

TEST_CASE ("The framework's MIDI file reader reads the export as written", "[midi]")
{
    const std::vector<Note> markers {
        { 0.0, "Intro", false },
        { 4.0, "Am", true },
        { 6.5, "Fmaj7/A", true },
        { 9.0, "Verse", false },
    };
    const auto file = parsedByTheFramework (writeMidiFile (markers, { 90.0, 3, 4 }));

    // JUCE gives ticks per quarter note as a positive number and SMPTE timing as a negative one,
    // so this checks the kind of timing too.
    CHECK (file.getTimeFormat() == 960);
    REQUIRE (file.getNumTracks() == 2);

    // Both searches below go through all tracks, so finding one event each also shows that the
    // chord track repeats neither.
    juce::MidiMessageSequence tempi, signatures;
    file.findAllTempoEvents (tempi);
    file.findAllTimeSigEvents (signatures);
    REQUIRE (tempi.getNumEvents() == 1);
    // The file holds 666,667 whole microseconds for 60/90 s. That is off by about 5e-7 of the
    // value, which the tolerance of 1e-6 lets through.
    CHECK (tempi.getEventPointer (0)->message.getTempoSecondsPerQuarterNote() == Approx (60.0 / 90.0).epsilon (1.0e-6));
    REQUIRE (signatures.getNumEvents() == 1);
    int numerator = 0, denominator = 0;
    signatures.getEventPointer (0)->message.getTimeSignatureInfo (numerator, denominator);
    CHECK (numerator == 3);
    CHECK (denominator == 4);

    // Events 1 and 2 are the tempo and the time signature, already checked above, so the markers
    // start at index 3.
    const auto conductor = eventsOf (*file.getTrack (0));
    CHECK (conductor.front() == TimedEvent { 0.0, "meta 3 Cuetrail" });
    CHECK (conductor[3] == TimedEvent { 0.0, "meta 6 Intro" });
    CHECK (conductor[4] == TimedEvent { 8640.0, "meta 6 Verse" });

    // Am sounds until Fmaj7/A; the last chord lasts one bar of 3/4.
    const std::vector<TimedEvent> chords {
        { 0.0, "meta 3 Chords" },
        { 3840.0, "meta 1 Am" },
        { 3840.0, "on 57 velocity 96 channel 1" },
        { 3840.0, "on 60 velocity 96 channel 1" },
        { 3840.0, "on 64 velocity 96 channel 1" },
        { 6240.0, "off 57 velocity 64 channel 1" },
        { 6240.0, "off 60 velocity 64 channel 1" },
        { 6240.0, "off 64 velocity 64 channel 1" },
        { 6240.0, "meta 1 Fmaj7/A" },
        { 6240.0, "on 45 velocity 96 channel 1" },
        { 6240.0, "on 53 velocity 96 channel 1" },
        { 6240.0, "on 57 velocity 96 channel 1" },
        { 6240.0, "on 60 velocity 96 channel 1" },
        { 6240.0, "on 64 velocity 96 channel 1" },
        { 9120.0, "off 45 velocity 64 channel 1" },
        { 9120.0, "off 53 velocity 64 channel 1" },
        { 9120.0, "off 57 velocity 64 channel 1" },
        { 9120.0, "off 60 velocity 64 channel 1" },
        { 9120.0, "off 64 velocity 64 channel 1" },
        { 9120.0, "end of track" },
    };
    // Comparing whole lists checks the order as well: at tick 6240 the note-offs of Am come before
    // the text of the next chord. Verse at 8640 lies inside the last chord but does not cut it
    // short, since it is no chord: 6240 + 3 * 960 = 9120.
    CHECK (eventsOf (*file.getTrack (1)) == chords);
}
