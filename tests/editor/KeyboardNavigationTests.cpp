/*
 * Drives the lane with key presses sent to the editor's window, then checks the markers in the
 * processor, the editor's own state seen through view(), and whether the key was used.
 * pressKeyOnWindow returns true when the lane or a focused button took the key, and false when it
 * is left for the host. Expected selections are indices into the stored marker list, not positions
 * in beat order, so a change to the shared song list shifts the numbers in the tables. Each test
 * run builds its own fixture, so no selection, view position or undo history carries over from one
 * case to the next.
 */
#include "support/EditorFixture.h"
#include "support/StateChangeCounter.h"

#include <cmath>

// The lane without a mouse, driven with real key presses: each key goes to
// the window's peer, which offers it to the focused component and then to
// that component's parents, as the platform does while the plug-in window
// has the focus.

namespace
{
// The window opens 900 by 140 at 40 pixels per beat from view start 0:
// beats 0 to 22.5 are in view, a note chip spans y 36 to 56.
constexpr float chipY = 46.0f;

// The fields are beat, text and whether the marker is a chord. The list below is not in beat
// order, so an index says nothing about the place in the walk: Verse has index 0 but is the third
// note from the left.
const Note verse { 6.0, "Verse", false };
const Note intro { 2.0, "Intro", false };
const Note am7 { 4.0, "Am7", true };
const Note tag { 2.0, "Tag", false }; // on Intro's beat, later in the list
const Note coda { 10.0, "Coda", false };
const Note dm { 1.0, "Dm", true };

// Notes in beat order: Intro (1), Tag (3), Verse (0), Coda (4). Chords: Dm (5), Am7 (2).
const std::initializer_list<Note> song { verse, intro, am7, tag, coda, dm };

const juce::KeyPress left (juce::KeyPress::leftKey);
const juce::KeyPress right (juce::KeyPress::rightKey);
const juce::KeyPress home (juce::KeyPress::homeKey);
const juce::KeyPress end (juce::KeyPress::endKey);
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress f2 (juce::KeyPress::F2Key);
const juce::KeyPress deleteKey (juce::KeyPress::deleteKey);
const juce::KeyPress backspace (juce::KeyPress::backspaceKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);
const juce::KeyPress altLeft (juce::KeyPress::leftKey, juce::ModifierKeys::altModifier, 0);
const juce::KeyPress altRight (juce::KeyPress::rightKey, juce::ModifierKeys::altModifier, 0);
const juce::KeyPress barLeft (juce::KeyPress::leftKey, juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress barRight (juce::KeyPress::rightKey, juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier, 0);
// commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so the cases that speak of Ctrl
// press Cmd there.
const juce::KeyPress addKey (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress tab (juce::KeyPress::tabKey);
const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress space (juce::KeyPress::spaceKey, {}, ' ');

/** The editor with the lane holding the keyboard focus, as a click on it leaves it. */
struct KeyboardFixture : EditorFixture
{
    // The message loop runs once after the focus is taken, so that whatever the focus change has
    // posted is delivered before a test sends its first key.
    explicit KeyboardFixture (std::initializer_list<Note> markers = song)
        : EditorFixture (markers)
    {
        editor->grabKeyboardFocus();
        runMessageLoop();
    }

    // A copy from the processor in stored order. The editor keeps its own copy in cachedNotes(),
    // and a key press has to leave both alike.
    std::vector<Note> markers() const { return processor.copyNotes(); }

    juce::Component* focused() const { return juce::Component::getCurrentlyFocusedComponent(); }

    // Calls paint() alone, which draws the lane but not its child components. A change in a
    // button's look therefore does not show up in these images.
    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paint (g);
        return image;
    }
};

// Takes the list by value, so the caller's list stays whole. Markers behind the erased one move
// down by one: without Intro (1), Tag goes from index 3 to 2.
std::vector<Note> without (std::vector<Note> markers, size_t index)
{
    markers.erase (markers.begin() + (std::ptrdiff_t) index);
    return markers;
}

// A move changes the beat in place and leaves the marker at its index, so the expected list is the
// old one with a single beat replaced.
std::vector<Note> withBeat (std::vector<Note> markers, size_t index, double beat)
{
    markers[index].beat = beat;
    return markers;
}

// Walks the pixels of the first image, so both must have the same size; images from render() of
// one fixture do.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (auto y = 0; y < a.getHeight(); ++y)
        for (auto x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Each channel must be at least 241, which leaves a little room for blending at the edge of an
// outline. Alpha is not looked at.
bool isWhite (juce::Colour c)
{
    return c.getRed() > 0xf0 && c.getGreen() > 0xf0 && c.getBlue() > 0xf0;
}
} // namespace

// Each case runs a list of keys on a fresh editor and compares the whole marker list, so a key
// that also touched another marker would fail.
TEST_CASE ("Keys select the markers of the shown kind in beat order, and move and delete the selected one", "[editor][focus][keyboard]")
{
    const std::vector<Note> all (song);

    struct Case
    {
        const char* name;
        bool chords;
        double viewStart;
        // Pressed in order on one editor, so the first key acts on a lane with nothing selected
        // and the later ones on what the earlier ones left.
        std::vector<juce::KeyPress> keys;
        std::vector<Note> after;
        int selected; // index into `after`, -1 for none
    };

    // The note walk is 1, 3, 0, 4. After Alt+Shift+Right, Intro stands at beat 6 together with
    // Verse; Verse comes earlier in the list, so the next Right goes from Intro to Coda (4).
    // Alt+Shift+Left takes Coda from 10 to 6, to 2 and then to 0, not to -2. Deleting Intro
    // selects Tag, which has index 2 by then. In chord mode Home selects Dm (5), and two deletes
    // leave no chord although four notes remain.
    const auto c = GENERATE_COPY (values<Case> ({
        { "Right selects the first marker from the window's left edge", false, 0.0, { right }, all, 1 },
        { "Right from a view that starts at beat 5", false, 5.0, { right }, all, 0 },
        { "Right with no marker right of the view's start selects the last", false, 12.0, { right }, all, 4 },
        { "Left selects the last marker up to the window's right edge", false, 0.0, { left }, all, 4 },
        { "Right walks in beat order, a shared beat in list order", false, 0.0, { right, right, right }, all, 0 },
        { "Right stops at the last marker", false, 0.0, { right, right, right, right, right }, all, 4 },
        { "Left walks back", false, 0.0, { end, left, left }, all, 3 },
        { "Home and End select the first and the last", false, 0.0, { end, home }, all, 1 },
        { "Alt+Right moves by a beat unit", false, 0.0, { right, altRight }, withBeat (all, 1, 3.0), 1 },
        { "Alt+Shift+Right moves by a bar", false, 0.0, { right, barRight }, withBeat (all, 1, 6.0), 1 },
        { "Alt+Left stops at beat 0", false, 0.0, { right, altLeft, altLeft, altLeft }, withBeat (all, 1, 0.0), 1 },
        { "Alt+Shift+Left stops at beat 0", false, 0.0, { end, barLeft, barLeft, barLeft }, withBeat (all, 4, 0.0), 4 },
        { "A moved marker is walked from its new beat", false, 0.0, { right, barRight, right }, withBeat (all, 1, 6.0), 4 },
        { "Delete selects the next marker in beat order", false, 0.0, { right, deleteKey }, without (all, 1), 2 },
        { "Backspace on the last marker selects the one before it", false, 0.0, { end, backspace }, without (all, 4), 0 },
        { "In chord mode the keys walk the chords alone", true, 0.0, { right, right, right }, all, 2 },
        { "Deleting the last chord leaves nothing selected", true, 0.0, { home, deleteKey, deleteKey }, { verse, intro, tag, coda }, -1 },
    }));

    SECTION (c.name)
    {
        KeyboardFixture f;
        auto view = f.view();

        if (c.chords)
            f.clickButton (view.chordsButton());

        // Set before the first key, because with nothing selected the arrows choose their marker
        // by the view: from beat 5, Right skips Intro and Tag at beat 2 and takes Verse at 6.
        view.viewStartBeat() = c.viewStart;

        // Keys without an effect must be used up as well, such as the fifth Right on four notes or
        // Alt+Left at beat 0. Otherwise the host would act on them whenever the user reaches an
        // end.
        for (const auto& key : c.keys)
            CHECK (f.pressKeyOnWindow (key));

        CHECK (f.markers() == c.after);
        // The editor's copy must be up to date right after the key, since the selected index
        // refers to it.
        CHECK (view.cachedNotes() == c.after);
        CHECK (view.selectedMarker() == c.selected);
    }
}

TEST_CASE ("The selected marker is brought into view as an added marker is", "[editor][focus][keyboard]")
{
    KeyboardFixture f;
    auto view = f.view();
    // Beat 2, where Home leads, lies left of a view that starts at 30, so the selection has to
    // scroll. The scroll also switches following off.
    view.viewStartBeat() = 30.0;

    CHECK (f.pressKeyOnWindow (home));
    CHECK (view.viewStartBeat() == 0.0);
    CHECK_FALSE (view.followPlayhead());

    // Coda at beat 10 is in view: nothing moves.
    view.followPlayhead() = true;
    // Following was switched on again just above, so this shows that a selection without a scroll
    // leaves it on.
    CHECK (f.pressKeyOnWindow (end));
    CHECK (view.viewStartBeat() == 0.0);
    CHECK (view.followPlayhead());
}

// Both keys must behave alike, so the whole test runs once for each.
TEST_CASE ("Return or F2 opens the selected marker's text, and the stored text keeps it selected", "[editor][focus][keyboard]")
{
    const auto open = GENERATE (returnKey, f2);
    CAPTURE (open.getTextDescription());

    KeyboardFixture f;
    auto view = f.view();

    f.pressKeyOnWindow (right);
    CHECK (f.pressKeyOnWindow (open));
    // The test stops here when no text editor opened, since the typing below would otherwise go to
    // the lane.
    REQUIRE (view.textEditor() != nullptr);
    // The edit refers to the marker by its index in the list and is not marked as new, so it
    // changes Intro and adds nothing.
    CHECK (view.editIndex() == 1);
    CHECK_FALSE (view.editIsNew());

    f.type ("Bridge");
    f.pressKeyOnWindow (returnKey);
    REQUIRE (view.textEditor() == nullptr);

    // The result is Bridge and not IntroBridge: the typed text replaces the old one.
    CHECK (f.markers()[1].text == "Bridge");
    // Closing the text editor has to hand the focus back to the lane, or the arrow keys would stop
    // working after an edit.
    CHECK (f.focused() == f.editor.get());
    CHECK (view.selectedMarker() == 1);

    // The lane has the keys again: the next Right walks on from the edited marker.
    CHECK (f.pressKeyOnWindow (right));
    CHECK (view.selectedMarker() == 3);
}

// Runs twice, once storing the text with Return and once cancelling with Escape.
TEST_CASE ("Ctrl+Return adds a marker at the playhead, selected once its text is stored", "[editor][focus][keyboard]")
{
    const auto store = GENERATE (true, false);
    CAPTURE (store);

    KeyboardFixture f { intro };
    auto view = f.view();
    // The window shows 22.5 beats from 0, so a marker at beat 40 can be edited in view only after
    // a scroll.
    f.setPlayhead (40.0);

    CHECK (f.pressKeyOnWindow (addKey));
    REQUIRE (view.textEditor() != nullptr);
    CHECK (view.editIsNew());
    CHECK_FALSE (view.followPlayhead()); // beat 40 lay beyond the window

    f.type ("Coda");
    f.pressKeyOnWindow (store ? returnKey : escapeKey);

    if (store)
    {
        // The new marker goes to the end of the list, so its index is 1.
        CHECK (f.markers() == std::vector<Note> { intro, { 40.0, "Coda", false } });
        CHECK (view.selectedMarker() == 1);
    }
    else
    {
        // Escape takes back the whole addition, and no selection is left pointing at index 1,
        // which no longer exists.
        CHECK (f.markers() == std::vector<Note> { intro });
        CHECK (view.selectedMarker() == -1);
    }
}

// Follows one editor through moves, undos and a delete, with a running count of the state changes
// reported to the host.
TEST_CASE ("Each move or delete by key is one undo step and tells the host once; a move that stays at 0 is none", "[editor][focus][keyboard][history]")
{
    KeyboardFixture f { intro, coda };
    StateChangeCounter counter { f.processor };
    auto view = f.view();

    f.pressKeyOnWindow (right);
    f.pressKeyOnWindow (altRight);
    f.pressKeyOnWindow (altRight);
    REQUIRE (f.markers() == std::vector<Note> { { 4.0, "Intro", false }, coda });
    // Three keys, two changes: selecting Intro with Right does not count, and the moves from 2 to
    // 3 and from 3 to 4 count once each.
    CHECK (counter.stateChanges == 2);

    CHECK (f.pressKeyOnWindow (undoKey));
    CHECK (f.markers() == std::vector<Note> { { 3.0, "Intro", false }, coda });
    CHECK (f.pressKeyOnWindow (undoKey));
    CHECK (f.markers() == std::vector<Note> { intro, coda });
    // An undo changes the state too, so two undos raise the count from 2 to 4.
    CHECK (counter.stateChanges == 4);

    // Undo put the marker back: it is still the one the keys move.
    REQUIRE (view.selectedMarker() == 0);

    // From beat 2 the presses lead to 1, to 0 and again to 0. The third is used by the lane but
    // changes nothing, so the count rises by two, to 6.
    for (auto press = 0; press < 3; ++press)
        CHECK (f.pressKeyOnWindow (altLeft));

    CHECK (f.markers() == std::vector<Note> { { 0.0, "Intro", false }, coda });
    CHECK (counter.stateChanges == 6);

    f.pressKeyOnWindow (deleteKey);
    CHECK (f.markers() == std::vector<Note> { coda });
    CHECK (counter.stateChanges == 7);

    // One undo restores the deleted marker at its old index and at beat 0, where it stood before
    // the delete, not at its first beat.
    CHECK (f.pressKeyOnWindow (undoKey));
    CHECK (f.markers() == std::vector<Note> { { 0.0, "Intro", false }, coda });
    CHECK (counter.stateChanges == 8);
    // Moves, deletes and undos must reach the host as state changes and as no other kind of
    // change.
    CHECK (counter.otherChanges == 0);
}

// A key the lane has no use for must come back as unused and leave no trace; otherwise play, save
// and other host shortcuts would be dead while the lane has the focus.
TEST_CASE ("Keys that the lane does not use go on to the host", "[editor][focus][keyboard]")
{
    struct Case
    {
        const char* name;
        bool withSelection;
        juce::KeyPress key;
    };

    // Two groups: keys the lane does not know, some of them differing by one modifier from keys it
    // does, and keys that need a selection, sent without one. Shift+Right and Ctrl+Left show that
    // the modifiers must match exactly.
    const auto c = GENERATE (values<Case> ({
        { "Space, the host's play key", false, space },
        { "Space with a marker selected", true, space },
        { "Up", true, juce::KeyPress (juce::KeyPress::upKey) },
        { "Down", true, juce::KeyPress (juce::KeyPress::downKey) },
        { "Page Down", true, juce::KeyPress (juce::KeyPress::pageDownKey) },
        { "Escape", true, escapeKey },
        { "a letter", true, juce::KeyPress ('r', {}, 'r') },
        { "Ctrl+S", true, juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0) },
        { "Shift+Right", true, juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0) },
        { "Ctrl+Left", true, juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::commandModifier, 0) },
        { "Ctrl+Alt+Right", true, juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0) },
        { "Shift+Delete", true, juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier, 0) },
        { "Alt+Return", true, juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, 0) },
        { "Return with nothing selected", false, returnKey },
        { "F2 with nothing selected", false, f2 },
        { "Delete with nothing selected", false, deleteKey },
        { "Backspace with nothing selected", false, backspace },
        { "Alt+Right with nothing selected", false, altRight },
        { "Alt+Shift+Left with nothing selected", false, barLeft },
    }));

    SECTION (c.name)
    {
        KeyboardFixture f;
        auto view = f.view();

        // Selects Intro, which is in view already, so this neither scrolls nor switches following
        // off, as the last check relies on.
        if (c.withSelection)
            REQUIRE (f.pressKeyOnWindow (right));

        // Read after the optional selection, so the checks below compare against the state just
        // before the key under test.
        const auto selected = view.selectedMarker();
        const auto viewStart = view.viewStartBeat();

        CHECK_FALSE (f.pressKeyOnWindow (c.key));
        CHECK (f.markers() == std::vector<Note> (song));
        CHECK (view.selectedMarker() == selected);
        CHECK (view.viewStartBeat() == viewStart);
        CHECK (view.textEditor() == nullptr);
        CHECK (view.followPlayhead());
    }
}

