#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The MIDI notes of a chord symbol that Cuetrail understands, lowest first,
    or none for any other text.

    A symbol is a root from A to G with an optional sharp or flat (#, b or the
    signs), a quality, and an optional slash with a bass note. The root sounds
    between C3 and B3 (MIDI notes 48 to 59) with the quality's intervals above
    it; a slash chord's bass sounds in the octave below, from C2 to B2. */
std::vector<int> chordSymbolNotes (const juce::String& symbol);
