/*
 * Drives a real editor over a real processor, with no host and no message loop run here, and
 * checks its window, toolbar, view and marker copy. A test puts a transport into the processor, by
 * hand or through processBlock, then calls tick(), where the editor copies transport and markers
 * and moves its view. EditorAccess reaches the editor's inner state, both to read it and to fake a
 * drag, an edit or a scrolled view without mouse input. The order is therefore set, tick, check: a
 * transport that was set but not ticked has not reached the editor.
 */
#include "support/EditorAccess.h"
#include "support/FakePlayHead.h"
#include "support/MouseEvents.h"
#include "support/NoteComparison.h"

#include <catch2/catch.hpp>

#include <array>
#include <memory>

namespace
{
// The member order matters: the editor is built over the processor and the access over the editor,
// so they must be constructed in this order and destroyed in reverse.
struct EditorFixture
{
    CuetrailProcessor processor;
    CuetrailEditor editor { processor };
    EditorAccess access { editor };
};

// Plays the audio thread's part by writing under transportLock. The editor's cachedTransport
// follows at the next tick(), so callers set first and tick second.
void setTransport (CuetrailProcessor& processor, const TransportSnapshot& snapshot)
{
    const juce::ScopedLock lock (processor.transportLock);
    processor.transport = snapshot;
}

// Position first, then 120 beats per minute in 4/4. stoppedAt differs in the last flag alone, so
// swapping the two changes nothing but whether the transport runs.
TransportSnapshot playingAt (double ppq)
{
    return { ppq, 120.0, 4, 4, true };
}

TransportSnapshot stoppedAt (double ppq)
{
    return { ppq, 120.0, 4, 4, false };
}

/** A left-button press and release over the button, delivered synchronously
    through the button's own mouse handling, so toggling and onClick run as
    they do for a user's click. */
void click (juce::Button& button)
{
    const auto centre = button.getLocalBounds().getCentre().toFloat();
    const auto event = mouseEventOn (button, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));

    // juce::Button declares its mouse handlers protected, while they are public in Component, so
    // the calls go through a base reference and still reach the button's overrides.
    juce::Component& component = button;
    component.mouseDown (event);
    component.mouseUp (event);
}

void checkInitialView (EditorAccess& access)
{
    CHECK (access.viewStartBeat() == 0.0);
    CHECK (access.pixelsPerBeat() == 40.0);
    CHECK (access.followPlayhead());
    CHECK (access.followButton().getToggleState());
    CHECK_FALSE (access.chordMode());
    CHECK (access.chordsButton().getButtonText() == "Chords");
    CHECK (access.addButton().getButtonText() == "+ Note @ playhead");
}

// Both bounds are strict: a playhead exactly on the left or right edge counts as out of view. With
// the view at beat 0, a playhead at 0.0 gives false.
bool playheadInView (EditorAccess& access, double ppq)
{
    return access.viewStartBeat() < ppq && ppq < access.viewStartBeat() + access.editor.visibleBeats();
}
} // namespace

TEST_CASE ("A new editor is 900 by 140, follows, shows notes at zoom 40 from beat 0", "[editor]")
{
    EditorFixture fixture;
    auto& access = fixture.access;

    CHECK (fixture.editor.getWidth() == 900);
    CHECK (fixture.editor.getHeight() == 140);
    checkInitialView (access);

    CHECK (access.followButton().getButtonText() == "Follow");
    CHECK (access.exportButton().getButtonText() == "Export...");
    CHECK (access.importButton().getButtonText() == "Import...");
    CHECK (access.followButton().getClickingTogglesState());

    // Follow is left out because it is the one button here that keeps a toggle state. The others
    // act on a click and must stay untoggled.
    for (auto* button : { &access.chordsButton(), &access.addButton(), &access.exportButton(), &access.importButton() })
    {
        INFO (button->getButtonText());
        CHECK_FALSE (button->getClickingTogglesState());
        CHECK_FALSE (button->getToggleState());
    }

    for (auto* button : { &access.chordsButton(), &access.followButton(), &access.addButton(), &access.exportButton(), &access.importButton() })
    {
        INFO (button->getButtonText());
        CHECK (button->getParentComponent() == &fixture.editor);
        CHECK (button->isVisible());
    }

    // -1 means that no marker is held. Any other value is an index into cachedNotes, which is
    // empty at this point.
    CHECK (access.dragIndex() == -1);
    CHECK (access.editIndex() == -1);
    CHECK_FALSE (access.lanePressed());
    CHECK (access.textEditor() == nullptr);
    CHECK (access.fileChooser() == nullptr);
    CHECK (access.cachedNotes().empty());

    const auto& transport = access.cachedTransport();
    CHECK (transport.ppqPosition == 0.0);
    CHECK_FALSE (transport.isPlaying);
    CHECK (transport.numerator == 4);
    CHECK (transport.denominator == 4);
    CHECK (transport.bpm == 120.0);

    CHECK (access.isTimerRunning());
    // In milliseconds, so about 30 ticks a second. The tests below don't wait for the timer but
    // call tick() themselves.
    CHECK (access.timerInterval() == 33);
}

