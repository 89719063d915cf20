#include "support/EditorFixture.h"
#include "support/StateChangeCounter.h"

// Transposing the chords from the lane: the menu on empty lane and the keys,
// in chord mode, as one step that the host hears of once.

namespace
{
constexpr float emptyLaneX = 700.0f;
constexpr float laneY = 80.0f;

const juce::KeyPress upKey (juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress downKey (juce::KeyPress::downKey, juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);

struct TransposingFixture : EditorFixture
{
    TransposingFixture()
        : EditorFixture { { 0.0, "Bb", true }, { 2.0, "Verse", false }, { 4.0, "F7/A", true }, { 6.0, "Riff", true } }
    {
    }

    void showChords()
    {
        clickButton (view().chordsButton());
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

/** Opens the menu's one submenu, "Transpose chords", with the keyboard and
    presses its item of that name as a screen reader does. The submenu is a
    window of its own on the desktop, the latest one. */
void chooseFromSubmenu (const juce::String& item)
{
    auto* menu = EditorFixture::openMenu();
    REQUIRE (menu != nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    EditorFixture::runMessageLoop();

    auto& desktop = juce::Desktop::getInstance();
    auto* submenu = desktop.getComponent (desktop.getNumComponents() - 1);
    REQUIRE (submenu != menu);

    juce::AccessibilityHandler* itemHandler = nullptr;

    for (auto* child : submenu->getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == item)
            itemHandler = handler;

    REQUIRE (itemHandler != nullptr);
    itemHandler->getActions().invoke (juce::AccessibilityActionType::press);
    EditorFixture::runMessageLoop();
}

const std::vector<juce::String> original { "Bb", "Verse", "F7/A", "Riff" };
} // namespace

TEST_CASE ("The menu on empty lane transposes every chord as one step", "[editor][focus][transposition][menu]")
{
    TransposingFixture fixture;
    fixture.showChords();
    const StateChangeCounter host (fixture.processor);

    fixture.click (emptyLaneX, laneY, EditorFixture::right);
    chooseFromSubmenu ("Up a tone");

    CHECK (fixture.texts() == std::vector<juce::String> { "C", "Verse", "G7/B", "Riff" });
    CHECK (fixture.view().cachedNotes() == fixture.processor.copyNotes());
    CHECK (fixture.view().lastAnnouncement() == "Transposed 2 chords up a tone");
    CHECK (host.stateChanges == 1);
    CHECK (EditorFixture::openMenu() == nullptr);

    CHECK (fixture.pressKeyOnWindow (undoKey));
    CHECK (fixture.texts() == original);
    CHECK (fixture.view().lastAnnouncement() == "Undid transposing 2 chords");
    CHECK (host.stateChanges == 2);
}

TEST_CASE ("Ctrl+Up and Ctrl+Down transpose by a semitone in chord mode, and go to the host in note mode", "[editor][focus][transposition]")
{
    TransposingFixture fixture;

    CHECK_FALSE (fixture.pressKeyOnWindow (upKey));
    CHECK (fixture.texts() == original);

    fixture.showChords();
    const StateChangeCounter host (fixture.processor);

    CHECK (fixture.pressKeyOnWindow (upKey));
    CHECK (fixture.texts() == std::vector<juce::String> { "B", "Verse", "F#7/A#", "Riff" });
    CHECK (fixture.view().lastAnnouncement() == "Transposed 2 chords up a semitone");

    CHECK (fixture.pressKeyOnWindow (downKey));
    CHECK (fixture.pressKeyOnWindow (downKey));
    CHECK (fixture.texts() == std::vector<juce::String> { "A", "Verse", "E7/G#", "Riff" });
    CHECK (host.stateChanges == 3);
}

TEST_CASE ("Without chords, or in note mode, a right click on empty lane still shows no menu", "[editor][focus][transposition][menu]")
{
    const auto chordsShown = GENERATE (false, true);
    EditorFixture fixture { { 2.0, "Verse", false } };

    if (chordsShown)
        fixture.clickButton (fixture.view().chordsButton());

    fixture.click (emptyLaneX, laneY, EditorFixture::right);
    CHECK (EditorFixture::openMenu() == nullptr);

    TransposingFixture withChords;
    withChords.click (emptyLaneX, laneY, EditorFixture::right);
    CHECK (EditorFixture::openMenu() == nullptr);
    CHECK (withChords.texts() == original);
}
