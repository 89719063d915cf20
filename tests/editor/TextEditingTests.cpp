/*
 * Drives the marker text editor through an EditorFixture: a click or double-click at a fixed pixel
 * opens an edit, typed keys fill it, and one of several endings closes it. The results are then
 * read both from the processor's notes and from the editor's own cached copy. Focus changes arrive
 * as messages, so the order of focus moves, clicks and runs of the message loop decides what a
 * case tests. Positions follow from the scale of 40 pixels per beat.
 */
#include "support/EditorFixture.h"

#include <optional>

namespace
{
// In note mode at 40 pixels per beat from view start 0: beat 5 is at x 200 and
// beat 2.5 at x 100; a chip spans y 36 to 56.
constexpr float chipY = 46.0f;
// Its chip starts at x 200, which leaves the lane at x 100 empty for a new marker.
const Note intro { 5.0, "Intro", false };

// Each way to end an edit. Escape is the one that discards typed text; the others commit it.
enum class Ending
{
    returnKey,
    escapeKey,
    focusLoss,
    pressOnRuler,
    chordsButton
};

void endEditBy (EditorFixture& fixture, Ending ending)
{
    switch (ending)
    {
        case Ending::returnKey:
            fixture.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
            break;
        case Ending::escapeKey:
            fixture.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
            break;
        // Grabbing the focus only sets the loss going. The text editor hears of it when the
        // message loop runs, so without that run the edit would still be open at the checks.
        case Ending::focusLoss:
            fixture.view().followButton().grabKeyboardFocus();
            fixture.runMessageLoop();
            break;
        // At y 10 the click is above the chips, which start at y 36, so it hits no marker.
        case Ending::pressOnRuler:
            fixture.click (600.0f, 10.0f);
            break;
        case Ending::chordsButton:
            fixture.clickButton (fixture.view().chordsButton());
            break;
    }
}

// A click on empty lane opens a new marker at beat 2.5; a double-click on the
// Intro chip opens that marker.
void openEdit (EditorFixture& fixture, bool isNew)
{
    // x 100 / 40 is beat 2.5. For Intro, x 210 is 10 pixels into the chip that starts at x 200.
    if (isNew)
        fixture.click (100.0f, chipY);
    else
        fixture.doubleClick (210.0f, chipY);
}

// Gives a copy of the first marker at exactly this beat, or nothing. Comparing with == works
// because the beats used here, such as 2.5 and 5.0, have exact binary values.
std::optional<Note> markerAtBeat (const std::vector<Note>& notes, double beat)
{
    for (const auto& note : notes)
        if (note.beat == beat)
            return note;

    return std::nullopt;
}
} // namespace

