/*
 * Turns the undo and redo keys into steps of the store's history. The store moves first and the
 * window's copy follows. Only then is the step announced and the lane repainted, as painting reads
 * the copy.
 */
#include "editor/EditHistory.h"

#include "core/MarkerStore.h"
#include "editor/CachedMarkers.h"
#include "editor/LaneAccessibility.h"

namespace
{
// The command modifier is ctrl, and the command key on macOS.
bool isUndoKey (const juce::KeyPress& key)
{
    // Modifiers must match exactly, so Ctrl+Shift+Z fails here and reaches the redo check.
    return key == juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0);
}

bool isRedoKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)
           || key == juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0);
}
} // namespace

EditHistory::EditHistory (juce::Component& window, MarkerStore& markerStore, CachedMarkers& copy, LaneAccessibility& lanesAccessibility)
    : lane (window)
    , store (markerStore)
    , markers (copy)
    , accessibility (lanesAccessibility)
{
}

bool EditHistory::handleKey (const juce::KeyPress& key, bool gestureHoldsIndex)
{
    const auto undo = isUndoKey (key);

    if (! undo && ! isRedoKey (key))
        return false;

    if (! gestureHoldsIndex)
        takeStep (undo);

    // True even when a gesture held the step back or the history had none to take, which keeps the
    // key from going on to the host.
    return true;
}

void EditHistory::takeStep (bool undo)
{
    const auto step = undo ? store.undo() : store.redo();

    if (! step.has_value())
        return;

    // The selection names its marker, wherever the step put it.
    markers.renewFrom (store);
    accessibility.announceStep (*step);
    lane.repaint();
}
