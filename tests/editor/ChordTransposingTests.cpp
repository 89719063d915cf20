/*
 * Transposes the chords of a small set of markers through the real editor and checks the texts,
 * the spoken announcement and the number of changes the host hears of. The fixture supplies the
 * markers and the switch to chord mode, and the free functions walk the popup windows through
 * their accessibility handlers. The change counter is attached after any switch of mode, so its
 * counts cover only the steps that follow. The last two tests cover a right click on empty lane
 * and the menu item's enabled state.
 */
#include "support/EditorFixture.h"
#include "support/StateChangeCounter.h"

#include <stdexcept>

// Transposing the chords: from the lead-sheet menu and with the keys in chord
// mode, as one step that the host hears of once.

namespace
{
constexpr float emptyLaneX = 700.0f;
constexpr float laneY = 80.0f;

const juce::KeyPress upKey (juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress downKey (juce::KeyPress::downKey, juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);

struct TransposingFixture : EditorFixture
{
    // "Verse" is not flagged as a chord, and "Riff" is flagged but is no chord name. Both must
    // come through unchanged, which is why the announcements speak of 2 chords and not of 3 or 4.
    TransposingFixture()
        : EditorFixture { { 0.0, "Bb", true }, { 2.0, "Verse", false }, { 4.0, "F7/A", true }, { 6.0, "Riff", true } }
    {
    }

    void showChords()
    {
        clickButton (view().chordsButton());
        // The keys go to the focused component, so the editor takes the focus after the click on
        // the button.
        editor->grabKeyboardFocus();
        runMessageLoop();
    }

    std::vector<juce::String> texts() const
    {
        std::vector<juce::String> result;

        for (const auto& note : processor.copyNotes())
            result.push_back (note.text);

        return result;
    }
};

/** The item of the open menu window titled so, as a screen reader finds it. */
juce::AccessibilityHandler& menuItemTitled (juce::Component& menu, const juce::String& title)
{
    // Looks at direct children only and skips those without an accessibility handler.
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == title)
            return *handler;

    FAIL ("the menu has no item titled " << title);
    // FAIL has already left by an exception. The throw is there because the function must return a
    // reference on every path.
    throw std::logic_error ("unreachable");
}

/** Opens the lead-sheet menu's submenu "Transpose chords" and presses its
    item of that name, as a screen reader does. The submenu is a window of its
    own on the desktop, the latest one. */
void chooseTransposition (juce::Button& leadSheetMenu, const juce::String& item)
{
    // triggerClick only posts the click, so the menu does not exist until the message loop has
    // run.
    leadSheetMenu.triggerClick();
    EditorFixture::runMessageLoop();

    auto* menu = EditorFixture::openMenu();
    REQUIRE (menu != nullptr);
    menuItemTitled (*menu, "Transpose chords").getActions().invoke (juce::AccessibilityActionType::showMenu);
    EditorFixture::runMessageLoop();

    auto& desktop = juce::Desktop::getInstance();
    auto* submenu = desktop.getComponent (desktop.getNumComponents() - 1);
    // If the submenu had not opened, the latest window could still be the first menu, and the item
    // would be sought in the wrong place.
    REQUIRE (submenu != menu);

    menuItemTitled (*submenu, item).getActions().invoke (juce::AccessibilityActionType::press);
    EditorFixture::runMessageLoop();
}

const std::vector<juce::String> original { "Bb", "Verse", "F7/A", "Riff" };
} // namespace

TEST_CASE ("The lead-sheet menu transposes every chord as one step, in either mode", "[editor][focus][transposition][menu]")
{
    const auto chordsShown = GENERATE (false, true);
    CAPTURE (chordsShown);

    TransposingFixture fixture;

    if (chordsShown)
        fixture.showChords();

    const StateChangeCounter host (fixture.processor);

    chooseTransposition (fixture.view().leadSheetMenu(), "Up a tone");

    // Two semitones up: Bb becomes C, F becomes G and the bass A becomes B, while the 7 stays.
    CHECK (fixture.texts() == std::vector<juce::String> { "C", "Verse", "G7/B", "Riff" });
    CHECK (fixture.view().cachedNotes() == fixture.processor.copyNotes());
    CHECK (fixture.view().lastAnnouncement() == "Transposed 2 chords up a tone");
    CHECK (host.stateChanges == 1);
    CHECK (EditorFixture::openMenu() == nullptr);

    CHECK (fixture.pressKeyOnWindow (undoKey));
    CHECK (fixture.texts() == original);
    CHECK (fixture.view().lastAnnouncement() == "Undid transposing 2 chords");
    // Undo is a change of its own to the host, so the count goes from 1 to 2.
    CHECK (host.stateChanges == 2);
}

TEST_CASE ("Ctrl+Up and Ctrl+Down transpose by a semitone in chord mode, and go to the host in note mode", "[editor][focus][transposition]")
{
    TransposingFixture fixture;

    // False means that the window did not use the key, which leaves it to the host.
    CHECK_FALSE (fixture.pressKeyOnWindow (upKey));
    CHECK (fixture.texts() == original);

    fixture.showChords();
    const StateChangeCounter host (fixture.processor);

    CHECK (fixture.pressKeyOnWindow (upKey));
    // Going up, the raised notes are spelled with sharps: F7/A becomes F#7/A#.
    CHECK (fixture.texts() == std::vector<juce::String> { "B", "Verse", "F#7/A#", "Riff" });
    CHECK (fixture.view().lastAnnouncement() == "Transposed 2 chords up a semitone");

    CHECK (fixture.pressKeyOnWindow (downKey));
    CHECK (fixture.pressKeyOnWindow (downKey));
    // Two steps down from B give A, a semitone below the original Bb.
    CHECK (fixture.texts() == std::vector<juce::String> { "A", "Verse", "E7/G#", "Riff" });
    // One change for each of the three presses: quick repeats are not merged.
    CHECK (host.stateChanges == 3);
}

TEST_CASE ("A right click on empty lane shows no menu in either mode, chords or none", "[editor][focus][transposition][menu]")
{
    const auto chordsShown = GENERATE (false, true);
    CAPTURE (chordsShown);

    EditorFixture withoutChords { { 2.0, "Verse", false } };
    TransposingFixture withChords;

    // The cast gives both pointers one type, which the braced list needs for auto to deduce it.
    for (auto* fixture : { &withoutChords, static_cast<EditorFixture*> (&withChords) })
    {
        if (chordsShown)
            fixture->clickButton (fixture->view().chordsButton());

        const auto markers = fixture->processor.copyNotes();
        fixture->click (emptyLaneX, laneY, EditorFixture::right);
        CHECK (EditorFixture::openMenu() == nullptr);
        // A left click here would open a text editor for a new marker; the right click must not do
        // that either.
        CHECK (fixture->view().textEditor() == nullptr);
        CHECK (fixture->processor.copyNotes() == markers);
    }
}

TEST_CASE ("Without chords the lead-sheet menu's Transpose chords is there, disabled", "[editor][transposition][menu]")
{
    const auto withChords = GENERATE (false, true);
    CAPTURE (withChords);

    CuetrailProcessor processor;
    processor.addNote (2.0, "Verse", false);

    if (withChords)
        processor.addNote (4.0, "Am", true);

    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    access.tick();

    const auto menu = access.leadSheetMenu().createMenu();
    auto found = false;

    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        if (items.getItem().text == "Transpose chords")
        {
            // Without this flag a missing item would pass unnoticed, as the check beside it would
            // never run.
            found = true;
            CHECK (items.getItem().isEnabled == withChords);
        }
    }

    CHECK (found);
}
