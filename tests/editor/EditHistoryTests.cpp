/*
 * Makes marker edits with simulated clicks, drags, typing and menu choices, then undoes and redoes
 * them with keys sent to the window. The results are read from the processor's markers, from the
 * view's own copy of them and from a count of the changes reported to the host. An edit and each
 * undo or redo that has an effect add one to that count, so the expected totals can be added up
 * from the steps. The shared gestures rely on the fixed starting markers and pixel positions, and
 * moving either shifts the expected beats. The history lives with the processor, so it goes on
 * when an editor is destroyed.
 */
#include "support/EditorFixture.h"
#include "support/StateChangeCounter.h"

#include <thread>

// Undo and redo through the real editor: its gestures make the steps, its
// window takes the keys as the framework delivers them (to the focused
// component, then up through its parents), and the processor tells the host
// of every change.

namespace
{
// At 40 pixels per beat from view start 0: a note chip spans y 36 to 56, the
// Intro chip x 100 to about 140 and the Verse chip from x 240.
constexpr float chipY = 46.0f;
// Below the chips, which end at y 56, so a click here meets empty lane.
constexpr float laneY = 70.0f;
// Ten pixels inside the chip: Intro starts at 2.5 * 40 = 100, and Verse below at 6 * 40 = 240.
constexpr float onIntro = 110.0f;
constexpr float onVerse = 250.0f;

const Note intro { 2.5, "Intro", false };
const Note am7 { 10.0, "Am7", true };
const Note verse { 6.0, "Verse", false };
// Not in order of beat: Am7 at 10 stands before Verse at 6. The lists are compared element by
// element, so undoing a deletion must put the marker back in its old place and not at the end.
const std::vector<Note> initialMarkers { intro, am7, verse };

const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress otherRedoKey ('y', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

/** The editor with the three markers, and what it tells the host. */
struct HistoryEditorFixture : EditorFixture
{
    HistoryEditorFixture()
        : EditorFixture { intro, am7, verse }
    {
    }

    /** A key pressed on the plug-in window: the window's peer hands it to the
        focused component, which passes what it does not use to its parent.
        Returns whether the window used it; a key it does not use goes on to
        the host. */
    bool pressOnWindow (const juce::KeyPress& key)
    {
        auto* peer = editor->getPeer();
        REQUIRE (peer != nullptr);
        const auto used = peer->handleKeyPress (key);
        // Runs what the key has posted, so that the checks after it see the finished result.
        runMessageLoop();
        return used;
    }

    /** Gives the plug-in window the focus, as a click on it would. */
    bool pressOnFocusedWindow (const juce::KeyPress& key)
    {
        // Needed after mouse gestures or a reopened window. Later keys can use pressOnWindow,
        // which leaves the focus where it is.
        editor->grabKeyboardFocus();
        runMessageLoop();
        return pressOnWindow (key);
    }

    std::vector<Note> markers() const { return processor.copyNotes(); }

    // Sends two drag events, one halfway and one at the end, so a history that recorded each event
    // would show more than one step. With equal ends the marker is dragged without moving.
    void dragMarker (float fromX, float toX)
    {
        press (fromX, chipY);
        dragTo ((fromX + toX) * 0.5f, chipY);
        dragTo (toX, chipY);
        release (toX, chipY);
    }

    void importLines (const char* lines)
    {
        // The file is deleted when this goes out of scope, so the import must be done with it on
        // return. The REQUIRE below keeps a failed write from looking like an import without
        // markers.
        const juce::TemporaryFile file (".txt");
        REQUIRE (file.getFile().replaceWithText (lines));
        editor->importNotesFromFile (file.getFile());
    }

    // Built after the base class, so the markers placed by EditorFixture are not counted and each
    // test starts from 0.
    StateChangeCounter counter { processor };
};

enum class Edit
{
    addByClick,
    addChordAtPlayhead,
    retext,
    deleteFromMenu,
    deleteByClearingText,
    drag,
    import
};

// Carries out one whole gesture and leaves the edit stored, not open. The positions assume that
// Intro and Verse are where they started, so calls can be chained only as long as that holds:
// retext then drag works, but after a drag Intro has left its place.
void make (HistoryEditorFixture& f, Edit edit)
{
    switch (edit)
    {
        case Edit::addByClick:
            // 300 / 40 puts the new marker at beat 7.5.
            f.click (300.0f, laneY);
            f.type ("Bridge");
            f.pressKey (returnKey);
            break;

        case Edit::addChordAtPlayhead:
            // Chord mode comes first, as it makes the new marker a chord. The playhead then gives
            // its beat, 4.0.
            f.clickButton (f.view().chordsButton());
            f.setPlayhead (4.0);
            f.clickButton (f.view().addButton());
            f.type ("G7");
            f.pressKey (returnKey);
            break;

        case Edit::retext:
            f.doubleClick (onIntro, chipY);
            // The double click leaves the old text selected, so typing replaces it.
            f.type ("Outro");
            f.pressKey (returnKey);
            break;

        case Edit::deleteFromMenu:
            f.click (onIntro, chipY, EditorFixture::right);
            EditorFixture::chooseMenuItem (2);
            break;

        case Edit::deleteByClearingText:
            f.doubleClick (onVerse, chipY);
            // With the whole text selected, a single backspace empties it, and storing an empty
            // text deletes the marker.
            f.type ("\b");
            f.pressKey (returnKey);
            break;

        case Edit::drag:
            // 80 pixels are 2 beats, so Intro goes from 2.5 to 4.5.
            f.dragMarker (onIntro, onIntro + 80.0f);
            break;

        case Edit::import:
            // The first line gives no marker. With four beats to a bar, bar 3 beat 1 is (3 - 1) *
            // 4 = 8.0 and bar 1 beat 2 is 1.0. The markers are added in file order, although the
            // second lies earlier.
            f.importLines ("# not a marker\r\nBar 3 Beat 1 - Coda\r\n[0:00.5] CHORD Dm (Bar 1 Beat 2)\r\n");
            break;
    }
}
} // namespace

TEST_CASE ("Every kind of marker edit is one step that undo takes back and redo makes again", "[editor][focus][history]")
{
    struct Case
    {
        const char* name;
        Edit edit;
        std::vector<Note> afterEdit;
    };

    const auto c = GENERATE (values<Case> ({
        { "a marker added with a click and its text", Edit::addByClick, { intro, am7, verse, { 7.5, "Bridge", false } } },
        { "a chord added at the playhead", Edit::addChordAtPlayhead, { intro, am7, verse, { 4.0, "G7", true } } },
        { "a text changed", Edit::retext, { { 2.5, "Outro", false }, am7, verse } },
        { "a marker deleted from its menu", Edit::deleteFromMenu, { am7, verse } },
        { "a marker deleted by clearing its text", Edit::deleteByClearingText, { intro, am7 } },
        { "a marker dragged over several drag events", Edit::drag, { { 4.5, "Intro", false }, am7, verse } },
        { "a file imported", Edit::import, { intro, am7, verse, { 8.0, "Coda", false }, { 1.0, "Dm", true } } },
    }));

    // Combined with the cases above, this runs every edit once with each redo key.
    const auto redo = GENERATE (redoKey, otherRedoKey);

    SECTION (c.name)
    {
        HistoryEditorFixture f;
        auto view = f.view();

        make (f, c.edit);
        // REQUIRE, because the undo checks mean nothing if the gesture itself went wrong.
        REQUIRE (f.markers() == c.afterEdit);
        CHECK (f.counter.stateChanges == 1);

        CHECK (f.pressOnFocusedWindow (undoKey));
        CHECK (f.markers() == initialMarkers);
        // The view's copy must follow the undo without the test calling tick.
        CHECK (view.cachedNotes() == initialMarkers);
        CHECK (f.counter.stateChanges == 2);

        CHECK (f.pressOnWindow (redo));
        CHECK (f.markers() == c.afterEdit);
        CHECK (view.cachedNotes() == c.afterEdit);
        CHECK (f.counter.stateChanges == 3);

        // Only the one step: a second undo goes back to the start and stops there.
        CHECK (f.pressOnWindow (undoKey));
        // With nothing left to undo the window still uses the key, so it does not go on to the
        // host. It adds no change either: the 4 below are the edit, the undo, the redo and the
        // first of these undos.
        CHECK (f.pressOnWindow (undoKey));
        CHECK (f.markers() == initialMarkers);
        CHECK (f.counter.stateChanges == 4);
        CHECK (f.counter.otherChanges == 0);
    }
}

TEST_CASE ("Edits that end with nothing changed are no step and tell the host nothing", "[editor][focus][history]")
{
    struct Case
    {
        const char* name;
        std::function<void (HistoryEditorFixture&)> act;
    };

    const auto c = GENERATE (values<Case> ({
        { "a click on empty lane cancelled with Escape", [] (auto& f)
          {
              f.click (300.0f, laneY);
              f.type ("Bridge");
              f.pressKey (escapeKey);
          } },
        { "a click on empty lane left empty", [] (auto& f)
          {
              f.click (300.0f, laneY);
              f.pressKey (returnKey);
          } },
        { "a text stored unchanged", [] (auto& f)
          {
              f.doubleClick (onIntro, chipY);
              // The blanks around the text are trimmed before it is compared, which leaves "Intro"
              // as it was.
              f.type ("  Intro ");
              f.pressKey (returnKey);
          } },
        { "a text edit cancelled", [] (auto& f)
          {
              f.doubleClick (onIntro, chipY);
              f.type ("Outro");
              f.pressKey (escapeKey);
          } },
        { "a marker pressed and released in place", [] (auto& f)
          { f.click (onIntro, chipY); } },
        { "a marker dragged back to where it was picked up", [] (auto& f)
          { f.dragMarker (onIntro, onIntro); } },
        { "its menu dismissed", [] (auto& f)
          {
              f.click (onIntro, chipY, EditorFixture::right);
              juce::PopupMenu::dismissAllActiveMenus();
              // Closing the menu is completed by messages, so they have to run before the markers
              // are checked.
              f.runMessageLoop();
          } },
        { "a file without a marker imported", [] (auto& f)
          { f.importLines ("# Cuetrail\r\n\r\nBar 2 - no position\r\n"); } },
    }));

    SECTION (c.name)
    {
        HistoryEditorFixture f;

        // One step first: if the non-change left a step, undo would take that instead.
        f.dragMarker (onVerse, onVerse + 40.0f);
        // 40 pixels are one beat, from 6.0 to 7.0.
        const std::vector<Note> afterDrag { intro, am7, { 7.0, "Verse", false } };
        REQUIRE (f.markers() == afterDrag);
        REQUIRE (f.counter.stateChanges == 1);

        c.act (f);

        CHECK (f.markers() == afterDrag);
        // Still the one change from the drag.
        CHECK (f.counter.stateChanges == 1);

        CHECK (f.pressOnFocusedWindow (undoKey));
        CHECK (f.markers() == initialMarkers);
    }
}

TEST_CASE ("The history outlives the window: steps made in one are undone and redone in the next", "[editor][focus][history]")
{
    HistoryEditorFixture f;
    make (f, Edit::retext);
    // Deletes the marker just renamed to "Outro", which is still in Intro's place.
    make (f, Edit::deleteFromMenu);
    const std::vector<Note> afterBoth { am7, verse };
    REQUIRE (f.markers() == afterBoth);

    // Only the editor goes; the processor with its markers and history stays.
    f.editor.reset();
    f.runMessageLoop();

    const auto reopen = [&f]
    {
        f.editor = std::make_unique<CuetrailEditor> (f.processor);
        EditorFixture::showFocused (*f.editor);
        f.view().tick();
    };

    reopen();
    CHECK (f.pressOnFocusedWindow (undoKey));
    CHECK (f.markers() == std::vector<Note> { { 2.5, "Outro", false }, am7, verse });
    CHECK (f.pressOnWindow (undoKey));
    CHECK (f.markers() == initialMarkers);

    // Closing the window a second time, between undo and redo, shows that undone steps outlive it
    // as well.
    f.editor.reset();
    reopen();
    CHECK (f.pressOnFocusedWindow (redoKey));
    CHECK (f.pressOnWindow (otherRedoKey));
    CHECK (f.markers() == afterBoth);
    CHECK (f.view().cachedNotes() == afterBoth);
    // Two edits, two undos and two redos. Closing and opening the window adds nothing.
    CHECK (f.counter.stateChanges == 6);
}

TEST_CASE ("A restore by the host on its own thread leaves nothing to undo", "[editor][focus][history][threads]")
{
    HistoryEditorFixture f;
    make (f, Edit::retext);
    make (f, Edit::drag);

    const std::vector<Note> restored { { 1.0, "Restored", false }, { 3.0, "C", true } };
    juce::MemoryBlock blob;
    {
        // A separate processor makes the state, so the one under test meets it only through
        // setStateInformation.
        CuetrailProcessor source;

        for (const auto& marker : restored)
            source.addNote (marker.beat, marker.text, marker.chord);

        source.getStateInformation (blob);
    }

    std::thread hostThread ([&]
                            { f.processor.setStateInformation (blob.getData(), (int) blob.getSize()); });
    // The message thread waits here, so a restore that itself waited for the message thread would
    // hang the test.
    hostThread.join();
    // Lets the view take up the restored markers before the keys arrive.
    f.view().tick();

    CHECK (f.pressOnFocusedWindow (undoKey));
    CHECK (f.pressOnWindow (redoKey));
    // Neither the old text nor the old drag may come back over the restored markers.
    CHECK (f.markers() == restored);
    CHECK (f.view().cachedNotes() == restored);
    // Both come from the two edits: the restore is not reported back to the host as a change.
    CHECK (f.counter.stateChanges == 2);
}

TEST_CASE ("The window uses the undo and redo keys and passes every other key on to the host", "[editor][focus][history]")
{
    struct Case
    {
        juce::KeyPress key;
        bool used;
    };

    const auto c = GENERATE (values<Case> ({
        { undoKey, true },
        { redoKey, true },
        { otherRedoKey, true },
        { juce::KeyPress ('Z', juce::ModifierKeys::commandModifier, 0), true }, // letter keys as Windows reports them
        { juce::KeyPress ('z', {}, 'z'), false },
        { juce::KeyPress ('z', juce::ModifierKeys::shiftModifier, 'Z'), false },
        { juce::KeyPress ('z', juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress ('y', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::deleteKey), false },
        { juce::KeyPress (juce::KeyPress::spaceKey, {}, ' '), false },
    }));

    CAPTURE (c.key.getTextDescription());

    // Two steps, one of them undone: there is a step to undo and one to redo.
    HistoryEditorFixture f;
    make (f, Edit::retext);
    make (f, Edit::deleteFromMenu);
    // Called on the markers directly, so the setup does not depend on the key handling under test.
    REQUIRE (f.processor.markers.undo());
    const auto before = f.markers();

    CHECK (f.pressOnFocusedWindow (c.key) == c.used);
    // Here the first marker reads "Outro". Undo would turn it back to "Intro" and redo would
    // delete it, so either one shows, and unchanged markers mean that the key did nothing.
    CHECK ((f.markers() != before) == c.used);
}

TEST_CASE ("While a text edit is open its text editor keeps the undo key for its own text", "[editor][focus][history]")
{
    HistoryEditorFixture f;
    make (f, Edit::drag);
    const auto afterDrag = f.markers();

    f.doubleClick (onVerse, chipY);
    f.type ("Coda");
    REQUIRE (f.view().textEditor()->getText() == "Coda");

    CHECK (f.pressOnWindow (undoKey));
    CHECK (f.view().textEditor() != nullptr);
    // The text editor has the focus and gets the key first, so its own undo turns "Coda" back into
    // "Verse" and the drag stays.
    CHECK (f.view().textEditor()->getText() == "Verse");
    CHECK (f.markers() == afterDrag);

    f.pressKey (escapeKey);
    CHECK (f.markers() == afterDrag);
    // Only the drag counts; the cancelled text edit left no step.
    CHECK (f.counter.stateChanges == 1);
}

TEST_CASE ("An undo key that reaches the window before a focus loss has ended the edit does nothing", "[editor][focus][history]")
{
    HistoryEditorFixture f;
    make (f, Edit::drag);

    // 500 / 40 is beat 12.5, where Coda is expected below.
    f.click (500.0f, laneY);
    f.type ("Coda");

    // The focus moves on at once; the text editor hears of it later, as a message.
    f.view().followButton().grabKeyboardFocus();
    // Makes sure the test is in the gap it is about: the focus has gone, but the edit is still
    // open.
    REQUIRE (f.view().textEditor() != nullptr);
    CHECK (f.pressOnWindow (undoKey));

    CHECK (f.view().textEditor() == nullptr);
    // The open edit was stored, not thrown away, and the drag was not undone by the same key
    // press.
    CHECK (f.markers() == std::vector<Note> { { 4.5, "Intro", false }, am7, verse, { 12.5, "Coda", false } });
    CHECK (f.counter.stateChanges == 2);

    // The first undo takes Coda away, the second the drag.
    CHECK (f.pressOnWindow (undoKey));
    CHECK (f.pressOnWindow (undoKey));
    CHECK (f.markers() == initialMarkers);
}

TEST_CASE ("During a drag undo and redo do nothing, and the drag is one step when it ends", "[editor][focus][history]")
{
    HistoryEditorFixture f;
    // Leaves a step that could be undone, so an undo that got through during the drag would bring
    // Verse back.
    make (f, Edit::deleteByClearingText);
    REQUIRE (f.markers() == std::vector<Note> { intro, am7 });

    // Taken before the press, so the keys can be sent during the drag without moving the focus in
    // the middle of it.
    f.editor->grabKeyboardFocus();
    f.press (onIntro, chipY);
    f.dragTo (onIntro + 40.0f, chipY);

    // True although nothing changes: the window keeps the key from the host during the drag.
    CHECK (f.pressOnWindow (undoKey));
    CHECK (f.pressOnWindow (redoKey));
    // The drag goes on as if no key had come: 80 pixels from the start are 2 beats, which gives
    // 4.5.
    f.dragTo (onIntro + 80.0f, chipY);
    f.release (onIntro + 80.0f, chipY);

    CHECK (f.markers() == std::vector<Note> { { 4.5, "Intro", false }, am7 });
    // The deletion and the drag, with nothing from the two keys.
    CHECK (f.counter.stateChanges == 2);

    // The drag is undone first and the deletion next, so the keys pressed in between disturbed
    // neither step.
    CHECK (f.pressOnWindow (undoKey));
    CHECK (f.markers() == std::vector<Note> { intro, am7 });
    CHECK (f.pressOnWindow (undoKey));
    CHECK (f.markers() == initialMarkers);
}
