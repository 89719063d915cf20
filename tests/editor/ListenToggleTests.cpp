/*
 * Checks a toggle button from three sides: its place at several window widths, the processor state
 * it switches, and what assistive technology is told. The layout case builds an editor of its own
 * and resizes it. The other uses the fixture and replaces its editor midway, which shows that the
 * state lives in the processor and not in the window.
 */
#include "support/EditorFixture.h"

// The toolbar's Listen toggle: where it sits, what it switches and how a
// screen reader hears it, and the chord that it shows being heard.

TEST_CASE ("The Listen toggle sits beside the Drag MIDI handle, and gives way after it when the window is too narrow", "[editor]")
{
    using Bounds = juce::Rectangle<int>;

    // Listen needs 528 pixels and the handle 612. Without the handle x is the width less 86 (528
    // gives 442); with it, less 170 (612 gives 442 again), the handle taking 84.
    const auto [width, listenBounds, handleShown] = GENERATE (table<int, std::optional<Bounds>, bool> ({
        { 400, std::nullopt, false },
        { 527, std::nullopt, false },
        { 528, Bounds { 442, 116, 66, 22 }, false },
        { 611, Bounds { 525, 116, 66, 22 }, false },
        { 612, Bounds { 442, 116, 66, 22 }, true },
        { 900, Bounds { 730, 116, 66, 22 }, true },
    }));

    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    editor.setSize (width, 140);

    CAPTURE (width);
    CHECK (access.listenButton().isVisible() == listenBounds.has_value());
    CHECK (access.midiDragHandle().isVisible() == handleShown);

    if (listenBounds)
        CHECK (access.listenButton().getBounds() == *listenBounds);
}

TEST_CASE ("The Listen toggle switches the processor's listening, which a new window shows, and says its state", "[editor][focus][accessibility]")
{
    EditorFixture f;
    auto& listen = f.view().listenButton();
    REQUIRE_FALSE (listen.getToggleState());

    f.clickButton (listen);
    CHECK (f.processor.isChordListening());
    CHECK (f.view().lastAnnouncement() == "Listening for chords");

    auto* handler = listen.getAccessibilityHandler();
    REQUIRE (handler != nullptr);
    CHECK (handler->getTitle() == "Listen");
    CHECK (handler->getCurrentState().isCheckable());
    CHECK (handler->getCurrentState().isChecked());

    // The window closes and opens again on a processor still listening.
    f.editor = std::make_unique<CuetrailEditor> (f.processor);
    // The view is fetched anew because the reference taken above belonged to the window that has
    // just been destroyed.
    CHECK (f.view().listenButton().getToggleState());

    f.view().listenButton().triggerClick();
    f.runMessageLoop();
    CHECK_FALSE (f.processor.isChordListening());
    CHECK (f.view().lastAnnouncement() == "Stopped listening");
}
