#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CachedMarkers;
class LaneAccessibility;
class MarkerStore;

/** The keys that take the processor's marker history back and forth:
    Ctrl+Z undoes the last step, Ctrl+Shift+Z and Ctrl+Y redo it (⌘ on
    macOS). The gestures record their steps in the store where they happen;
    each step taken here renews the window's copy, is said to a screen reader
    and repainted.

    While a text edit is open its field holds the focus and takes these keys
    for its own undo. Message thread only, like the editor that owns it. */
class EditHistory
{
public:
    EditHistory (juce::Component& lane, MarkerStore&, CachedMarkers&, LaneAccessibility&);

    /** Takes the step that the key asks for. While a gesture holds an index
        into the copy, which a step could move under it, the keys are used
        and do nothing. False for any other key. */
    bool handleKey (const juce::KeyPress&, bool gestureHoldsIndex);

private:
    void takeStep (bool undo);

    juce::Component& lane;
    MarkerStore& store;
    CachedMarkers& markers;
    LaneAccessibility& accessibility;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditHistory)
};
