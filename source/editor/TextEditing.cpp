#include "editor/CuetrailEditor.h"

#include <utility>

namespace
{
constexpr float chordEditFontHeight = 28.0f;
constexpr float noteEditFontHeight = 12.5f;
constexpr float minEditWidth = 160.0f;
} // namespace

void CuetrailEditor::beginEdit (int index, bool isNew)
{
    if (index < 0 || (size_t) index >= cachedNotes.size())
        return;

    editIndex = index;
    editId = cached.idAt (index);
    editIsNew = isNew;

    // A text editor still open is dropped as it stands: nothing is written.
    textEditor = std::make_unique<TextField>();
    textEditor->setText (cachedNotes[(size_t) index].text, juce::dontSendNotification);
    textEditor->setFont (juce::FontOptions (chordMode ? chordEditFontHeight : noteEditFontHeight, juce::Font::plain));
    textEditor->setSelectAllWhenFocused (true);
    textEditor->setTitle (laneAccessibility.editTitle (cachedNotes[(size_t) index]));

    // The callbacks live in this text editor instance and die with it, so a late
    // focus-loss message can never reach an edit that a newer text editor opened.
    textEditor->onReturnKey = [this]
    { endEdit (false); };
    textEditor->onEscapeKey = [this]
    { endEdit (true); };
    textEditor->onFocusLost = [this]
    { textFieldLostFocus(); };

    addAndMakeVisible (*textEditor);
    placeTextEditor();
    textEditor->grabKeyboardFocus();
    repaint();
}

void CuetrailEditor::endEdit (bool cancel)
{
    if (editIndex < 0 || textEditor == nullptr)
    {
        textEditor.reset();
        editIndex = -1;
        return;
    }

    const auto wasNew = editIsNew;
    const auto text = textEditor->getText().trim();
    const auto id = std::exchange (editId, MarkerId {});

    textEditor.reset();
    editIndex = -1;
    editIsNew = false;

    // A new marker becomes one step of the history once its text is stored:
    // until then it was only the place where the user is typing, and one
    // that goes again was never a step. An existing one whose text was
    // cleared is deleted as from the menu. Each is refused, writing nothing,
    // where the marker is gone: a host's restore replaced the list meanwhile.
    auto& store = processorRef.markers;

    if (! cancel && text.isNotEmpty())
        applyChange (wasNew ? store.commitPending (id, text) : store.retext (id, text));
    else if (wasNew)
        store.dropPending (id);
    else if (text.isEmpty())
        applyChange (store.remove (id));

    renewCachedNotes();
    repaint();
}

void CuetrailEditor::placeTextEditor()
{
    if (textEditor == nullptr || editIndex < 0 || (size_t) editIndex >= cachedNotes.size())
        return;

    auto box = markerBox (cachedNotes[(size_t) editIndex]);
    box.setWidth (juce::jmax (box.getWidth(), minEditWidth));
    textEditor->setBounds (box.getSmallestIntegerContainer());
}

// The framework reports a focus loss some time after it happened. A focus
// that moved to another component ends the edit, as a commit. A focus that
// left the whole window may only be passing through: window managers and
// hosts move the display's focus to the host's window on every click and
// then hand it back to the view, so the edit waits for it to return.
void CuetrailEditor::textFieldLostFocus()
{
    if (textEditor == nullptr || textEditor->hasKeyboardFocus (false))
        return;

    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
    {
        endEdit (false);
        return;
    }

    textEditor->focusLeftWindow();
}

// Called from the refresh tick: a focus that stayed away ends the edit as a
// focus loss always did.
void CuetrailEditor::endEditLeftWithoutFocus()
{
    if (textEditor != nullptr && textEditor->focusStayedAway())
        endEdit (false);
}
