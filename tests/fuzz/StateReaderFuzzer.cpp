#include "PreviousSafetyPass.h"

#include "core/CuetrailProcessor.h"
#include "core/DecimalText.h"
#include "core/StateReader.h"
#include "core/Utf8.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

// The state reader against the reading that it replaced: the safety pass and
// then the framework's XML parser (in the C locale, which a process has
// until it sets another). For any text, both refuse it, or both read the
// same markers, beats bit for bit. The beat is held apart, to the C
// library's correctly rounded strtod over the very characters that the
// framework's number reading takes: the framework keeps only 18 digits.
//
// The same bytes also make markers for the state writer, whose blob both
// readings must read back as exactly those markers.

namespace
{
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (a)) == 0;
}

bool sameNotes (const std::vector<Note>& a, const std::vector<Note>& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (! sameBits (a[i].beat, b[i].beat) || a[i].text != b[i].text || a[i].chord != b[i].chord)
            return false;

    return true;
}

bool isAsciiDigit (char c)
{
    return c >= '0' && c <= '9';
}

bool startsWithIgnoringCase (std::string_view text, std::string_view lowerCaseWord)
{
    return text.size() >= lowerCaseWord.size()
           && juce::String (std::string (text.substr (0, lowerCaseWord.size()))).equalsIgnoreCase (juce::String (std::string (lowerCaseWord)));
}

/** Where the number lies that the framework's reading takes from the start
    of the text: after white space, a sign and "nan" or "inf", or digits with
    at most one point and an exponent. Its reading counts the digits of an
    exponent in an int, which overflows past nine of them. */
struct LeadingNumber
{
    size_t start, end;
    bool frameworkCanRead;
};

LeadingNumber leadingNumberOf (std::string_view text)
{
    size_t i = 0;

    while (i < text.size() && juce::CharacterFunctions::isWhitespace (text[i]))
        ++i;

    const auto start = i;

    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;

    if (startsWithIgnoringCase (text.substr (i), "nan") || startsWithIgnoringCase (text.substr (i), "inf"))
        return { start, i + 3, true };

    auto digits = 0;

    for (auto pointSeen = false; i < text.size(); ++i)
    {
        if (isAsciiDigit (text[i]))
            ++digits;
        else if (text[i] == '.' && ! pointSeen)
            pointSeen = true;
        else
            break;
    }

    if (digits == 0)
        return { start, start, true };

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        auto firstDigit = i + 1;

        if (firstDigit < text.size() && (text[firstDigit] == '-' || text[firstDigit] == '+'))
            ++firstDigit;

        auto significant = firstDigit;

        while (significant < text.size() && text[significant] == '0')
            ++significant;

        auto end = significant;

        while (end < text.size() && isAsciiDigit (text[end]))
            ++end;

        if (end > firstDigit)
            return { start, end, end - significant <= 9 };
    }

    return { start, i, true };
}

// The number that the framework's reading finds at the start of the text,
// rounded once by the C library; where the framework's reading can take it
// without overflowing, it must take the same characters.
double correctlyRoundedLeadingNumber (const juce::String& text)
{
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto number = leadingNumberOf (bytes);

    if (number.frameworkCanRead)
    {
        auto end = text.getCharPointer();
        juce::CharacterFunctions::readDoubleValue (end);
        const auto consumedEnd = (size_t) (end.getAddress() - text.toRawUTF8());

        if (consumedEnd != number.end)
            std::abort();
    }

    return number.end > number.start ? std::strtod (std::string (bytes.substr (number.start, number.end - number.start)).c_str(), nullptr) : 0.0;
}

void checkNumberReading (const juce::String& text)
{
    const auto expected = correctlyRoundedLeadingNumber (text);
    const auto read = readDecimal (text);

    if (! (sameBits (read, expected) || (std::isnan (read) && std::isnan (expected))))
        std::abort();
}

Note noteFromElement (const juce::XmlElement& element)
{
    const auto& ppq = element.getStringAttribute ("ppq");
    checkNumberReading (ppq);

    const auto beat = readDecimal (ppq);
    return { std::isfinite (beat) ? beat : 0.0,
             withEncodableCodePoints (element.getStringAttribute ("text")),
             element.getBoolAttribute ("chord") };
}

/** What a restore read before the state reader: the markers, or nothing. */
std::optional<std::vector<Note>> previousReading (std::string_view xml)
{
    if (! isSafeForTheXmlParser (xml))
        return std::nullopt;

    const auto document = juce::parseXML (juce::String::fromUTF8 (xml.data(), (int) xml.size()));

    if (document == nullptr)
        return std::nullopt;

    std::vector<Note> notes;

    for (const auto* child : document->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("Note"))
            notes.push_back (noteFromElement (*child));

    return notes;
}

