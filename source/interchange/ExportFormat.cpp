#include "interchange/ExportFormat.h"
#include "interchange/FileReplacing.h"

#include "core/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

// The export puts its bytes down as the framework would write the lines
// joined by line feeds with File::replaceWithText: UTF-8 without a BOM, and
// every line feed that no carriage return comes before written as CR LF.
// Formatting each line as strings and joining them cost several times the
// writing.

namespace
{
/** The nearest whole number to a count of tenths or beats, halves away from
    zero. Beats come from files and saved state without a bound, so a value
    past the 64-bit range saturates, one short of the largest count so that
    a 1-based bar number still fits: no field ever shows a wrapped, negative
    count. Below zero, and for NaN, it is 0. */
juce::int64 roundedCount (double value)
{
    constexpr auto largest = std::numeric_limits<juce::int64>::max() - 1;
    constexpr auto firstPastRange = 9223372036854775808.0; // 2^63

    if (! (value > 0.0))
        return 0;

    if (value >= firstPastRange)
        return largest;

    return juce::jmin ((juce::int64) std::llround (value), largest);
}

/** Bytes put down one piece after another, in a buffer that doubles. */
class ExportText
{
public:
    explicit ExportText (size_t expectedSize = 64) { block.ensureSize (expectedSize); }

    void add (std::string_view text)
    {
        makeRoom (text.size());
        std::memcpy (end(), text.data(), text.size());
        used += text.size();
    }

    void add (char c)
    {
        makeRoom (1);
        *end() = c;
        ++used;
    }

    void addNumber (juce::int64 value)
    {
        constexpr size_t maximumDigits = 20;
        makeRoom (maximumDigits);
        used = (size_t) (std::to_chars (end(), end() + maximumDigits, value).ptr - data());
    }

    void addTwoDigits (juce::int64 value)
    {
        if (value < 10)
            add ('0');

        addNumber (value);
    }

    // Exactly as stored, but for line feeds, and for a code point that no
    // UTF-8 text can hold, which is written as U+FFFD: a file that is not
    // UTF-8 would be read back whole as Windows-1252.
    void addText (const juce::String& text)
    {
        const auto* bytesOfText = text.toRawUTF8();
        const auto length = text.getNumBytesAsUTF8();

        if (isWellFormedUtf8 (bytesOfText, length))
            addWithCrLf (bytesOfText, bytesOfText + length);
        else
            addText (withEncodableCodePoints (text));
    }

    const char* data() const { return static_cast<const char*> (block.getData()); }
    size_t size() const { return used; }
    void clear() { used = 0; }

    juce::String toString() const { return juce::String (juce::CharPointer_UTF8 (data()), juce::CharPointer_UTF8 (data() + used)); }

private:
    char* end() { return static_cast<char*> (block.getData()) + used; }

    void makeRoom (size_t extra)
    {
        if (used + extra > block.getSize())
            block.ensureSize (std::max (2 * block.getSize(), used + extra));
    }

    void addWithCrLf (const char* start, const char* textEnd)
    {
        for (auto previous = '\0'; start < textEnd;)
        {
            const auto* lineFeed = static_cast<const char*> (std::memchr (start, '\n', (size_t) (textEnd - start)));

            if (lineFeed == nullptr)
            {
                add (std::string_view (start, (size_t) (textEnd - start)));
                return;
            }

            add (std::string_view (start, (size_t) (lineFeed - start)));

            if ((lineFeed > start ? lineFeed[-1] : previous) != '\r')
                add ('\r');

            add ('\n');
            previous = '\n';
            start = lineFeed + 1;
        }
    }