TEST_CASE ("The window can be resized only within 400 to 4000 by 100 to 400", "[editor]")
{
    EditorFixture fixture;
    auto& editor = fixture.editor;

    CHECK (editor.isResizable());
    CHECK (editor.resizableCorner != nullptr);

    const auto* constrainer = editor.getConstrainer();
    REQUIRE (constrainer != nullptr);
    CHECK (constrainer->getMinimumWidth() == 400);
    CHECK (constrainer->getMinimumHeight() == 100);
    CHECK (constrainer->getMaximumWidth() == 4000);
    CHECK (constrainer->getMaximumHeight() == 400);

    struct ResizeCase
    {
        int askedWidth, askedHeight, width, height;
    };

    // Each axis is clamped on its own: 4001 by 99 becomes 4000 by 100, one side cut and the other
    // raised. The last three cases lie within or exactly on the limits and must come back
    // unchanged.
    const ResizeCase cases[] = {
        { 100, 50, 400, 100 },
        { 5000, 1000, 4000, 400 },
        { 399, 401, 400, 400 },
        { 4001, 99, 4000, 100 },
        { 1200, 300, 1200, 300 },
        { 400, 100, 400, 100 },
        { 4000, 400, 4000, 400 },
    };

    for (const auto& resize : cases)
    {
        INFO ("asked for " << resize.askedWidth << " by " << resize.askedHeight);
        editor.setBoundsConstrained ({ 0, 0, resize.askedWidth, resize.askedHeight });
        CHECK (editor.getWidth() == resize.width);
        CHECK (editor.getHeight() == resize.height);
    }
}

TEST_CASE ("The toolbar cuts strips of 70, 70, 140, 80 and 80 pixels from the bottom band", "[editor]")
{
    using Bounds = juce::Rectangle<int>;

    struct LayoutCase
    {
        int width, height;
        std::array<Bounds, 5> buttons;
    };

    // The band is the bottom 26 pixels and each button is its strip less 2 pixels on every side.
    // At height 140 the band starts at 114, so y is 116 and the height 22. The strips add up to
    // 440, so at width 400 the last one gets 40 pixels and its button 36. At width 150 the third
    // gets 10, hence 6, and the rest have zero width at x 152.
    const std::array<Bounds, 5> fullToolbar { Bounds { 2, 116, 66, 22 }, { 72, 116, 66, 22 }, { 142, 116, 136, 22 }, { 282, 116, 76, 22 }, { 362, 116, 76, 22 } };

    // Heights below the resize limit are set directly: the layout itself must
    // still clamp every size at 0.
    const LayoutCase cases[] = {
        { 900, 140, fullToolbar },
        { 440, 140, fullToolbar },
        { 400, 140, { Bounds { 2, 116, 66, 22 }, { 72, 116, 66, 22 }, { 142, 116, 136, 22 }, { 282, 116, 76, 22 }, { 362, 116, 36, 22 } } },
        { 150, 140, { Bounds { 2, 116, 66, 22 }, { 72, 116, 66, 22 }, { 142, 116, 6, 22 }, { 152, 116, 0, 22 }, { 152, 116, 0, 22 } } },
        { 900, 400, { Bounds { 2, 376, 66, 22 }, { 72, 376, 66, 22 }, { 142, 376, 136, 22 }, { 282, 376, 76, 22 }, { 362, 376, 76, 22 } } },
        { 400, 100, { Bounds { 2, 76, 66, 22 }, { 72, 76, 66, 22 }, { 142, 76, 136, 22 }, { 282, 76, 76, 22 }, { 362, 76, 36, 22 } } },
        { 900, 20, { Bounds { 2, 2, 66, 16 }, { 72, 2, 66, 16 }, { 142, 2, 136, 16 }, { 282, 2, 76, 16 }, { 362, 2, 76, 16 } } },
        { 900, 3, { Bounds { 2, 2, 66, 0 }, { 72, 2, 66, 0 }, { 142, 2, 136, 0 }, { 282, 2, 76, 0 }, { 362, 2, 76, 0 } } },
    };

    EditorFixture fixture;
    auto& access = fixture.access;
    const std::array<juce::TextButton*, 5> toolbar { &access.chordsButton(), &access.followButton(), &access.addButton(), &access.exportButton(), &access.importButton() };

    for (const auto& layout : cases)
    {
        INFO (layout.width << " by " << layout.height);
        // setSize lays the buttons out before it returns, so the bounds can be read at once. The
        // first case equals the opening size and so checks the layout made at construction.
        fixture.editor.setSize (layout.width, layout.height);

        for (size_t i = 0; i < toolbar.size(); ++i)
        {
            INFO (toolbar[i]->getButtonText());
            CHECK (toolbar[i]->getBounds() == layout.buttons[i]);
        }
    }
}

