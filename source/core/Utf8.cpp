/*
 * Checks bytes against strict UTF-8, repairs strings that cannot be written as such, and encodes
 * single code points. The check alternates between skipping runs of ASCII and testing one longer
 * sequence against the rule of its lead byte. The repair runs that check first and rebuilds the
 * string only when it fails.
 */
#include "core/Utf8.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
bool isContinuation (uint8_t byte)
{
    return (byte & 0xc0) == 0x80;
}

// The length of the sequence that starts with this byte and the range its
// second byte must lie in, which rules out overlong forms, surrogates and code
// points beyond U+10FFFF. Zero for a byte that cannot start a sequence.
struct SequenceRule
{
    int length;
    uint8_t secondMin, secondMax;
};

SequenceRule ruleFor (uint8_t lead)
{
    if (lead < 0x80)
        return { 1, 0, 0 };
    // 0x80 to 0xbf can only continue a sequence, and 0xc0 and 0xc1 could only encode values below
    // 0x80, which is overlong.
    if (lead < 0xc2)
        return { 0, 0, 0 };
    if (lead < 0xe0)
        return { 2, 0x80, 0xbf };
    if (lead == 0xe0)
        return { 3, 0xa0, 0xbf };
    // ED A0 80 would decode to U+D800, the first surrogate, so the second byte stops at 0x9f.
    if (lead == 0xed)
        return { 3, 0x80, 0x9f };
    if (lead < 0xf0)
        return { 3, 0x80, 0xbf };
    if (lead == 0xf0)
        return { 4, 0x90, 0xbf };
    if (lead < 0xf4)
        return { 4, 0x80, 0xbf };
    // F4 90 80 80 would be U+110000, one past the last code point.
    if (lead == 0xf4)
        return { 4, 0x80, 0x8f };
    return { 0, 0, 0 };
}

// Eight bytes at a time while they are all ASCII, which most texts are.
size_t asciiBytesFrom (const uint8_t* bytes, size_t i, size_t numBytes)
{
    for (uint64_t eight = 0; numBytes - i >= sizeof (eight); i += sizeof (eight))
    {
        std::memcpy (&eight, bytes + i, sizeof (eight));

        // A set top bit marks a non-ASCII byte. The index stays at the start of this block, so the
        // caller looks at its bytes again.
        if ((eight & 0x8080808080808080u) != 0)
            break;
    }

    return i;
}
} // namespace

bool isWellFormedUtf8 (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const uint8_t*> (data);

    for (size_t i = 0; i < numBytes;)
    {
        if (bytes[i] < 0x80)
        {
            i = asciiBytesFrom (bytes, i + 1, numBytes);
            continue;
        }

        const auto rule = ruleFor (bytes[i]);

        // Keeps the reads below inside the buffer; i is less than numBytes here, so the
        // subtraction cannot wrap.
        if (rule.length == 0 || numBytes - i < (size_t) rule.length)
            return false;

        if (rule.length > 1)
        {
            if (bytes[i + 1] < rule.secondMin || bytes[i + 1] > rule.secondMax)
                return false;

            for (int extra = 2; extra < rule.length; ++extra)
                if (! isContinuation (bytes[i + (size_t) extra]))
                    return false;
        }

        i += (size_t) rule.length;
    }

    return true;
}

juce::String withEncodableCodePoints (const juce::String& text)
{
    if (isWellFormedUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return text;

    std::vector<juce::juce_wchar> codePoints;

    for (auto t = text.getCharPointer();;)
    {
        const auto c = t.getAndAdvance();

        if (c == 0)
            break;

        codePoints.push_back (juce::CharPointer_UTF8::canRepresent (c) ? c : (juce::juce_wchar) 0xfffd);
    }

    // The string is built from a bare pointer and ends at the first zero, so the vector must
    // supply one.
    codePoints.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (codePoints.data()));
}

void appendUtf8 (std::string& text, std::uint32_t c)
{
    if (c < 0x80)
    {
        text += (char) c;
    }
    else if (c < 0x800)
    {
        // U+00E9 becomes C3 A9: the upper five bits, then the lower six.
        text += (char) (0xc0 | (c >> 6));
        text += (char) (0x80 | (c & 0x3f));
    }
    else if (c < 0x10000)
    {
        text += (char) (0xe0 | (c >> 12));
        text += (char) (0x80 | ((c >> 6) & 0x3f));
        text += (char) (0x80 | (c & 0x3f));
    }
    else
    {
        text += (char) (0xf0 | (c >> 18));
        text += (char) (0x80 | ((c >> 12) & 0x3f));
        text += (char) (0x80 | ((c >> 6) & 0x3f));
        text += (char) (0x80 | (c & 0x3f));
    }
}