//==============================================================================
// The framework's parser turns a reference to a code beyond U+10FFFF into a
// malformed sequence that can read back as any character ("&#x400041;" as
// "A"), where the state reader gives U+FFFD. Where a reference with such a
// code stands in the text, its digits become zeros, a reference to code 0,
// which adds nothing in both, so that the rest still compares; the
// replacement itself is a test case of the reader's.

bool isHexDigit (char c)
{
    return juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) c) >= 0;
}

bool isBeyondUnicode (juce::int64 code)
{
    return code < 0 || code > 0x10ffff;
}

/** False when a decimal reference reads characters other than digits as
    digits and comes to such a code: it cannot be changed without changing
    the text around it. */
bool zeroReferencesBeyondUnicode (std::string& xml)
{
    if (! isWellFormedUtf8 (xml.data(), xml.size()))
        return true;

    for (auto start = xml.find ("&#"); start != std::string::npos; start = xml.find ("&#", start + 1))
    {
        auto i = start + 2;

        if (i < xml.size() && (xml[i] == 'x' || xml[i] == 'X'))
        {
            juce::int64 code = 0;
            const auto first = ++i;

            for (; i < xml.size() && i - first < 8 && isHexDigit (xml[i]); ++i)
                code = code * 16 + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) xml[i]);

            if (isBeyondUnicode (code))
                std::fill (xml.begin() + (long) first, xml.begin() + (long) i, '0');
        }
        else if (i < xml.size() && xml[i] >= '0' && xml[i] <= '9')
        {
            juce::int64 code = 0;
            auto allDigits = true;
            auto end = i;

            for (auto length = 0; end < xml.size() && xml[end] != '\0' && xml[end] != ';' && length < 12; ++length)
            {
                const auto bytes = (size_t) juce::jmax (1, (int) juce::CharPointer_UTF8::getBytesRequiredFor (*juce::CharPointer_UTF8 (xml.data() + end)));
                code = code * 10 + ((juce::int64) *juce::CharPointer_UTF8 (xml.data() + end) - '0');
                allDigits = allDigits && bytes == 1 && isAsciiDigit (xml[end]);
                end += bytes;
            }

            if (isBeyondUnicode (code))
            {
                if (! allDigits)
                    return false;

                std::fill (xml.begin() + (long) i, xml.begin() + (long) end, '0');
            }
        }
    }

    return true;
}

void checkAgainstPreviousReading (std::string xml)
{
    const auto reading = readStateText (xml);

    for (const auto& note : reading.notes)
        if (! isWellFormedUtf8 (note.text.toRawUTF8(), note.text.getNumBytesAsUTF8()) || ! std::isfinite (note.beat))
            std::abort();

    if (! zeroReferencesBeyondUnicode (xml))
        return;

    const auto ours = readStateText (xml);
    const auto previous = previousReading (xml);

    if (ours.accepted() != previous.has_value())
        std::abort();

    if (previous && ! sameNotes (ours.notes, *previous))
        std::abort();
}

//==============================================================================
/** Markers made of the bytes: a beat from any eight of them, every finite
    double alike, and a text of code points from the rest. */
std::vector<Note> markersMadeOf (const uint8_t* data, size_t size)
{
    std::vector<Note> markers;

    for (size_t i = 0; i + 10 <= size;)
    {
        juce::uint64 bits = 0;
        std::memcpy (&bits, data + i, 8);
        double beat;
        std::memcpy (&beat, &bits, 8);
        const auto chord = (data[i + 8] & 1) != 0;
        const auto length = (size_t) data[i + 9] % 16;
        i += 10;

        juce::String text;

        for (size_t end = std::min (size, i + 2 * length); i + 1 < end; i += 2)
        {
            const auto code = (juce::juce_wchar) (1 + ((data[i] << 8 | data[i + 1]) * 17) % 0x10fffe);

            if (juce::CharPointer_UTF8::canRepresent (code))
                text += juce::String::charToString (code);
        }

        markers.push_back ({ std::isfinite (beat) ? beat : 0.0, text, chord });
    }

    return markers;
}

void checkWriterRoundTrip (const std::vector<Note>& markers)
{
    CuetrailProcessor processor;
    processor.markers.replaceAll (markers);
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);

    const auto reading = readStateBlob (blob.getData(), (int) blob.getSize());

    if (! reading.accepted() || ! sameNotes (reading.notes, markers))
        std::abort();

    const std::string_view xml (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
    const auto previous = previousReading (xml);

    if (! previous || ! sameNotes (*previous, markers))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto* locale = std::setlocale (LC_ALL, "C");
    juce::ignoreUnused (locale);

    const std::string xml (reinterpret_cast<const char*> (data), size);
    checkAgainstPreviousReading (xml);

    if (isWellFormedUtf8 (data, size))
        checkNumberReading (juce::String::fromUTF8 (xml.data(), (int) size));

    // A few hundred markers at most: each beat of any size costs the writer
    // and both readings a comparison of long integers.
    checkWriterRoundTrip (markersMadeOf (data, std::min (size, (size_t) 4096)));
    return 0;
}