TEST_CASE ("Chords switches the lane's kind and two clicks restore it, leaving the view alone", "[editor]")
{
    EditorFixture fixture;
    auto& access = fixture.access;
    // Both values differ from the initial 0 and 40, so a click that reset the view would show up
    // below.
    access.viewStartBeat() = 12.5;
    access.pixelsPerBeat() = 80.0;

    click (access.chordsButton());

    CHECK (access.chordMode());
    CHECK (access.chordsButton().getButtonText() == "Notes");
    CHECK (access.addButton().getButtonText() == "+ Chord @ playhead");
    CHECK (access.viewStartBeat() == 12.5);
    CHECK (access.pixelsPerBeat() == 80.0);
    // The lane's kind shows in the button's text, not in a toggle state, which must stay off in
    // chord mode too.
    CHECK_FALSE (access.chordsButton().getToggleState());

    click (access.chordsButton());

    CHECK_FALSE (access.chordMode());
    CHECK (access.chordsButton().getButtonText() == "Chords");
    CHECK (access.addButton().getButtonText() == "+ Note @ playhead");
    CHECK (access.viewStartBeat() == 12.5);
    CHECK (access.pixelsPerBeat() == 80.0);
    CHECK (access.followPlayhead());
}

TEST_CASE ("Follow switches following off and on again, and switching it off keeps the view", "[editor]")
{
    EditorFixture fixture;
    auto& access = fixture.access;
    setTransport (fixture.processor, playingAt (100.0));
    access.tick();
    const auto followedStart = access.viewStartBeat();
    // 900 pixels at 40 per beat cover at most 22.5 beats, so following beat 100 has to scroll.
    // Without this the "keeps the view" checks below would also pass for an editor that never
    // moved.
    REQUIRE (followedStart > 0.0);

    click (access.followButton());

    CHECK_FALSE (access.followPlayhead());
    CHECK_FALSE (access.followButton().getToggleState());
    CHECK (access.viewStartBeat() == followedStart);

    setTransport (fixture.processor, playingAt (200.0));
    access.tick();
    CHECK (access.viewStartBeat() == followedStart);

    click (access.followButton());

    CHECK (access.followPlayhead());
    CHECK (access.followButton().getToggleState());
    // Switching on doesn't jump to the playhead by itself. The view catches up with beat 200 at
    // the next tick.
    CHECK (access.viewStartBeat() == followedStart);

    access.tick();
    CHECK (playheadInView (access, 200.0));
}

TEST_CASE ("A tick copies the transport that the audio thread recorded", "[editor]")
{
    EditorFixture fixture;
    FakePlayHead playHead;
    juce::AudioPlayHead::PositionInfo position;
    position.setPpqPosition (-2.0);
    position.setBpm (93.5);
    // A denominator of 0 and a position before beat 0 are values a host may report. They must
    // arrive in the editor unaltered, neither corrected nor replaced by defaults.
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature { 7, 0 });
    position.setIsPlaying (true);
    playHead.position = position;
    fixture.processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    fixture.processor.processBlock (audio, midi);

    fixture.access.tick();

    const auto& transport = fixture.access.cachedTransport();
    CHECK (transport.ppqPosition == -2.0);
    CHECK (transport.isPlaying);
    CHECK (transport.numerator == 7);
    CHECK (transport.denominator == 0);
    CHECK (transport.bpm == 93.5);
}