TEST_CASE ("On a lane without a marker of the shown kind the arrows, Home and End go on to the host", "[editor][focus][keyboard]")
{
    const auto key = GENERATE (left, right, home, end);
    CAPTURE (key.getTextDescription());

    // The list holds two chords, but the lane opens showing notes. What counts is the markers of
    // the shown kind, not whether the list is empty.
    KeyboardFixture f { am7, dm };

    CHECK_FALSE (f.pressKeyOnWindow (key));
    CHECK (f.view().selectedMarker() == -1);
}

TEST_CASE ("Tab and Shift+Tab walk the lane, the five buttons and the Stage and Listen toggles, and Space or Return presses the focused one", "[editor][focus][keyboard]")
{
    KeyboardFixture f;
    auto view = f.view();
    // The lane itself is the first stop, followed by the buttons in the order Tab should reach
    // them. A new button has to be entered here at its place.
    const std::vector<juce::Component*> order { f.editor.get(), &view.chordsButton(), &view.followButton(), &view.addButton(), &view.exportButton(), &view.importButton(), &view.stageButton(), &view.listenButton() };

    // Starts at 1 because the lane at index 0 has the focus already. Step 8 of 8 gives index 0, so
    // the last Tab must lead back to the lane.
    for (size_t step = 1; step <= order.size(); ++step)
    {
        CHECK (f.pressKeyOnWindow (tab));
        CHECK (f.focused() == order[step % order.size()]);
    }

    // From the lane, Shift+Tab goes round to the last stop. Three more presses after Import pass
    // Export and Add and end on Follow.
    CHECK (f.pressKeyOnWindow (shiftTab));
    CHECK (f.focused() == &view.listenButton());
    CHECK (f.pressKeyOnWindow (shiftTab));
    CHECK (f.focused() == &view.stageButton());
    CHECK (f.pressKeyOnWindow (shiftTab));
    CHECK (f.focused() == &view.importButton());
    CHECK (f.pressKeyOnWindow (shiftTab));
    CHECK (f.pressKeyOnWindow (shiftTab));
    CHECK (f.pressKeyOnWindow (shiftTab));
    REQUIRE (f.focused() == &view.followButton());

    // Space switches following off and Return switches it on again, with the focus staying on the
    // button in between.
    CHECK (f.pressKeyOnWindow (space));
    CHECK_FALSE (view.followPlayhead());
    CHECK (f.pressKeyOnWindow (returnKey));
    CHECK (view.followPlayhead());
    CHECK (f.focused() == &view.followButton());

    // The lane's keys are not for a focused button: Right leaves the selection alone.
    CHECK_FALSE (f.pressKeyOnWindow (right));
    CHECK (view.selectedMarker() == -1);

    // One step back from Follow is Chords. Its label then reads Notes, since it names the kind
    // that the next press would show.
    CHECK (f.pressKeyOnWindow (shiftTab));
    CHECK (f.pressKeyOnWindow (returnKey));
    CHECK (view.chordMode());
    CHECK (view.chordsButton().getButtonText() == "Notes");
}

