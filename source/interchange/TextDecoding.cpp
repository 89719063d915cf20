#include "interchange/TextDecoding.h"

#include "core/Utf8.h"

namespace
{
juce::String decodeWindows1252 (const char* bytes, size_t numBytes)
{
    juce::String text;
    text.preallocateBytes (numBytes * 3);

    for (size_t i = 0; i < numBytes; ++i)
        text += juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage ((juce::uint8) bytes[i]);

    return text;
}
} // namespace

// This is the framework's own rule for text files, with a strict UTF-8 test:
// the framework's lets malformed sequences through, and decoding one at the
// end of the text reads past it.
juce::String decodeTextFile (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    if (numBytes >= 2
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return juce::String::createStringFromData (bytes, (int) numBytes);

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

    if (isWellFormedUtf8 (bytes, numBytes))
        return juce::String::fromUTF8 (bytes, (int) numBytes);

    return decodeWindows1252 (bytes, numBytes);
}
