/*
 * Reads the editor through JUCE's accessibility handlers and checks that what a screen reader
 * would find matches the lane. The editor's own handler is a list; its children are items for
 * markers near the view or the selection, next to the toolbar buttons, while its table interface
 * counts a row for every marker of the shown kind. The tests follow titles, focus, item actions
 * and spoken announcements as keys, clicks and actions change the markers. Expected positions and
 * times rest on 4/4 and on the tempo that the fixture sets before anything is read.
 */
#include "support/EditorFixture.h"

#include <functional>

// The accessibility tree of the editor, read in process through the
// framework's handlers as a screen reader's back end reads it: this machine
// has no accessibility back end of its own.

namespace
{
constexpr float chipY = 46.0f;
// Below the note chips, so in note mode a click at this height hits empty lane and opens a new
// marker.
constexpr float laneY = 70.0f;

// In 4/4 beat 9 is two full bars and one beat, so Bar 3 Beat 2, and at 0.6 seconds per beat it is
// 5.4 seconds in. Untitled shares the beat and must follow Verse, as it does in the list.
const Note verse { 9.0, "Verse 1", false };
const Note intro { 0.0, "Intro", false };
const Note am7 { 4.0, "Am7", true };
const Note untitled { 9.0, "", false };
const Note g { 2.0, "G", true };
const Note untitledChord { 0.0, "", true };
const Note outro { 100.0, "Outro", false }; // far right of the window

const juce::KeyPress right (juce::KeyPress::rightKey);
const juce::KeyPress tab (juce::KeyPress::tabKey);
const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

/** The editor with the lane holding the keyboard focus, at 100 beats per
    minute: a quarter note lasts 0.6 seconds. */
struct AccessibleEditor : EditorFixture
{
    explicit AccessibleEditor (std::initializer_list<Note> markers)
        : EditorFixture (markers)
    {
        {
            // The transport is written under its lock, which the inner block releases before the
            // tick below runs.
            const juce::ScopedLock lock (processor.transportLock);
            processor.transport.bpm = 100.0;
        }

        // Lets the view take up the new tempo before any title with a time in it is read.
        view().tick();
        editor->grabKeyboardFocus();
        runMessageLoop();
    }

    // The lane has no component of its own: the list is the editor's handler. The test stops when
    // there is none, as the reference could not be formed.
    juce::AccessibilityHandler& list()
    {
        auto* handler = editor->getAccessibilityHandler();
        REQUIRE (handler != nullptr);
        return *handler;
    }

    static juce::AccessibilityHandler& handlerOf (juce::Component& component)
    {
        auto* handler = component.getAccessibilityHandler();
        REQUIRE (handler != nullptr);
        return *handler;
    }

    // The list's children also include the toolbar buttons, so the items are picked out by role.
    // They are collected anew on each call, since the set changes with the markers, the view and
    // the selection.
    std::vector<juce::AccessibilityHandler*> items()
    {
        std::vector<juce::AccessibilityHandler*> found;

        for (auto* child : list().getChildren())
            if (child->getRole() == juce::AccessibilityRole::listItem)
                found.push_back (child);

        return found;
    }

    std::vector<juce::String> itemTitles()
    {
        std::vector<juce::String> titles;

        for (auto* item : items())
            titles.push_back (item->getTitle());

        return titles;
    }

    // Compares the full title including bar, beat and time, so a marker that stands elsewhere than
    // expected is not found either. FAIL ends the test by throwing; the throw after it is there
    // for the compiler, which would otherwise see a path without a return value.
    juce::AccessibilityHandler& itemTitled (const juce::String& title)
    {
        for (auto* item : items())
            if (item->getTitle() == title)
                return *item;

        FAIL ("no item is titled " << title);
        throw std::logic_error ("unreachable");
    }
};
} // namespace