TEST_CASE ("A tick renews the markers except while a marker is dragged or edited", "[editor]")
{
    EditorFixture fixture;
    auto& access = fixture.access;
    auto& processor = fixture.processor;
    processor.addNote (1.0, "Intro", false);
    processor.addNote (9.0, "Am", true);

    access.tick();
    const std::vector<Note> bothMarkers { { 1.0, "Intro", false }, { 9.0, "Am", true } };
    CHECK (access.cachedNotes() == bothMarkers);

    // The editor addresses the held marker by its index into cachedNotes,
    // so the copy must hold still until the drag or edit ends.
    const auto heldByEdit = GENERATE (false, true);
    // Catch2 runs the whole case again for each generated value, so the drag and the edit each
    // start from a fresh editor and the same two markers.
    auto& heldIndex = heldByEdit ? access.editIndex() : access.dragIndex();
    INFO ((heldByEdit ? "during a text edit" : "during a drag"));

    heldIndex = 0;
    processor.addNote (5.0, "Bridge", false);
    // One marker added and one removed leaves the count at two, so comparing sizes would miss the
    // change. Index 0 now names a different marker in the processor than in the editor's copy.
    processor.removeNote (0);
    setTransport (processor, stoppedAt (6.0));

    access.tick();

    CHECK (access.cachedNotes() == bothMarkers);
    // Only the markers are held back. The transport is still renewed, so the playhead goes on
    // moving during a drag or an edit.
    CHECK (access.cachedTransport().ppqPosition == 6.0);

    heldIndex = -1;
    access.tick();
    CHECK (access.cachedNotes() == processor.copyNotes());
}

TEST_CASE ("With the transport stopped, ticks never move the view", "[editor]")
{
    EditorFixture fixture;
    auto& access = fixture.access;
    access.viewStartBeat() = 10.0;

    // Following is on by default, so it is the stopped transport that holds the view. With the
    // view at 10, these positions lie before it, far beyond it and before beat 0.
    for (const auto ppq : { 0.0, 100.0, 3.0, -2.0 })
    {
        INFO ("playhead at " << ppq);
        setTransport (fixture.processor, stoppedAt (ppq));
        access.tick();
        CHECK (access.viewStartBeat() == 10.0);
        CHECK (access.cachedTransport().ppqPosition == ppq);
    }
}

TEST_CASE ("A followed, playing view keeps moving during a drag but not during a text edit", "[editor]")
{
    EditorFixture fixture;
    auto& access = fixture.access;
    fixture.processor.addNote (1.0, "Intro", false);
    // Brings the marker into cachedNotes first, so that the index 0 set in both sections addresses
    // an existing entry.
    access.tick();

    SECTION ("drag")
    {
        access.dragIndex() = 0;
        setTransport (fixture.processor, playingAt (100.0));

        access.tick();

        CHECK (playheadInView (access, 100.0));
    }

    SECTION ("text edit")
    {
        access.editIndex() = 0;
        setTransport (fixture.processor, playingAt (100.0));

        access.tick();

        // The same playhead at beat 100 scrolls the view in the drag section; here the view must
        // stay at its start under the open edit.
        CHECK (access.viewStartBeat() == 0.0);
        access.editIndex() = -1;
    }
}

TEST_CASE ("A reopened window starts with the initial view over the same markers", "[editor]")
{
    CuetrailProcessor processor;
    processor.addNote (2.0, "Verse", false);
    processor.addNote (6.0, "G7", true);
    setTransport (processor, stoppedAt (40.0));
    const auto markers = processor.copyNotes();

    {
        // createEditor hands over ownership, and the inner block ends the first editor's life
        // before the second is made. The processor outlives both and is what carries the markers
        // across.
        std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
        auto* editor = dynamic_cast<CuetrailEditor*> (first.get());
        REQUIRE (editor != nullptr);
        EditorAccess access (*editor);
        access.tick();
        access.pixelsPerBeat() = 120.0;
        access.viewStartBeat() = 33.0;
        click (access.chordsButton());
        click (access.followButton());
        // Makes sure the clicks took effect; otherwise the second editor's initial view would
        // prove nothing about state leaking from the first.
        REQUIRE (access.chordMode());
        REQUIRE_FALSE (access.followPlayhead());
    }

    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());
    auto* editor = dynamic_cast<CuetrailEditor*> (second.get());
    REQUIRE (editor != nullptr);
    EditorAccess access (*editor);

    CHECK (editor->getWidth() == 900);
    CHECK (editor->getHeight() == 140);
    checkInitialView (access);

    access.tick();
    CHECK (access.cachedNotes() == markers);
    CHECK (access.cachedTransport().ppqPosition == 40.0);
    CHECK (processor.copyNotes() == markers);
}