TEST_CASE ("An edit ends with the outcome that its ending and its trimmed text call for", "[editor][focus][edit]")
{
    struct Case
    {
        const char* name;
        Ending ending;
        bool isNew;
        const char* keys; // typed over the selected text; '\b' clears the field
        const char* expectedText; // nullptr: the marker is removed
    };

    // The whole test case runs once for each row, with a new fixture, so no row sees the markers
    // of another. Only the ends of the text are trimmed: " A  B " is stored as "A  B", while text
    // of spaces alone counts as empty and removes the marker.
    const auto c = GENERATE (values<Case> ({
        { "Return stores a new marker's trimmed text", Ending::returnKey, true, "  Am7  ", "Am7" },
        { "Return keeps white space inside the text", Ending::returnKey, true, " A  B ", "A  B" },
        { "Return replaces an existing marker's text", Ending::returnKey, false, "Verse", "Verse" },
        { "Return with nothing typed removes a new marker", Ending::returnKey, true, "", nullptr },
        { "Return on a cleared field removes an existing marker", Ending::returnKey, false, "\b", nullptr },
        { "Return on white space only removes an existing marker", Ending::returnKey, false, "   ", nullptr },
        { "Escape removes a new marker whatever was typed", Ending::escapeKey, true, "Am7", nullptr },
        { "Escape removes an untouched new marker", Ending::escapeKey, true, "", nullptr },
        { "Escape leaves an existing marker's text", Ending::escapeKey, false, "Verse", "Intro" },
        { "Escape on a cleared field removes an existing marker", Ending::escapeKey, false, "\b", nullptr },
        { "Focus loss stores a new marker's trimmed text", Ending::focusLoss, true, "  Chorus ", "Chorus" },
        { "Focus loss on a cleared field removes an existing marker", Ending::focusLoss, false, "\b", nullptr },
        { "A press on the editor stores the typed text", Ending::pressOnRuler, true, "Bridge", "Bridge" },
        { "A press on the editor with white space only removes the marker", Ending::pressOnRuler, false, "  ", nullptr },
        { "The Chords button stores the typed text", Ending::chordsButton, false, "Outro", "Outro" },
        { "The Chords button with nothing typed removes a new marker", Ending::chordsButton, true, "", nullptr },
    }));

    SECTION (c.name)
    {
        EditorFixture fixture { intro };
        auto view = fixture.view();

        // The beat identifies the marker after the edit, when its index may no longer exist.
        const auto editedBeat = c.isNew ? 2.5 : intro.beat;

        openEdit (fixture, c.isNew);

        REQUIRE (view.textEditor() != nullptr);
        REQUIRE (view.editIsNew() == c.isNew);

        fixture.type (c.keys);
        endEditBy (fixture, c.ending);

        CHECK (view.textEditor() == nullptr);
        // An index of -1 stands for no open edit.
        CHECK (view.editIndex() == -1);

        const auto notes = fixture.processor.copyNotes();
        // The editor's cached copy has to match the store once the edit is over, or the view would
        // show markers that the processor does not have.
        CHECK (notes == view.cachedNotes());

        const auto edited = markerAtBeat (notes, editedBeat);

        if (c.expectedText == nullptr)
        {
            CHECK_FALSE (edited.has_value());
        }
        else
        {
            REQUIRE (edited.has_value());
            CHECK (edited->text == c.expectedText);
            CHECK_FALSE (edited->chord);
        }

        // The new marker's beat 2.5 comes before Intro's 5, yet Intro stays first: the store is
        // not sorted by beat, and an added marker leaves the earlier indices as they were.
        if (c.isNew)
            CHECK (notes.front() == intro);
    }
}

TEST_CASE ("The text editor covers the marker's box, at least 160 pixels wide", "[editor][focus][edit]")
{
    struct Case
    {
        bool chordMode;
        int heightAfterResize;
        juce::Rectangle<int> placed;
        juce::Rectangle<int> placedAfterResize;
    };

    // x is 2.5 beats * 40 = 100. In note mode the box keeps the chip's height of 20 at any editor
    // height. In chord mode it is the editor's height less 64: 200 gives 136 and 100 gives 36.
    const auto c = GENERATE (values<Case> ({
        { false, 200, { 100, 36, 160, 20 }, { 100, 36, 160, 20 } },
        { true, 200, { 100, 32, 160, 76 }, { 100, 32, 160, 136 } },
        { true, 100, { 100, 32, 160, 76 }, { 100, 32, 160, 36 } },
    }));

    EditorFixture fixture;
    auto view = fixture.view();

    if (c.chordMode)
        fixture.clickButton (view.chordsButton());

    // A new marker at beat 2.5 shows "...", a 40-pixel chip in note mode.
    fixture.click (100.0f, 60.0f);
    REQUIRE (view.textEditor() != nullptr);
    CHECK (view.cachedNotes().back().chord == c.chordMode);
    CHECK (view.textEditor()->getBounds() == c.placed);

    // The edit stays open during the resize, so the text editor itself has to be placed again.
    fixture.editor->setSize (900, c.heightAfterResize);
    CHECK (view.textEditor()->getBounds() == c.placedAfterResize);
}

TEST_CASE ("The text editor types chords in font height 28 and notes in 12.5", "[editor][focus][edit]")
{
    const auto [chordMode, fontHeight] = GENERATE (table<bool, float> ({ { false, 12.5f }, { true, 28.0f } }));

    EditorFixture fixture { { intro.beat, intro.text, chordMode } };
    auto view = fixture.view();

    if (chordMode)
        fixture.clickButton (view.chordsButton());

    // The point hits the marker in both modes: y 46 lies in the note chip, 36 to 56, and in the
    // taller chord box, which starts at 32.
    fixture.doubleClick (210.0f, chipY);
    REQUIRE (view.textEditor() != nullptr);
    CHECK (view.textEditor()->getFont().getHeight() == fontHeight);
    CHECK_FALSE (view.textEditor()->getFont().isBold());
}

