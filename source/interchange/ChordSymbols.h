#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** A note name as a chord symbol writes it: a letter from A to G and its
    accidental, with the place in the symbol's text where it stands. */
struct SpelledNote
{
    juce::juce_wchar letter = 'C';
    int alter = 0; // +1 sharp, -1 flat
    bool withSign = false; // written with the sign (♯, ♭) rather than # or b
    int start = 0; // index of the letter in the symbol's text
    int length = 1; // the letter and its accidental, in characters

    /** The pitch class from 0 (C) to 11 (B). */
    int pitchClass() const;
};

/** A chord symbol that Cuetrail understands: a root from A to G with an
    optional sharp or flat (#, b or the signs), a quality of the table, and an
    optional slash with a bass note. */
struct ChordSymbol
{
    SpelledNote root;
    std::optional<SpelledNote> bass;

    juce::String quality; // as written after the root
    juce::String canonicalQuality; // the quality's first spelling in the table: "", "m", "maj7", ...
    std::vector<int> intervals; // semitones above the root
};

/** The symbol, read from the whole text but for white space around it, or
    nothing for any other text. */
std::optional<ChordSymbol> parseChordSymbol (const juce::String& text);

/** Every quality of the table by its first spelling, in the table's order. */
juce::StringArray canonicalChordQualities();

/** The MIDI notes of a chord symbol that Cuetrail understands, lowest first,
    or none for any other text.

    The root sounds between C3 and B3 (MIDI notes 48 to 59) with the quality's
    intervals above it; a slash chord's bass sounds in the octave below, from
    C2 to B2. */
std::vector<int> chordSymbolNotes (const juce::String& symbol);
