#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class CachedMarkers;
class LaneAccessibility;
class MarkerStore;

/** Moves every chord marker up or down by semitones, from the lead-sheet
    menu's "Transpose chords" or with Ctrl+Up and Ctrl+Down (⌘ on macOS) a
    semitone at a time, in chord mode where the lane holds chords. The
    chords are spelt again in the key they move to (transposedTexts); texts
    that are no chord symbols stay. Each transposition is one step of the
    history, of which the host hears once, and is said in a sentence:
    "Transposed 12 chords up a tone".

    Message thread only, like the editor that owns it. */
class ChordTransposing
{
public:
    ChordTransposing (juce::Component& lane, MarkerStore&, CachedMarkers&, const bool& chordMode, LaneAccessibility&);

    /** A distance that the chords can move, as a menu names it. */
    struct Interval
    {
        int semitones; // up where positive
        const char* name; // lower-cased it ends a sentence
    };

    /** Every distance that a chord can move, within an octave either way,
        in pairs of up and down: a chord has no octave, so up a fifth is
        down a fourth. */
    static const std::array<Interval, 11> intervals;

    /** Whether the window's copy of the markers holds a chord to move. */
    bool hasChords() const;

    /** Ctrl+Up and Ctrl+Down in chord mode, with chords to move; false for
        any other key. */
    bool handleKey (const juce::KeyPress&);

    /** Moves every chord by the semitones (up where positive), as one step. */
    void transpose (int semitones);

private:
    juce::Component& lane;
    MarkerStore& store;
    CachedMarkers& markers;
    const bool& chordMode;
    LaneAccessibility& accessibility;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordTransposing)
};