TEST_CASE ("A focused button is outlined, and a click with the mouse takes the focus back to the lane", "[editor][focus][keyboard]")
{
    KeyboardFixture f;
    auto view = f.view();

    // The outline lies in the 2 pixels between the Chords button and its strip.
    const auto outlinePixel = [&f]
    {
        // A component snapshot includes the child components, which render() leaves out; the
        // button needs to be in the picture here.
        return f.editor->createComponentSnapshot (f.editor->getLocalBounds()).getPixelAt (1, 127);
    };

    REQUIRE_FALSE (isWhite (outlinePixel()));

    f.pressKeyOnWindow (tab);
    REQUIRE (f.focused() == &view.chordsButton());
    CHECK (isWhite (outlinePixel()));

    // Follow is clicked while Chords has the focus, so the click could leave the focus on either
    // button; it has to end up on the lane.
    f.clickWithMouse (view.followButton());
    CHECK_FALSE (view.followPlayhead());
    CHECK (f.focused() == f.editor.get());
    CHECK_FALSE (isWhite (outlinePixel()));

    // Return is the lane's again, and the lane has nothing selected to open.
    CHECK_FALSE (f.pressKeyOnWindow (returnKey));
    CHECK_FALSE (view.chordMode());
    // Had Follow kept the focus, Return would have pressed it and switched following on again.
    CHECK_FALSE (view.followPlayhead());
}

