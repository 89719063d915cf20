#include "interchange/MidiFileFormat.h"

#include "interchange/ChordSymbols.h"
#include "interchange/FileReplacing.h"
#include "interchange/MidiMetaEvents.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int ticksPerQuarter = 960;

// The largest delta time that a file can hold. Every tick is kept at or below
// it, so that no gap between two events is ever too long to write; it lies
// near 280,000 quarter notes in, hours beyond any song.
constexpr juce::uint32 lastTick = 0x0fffffff;

constexpr juce::uint8 chordChannelStatus = 0; // channel 1
constexpr juce::uint8 chordVelocity = 96;
constexpr juce::uint8 releaseVelocity = 64;

void writeBigEndian (juce::MemoryOutputStream& out, juce::uint32 value, int numBytes)
{
    for (auto shift = 8 * (numBytes - 1); shift >= 0; shift -= 8)
        out.writeByte ((char) ((value >> shift) & 0xff));
}

void writeVariableLength (juce::MemoryOutputStream& out, juce::uint32 value)
{
    for (auto shift = 21; shift > 0; shift -= 7)
        if (value >= (1u << shift))
            out.writeByte ((char) (0x80 | ((value >> shift) & 0x7f)));

    out.writeByte ((char) (value & 0x7f));
}

/** One track's events, each written with its delta from the one before. */
class TrackWriter
{
public:
    void meta (juce::uint32 tick, MidiMetaType type, const void* data, size_t numBytes)
    {
        const auto length = (juce::uint32) std::min (numBytes, (size_t) lastTick);
        startEvent (tick);
        body.writeByte ((char) 0xff);
        body.writeByte ((char) type);
        writeVariableLength (body, length);

        if (length > 0)
            body.write (data, length);
    }

