#include "editor/CuetrailEditor.h"

// The editor's side of the processor's marker history: the keys that undo
// and redo, and the outcomes of a text edit, which the store records as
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

    const auto step = undo ? processorRef.markers.undo() : processorRef.markers.redo();

    if (! step.has_value())
        return;

    // The selection names its marker, wherever the step put it.
    renewCachedNotes();
    laneAccessibility.announceStep (*step);
    repaint();
}

// A new marker becomes one step once its text is stored: until then it was
// only the place where the user is typing. Each is refused, writing nothing,
// where the marker is gone: a host's restore replaced the list meanwhile.
void CuetrailEditor::storeEditedText (bool isNew, const juce::String& text)
{
    applyChange (isNew ? processorRef.markers.commitPending (editId, text)
                       : processorRef.markers.retext (editId, text));
}

// A new marker that goes again was never a step; an existing one whose text
// was cleared is deleted as from the menu.
void CuetrailEditor::removeEditedMarker (bool isNew)
{
    if (isNew)
        processorRef.markers.dropPending (editId);
    else
        applyChange (processorRef.markers.remove (editId));
}
