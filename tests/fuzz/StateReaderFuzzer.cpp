#include "PreviousSafetyPass.h"

#include "core/CuetrailProcessor.h"
#include "core/DecimalText.h"
#include "core/StateReader.h"
#include "core/Utf8.h"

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

// The number that the framework's reading finds at the start of the text,
// rounded once by the C library.
double correctlyRoundedLeadingNumber (const juce::String& text)
{
    auto end = text.getCharPointer();
    juce::CharacterFunctions::readDoubleValue (end);
    const auto start = text.getCharPointer().findEndOfWhitespace();

    if (end.getAddress() <= start.getAddress())
        return 0.0;

    const std::string number (start.getAddress(), end.getAddress());
    return std::strtod (number.c_str(), nullptr);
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
            const auto text = juce::String::fromUTF8 (xml.data() + i, (int) (xml.size() - i));
            juce::int64 code = 0;
            auto allDigits = true;
            auto length = 0;

            for (auto p = text.getCharPointer(); *p != 0 && *p != ';' && length < 12; ++p, ++length)
            {
                code = code * 10 + ((juce::int64) *p - '0');
                allDigits = allDigits && p.isDigit();
            }

            if (isBeyondUnicode (code))
            {
                if (! allDigits)
                    return false;

                std::fill (xml.begin() + (long) i, xml.begin() + (long) i + length, '0');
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
    processor.notes = markers;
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

    checkWriterRoundTrip (markersMadeOf (data, size));
    return 0;
}
