#include "interchange/MidiFileFormat.h"
#include "interchange/MidiMetaEvents.h"
#include "interchange/TextDecoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
/** A bounds-checked reading position in a run of bytes: every read that would
    pass the end fails and leaves the position where it was. */
class ByteCursor
{
public:
    ByteCursor (const juce::uint8* bytes, size_t numBytes)
        : data (bytes)
        , size (numBytes)
    {
    }

    size_t remaining() const { return size - position; }
    const juce::uint8* current() const { return data + position; }

    bool readByte (juce::uint8& byte)
    {
        if (remaining() < 1)
            return false;

        byte = data[position++];
        return true;
    }

    bool readBigEndian (int numBytes, juce::uint32& value)
    {
        if (remaining() < (size_t) numBytes)
            return false;

        value = 0;

        for (auto i = 0; i < numBytes; ++i)
            value = (value << 8) | data[position++];

        return true;
    }

    /** A variable-length quantity: at most four bytes, seven bits each. */
    bool readVariableLength (juce::uint32& value)
    {
        const auto start = position;
        value = 0;

        for (auto i = 0; i < 4; ++i)
        {
            juce::uint8 byte = 0;

            if (! readByte (byte))
                break;

            value = (value << 7) | (byte & 0x7f);

            if ((byte & 0x80) == 0)
                return true;
        }

        position = start;
        return false;
    }

    bool skip (size_t numBytes)
    {
        if (remaining() < numBytes)
            return false;

        position += numBytes;
        return true;
    }

    bool startsWith (const char* tag) const
    {
        return remaining() >= 4 && std::memcmp (current(), tag, 4) == 0;
    }

private:
    const juce::uint8* data;
    size_t size;
    size_t position = 0;
};

/** Turns a file's ticks into quarter notes, after its header's division. */
struct TickScale
{
    double beatsPerTick;

    double beatsAt (juce::uint64 tick) const { return (double) tick * beatsPerTick; }
};

std::optional<TickScale> scaleOf (juce::uint32 division, double bpm)
{
    if ((division & 0x8000) == 0)
    {
        if (division == 0)
            return std::nullopt;

        return TickScale { 1.0 / (double) division };
    }

    // SMPTE timing: the high byte is minus the frames per second (29 stands
    // for 30 drop-frame, which runs at 29.97), the low byte the ticks per
    // frame. Ticks are then clock time, whatever tempo the file sets.
    const auto frameRate = -(int) (juce::int8) (division >> 8);
    const auto ticksPerFrame = (double) (division & 0xff);

    if ((frameRate != 24 && frameRate != 25 && frameRate != 29 && frameRate != 30) || ticksPerFrame <= 0.0)
        return std::nullopt;

    const auto framesPerSecond = frameRate == 29 ? 30000.0 / 1001.0 : (double) frameRate;
    return TickScale { juce::jmax (bpm, 1.0) / 60.0 / (framesPerSecond * ticksPerFrame) };
}

bool carriesMarkerText (juce::uint8 type)
{
    return type == textEvent || type == lyricEvent || type == markerEvent || type == cuePointEvent;
}

struct TrackText
{
    juce::uint64 tick;
    juce::uint8 type;
    juce::String text;
};

/** What one track chunk holds for the markers. */
struct TrackContent
{
    std::vector<TrackText> texts;
    std::optional<juce::String> name;
    bool complete = true;
};

/** Where reading a track has got to. Channel messages keep their status for
    the ones after them (running status), across SysEx and meta events too,
    as lenient readers do. */
struct TrackPosition
{
    juce::uint64 tick = 0;
    juce::uint8 runningStatus = 0;
    bool ended = false;
};

/** Steps over a SysEx or meta event after its status, keeping what a marker
    needs. Returns false at a fault. */