TEST_CASE ("The text editor opens focused with its whole text selected", "[editor][focus][edit]")
{
    EditorFixture fixture { intro };
    auto view = fixture.view();

    fixture.doubleClick (210.0f, chipY);

    auto* textEditor = view.textEditor();
    REQUIRE (textEditor != nullptr);
    // Passing false asks about the text editor itself, not about a child that has the focus.
    CHECK (textEditor->hasKeyboardFocus (false));
    CHECK (textEditor->getText() == "Intro");
    CHECK (textEditor->getHighlightedRegion() == juce::Range<int> (0, 5));

    // One typed letter replaces the selection. Had the text not been selected, "Intro" would still
    // be part of the result.
    fixture.type ("V");
    CHECK (textEditor->getText() == "V");
}

TEST_CASE ("beginEdit on an index outside the markers changes nothing", "[editor][focus][edit]")
{
    // With one marker only index 0 is valid: -1 is below the range, 1 is the first past its end
    // and 7 is well past it.
    const auto index = GENERATE (-1, 1, 7);

    EditorFixture fixture { intro };
    auto view = fixture.view();

    fixture.editor->beginEdit (index, false);
    CHECK (view.textEditor() == nullptr);
    CHECK (view.editIndex() == -1);

    // Nor does it disturb an edit that is open.
    fixture.doubleClick (210.0f, chipY);
    auto* openEditor = view.textEditor();
    REQUIRE (openEditor != nullptr);

    // This call passes true for a new marker while the open edit is of an existing one, so the
    // checks below also show that a refused call does not change that flag.
    fixture.editor->beginEdit (index, true);
    CHECK (view.textEditor() == openEditor);
    CHECK (view.editIndex() == 0);
    CHECK_FALSE (view.editIsNew());
    CHECK (fixture.processor.copyNotes() == std::vector<Note> { intro });
}

TEST_CASE ("A press during an edit is tested against the markers as the edit left them", "[editor][focus][edit]")
{
    EditorFixture fixture;
    auto view = fixture.view();

    fixture.click (100.0f, chipY);
    // The store was empty, so the new marker has index 0. Its chip covers x 100 to 140, and the
    // press that follows at x 110 falls on it.
    REQUIRE (view.editIndex() == 0);

    // Where the new, still empty marker stands: the commit removes it first, so
    // the press lands on empty lane and its release adds a marker there.
    fixture.press (110.0f, chipY);
    CHECK (view.cachedNotes().empty());
    // Had the press been tested before the commit, it would have found the old chip and started a
    // drag of index 0.
    CHECK (view.dragIndex() == -1);
    CHECK (view.lanePressed());

    fixture.release (110.0f, chipY);
    // x 110 / 40 is beat 2.75, which tells this marker from the removed one at 2.5.
    CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 2.75, {}, false } });
    CHECK (view.editIndex() == 0);
    CHECK (view.editIsNew());
}

TEST_CASE ("A late focus loss of a text editor that is gone touches no newer edit", "[editor][focus][edit][lifetime]")
{
    EditorFixture fixture;
    auto view = fixture.view();

    fixture.click (100.0f, chipY);
    fixture.type ("Verse");

    SECTION ("the edit was ended by a press that opened a new one")
    {
        // The focus moves away, and before its message arrives a click ends
        // this edit and opens a new marker at beat 10.
        view.followButton().grabKeyboardFocus();
        fixture.click (400.0f, chipY);
        // "Verse" was committed at index 0 and stays, so the marker at x 400 / 40 = beat 10 gets
        // index 1.
        REQUIRE (view.editIndex() == 1);
        auto* newerEditor = view.textEditor();

        fixture.runMessageLoop();

        // If the late loss reached the newer edit, it would commit its empty text and remove the
        // marker at beat 10.
        CHECK (view.textEditor() == newerEditor);
        CHECK (view.editIndex() == 1);
        CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 2.5, "Verse", false }, { 10.0, {}, false } });
    }

    SECTION ("the text editor was replaced by the add button's new edit")
    {
        // The add button puts its marker at the playhead, here beat 8.
        fixture.setPlayhead (8.0);

        // The click is posted first, so the new edit opens before the focus
        // loss of the old text editor is delivered.
        view.addButton().triggerClick();
        view.followButton().grabKeyboardFocus();
        fixture.runMessageLoop();

        REQUIRE (view.textEditor() != nullptr);
        CHECK (view.editIndex() == 1);
        CHECK (view.editIsNew());

        // The replaced edit was dropped as it stood, without writing.
        CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 2.5, {}, false }, { 8.0, {}, false } });
    }
}

