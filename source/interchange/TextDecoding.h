#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Text from a user's file: UTF-16 where a byte-order mark says so, else
    UTF-8 (an optional byte-order mark skipped), else Windows-1252. */
juce::String decodeTextFile (const void* data, size_t numBytes);

/** Bytes that carry no byte-order mark of their own: UTF-8 where they are
    well-formed UTF-8, else Windows-1252. */
juce::String decodeUtf8OrWindows1252 (const void* data, size_t numBytes);
