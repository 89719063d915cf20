#pragma once

#include "core/Note.h"

#include <string>
#include <vector>

/** Builds the bytes of Standard MIDI Files by hand for the tests. */
namespace MidiTestBytes
{
inline std::string bigEndian (size_t value, int numBytes)
{
    std::string bytes;

    for (auto shift = 8 * (numBytes - 1); shift >= 0; shift -= 8)
        bytes += (char) ((value >> shift) & 0xff);

    return bytes;
}

/** A chunk: its type, its length in four bytes, its body. */
inline std::string chunk (const std::string& type, const std::string& body)
{
    return type + bigEndian (body.size(), 4) + body;
}

inline std::string header (int format, int numTracks, int division)
{
    return chunk ("MThd", bigEndian ((size_t) format, 2) + bigEndian ((size_t) numTracks, 2) + bigEndian ((size_t) division, 2));
}

inline std::string asString (const juce::MemoryBlock& block)
{
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}
} // namespace MidiTestBytes
