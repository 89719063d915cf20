#include "interchange/ImportParser.h"

#include "core/DecimalText.h"
#include "interchange/ExportFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// The import reads its lines straight from the decoded text, as ranges of
// UTF-8 bytes: a million lines cost a million strings less than splitting
// the text first. Every step reads as the framework's string functions would
// on the line (trim, indexOf, lastIndexOfIgnoreCase, addTokens): the marks
// that it looks for are ASCII, and no character beyond ASCII matches an ASCII
// letter without regard to case, so they are found bytewise at the same places.

namespace
{
const char chordMark[] = "CHORD ";

struct TextRange
{
    const char* begin;
    const char* end;

    bool isEmpty() const { return begin == end; }
    size_t size() const { return (size_t) (end - begin); }

    bool startsWith (const char* prefix, size_t length) const
    {
        return size() >= length && std::memcmp (begin, prefix, length) == 0;
    }

    const char* find (const char* pattern, size_t length) const
    {
        const auto found = std::search (begin, end, pattern, pattern + length);
        return found == end ? nullptr : found;
    }

    juce::String toString() const { return juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (end)); }
};

// White space as the framework's trim takes it, code point by code point.
TextRange trimmed (TextRange range)
{
    juce::CharPointer_UTF8 start (range.begin), end (range.end);

    while (start.getAddress() < range.end && start.isWhitespace())
        ++start;

    while (end.getAddress() > start.getAddress() && (end - 1).isWhitespace())
        --end;

    return { start.getAddress(), end.getAddress() };
}

// The pattern in lower case; its letters match in either case.
bool equalsIgnoringCase (const char* text, const char* pattern, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        const auto isLetter = pattern[i] >= 'a' && pattern[i] <= 'z';

        if ((isLetter ? (text[i] | 0x20) : text[i]) != pattern[i])
            return false;
    }

    return true;
}

const char barWord[] = "(bar ";
constexpr size_t barWordLength = sizeof (barWord) - 1;

const char* lastBarWord (TextRange line)
{
    if (line.size() < barWordLength)
        return nullptr;

    for (auto p = line.end - barWordLength;; --p)
    {
        if (equalsIgnoringCase (p, barWord, barWordLength))
            return p;

        if (p == line.begin)
            return nullptr;
    }
}

// "[clock] text (Bar n Beat m)": the text between the first "]" and the last
// "(Bar ", the position inside that last parenthesis.
bool splitMarkerLine (TextRange line, TextRange& position, TextRange& text)
{
    const auto close = std::find (line.begin, line.end, ']');
    const auto open = lastBarWord (line);

    if (close == line.end || open == nullptr || open <= close || line.end[-1] != ')')
        return false;

    text = trimmed ({ close + 1, open });
    position = { open + 1, line.end - 1 };
    return true;
}

// "Bar n Beat m - text".
bool splitShortLine (TextRange line, TextRange& position, TextRange& text)
{
    if (! (line.size() >= 4 && equalsIgnoringCase (line.begin, "bar ", 4)))
        return false;

    const auto dash = line.find (" - ", 3);

    if (dash == nullptr)
        return false;

    position = { line.begin, dash };
    text = trimmed ({ dash + 3, line.end });
    return true;
}

// The fields between single spaces, as addTokens splits them (consecutive
// spaces give empty fields): the second and the fourth are read.
bool findBarAndBeatFields (TextRange position, TextRange& bar, TextRange& beat)
{
    TextRange fields[4];
    auto fieldStart = position.begin;

    for (int i = 0; i < 4; ++i)
    {
        if (i > 0 && fieldStart > position.end)
            return false;

        const auto fieldEnd = std::find (fieldStart, position.end, ' ');
        fields[i] = { fieldStart, fieldEnd };
        fieldStart = fieldEnd + 1;
    }

    bar = fields[1];
    beat = fields[3];
    return true;
}

// Reads leading digits like strtol does: a number beyond the 32-bit range
// saturates instead of wrapping, so a larger bar never lands earlier. Only
// '0' to '9' are digits: other scripts' digits are no bar number, and with
// a 16-bit wint_t some characters beyond U+FFFF would pass as ASCII ones.
int readBarNumber (TextRange field)
{
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;

    auto p = trimmed (field).begin;
    const auto negative = p < field.end && *p == '-';

    if (p < field.end && (*p == '-' || *p == '+'))
        ++p;

    juce::int64 magnitude = 0;

    for (; p < field.end && *p >= '0' && *p <= '9'; ++p)
        magnitude = juce::jmin (magnitude * 10 + (juce::int64) (*p - '0'), limit);

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               negative ? -magnitude : magnitude);
}

// The beat as the framework reads a string that holds the field alone.
double readBeatNumber (TextRange field, std::string& scratch)
{
    scratch.assign (field.begin, field.end);
    return readDecimal (juce::CharPointer_UTF8 (scratch.data()));
}

struct ParsedLine
{
    double position;
    TextRange text;
};

bool parseLine (TextRange line, const TempoAndMeter& meter, std::string& scratch, ParsedLine& parsed)
{
    TextRange position {}, text {};

    if (line.startsWith ("[", 1))
    {
        if (! splitMarkerLine (line, position, text))
            return false;
    }
    else if (! splitShortLine (line, position, text))
    {
        return false;
    }

    TextRange barField {}, beatField {};

    if (! findBarAndBeatFields (position, barField, beatField) || text.isEmpty())
        return false;

    const auto bar = (double) readBarNumber (barField);
    const auto beatInBar = readBeatNumber (beatField, scratch);
    const auto beatUnit = meter.countingBeatUnit();
    const auto beat = (bar - 1.0) * (double) meter.numerator * beatUnit + (beatInBar - 1.0) * beatUnit;

    // The framework reads "inf" and "nan" as numbers; such a marker would
    // have no place on the lane and would break the export's sort.
    if (! std::isfinite (beat))
        return false;

    parsed = { beat, text };
    return true;
}

//==============================================================================
/** Calls the function with each line of the text, as StringArray::fromLines
    splits it: at LF, CR LF or a lone CR, ends not included. */
template <typename LineFunction>
void forEachLine (const juce::String& text, LineFunction&& lineFunction)
{
    auto* p = text.toRawUTF8();

    for (auto finished = *p == 0; ! finished;)
    {
        const auto* start = p;
        p += std::strcspn (p, "\r\n");
        const auto* end = p;

        if (*p == 0)
            finished = true;
        else if (*p++ == '\r' && *p == '\n')
            ++p;

        lineFunction (TextRange { start, end });
    }
}
} // namespace

bool parseTextImportLine (const juce::String& line, const TempoAndMeter& meter, double& position, juce::String& text)
{
    const auto* bytes = line.toRawUTF8();
    std::string scratch;
    ParsedLine parsed {};

    if (! parseLine ({ bytes, bytes + line.getNumBytesAsUTF8() }, meter, scratch, parsed))
        return false;

    position = parsed.position;
    text = parsed.text.toString();
    return true;
}

void readTextImport (const juce::String& text, const TempoAndMeter& meter, const std::function<void (const Note&)>& addMarker)
{
    std::string scratch;

    const auto readLine = [&] (TextRange line)
    {
        ParsedLine parsed {};

        if (! parseLine (trimmed (line), meter, scratch, parsed))
            return;

        const auto chord = parsed.text.startsWith (chordMark, sizeof (chordMark) - 1);
        const auto markerText = chord ? trimmed ({ parsed.text.begin + sizeof (chordMark) - 1, parsed.text.end })
                                      : parsed.text;

        addMarker ({ parsed.position, markerText.toString(), chord });
    };

    forEachLine (text, readLine);
}