TEST_CASE ("Closing the window during an edit keeps what the store already has, and takes a new marker out", "[editor][focus][edit][lifetime]")
{
    struct Case
    {
        const char* name;
        bool isNew;
        // Whether the focus has left the text editor before the window closes. focusLossArrives
        // then says whether the loop also delivers that loss; it has a meaning only when this is
        // true.
        bool focusMovesFirst;
        bool focusLossArrives;
        std::optional<juce::String> storedText; // none: the marker is gone
    };

    const auto c = GENERATE (values<Case> ({
        { "a new marker goes, as Escape would take it", true, false, false, std::nullopt },
        { "a focus loss still on its way is dropped", true, true, false, std::nullopt },
        { "a focus loss that arrived has committed", true, true, true, juce::String ("Verse") },
        { "an existing marker keeps its text", false, false, false, juce::String ("Intro") },
    }));

    SECTION (c.name)
    {
        EditorFixture fixture { intro };
        auto view = fixture.view();
        const auto editedBeat = c.isNew ? 2.5 : intro.beat;

        openEdit (fixture, c.isNew);

        fixture.type ("Verse");

        if (c.focusMovesFirst)
            view.followButton().grabKeyboardFocus();

        if (c.focusLossArrives)
            fixture.runMessageLoop();

        // Destroys the editor with the edit still open. The loop then runs to deliver what is
        // still queued, which must not reach the destroyed text editor. From here on only the
        // processor is read.
        fixture.editor.reset();
        fixture.runMessageLoop();

        const auto edited = markerAtBeat (fixture.processor.copyNotes(), editedBeat);
        REQUIRE (edited.has_value() == c.storedText.has_value());

        if (edited.has_value())
            CHECK (edited->text == *c.storedText);

        // Intro is there in each row, so the count is 2 only where a new marker was committed.
        // This also catches a stray marker at another beat.
        CHECK (fixture.processor.copyNotes().size() == (c.isNew && c.storedText.has_value() ? 2u : 1u));
    }
}

TEST_CASE ("After an edit the keys go to the editor: Return again leaves the mode alone", "[editor][focus][edit]")
{
    const auto isNew = GENERATE (true, false);
    CAPTURE (isNew);

    EditorFixture fixture { intro };
    auto view = fixture.view();

    openEdit (fixture, isNew);
    fixture.type ("Verse");
    fixture.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::returnKey));
    REQUIRE (view.textEditor() == nullptr);

    // The focus has to return to the editor component. On the Chords button, the next Return would
    // click it and switch the mode.
    CHECK (juce::Component::getCurrentlyFocusedComponent() == fixture.editor.get());

    // A second press, then a held key's repeats.
    for (auto press = 2; press <= 4; ++press)
    {
        INFO ("Return pressed " << press << " times");
        fixture.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::returnKey));
        CHECK_FALSE (view.chordMode());
        CHECK (view.chordsButton().getButtonText() == "Chords");
        CHECK (view.textEditor() == nullptr);
    }

    CHECK (markerAtBeat (view.cachedNotes(), isNew ? 2.5 : intro.beat)->text == "Verse");
}

TEST_CASE ("A click on a toolbar button leaves the keyboard focus with the editor", "[editor][focus]")
{
    EditorFixture fixture;
    auto view = fixture.view();

    fixture.clickWithMouse (view.followButton());
    // Following was on, and the click turned it off. This is the state that the Return below must
    // not undo.
    REQUIRE_FALSE (view.followPlayhead());

    CHECK (juce::Component::getCurrentlyFocusedComponent() == fixture.editor.get());

    // A button that holds the focus takes Return as a click, so if it had kept the focus after the
    // mouse click, following would be on again.
    fixture.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::returnKey));
    CHECK_FALSE (view.followPlayhead());
    CHECK_FALSE (view.followButton().getToggleState());
}
