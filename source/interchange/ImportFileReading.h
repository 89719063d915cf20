#pragma once

#include "core/Note.h"
#include "core/TempoAndMeter.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Hands over every marker of a file to import, in file order, each as soon
    as its format's reader has it. A Standard MIDI File is known by its
    header, whatever the file's name, and one timed in SMPTE frames is placed
    at the tempo given; any other file is read as text in the time signature
    given: UTF-16 where a byte-order mark says so, else UTF-8 (an optional
    byte-order mark skipped), else Windows-1252.

    A file that is missing, empty or unreadable gives nothing, and so does one
    larger than 128 MiB, whose size is checked before a byte of it is read. */
void readMarkersFromFile (const juce::File&, const TempoAndMeter&, const std::function<void (const Note&)>& addMarker);

/** The most bytes that an import reads from a file. */
constexpr juce::int64 maximumImportBytes = 128 * 1024 * 1024;

/** The whole file, or nothing where it is missing, empty, unreadable or
    larger than maximumImportBytes. */
juce::MemoryBlock readImportFile (const juce::File&);
