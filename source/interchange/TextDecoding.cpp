#include "interchange/TextDecoding.h"

#include "core/Utf8.h"

#include <array>
#include <cstring>
#include <string>

namespace
{
constexpr juce::uint32 replacementCharacter = 0xfffd;

juce::String fromUtf8 (const std::string& text)
{
    return juce::String (juce::CharPointer_UTF8 (text.data()), juce::CharPointer_UTF8 (text.data() + text.size()));
}

//==============================================================================
bool isHighSurrogate (juce::uint32 unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool isLowSurrogate (juce::uint32 unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

// After the byte-order mark: a surrogate pair makes one code point, a lone
// surrogate U+FFFD, and an odd last byte is dropped. A zero gives nothing,
// and the text goes on after it, as in every other encoding.
juce::String decodeUtf16 (const juce::uint8* bytes, size_t numBytes, bool bigEndian)
{
    const auto numUnits = numBytes / 2;
    const auto unitAt = [bytes, bigEndian] (size_t i) -> juce::uint32
    {
        const auto first = (juce::uint32) bytes[2 * i], second = (juce::uint32) bytes[2 * i + 1];
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };

    std::string text;
    text.reserve (numUnits * 3 / 2);

    for (size_t i = 0; i < numUnits; ++i)
    {
        const auto unit = unitAt (i);

        if (unit == 0)
            continue;

        if (isHighSurrogate (unit) && i + 1 < numUnits && isLowSurrogate (unitAt (i + 1)))
            appendUtf8 (text, 0x10000 + ((unit - 0xd800) << 10) + (unitAt (++i) - 0xdc00));
        else if (isHighSurrogate (unit) || isLowSurrogate (unit))
            appendUtf8 (text, replacementCharacter);
        else
            appendUtf8 (text, unit);
    }

    return fromUtf8 (text);
}

//==============================================================================
// The five bytes that the code page leaves undefined stand for the C1 control
// codes of the same value, as Windows itself and other readers map them; the
// framework's table gives them all U+0007.
juce::uint32 windows1252Character (juce::uint8 byte)
{
    if (byte == 0x81 || byte == 0x8d || byte == 0x8f || byte == 0x90 || byte == 0x9d)
        return byte;

    return (juce::uint32) juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (byte);
}

// Each byte's character as UTF-8, worked out once. A zero byte gives nothing,
// as it always has here.
struct Windows1252Table
{
    Windows1252Table()
    {
        for (int byte = 1; byte < 256; ++byte)
            appendUtf8 (utf8[(size_t) byte], windows1252Character ((juce::uint8) byte));
    }

    std::array<std::string, 256> utf8;
};

juce::String decodeWindows1252 (const juce::uint8* bytes, size_t numBytes)
{
    static const Windows1252Table table;

    size_t length = 0;

    for (size_t i = 0; i < numBytes; ++i)
        length += table.utf8[bytes[i]].size();

    std::string text;
    text.reserve (length);

    for (size_t i = 0; i < numBytes; ++i)
        text += table.utf8[bytes[i]];

    return fromUtf8 (text);
}
// A zero byte gives nothing, where a String would end at it.
juce::String withoutZeroBytes (const char* bytes, size_t numBytes)
{
    if (std::memchr (bytes, 0, numBytes) == nullptr)
        return juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + numBytes));

    std::string text;
    text.reserve (numBytes);

    for (size_t i = 0; i < numBytes; ++i)
        if (bytes[i] != 0)
            text += bytes[i];

    return fromUtf8 (text);
}
} // namespace

// This is the framework's rule for text files, with a strict UTF-8 test (the
// framework's lets malformed sequences through, and decoding one at the end
// of the text reads past it) and a UTF-16 reading that joins surrogate pairs
// (the framework's keeps each half as a code point of its own).
juce::String decodeTextFile (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (numBytes >= 2 && juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes))
        return decodeUtf16 (bytes + 2, numBytes - 2, true);

    if (numBytes >= 2 && juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes))
        return decodeUtf16 (bytes + 2, numBytes - 2, false);

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        numBytes -= 3;
    }

    return decodeUtf8OrWindows1252 (bytes, numBytes);
}

juce::String decodeUtf8OrWindows1252 (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    if (numBytes == 0)
        return {};

    if (isWellFormedUtf8 (bytes, numBytes))
        return withoutZeroBytes (bytes, numBytes);

    return decodeWindows1252 (static_cast<const juce::uint8*> (data), numBytes);
}