TEST_CASE ("The lane reads as a list of the markers of the shown kind in beat order", "[editor][focus][accessibility]")
{
    const auto chords = GENERATE (false, true);
    CAPTURE (chords);

    // Both kinds are mixed out of beat order, with a marker without text in each, and the test
    // runs once for either mode.
    AccessibleEditor f { verse, intro, am7, untitled, g, untitledChord, outro };

    if (chords)
        f.clickButton (f.view().chordsButton());

    auto& list = f.list();
    CHECK (list.getRole() == juce::AccessibilityRole::list);
    CHECK (list.getTitle() == (chords ? "Chords" : "Notes"));
    CHECK (list.getHelp().contains ("Delete removes it"));

    // Outro is missing from the titles because beat 100 lies beyond the 22.5 beats in view.
    // Markers without text are read as Empty note or Empty chord, so that no item starts with a
    // bare position.
    const std::vector<juce::String> noteTitles { "Intro, Bar 1 Beat 1, 0:00.0", "Verse 1, Bar 3 Beat 2, 0:05.4", "Empty note, Bar 3 Beat 2, 0:05.4" };
    const std::vector<juce::String> chordTitles { "Empty chord, Bar 1 Beat 1, 0:00.0", "Chord G, Bar 1 Beat 3, 0:01.2", "Chord Am7, Bar 2 Beat 1, 0:02.4" };
    CHECK (f.itemTitles() == (chords ? chordTitles : noteTitles));

    // A row for every marker of the kind; items for those in the window.
    auto* table = list.getTableInterface();
    REQUIRE (table != nullptr);
    // Four notes give four rows but three items, as Outro counts as a row. The three chords are
    // all in view.
    CHECK (table->getNumRows() == (chords ? 3 : 4));
    CHECK (table->getNumColumns() == 1);

    const auto items = f.items();

    // The view starts at beat 0, so the first item is also row 0 and both numberings agree. Rows
    // and items have to point at each other, which lets a client go either way.
    for (int row = 0; row < (int) items.size(); ++row)
    {
        CHECK (table->getRowHandler (row) == items[(size_t) row]);
        const auto span = table->getRowSpan (*items[(size_t) row]);
        REQUIRE (span.hasValue());
        CHECK (span->begin == row);
        CHECK (items[(size_t) row]->getCellInterface()->getTableHandler() == &list);
    }

    // In note mode row 3 is Outro, which has no item while it is out of view; in chord mode there
    // is no row 3. Both give null.
    CHECK (table->getRowHandler (3) == nullptr);
    // The button is a child of the same list but has no row, so its span is empty.
    CHECK_FALSE (table->getRowSpan (AccessibleEditor::handlerOf (f.view().addButton())).hasValue());
}

TEST_CASE ("The toolbar buttons carry their labels and their state", "[editor][focus][accessibility]")
{
    AccessibleEditor f { intro };
    auto view = f.view();

    // These references are kept across the switch of mode below, so the same handlers must report
    // the new titles.
    auto& chordsButton = AccessibleEditor::handlerOf (view.chordsButton());
    auto& followButton = AccessibleEditor::handlerOf (view.followButton());
    auto& addButton = AccessibleEditor::handlerOf (view.addButton());

    for (auto* child : f.list().getChildren())
        if (child->getRole() == juce::AccessibilityRole::button)
            CHECK (child->getTitle().isNotEmpty());

    CHECK (chordsButton.getTitle() == "Chords");
    CHECK (chordsButton.getDescription() == "Switches the lane to chords");
    CHECK (addButton.getTitle() == "+ Note @ playhead");
    CHECK (AccessibleEditor::handlerOf (view.exportButton()).getTitle() == "Export...");
    CHECK (AccessibleEditor::handlerOf (view.importButton()).getTitle() == "Import...");

    CHECK (followButton.getTitle() == "Follow");
    CHECK (followButton.getCurrentState().isCheckable());
    CHECK (followButton.getCurrentState().isChecked());
    REQUIRE (followButton.getValueInterface() != nullptr);
    CHECK (followButton.getValueInterface()->getCurrentValueAsString() == "On");

    // invoke() returns false when the handler has no such action, so this checks both that the
    // action exists and what it does.
    CHECK (followButton.getActions().invoke (juce::AccessibilityActionType::toggle));
    CHECK_FALSE (view.followPlayhead());
    CHECK_FALSE (followButton.getCurrentState().isChecked());
    CHECK (followButton.getValueInterface()->getCurrentValueAsString() == "Off");

    CHECK (chordsButton.getActions().invoke (juce::AccessibilityActionType::press));
    // The press takes effect through the message loop, while the toggle above acted at once.
    f.runMessageLoop();
    CHECK (view.chordMode());
    // The button names the kind it leads to, whereas the Add button names the kind that is shown,
    // so the two labels change in opposite directions.
    CHECK (chordsButton.getTitle() == "Notes");
    CHECK (chordsButton.getDescription() == "Switches the lane to notes");
    CHECK (addButton.getTitle() == "+ Chord @ playhead");
    CHECK (addButton.getDescription() == "Adds a chord at the playhead");
}

