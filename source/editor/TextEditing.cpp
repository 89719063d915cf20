#include "editor/CuetrailEditor.h"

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
    editId = juce::isPositiveAndBelow (index, (int) cached.ids.size()) ? cached.ids[(size_t) index] : 0;
    editIsNew = isNew;

    // A text editor still open is dropped as it stands: nothing is written.
    textEditor = std::make_unique<TextField>();
    focusLeftWindowAt = 0;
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

    textEditor.reset();
    editIndex = -1;
    editIsNew = false;
    focusLeftWindowAt = 0;

    if (! cancel && text.isNotEmpty())
        storeEditedText (wasNew, text);
    else if (wasNew || text.isEmpty())
        removeEditedMarker (wasNew);

    editId = 0;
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

//==============================================================================
// Its text is selected when it first takes the focus, so that the first key
// replaces it. The focus comes back only after the window lost it for a
// while, and what was typed before then stays as it is.
void CuetrailEditor::TextField::focusGained (FocusChangeType cause)
{
    toldItHasFocus = true;
    juce::TextEditor::focusGained (cause);
    setSelectAllWhenFocused (false);
}

void CuetrailEditor::TextField::focusLost (FocusChangeType cause)
{
    toldItHasFocus = false;
    juce::TextEditor::focusLost (cause);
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

    if (focusLeftWindowAt == 0)
        focusLeftWindowAt = juce::jmax (juce::Time::getMillisecondCounter(), juce::uint32 { 1 });
}

// Called from the refresh tick: a focus that stayed away ends the edit as a
// focus loss always did.
void CuetrailEditor::endEditLeftWithoutFocus()
{
    if (focusLeftWindowAt == 0 || textEditor == nullptr)
        return;

    if (textEditor->hasKeyboardFocus (false))
    {
        focusLeftWindowAt = 0;
        return;
    }

    if (juce::Time::getMillisecondCounter() - focusLeftWindowAt >= focusReturnWaitMs)
        endEdit (false);
}

// The field was never told that it lost the focus, so the window's focus
// came back to a component that held it before the field took it.
bool CuetrailEditor::giveFocusBackToTextField()
{
    if (textEditor == nullptr || ! textEditor->believesItHasFocus())
        return false;

    textEditor->grabKeyboardFocus();
    focusLeftWindowAt = 0;
    return true;
}
