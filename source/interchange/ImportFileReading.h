#pragma once

#include <juce_core/juce_core.h>

/** Files larger than this are not imported at all. A million-line export
    takes about 50 MB, and reading a file costs a few times its size in
    memory. */
constexpr juce::int64 maximumImportBytes = 128 * 1024 * 1024;

/** The whole content of a file to import, or nothing: nothing from a file
    that is missing, empty, unreadable or above maximumImportBytes. The size
    is checked before a byte is read, and the read stops at the bound should
    the file grow meanwhile. */
juce::MemoryBlock readImportFile (const juce::File&);
