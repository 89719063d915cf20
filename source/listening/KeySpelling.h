#pragma once

#include "listening/ChromaFeatures.h"

#include <juce_core/juce_core.h>

/** A key, for spelling: its tonic as a pitch class (0 is C) and its mode. */
struct MusicalKey
{
    int tonic = 0;
    bool minor = false;
};

/** Follows the key of the music from the pitch classes it hears, with a
    memory of a few bars, so that a song that modulates is spelt in its new
    key within a phrase or two. */
class KeyFinder
{
public:
    /** Adds one beat's pitch classes. */
    void add (const PitchClassProfile& pitchClasses) noexcept;

    /** The key that the pitch classes heard so far fit best; C major before
        anything was heard. */
    MusicalKey getKey() const noexcept;

private:
    PitchClassProfile profile {};
};

/** A pitch class written as a letter with at most one sharp or flat, as the
    key calls for: its scale degree above the tonic read off the tonic's
    letter (Bb in F major, F# in D major, Eb as the flat third of C). */
juce::String spellPitchClass (int pitchClass, MusicalKey key);