TEST_CASE ("The selected marker is the focused item, and the list is focused when nothing is selected", "[editor][focus][accessibility]")
{
    AccessibleEditor f { verse, intro };
    auto& list = f.list();
    // With the lane focused and no marker selected, the focus is on the list itself and not on
    // null, so a screen reader has something to read.
    CHECK (list.getChildFocus() == &list);

    REQUIRE (f.pressKeyOnWindow (right));
    auto* focused = list.getChildFocus();
    REQUIRE (focused != nullptr);
    CHECK (focused->getTitle() == "Intro, Bar 1 Beat 1, 0:00.0");
    CHECK (focused->getCurrentState().isSelected());
    // Selection is single: the other item must not report itself as selected as well.
    CHECK_FALSE (f.itemTitled ("Verse 1, Bar 3 Beat 2, 0:05.4").getCurrentState().isSelected());

    REQUIRE (f.pressKeyOnWindow (right));
    CHECK (list.getChildFocus()->getTitle() == "Verse 1, Bar 3 Beat 2, 0:05.4");

    // Away to a button and back: the selected item has the focus again.
    f.pressKeyOnWindow (tab);
    // The buttons are children of the list too, so the list reports a focused button as its child
    // focus. The selection stays behind it and is picked up again on the way back.
    CHECK (list.getChildFocus() == &AccessibleEditor::handlerOf (f.view().chordsButton()));
    f.pressKeyOnWindow (shiftTab);
    CHECK (list.getChildFocus()->getTitle() == "Verse 1, Bar 3 Beat 2, 0:05.4");

    // A press with the mouse clears the selection.
    f.click (300.0f, 10.0f);
    CHECK (list.getChildFocus() == &list);
}

TEST_CASE ("An item's actions select its marker, open its text and show its menu", "[editor][focus][accessibility]")
{
    AccessibleEditor f { intro, verse };
    auto view = f.view();
    const juce::String verseTitle ("Verse 1, Bar 3 Beat 2, 0:05.4");

    // The item is looked up again before each action instead of being kept, because actions may
    // change the items. Focus on an item selects the marker with its list index.
    CHECK (f.itemTitled (verseTitle).getActions().invoke (juce::AccessibilityActionType::focus));
    CHECK (view.selectedMarker() == 1);

    // Press opens the text as a double-click does.
    CHECK (f.itemTitled (verseTitle).getActions().invoke (juce::AccessibilityActionType::press));
    REQUIRE (view.textEditor() != nullptr);
    CHECK (view.editIndex() == 1);
    CHECK_FALSE (view.editIsNew());
    // The field's title tells the position and not the text, which the reader gets from the
    // field's content.
    CHECK (AccessibleEditor::handlerOf (*view.textEditor()).getTitle() == "Text of the note at Bar 3 Beat 2");
    f.pressKeyOnWindow (escapeKey);
    REQUIRE (view.textEditor() == nullptr);

    // The menu offers the right-click menu's items; Delete takes the marker out.
    CHECK (f.itemTitled (verseTitle).getActions().invoke (juce::AccessibilityActionType::showMenu));
    REQUIRE (EditorFixture::openMenu() != nullptr);
    // Item 2 is Delete, as in the menu that a right click opens.
    EditorFixture::chooseMenuItem (2);
    CHECK (f.processor.copyNotes() == std::vector<Note> { intro });
    CHECK (view.lastAnnouncement() == "Deleted note Verse 1");
    // The item has to go together with the marker, or a client could still act on a note that is
    // gone.
    CHECK (f.itemTitles() == std::vector<juce::String> { "Intro, Bar 1 Beat 1, 0:00.0" });
}

