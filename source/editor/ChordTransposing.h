#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CuetrailEditor;

/** Moves every chord marker up or down by semitones, from the lane's menu
    on empty lane ("Transpose chords") or with Ctrl+Up and Ctrl+Down (⌘ on
    macOS) a semitone at a time, in chord mode where the lane holds chords.
    The chords are spelt again in the key they move to (transposedTexts);
    texts that are no chord symbols stay. Each transposition is one step of
    the history, of which the host hears once, and is said in a sentence:
    "Transposed 12 chords up a tone".

    Message thread only, like the editor that owns it. */
class ChordTransposing
{
public:
    explicit ChordTransposing (CuetrailEditor&);

    /** Whether a press on empty lane offers the menu: in chord mode, with
        chords to move. */
    bool offersMenu() const;

    /** The menu of a press on empty lane: "Transpose chords" with its
        intervals up and down. */
    void showLaneMenu (const juce::PopupMenu::Options&);

    /** Ctrl+Up and Ctrl+Down where the menu would be offered; false for any
        other key. */
    bool handleKey (const juce::KeyPress&);

    /** Moves every chord by the semitones (up where positive), as one step. */
    void transpose (int semitones);

private:
    CuetrailEditor& editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordTransposing)
};
