#include "editor/CuetrailEditor.h"

// The editor's side of the processor's marker history: the keys that undo
// and redo, and the outcomes of a text edit, which the history records as
// steps. Drags, deletes from the menu and imports record theirs where they
// happen.

namespace
{
// The command modifier is ctrl, and the command key on macOS.
bool isUndoKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0);
}

bool isRedoKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)
           || key == juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0);
}
} // namespace

// While a text edit is open its text editor holds the focus and takes these
// keys for its own undo.
bool CuetrailEditor::handleHistoryKey (const juce::KeyPress& key)
{
    if (isUndoKey (key))
        takeHistoryStep (true);
    else if (isRedoKey (key))
        takeHistoryStep (false);
    else
        return false;

    return true;
}

void CuetrailEditor::takeHistoryStep (bool undo)
{
    // A drag or an edit holds an index into cachedNotes that a step could
    // move under it: until it ends, the keys do nothing.
    if (dragIndex >= 0 || editIndex >= 0)
        return;

    auto& history = processorRef.markerHistory;
    const auto numMarkersBefore = cachedNotes.size();

    if (undo ? history.undo() : history.redo())
    {
        renewCachedNotes();

        // A step that moved or retexted a marker leaves every marker at its
        // place in the list: the selection stays with its place, wherever
        // the step put the marker's beat.
        if (cachedNotes.size() == numMarkersBefore && juce::isPositiveAndBelow (selectedIndex, (int) cachedNotes.size()))
            selectedBeat = cachedNotes[(size_t) selectedIndex].beat;

        laneAccessibility.listChanged();
        repaint();
    }
}

// A new marker becomes one step once its text is stored: until then it was
// only the place where the user is typing.
void CuetrailEditor::storeEditedText (int index, bool isNew, const juce::String& text)
{
    const auto& before = cachedNotes[(size_t) index];

    if (isNew)
    {
        processorRef.setNoteText (index, text);
        processorRef.markerHistory.finishAddition (newMarkerStart, 1);
        laneAccessibility.announceAddition ({ before.beat, text, before.chord });
    }
    else if (processorRef.markerHistory.changeText (index, text))
    {
        laneAccessibility.announceRetext (before, text);
    }
}

// A new marker that goes again was never a step; an existing one whose text
// was cleared is deleted as from the menu.
void CuetrailEditor::removeEditedMarker (int index, bool isNew)
{
    if (isNew)
        processorRef.removeNote (index);
    else if (processorRef.markerHistory.removeMarker (index))
        laneAccessibility.announceDeletion (cachedNotes[(size_t) index]);
}
