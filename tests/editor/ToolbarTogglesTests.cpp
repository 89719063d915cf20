/*
 * Drives a CuetrailEditor on its own CuetrailProcessor and reads the outcome back from both. The
 * layout and brightness cases build the pair directly and look at bounds or painted pixels. The
 * other two use EditorFixture, whose clicks, key presses and message loop carry input through the
 * editor. There the button, the processor and the last announcement are checked against each other
 * after a switch.
 */
#include "support/EditorFixture.h"

// The toggles at the toolbar's right end, Stage and Listen: where they sit,
// what they switch and how a screen reader hears them.

TEST_CASE ("The Stage and Listen toggles sit before the Drag MIDI handle, which gives way first, then Listen, then Stage", "[editor]")
{
    using Bounds = juce::Rectangle<int>;

    // In these rows the toggles end 20 pixels before the right edge while the handle is hidden,
    // and Stage starts no further left than 442. So Stage needs 442 + 66 + 20 = 528, Listen adds
    // 66 and a gap of 4 for 598, and the handle adds 84 for 682. Each threshold is paired with the
    // width one pixel below it.
    const auto [width, stageBounds, listenBounds, handleShown] = GENERATE (table<int, std::optional<Bounds>, std::optional<Bounds>, bool> ({
        { 400, std::nullopt, std::nullopt, false },
        { 527, std::nullopt, std::nullopt, false },
        { 528, Bounds { 442, 116, 66, 22 }, std::nullopt, false },
        { 597, Bounds { 511, 116, 66, 22 }, std::nullopt, false },
        { 598, Bounds { 442, 116, 66, 22 }, Bounds { 512, 116, 66, 22 }, false },
        { 681, Bounds { 525, 116, 66, 22 }, Bounds { 595, 116, 66, 22 }, false },
        { 682, Bounds { 442, 116, 66, 22 }, Bounds { 512, 116, 66, 22 }, true },
        { 900, Bounds { 660, 116, 66, 22 }, Bounds { 730, 116, 66, 22 }, true },
    }));

    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    editor.setSize (width, 140);

    CAPTURE (width);
    CHECK (access.stageButton().isVisible() == stageBounds.has_value());
    CHECK (access.listenButton().isVisible() == listenBounds.has_value());
    CHECK (access.midiDragHandle().isVisible() == handleShown);

    if (stageBounds)
        CHECK (access.stageButton().getBounds() == *stageBounds);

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
    // The assignment destroyed the first editor, and the button behind listen and its handler with
    // it, so the button is fetched again.
    CHECK (f.view().listenButton().getToggleState());

    // triggerClick only posts a message, so nothing has changed until the loop has run.
    f.view().listenButton().triggerClick();
    f.runMessageLoop();
    CHECK_FALSE (f.processor.isChordListening());
    CHECK (f.view().lastAnnouncement() == "Stopped listening");
}

TEST_CASE ("The Stage toggle shows the stage view in the lane's band, where presses and the lane's keys do nothing", "[editor][focus][stage]")
{
    EditorFixture f { { 2.0, "Chorus", false }, { 0.0, "Am7", true }, { 4.0, "G7", true }, { 8.0, "C", true }, { 12.0, "F", true } };
    auto view = f.view();
    f.setPlayhead (1.0);
    REQUIRE_FALSE (view.stageView().isVisible());

    f.clickButton (view.stageButton());
    CHECK (view.stageView().isVisible());
    CHECK (view.stageView().getBounds() == juce::Rectangle<int> (0, 26, 900, 88));
    CHECK (view.lastAnnouncement() == "Showing the stage view");

    f.setPlayhead (2.0);
    auto* stage = view.stageView().getAccessibilityHandler();
    REQUIRE (stage != nullptr);
    // At beat 2 the note at 2 already counts as reached, Am7 from beat 0 still holds, and G7 is 4
    // - 2 = 2 beats away.
    CHECK (stage->getTitle() == "Chorus. Am7, next G7 in 2 beats, then C, F");

    const auto markers = f.processor.copyNotes();
    // The press lands inside the band, which spans y 26 to 114.
    f.click (300.0f, 70.0f);
    // Focus goes to the editor first, so that the unhandled Home key below cannot be put down to
    // missing focus.
    f.editor->grabKeyboardFocus();
    f.runMessageLoop();
    CHECK_FALSE (f.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::homeKey)));
    CHECK (view.textEditor() == nullptr);
    CHECK (view.selectedMarker() < 0);
    CHECK (f.processor.copyNotes() == markers);

    f.clickButton (view.stageButton());
    CHECK_FALSE (view.stageView().isVisible());
    CHECK (view.lastAnnouncement() == "Showing the lane");
    // The same key is taken once the lane is back, which ties the refusal above to the stage view.
    CHECK (f.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::homeKey)));
}

TEST_CASE ("Stage and Listen are lit while they are on, plain to see beside their off state", "[editor]")
{
    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);

    const auto meanBrightness = [] (juce::Component& button)
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds());
        auto sum = 0.0f;

        for (auto y = 0; y < image.getHeight(); ++y)
            for (auto x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getPerceivedBrightness();

        // A button without area would give 0 / 0, and the NaN would fail the comparison below.
        return sum / (float) (image.getWidth() * image.getHeight());
    };

    for (auto* toggle : { &access.stageButton(), &access.listenButton() })
    {
        CAPTURE (toggle->getButtonText());
        const auto off = meanBrightness (*toggle);
        // Set without notification, so that listeners stay out of it and the check is about
        // painting alone.
        toggle->setToggleState (true, juce::dontSendNotification);
        CHECK (meanBrightness (*toggle) > off + 0.3f);
    }
}
