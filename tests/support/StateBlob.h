#pragma once

#include "core/CuetrailProcessor.h"

#include <string>

/** The blob the state writer frames around an XML text: the magic, the
    text's length in little-endian order, the text and a zero byte. */
inline std::string stateBlob (const std::string& xml)
{
    const auto length = (juce::uint32) xml.size();
    std::string blob = "VC2!";

    for (int shift = 0; shift < 32; shift += 8)
        blob += (char) ((length >> shift) & 0xff);

    return blob + xml + '\0';
}

inline std::string saveState (CuetrailProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

inline void restoreState (CuetrailProcessor& processor, const std::string& blob)
{
    processor.setStateInformation (blob.data(), (int) blob.size());
}

inline const std::string xmlDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?> )";