    juce::MemoryBlock block;
    size_t used = 0;
};

void addClockTime (ExportText& text, double seconds)
{
    const auto tenths = roundedCount (seconds * 10.0);
    const auto hours = tenths / 36000;

    if (hours >= 1)
    {
        text.addNumber (hours);
        text.add (':');
        text.addTwoDigits ((tenths / 600) % 60);
    }
    else
    {
        text.addNumber ((tenths / 600) % 60);
    }

    text.add (':');
    text.addTwoDigits ((tenths / 10) % 60);
    text.add ('.');
    text.addNumber (tenths % 10);
}

void addBarBeat (ExportText& text, double beat, const TempoAndMeter& meter)
{
    const juce::int64 beatsPerBar = juce::jmax (meter.numerator, 1);
    const auto index = roundedCount (beat / meter.countingBeatUnit());

    text.add ("Bar ");
    text.addNumber (index / beatsPerBar + 1);
    text.add (" Beat ");
    text.addNumber (index % beatsPerBar + 1);
}

/** The markers' indices in ascending order of beat, equal beats in no
    defined order: the comparison that sorting the markers themselves makes,
    with only beats and indices moved about. */
std::vector<std::pair<double, size_t>> ascendingBeatOrder (const std::vector<Note>& markers)
{
    std::vector<std::pair<double, size_t>> order;
    order.reserve (markers.size());

    for (size_t i = 0; i < markers.size(); ++i)
        order.emplace_back (markers[i].beat, i);

    std::sort (order.begin(), order.end(), [] (const auto& a, const auto& b)
               { return a.first < b.first; });

    return order;
}

/** Bytes gathered a megabyte at a time: the checked replace's stream has no
    buffer, so written a line at a time, each write would be a call into the
    system. */
class ChunkedWriter
{
public:
    explicit ChunkedWriter (juce::OutputStream& s)
        : stream (s)
    {
    }

    bool add (std::string_view bytes)
    {
        if (chunk.size() + bytes.size() > chunkSize && ! writeChunk())
            return false;

        chunk.add (bytes);
        return true;
    }

    bool writeChunk()
    {
        const auto written = stream.write (chunk.data(), chunk.size());
        chunk.clear();
        return written;
    }

private:
    static constexpr size_t chunkSize = 1 << 20;

    juce::OutputStream& stream;
    ExportText chunk { chunkSize };
};
} // namespace

juce::String exportHeaderLine (juce::Time exportTime, const TempoAndMeter& meter)
{
    return "# Cuetrail export - "
           + exportTime.toString (true, true, false, true)
           + " - " + juce::String (meter.bpm, 2, false)
           + " BPM, " + juce::String (meter.numerator) + "/" + juce::String (meter.denominator);
}

double secondsPerBeatAt (double bpm)
{
    return 60.0 / juce::jmax (bpm, 1.0);
}

juce::String formatClockTime (double seconds)
{
    ExportText text;
    addClockTime (text, seconds);
    return text.toString();
}

juce::String formatBarBeatPosition (double beat, const TempoAndMeter& meter)
{
    ExportText text;
    addBarBeat (text, beat, meter);
    return text.toString();
}

// The lines are put down in the order of the list, where the texts lie in
// memory as they were added, and then written in order of beat: put down in
// that order straight away, every text was a fetch from elsewhere in memory.
bool writeTextExport (juce::OutputStream& out, const std::vector<Note>& markers, const TempoAndMeter& meter, juce::Time exportTime)
{
    const auto secondsPerBeat = secondsPerBeatAt (meter.bpm);

    constexpr size_t bytesPerLine = 64;
    ExportText lines (markers.size() * bytesPerLine);
    std::vector<size_t> lineStarts;
    lineStarts.reserve (markers.size() + 1);

    for (const auto& marker : markers)
    {
        lineStarts.push_back (lines.size());

        // A marker without text has no line, but keeps its place in the sort.
        if (marker.text.isEmpty())
            continue;

        // Each marker line begins by ending the line before it.
        lines.add ("\r\n[");
        addClockTime (lines, marker.beat * secondsPerBeat);
        lines.add (marker.chord ? "] CHORD " : "] ");
        lines.addText (marker.text);
        lines.add (" (");
        addBarBeat (lines, marker.beat, meter);
        lines.add (')');
    }

    lineStarts.push_back (lines.size());

    const auto order = ascendingBeatOrder (markers);
    const auto header = exportHeaderLine (exportTime, meter);
    ChunkedWriter writer (out);

    // The header's line end, then the empty second line.
    if (! writer.add (header.toRawUTF8()) || ! writer.add ("\r\n"))
        return false;

    for (const auto& key : order)
    {
        const auto start = lineStarts[key.second];

        if (! writer.add (std::string_view (lines.data() + start, lineStarts[key.second + 1] - start)))
            return false;
    }

    return writer.writeChunk();
}

void writeTextExportFile (const juce::File& file, const std::vector<Note>& markers, const TempoAndMeter& meter, juce::Time exportTime)
{
    replaceFileWhole (file, [&] (juce::OutputStream& out)
                      { return writeTextExport (out, markers, meter, exportTime); });
}