TEST_CASE ("Every change of the markers and every switch of mode is announced in a short sentence", "[editor][focus][accessibility]")
{
    using Act = std::function<void (AccessibleEditor&)>;

    // The editor must have read the file when importNotesFromFile returns, because TemporaryFile
    // deletes it at the end of this lambda. Lines that give no marker do not count: a heading and
    // one note make 1 marker, and a line with a bar but no beat makes none.
    const auto importLines = [] (AccessibleEditor& f, const char* lines)
    {
        const juce::TemporaryFile file (".txt");
        REQUIRE (file.getFile().replaceWithText (lines));
        f.editor->importNotesFromFile (file.getFile());
    };

    struct Case
    {
        const char* name;
        Act act;
        // An empty text means that nothing was announced since the editor opened, which is the
        // right result for actions that leave the markers as they were.
        const char* said;
    };

    // Intro at beat 2 has its chip from x 80; Am7 is a chord at beat 10.
    const auto c = GENERATE_COPY (values<Case> ({
        { "a marker added with a click and its text", [] (AccessibleEditor& f)
          {
              // x 120 is beat 3 at 40 pixels per beat, hence Bar 1 Beat 4. The announcement comes
              // with the stored text, so it can name the marker.
              f.click (120.0f, laneY);
              f.type ("Bridge");
              f.pressKeyOnWindow (returnKey);
          },
          "Added note Bridge at Bar 1 Beat 4" },
        { "a chord added at the playhead", [] (AccessibleEditor& f)
          {
              f.clickButton (f.view().chordsButton());
              // Beat 8 is two full bars in, so Bar 3 Beat 1.
              f.setPlayhead (8.0);
              f.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0));
              f.type ("G7");
              f.pressKeyOnWindow (returnKey);
          },
          "Added chord G7 at Bar 3 Beat 1" },
        { "a text changed", [] (AccessibleEditor& f)
          {
              f.doubleClick (90.0f, chipY);
              f.type ("Outro");
              f.pressKeyOnWindow (returnKey);
          },
          "Renamed note Intro to Outro" },
        { "a marker deleted from its menu", [] (AccessibleEditor& f)
          {
              f.click (90.0f, chipY, EditorFixture::right);
              EditorFixture::chooseMenuItem (2);
          },
          "Deleted note Intro" },
        { "a marker deleted by clearing its text", [] (AccessibleEditor& f)
          {
              f.doubleClick (90.0f, chipY);
              // One backspace is enough to clear the whole text, and storing an empty text deletes
              // the marker. It is announced as a deletion with the old text, not as a rename.
              f.type ("\b");
              f.pressKeyOnWindow (returnKey);
          },
          "Deleted note Intro" },
        { "a marker deleted with the Delete key", [] (AccessibleEditor& f)
          {
              f.pressKeyOnWindow (right);
              f.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::deleteKey));
          },
          "Deleted note Intro" },
        { "a marker moved with Alt+Right", [] (AccessibleEditor& f)
          {
              f.pressKeyOnWindow (right);
              // One beat unit on from beat 2 is beat 3, read as Bar 1 Beat 4 because beats are
              // counted from 1 in speech.
              f.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::altModifier, 0));
          },
          "Moved note Intro to Bar 1 Beat 4" },
        { "a marker dragged", [] (AccessibleEditor& f)
          {
              // The pointer travels 80 pixels, which is 2 beats, so Intro ends at beat 4, the
              // first beat of bar 2. The announcement names the place of release and not the stop
              // on the way.
              f.press (90.0f, chipY);
              f.dragTo (130.0f, chipY);
              f.dragTo (170.0f, chipY);
              f.release (170.0f, chipY);
          },
          "Moved note Intro to Bar 2 Beat 1" },
        { "a switch to chords", [] (AccessibleEditor& f)
          { f.clickButton (f.view().chordsButton()); },
          "Showing chords" },
        { "a switch back to notes", [] (AccessibleEditor& f)
          {
              // Two switches make two announcements, and the view keeps the last.
              f.clickButton (f.view().chordsButton());
              f.clickButton (f.view().chordsButton());
          },
          "Showing notes" },
        { "an import of two markers", [importLines] (AccessibleEditor& f)
          { importLines (f, "Bar 3 Beat 1 - Coda\r\n[0:00.5] CHORD Dm (Bar 1 Beat 2)\r\n"); },
          "Imported 2 markers" },
        { "an import of one marker", [importLines] (AccessibleEditor& f)
          { importLines (f, "# Cuetrail\r\nBar 3 Beat 1 - Coda\r\n"); },
          "Imported 1 marker" },
        { "an import that added nothing", [importLines] (AccessibleEditor& f)
          { importLines (f, "# Cuetrail\r\n\r\nBar 2 - no position\r\n"); },
          "Imported no markers" },
        { "an edit cancelled", [] (AccessibleEditor& f)
          {
              f.doubleClick (90.0f, chipY);
              f.type ("Outro");
              f.pressKeyOnWindow (escapeKey);
          },
          "" },
        { "a text stored unchanged", [] (AccessibleEditor& f)
          {
              // Return does store here, but the text equals the old one, so there is no change to
              // announce.
              f.doubleClick (90.0f, chipY);
              f.type ("Intro");
              f.pressKeyOnWindow (returnKey);
          },
          "" },
        { "a new marker left empty", [] (AccessibleEditor& f)
          {
              // A new marker without text is dropped, so neither an addition nor a deletion is
              // spoken.
              f.click (300.0f, laneY);
              f.pressKeyOnWindow (returnKey);
          },
          "" },
        { "a marker pressed and released in place", [] (AccessibleEditor& f)
          { f.click (90.0f, chipY); },
          "" },
    }));

    SECTION (c.name)
    {
        AccessibleEditor f { { 2.0, "Intro", false }, { 10.0, "Am7", true } };
        c.act (f);
        CHECK (f.view().lastAnnouncement() == c.said);
    }
}