    void text (juce::uint32 tick, MidiMetaType type, const juce::String& text)
    {
        meta (tick, type, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    void channel (juce::uint32 tick, juce::uint8 status, int data1, int data2)
    {
        startEvent (tick);
        body.writeByte ((char) status);
        body.writeByte ((char) data1);
        body.writeByte ((char) data2);
    }

    void appendTo (juce::MemoryOutputStream& file)
    {
        meta (latest, endOfTrackEvent, nullptr, 0);
        file.write ("MTrk", 4);
        writeBigEndian (file, (juce::uint32) body.getDataSize(), 4);
        file.write (body.getData(), body.getDataSize());
    }

private:
    void startEvent (juce::uint32 tick)
    {
        jassert (tick >= latest);
        writeVariableLength (body, tick - latest);
        latest = tick;
    }

    juce::MemoryOutputStream body;
    juce::uint32 latest = 0;
};

juce::uint32 tickOf (double beat)
{
    const auto ticks = beat * ticksPerQuarter;

    if (! (ticks > 0.0))
        return 0;

    return ticks >= (double) lastTick ? lastTick : (juce::uint32) std::llround (ticks);
}

struct TimedText
{
    juce::uint32 tick;
    juce::String text;
    double beat;
};

/** The markers of one kind that have a text, at their ticks in ascending order. */
std::vector<TimedText> timedTexts (const std::vector<Note>& markers, bool chords)
{
    std::vector<TimedText> timed;

    for (const auto& marker : markers)
        if (marker.chord == chords && marker.text.isNotEmpty())
            timed.push_back ({ tickOf (marker.beat), marker.text, marker.beat });

    std::stable_sort (timed.begin(), timed.end(), [] (const TimedText& a, const TimedText& b)
                      { return a.tick < b.tick; });
    return timed;
}

/** A chord that the next one replaces less than a tick after it: one on its
    own tick, or one that the rounding to ticks parts from the next by a tick,
    for which it would sound that tick alone. */
bool isReplacedWithinATick (const std::vector<TimedText>& chords, size_t i)
{
    return i + 1 < chords.size()
           && (chords[i + 1].tick == chords[i].tick || std::abs (chords[i + 1].beat - chords[i].beat) * ticksPerQuarter < 1.0);
}

/** The tempo in microseconds per quarter note, a 24-bit field of the file. */
juce::uint32 microsecondsPerQuarter (double bpm)
{
    constexpr double largest = 0xffffff;
    const auto microseconds = 60000000.0 / bpm;

    if (! (std::isfinite (bpm) && bpm > 0.0 && microseconds >= 0.5 && microseconds < largest + 0.5))
        return 500000; // 120 BPM

    return (juce::uint32) std::llround (microseconds);
}

struct TimeSignature
{
    int numerator = 4;
    int denominator = 4;
};

// The shortest beat whose length is a whole number of ticks: 3840 ticks to
// the whole note are 15 times 256.
constexpr int largestDenominator = 256;

/** The file holds the numerator in a byte and the denominator as a power of
    two, whose beat must last whole ticks. */
TimeSignature writableSignature (int numerator, int denominator)
{
    if (numerator < 1 || numerator > 255 || denominator < 1 || denominator > largestDenominator || ! juce::isPowerOfTwo (denominator))
        return {};

    return { numerator, denominator };
}

// 24 MIDI clocks to the quarter note. A compound meter in eighths or shorter
// (6/8, 9/8, 12/8, 6/16) clicks on each dotted beat, 36 clocks in eighths, as
// the file format's own example of 6/8 does; every other meter on the quarter.
juce::uint8 clocksPerClick (TimeSignature signature)
{
    constexpr int clocksPerWholeNote = 96;
    const auto isCompound = signature.numerator > 3 && signature.numerator % 3 == 0 && signature.denominator >= 8;

    if (isCompound && (3 * clocksPerWholeNote) % signature.denominator == 0)
        return (juce::uint8) (3 * clocksPerWholeNote / signature.denominator);

    return 24;
}

void writeTimeSignature (TrackWriter& track, TimeSignature signature)
{
    // Eight 32nd notes to the quarter, as the file format's own examples have.
    const juce::uint8 data[] = { (juce::uint8) signature.numerator,
                                 (juce::uint8) juce::findHighestSetBit ((juce::uint32) signature.denominator),
                                 clocksPerClick (signature),
                                 8 };
    track.meta (0, timeSignatureEvent, data, sizeof (data));
}

void writeConductorTrack (juce::MemoryOutputStream& file, const std::vector<Note>& markers, double bpm, TimeSignature signature)
{
    TrackWriter track;
    track.text (0, trackNameEvent, "Cuetrail");

    const auto tempo = microsecondsPerQuarter (bpm);
    const juce::uint8 tempoBytes[] = { (juce::uint8) (tempo >> 16), (juce::uint8) (tempo >> 8), (juce::uint8) tempo };
    track.meta (0, tempoEvent, tempoBytes, sizeof (tempoBytes));
    writeTimeSignature (track, signature);

    for (const auto& marker : timedTexts (markers, false))
        track.text (marker.tick, markerEvent, marker.text);

    track.appendTo (file);
}

void writeChordTrack (juce::MemoryOutputStream& file, const std::vector<Note>& markers, TimeSignature signature)
{
    const auto chords = timedTexts (markers, true);
    const auto barTicks = (juce::uint32) std::llround (4.0 * ticksPerQuarter * signature.numerator / signature.denominator);

    TrackWriter track;
    track.text (0, trackNameEvent, "Chords");

    std::vector<int> sounding;

    for (size_t i = 0; i < chords.size(); ++i)
    {
        const auto start = chords[i].tick;
        const auto end = i + 1 < chords.size() ? chords[i + 1].tick : std::min (lastTick, start + barTicks);

        for (const auto note : sounding)
            track.channel (start, 0x80 | chordChannelStatus, note, releaseVelocity);

        track.text (start, textEvent, chords[i].text);

        // A chord replaced within a tick, or the last one at the last tick,
        // sounds no note.
        sounding = end > start && ! isReplacedWithinATick (chords, i) ? chordSymbolNotes (chords[i].text) : std::vector<int>();

        for (const auto note : sounding)
            track.channel (start, 0x90 | chordChannelStatus, note, chordVelocity);

        if (i + 1 == chords.size())
            for (const auto note : sounding)
                track.channel (end, 0x80 | chordChannelStatus, note, releaseVelocity);
    }

    track.appendTo (file);
}
} // namespace

juce::MemoryBlock writeMidiFile (const std::vector<Note>& markers, const TempoAndMeter& meter)
{
    const auto signature = writableSignature (meter.numerator, meter.denominator);

    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    writeBigEndian (file, 6, 4);
    writeBigEndian (file, 1, 2); // format 1: tracks that play together
    writeBigEndian (file, 2, 2);
    writeBigEndian (file, ticksPerQuarter, 2);

    writeConductorTrack (file, markers, meter.bpm, signature);
    writeChordTrack (file, markers, signature);

    return file.getMemoryBlock();
}

void writeMidiExportFile (const juce::File& file, const std::vector<Note>& markers, const TempoAndMeter& meter)
{
    const auto bytes = writeMidiFile (markers, meter);

    replaceFileWhole (file, [&bytes] (juce::OutputStream& out)
                      { return out.write (bytes.getData(), bytes.getSize()); });
}