bool readSystemEvent (ByteCursor& track, juce::uint8 status, TrackPosition& position, TrackContent& content)
{
    if (status == 0xf0 || status == 0xf7) // SysEx, or its continuation
    {
        juce::uint32 length = 0;
        return track.readVariableLength (length) && track.skip (length);
    }

    if (status != 0xff) // system messages have no place in a file
        return false;

    juce::uint8 type = 0;
    juce::uint32 length = 0;

    if (! (track.readByte (type) && track.readVariableLength (length) && track.remaining() >= length))
        return false;

    const auto* bytes = track.current();
    track.skip (length);

    if (type == endOfTrackEvent)
        position.ended = true;
    else if (type == trackNameEvent && ! content.name)
        content.name = decodeUtf8OrWindows1252 (bytes, length).trim();
    else if (carriesMarkerText (type))
        content.texts.push_back ({ position.tick, type, decodeUtf8OrWindows1252 (bytes, length).trim() });

    return true;
}

/** Reads one event with its delta time. Returns false at a fault. */
bool readEvent (ByteCursor& track, TrackPosition& position, TrackContent& content)
{
    juce::uint32 delta = 0;
    juce::uint8 status = 0;

    if (! (track.readVariableLength (delta) && track.readByte (status)))
        return false;

    position.tick += delta;
    const auto isRunning = status < 0x80;

    if (isRunning)
    {
        if (position.runningStatus == 0)
            return false;

        status = position.runningStatus;
    }

    if (status >= 0xf0)
        return readSystemEvent (track, status, position, content);

    // Program change and channel pressure carry one data byte, the others two;
    // with running status the byte read as the status was the first of them.
    position.runningStatus = status;
    const size_t dataBytes = (status & 0xe0) == 0xc0 ? 1 : 2;
    return track.skip (isRunning ? dataBytes - 1 : dataBytes);
}

TrackContent readTrack (ByteCursor track)
{
    TrackContent content;
    TrackPosition position;

    while (! position.ended && track.remaining() > 0)
    {
        if (! readEvent (track, position, content))
        {
            content.complete = false;
            break;
        }
    }

    return content;
}

void appendMarkers (std::vector<Note>& markers, const TrackContent& content, const TickScale& scale)
{
    const auto isChordTrack = content.name == juce::String ("Chords");

    for (const auto& text : content.texts)
    {
        const auto beat = scale.beatsAt (text.tick);

        if (text.text.isNotEmpty() && std::isfinite (beat))
            markers.push_back ({ beat, text.text, isChordTrack && text.type == textEvent });
    }
}
} // namespace

bool startsLikeMidiFile (const void* data, size_t numBytes)
{
    return numBytes >= 4 && std::memcmp (data, "MThd", 4) == 0;
}

std::vector<Note> readMidiFile (const void* data, size_t numBytes, double bpm)
{
    ByteCursor file (static_cast<const juce::uint8*> (data), numBytes);
    juce::uint32 headerLength = 0, division = 0;

    // The format and the track count are passed over: format 0, 1 and 2 read
    // alike, track by track in file order, and every track chunk present is
    // read, whatever count the header gives.
    if (! (file.startsWith ("MThd") && file.skip (4) && file.readBigEndian (4, headerLength) && headerLength >= 6
           && file.skip (4) && file.readBigEndian (2, division) && file.skip (headerLength - 6)))
        return {};

    const auto scale = scaleOf (division, bpm);

    if (! scale)
        return {};

    std::vector<Note> markers;

    while (file.remaining() >= 8)
    {
        const auto isTrack = file.startsWith ("MTrk");
        juce::uint32 length = 0;
        file.skip (4);
        file.readBigEndian (4, length);

        const auto available = std::min ((size_t) length, file.remaining());

        if (isTrack)
        {
            const auto content = readTrack (ByteCursor (file.current(), available));
            appendMarkers (markers, content, *scale);

            if (! content.complete)
                break;
        }

        if (! file.skip (length))
            break;
    }

    return markers;
}