// Checks that the cost of accessibility follows a fixed limit and not the number of markers, and
// that painting and clicking alone create nothing.
TEST_CASE ("A hundred thousand markers make no item until a client asks, and then only the few around the selection", "[editor][focus][accessibility][hardening]")
{
    constexpr int numMarkers = 100000;
    constexpr double spacing = 0.5;

    AccessibleEditor f {};

    for (int i = 0; i < numMarkers; ++i)
        f.processor.addNote (i * spacing, "Cue " + juce::String (i), false);

    // Zoomed out as far as it goes, the window shows 150 beats: 300 markers.
    auto view = f.view();
    view.pixelsPerBeat() = 6.0;
    view.tick();

    // Items show up as child components of the editor, so counting children tells whether any were
    // made without asking for the handler, which could itself create them.
    const auto childrenBefore = f.editor->getNumChildComponents();
    {
        juce::Image image (juce::Image::ARGB, 900, 140, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // Paints the children too, as a real repaint of the window does.
        f.editor->paintEntireComponent (g, false);
    }
    f.click (450.0f, 10.0f);
    view.tick();
    CHECK (f.editor->getNumChildComponents() == childrenBefore);

    // End moves the selection to the last marker, index 99999, at beat 49999.5 and far from the
    // view's start.
    REQUIRE (f.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::endKey)));
    REQUIRE (view.selectedMarker() == numMarkers - 1);

    auto* table = f.list().getTableInterface();
    CHECK (table->getNumRows() == numMarkers);

    const auto items = f.items();
    // The number of items reaches the limit exactly, while the row count above still tells the
    // client the full length.
    CHECK (items.size() == LaneAccessibility::maxItems);
    // Allows one child beyond the items themselves.
    CHECK (f.editor->getNumChildComponents() <= childrenBefore + (int) LaneAccessibility::maxItems + 1);

    auto* focused = f.list().getChildFocus();
    REQUIRE (focused != nullptr);
    CHECK (focused->getTitle().startsWith ("Cue 99999,"));
    CHECK (table->getRowSpan (*focused)->begin == numMarkers - 1);

    // The run of items ends at the selected last marker, in beat order.
    for (size_t k = 0; k < items.size(); ++k)
        CHECK (table->getRowSpan (*items[k])->begin == numMarkers - (int) items.size() + (int) k);

    // Jumps to the other end of the list. The items must follow the selection there, with row
    // numbers that still count from the first marker, and the table interface fetched earlier must
    // answer for the new ones.
    REQUIRE (f.pressKeyOnWindow (juce::KeyPress (juce::KeyPress::homeKey)));
    CHECK (f.list().getChildFocus()->getTitle().startsWith ("Cue 0,"));
    CHECK (table->getRowSpan (*f.list().getChildFocus())->begin == 0);
}
