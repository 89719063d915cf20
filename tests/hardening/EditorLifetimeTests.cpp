#include "support/EditorFixture.h"

#include <array>

// A host opens and closes the plug-in window as often as the user likes, and
// may close it while a menu, a file dialog or a text edit is still open. Debug
// builds run the framework's leak detector, which reports at exit and so fails
// this test through CTest.

namespace
{
enum class LeftOpen
{
    nothing,
    markerMenu,
    fileDialog,
    textEdit
};

constexpr std::array<LeftOpen, 4> everyKind { LeftOpen::nothing, LeftOpen::markerMenu, LeftOpen::fileDialog, LeftOpen::textEdit };

// At 40 pixels per beat from view start 0, the chip of a note at beat 2.5 spans
// x 100 to 140 and y 36 to 56.
const juce::Point<float> onIntroChip { 110.0f, 46.0f };

void leaveOpen (CuetrailEditor& editor, LeftOpen kind)
{
    EditorAccess access (editor);

    switch (kind)
    {
        case LeftOpen::nothing:
            break;

        case LeftOpen::markerMenu:
            editor.mouseDown (mouseEventOn (editor, onIntroChip, juce::ModifierKeys (EditorFixture::right)));
            break;

        case LeftOpen::fileDialog:
            access.importButton().triggerClick();
            break;

        case LeftOpen::textEdit:
            editor.mouseDoubleClick (mouseEventOn (editor,
                                                   onIntroChip,
                                                   juce::ModifierKeys (EditorFixture::left),
                                                   { onIntroChip, juce::Time::getCurrentTime(), 2 },
                                                   false));
            break;
    }
}

void playAt (CuetrailProcessor& processor, double ppqPosition)
{
    const juce::ScopedLock lock (processor.transportLock);
    processor.transport.ppqPosition = ppqPosition;
    processor.transport.isPlaying = true;
}

int numModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}
} // namespace

TEST_CASE ("The window opens and closes a thousand times against one processor", "[hardening][focus]")
{
    const ScopedXErrorsIgnored xErrors;
    const std::vector<Note> markers { { 2.5, "Intro", false }, { 6.0, "Am7", true } };

    CuetrailProcessor processor;

    for (const auto& marker : markers)
        processor.addNote (marker.beat, marker.text, marker.chord);

    auto& desktop = juce::Desktop::getInstance();
    const auto windowsBefore = desktop.getNumComponents();

    for (auto opening = 0; opening < 1000; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
        REQUIRE (window != nullptr);
        auto& editor = dynamic_cast<CuetrailEditor&> (*window);
        EditorFixture::showFocused (editor);

        // The view starts afresh at beat 0 each time; a playhead within the
        // first 30 % keeps it there, so the chip stays where the events aim.
        for (auto tick = 0; tick < 3; ++tick)
        {
            playAt (processor, 0.25 * tick);
            EditorAccess (editor).tick();
        }

        const auto kind = everyKind[(size_t) opening % everyKind.size()];
        leaveOpen (editor, kind);
        EditorFixture::runMessageLoop();

        if (kind == LeftOpen::markerMenu)
            REQUIRE (numModalComponents() == 1);
        else if (kind == LeftOpen::fileDialog)
            REQUIRE (EditorAccess (editor).fileChooser() != nullptr);
        else if (kind == LeftOpen::textEdit)
            REQUIRE (EditorAccess (editor).textEditor() != nullptr);

        // As the plug-in wrapper does when the host closes the window.
        processor.editorBeingDeleted (window.get());
        window.reset();

        // Whatever the closed window left behind still gets its messages.
        juce::PopupMenu::dismissAllActiveMenus();
        EditorFixture::runMessageLoop();
    }

    CHECK (desktop.getNumComponents() == windowsBefore);
    CHECK (numModalComponents() == 0);
    CHECK (processor.copyNotes() == markers);
}