TEST_CASE ("A click on a toolbar button with the mouse stores an open edit, as the focus loss does", "[editor][focus][keyboard][edit]")
{
    KeyboardFixture f { intro };
    auto view = f.view();

    // Intro at beat 2 starts at x 80, so x 90 is inside its chip.
    f.doubleClick (90.0f, chipY);
    REQUIRE (view.textEditor() != nullptr);
    f.type ("Outro");

    f.clickWithMouse (view.followButton());

    CHECK (view.textEditor() == nullptr);
    // Outro is stored without Return being pressed, because the click ends the edit as a loss of
    // focus does and does not cancel it.
    CHECK (f.markers() == std::vector<Note> { { 2.0, "Outro", false } });
    CHECK (f.focused() == f.editor.get());
}

TEST_CASE ("The selected marker is outlined, and a press with the mouse takes the outline away", "[editor][focus][keyboard][paint]")
{
    const auto chords = GENERATE (false, true);
    CAPTURE (chords);

    // Both markers stand at beat 2, so the box starts at x 80 in either mode and the same pixel
    // columns serve for both.
    KeyboardFixture f { intro, { 2.0, "G7", true } };
    auto view = f.view();

    if (chords)
        f.clickButton (view.chordsButton());

    // Taken after the switch of mode, so that the selection is the one difference from the next
    // image.
    const auto unselected = f.render();

    REQUIRE (f.pressKeyOnWindow (right));
    const auto selected = f.render();

    // At 40 pixels per beat the marker's box starts at x 80; the outline runs
    // 2 pixels outside it, 2 pixels thick.
    const auto box = f.editor->markerBox (view.cachedNotes()[chords ? 1 : 0]);
    const auto middle = (int) box.getCentreY();
    CHECK (isWhite (selected.getPixelAt (77, middle)));
    CHECK (isWhite (selected.getPixelAt (78, middle)));
    CHECK_FALSE (isWhite (unselected.getPixelAt (78, middle)));
    CHECK (isWhite (selected.getPixelAt ((int) std::ceil (box.getRight() + 1.0f), middle)));
    // Above the box the row is 2 pixels up; together with the columns at both sides this covers
    // three edges of the outline.
    CHECK (isWhite (selected.getPixelAt ((int) box.getCentreX(), (int) box.getY() - 2)));

    // Nothing else of the lane changes.
    for (auto y = 0; y < selected.getHeight(); ++y)
        for (auto x = 0; x < selected.getWidth(); ++x)
            if (! box.expanded (4.0f).contains ((float) x, (float) y) && selected.getPixelAt (x, y) != unselected.getPixelAt (x, y))
                FAIL_CHECK ("a pixel away from the marker changed at " << x << ", " << y);

    // A press on the marker and its release in place: no drag, no selection.
    f.click (90.0f, chords ? 70.0f : chipY);
    // Selection belongs to the keys: a press on the selected marker itself clears it instead of
    // renewing it.
    CHECK (view.selectedMarker() == -1);
    CHECK (sameImage (f.render(), unselected));
}
