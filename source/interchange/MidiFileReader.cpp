#include "interchange/MidiFileFormat.h"
#include "interchange/MidiMetaEvents.h"
#include "interchange/TextDecoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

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

/** The texts of marker events, decoded once for each distinct run of bytes:
    a file of lyrics repeats its syllables, and equal texts then share one
    string instead of holding a copy each. The short texts that repeat are
    kept, up to a bound. */
class TextDecoder
{
public:
    juce::String decode (const juce::uint8* bytes, size_t length)
    {
        if (length > longestShared)
            return decodeUtf8OrWindows1252 (bytes, length).trim();

        const std::string key (reinterpret_cast<const char*> (bytes), length);

        if (const auto found = shared.find (key); found != shared.end())
            return found->second;

        auto text = decodeUtf8OrWindows1252 (bytes, length).trim();

        if (shared.size() < maxShared)
            shared.emplace (key, text);

        return text;
    }

private:
    static constexpr size_t longestShared = 32, maxShared = 1 << 16;
    std::unordered_map<std::string, juce::String> shared;
};

using MarkerSink = std::function<void (const Note&)>;

/** What reading a track looks for: its name, which may come after its texts
    and says whether its text events are chords, and then its markers, each
    handed over as it is read. Without a sink the texts are only counted. */
struct TrackMarkers
{
    const TickScale& scale;
    TextDecoder& decoder;
    const MarkerSink* addMarker;
    bool isChordTrack;
    std::optional<juce::String> name {};
    size_t count = 0;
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

void addText (TrackMarkers& track, juce::uint64 tick, juce::uint8 type, const juce::uint8* bytes, size_t length)
{
    ++track.count;

    if (track.addMarker == nullptr)
        return;

    const auto beat = track.scale.beatsAt (tick);

    if (! std::isfinite (beat))
        return;

    const auto text = track.decoder.decode (bytes, length);

    if (text.isNotEmpty())
        (*track.addMarker) ({ beat, text, track.isChordTrack && type == textEvent });
}

/** Steps over a SysEx or meta event after its status, keeping what a marker
    needs. Returns false at a fault. */
bool readSystemEvent (ByteCursor& track, juce::uint8 status, TrackPosition& position, TrackMarkers& content)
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
        addText (content, position.tick, type, bytes, length);

    return true;
}

/** Reads one event with its delta time. Returns false at a fault. */
bool readEvent (ByteCursor& track, TrackPosition& position, TrackMarkers& content)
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

/** Reads a track once; false when the track is damaged. */
bool readTrack (ByteCursor track, TrackMarkers& content)
{
    TrackPosition position;

    while (! position.ended && track.remaining() > 0)
        if (! readEvent (track, position, content))
            return false;

    return true;
}

/** The file as a Standard MIDI File, whether bare or wrapped in a RIFF "RMID"
    container, as players accept it: the body of its "data" chunk. */
ByteCursor standardMidiFileIn (const juce::uint8* bytes, size_t numBytes)
{
    ByteCursor file (bytes, numBytes);

    if (! (file.startsWith ("RIFF") && numBytes >= 12 && std::memcmp (bytes + 8, "RMID", 4) == 0))
        return file;

    file.skip (12);

    while (file.remaining() >= 8)
    {
        const auto isData = file.startsWith ("data");
        file.skip (4);
        const auto length = (size_t) juce::ByteOrder::littleEndianInt (file.current());
        file.skip (4);

        if (isData)
            return ByteCursor (file.current(), std::min (length, file.remaining()));

        // Chunks keep an even length, with a pad byte after an odd one.
        if (! file.skip (length + (length & 1)))
            break;
    }

    return ByteCursor (bytes, 0);
}

/** Reads every track chunk present, whatever count the header gives, and
    hands its markers over, or without a sink only counts their texts. Each
    track is read twice, for its name and then for its markers, so that no
    track's markers wait in a list of their own. */
size_t readTracks (ByteCursor file, const TickScale& scale, const MarkerSink* addMarker)
{
    TextDecoder decoder;
    size_t count = 0;

    while (file.remaining() >= 8)
    {
        const auto isTrack = file.startsWith ("MTrk");
        juce::uint32 length = 0;
        file.skip (4);
        file.readBigEndian (4, length);

        const auto available = std::min ((size_t) length, file.remaining());

        if (isTrack)
        {
            const ByteCursor track (file.current(), available);
            TrackMarkers names { scale, decoder, nullptr, false };
            const auto complete = readTrack (track, names);
            count += names.count;

            if (addMarker != nullptr)
            {
                TrackMarkers markers { scale, decoder, addMarker, names.name == juce::String ("Chords") };
                readTrack (track, markers);
            }

            if (! complete)
                break;
        }

        if (! file.skip (length))
            break;
    }

    return count;
}
} // namespace

bool startsLikeMidiFile (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);
    return (numBytes >= 4 && std::memcmp (bytes, "MThd", 4) == 0)
           || (numBytes >= 12 && std::memcmp (bytes, "RIFF", 4) == 0 && std::memcmp (bytes + 8, "RMID", 4) == 0);
}

namespace
{
/** The file's first track chunk and its scale, after a header it can be read by. */
std::optional<std::pair<ByteCursor, TickScale>> tracksOf (const void* data, size_t numBytes, double bpm)
{
    auto file = standardMidiFileIn (static_cast<const juce::uint8*> (data), numBytes);
    juce::uint32 headerLength = 0, division = 0;

    // The format and the track count are passed over: format 0, 1 and 2 read
    // alike, track by track in file order.
    if (! (file.startsWith ("MThd") && file.skip (4) && file.readBigEndian (4, headerLength) && headerLength >= 6
           && file.skip (4) && file.readBigEndian (2, division) && file.skip (headerLength - 6)))
        return std::nullopt;

    const auto scale = scaleOf (division, bpm);

    if (! scale)
        return std::nullopt;

    return std::make_pair (file, *scale);
}
} // namespace

std::vector<Note> readMidiFile (const void* data, size_t numBytes, double bpm)
{
    const auto tracks = tracksOf (data, numBytes, bpm);

    if (! tracks)
        return {};

    // Counted first, so that the list is made once at its size: growing it
    // would hold the old list and the new one at once.
    std::vector<Note> markers;
    markers.reserve (readTracks (tracks->first, tracks->second, nullptr));

    const MarkerSink addMarker = [&markers] (const Note& marker)
    { markers.push_back (marker); };
    readTracks (tracks->first, tracks->second, &addMarker);
    return markers;
}

void readMidiFileMarkers (const void* data, size_t numBytes, double bpm, const std::function<void (const Note&)>& addMarker)
{
    if (const auto tracks = tracksOf (data, numBytes, bpm))
        readTracks (tracks->first, tracks->second, &addMarker);
}
