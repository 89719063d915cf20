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
    editIsNew = isNew;

    // A text editor still open is dropped as it stands: nothing is written.
    textEditor = std::make_unique<juce::TextEditor>();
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
    { endEdit (false); };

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

    const auto index = editIndex;
    const auto wasNew = editIsNew;
    const auto text = textEditor->getText().trim();

    textEditor.reset();
    editIndex = -1;
    editIsNew = false;

    if (! cancel && text.isNotEmpty())
        storeEditedText (index, wasNew, text);
    else if (wasNew || text.isEmpty())
        removeEditedMarker (index, wasNew);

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
