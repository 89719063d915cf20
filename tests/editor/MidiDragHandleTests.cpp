/*
 * Checks the toolbar control from which the song can be dragged out of the editor as a MIDI file.
 * The first two cases resize an editor and look at the handle's bounds against the window and its
 * neighbours. The third calls writeDragFile() directly, compares the bytes with writeMidiFile()
 * for the processor's notes, and follows the file until the editor is destroyed. The last sends
 * mouse events to the handle and tells from the file's presence whether a drag handed it over.
 */
#include "interchange/InterchangeFixture.h"
#include "interchange/MidiFileFormat.h"
#include "interchange/MidiTestBytes.h"
#include "support/EditorFixture.h"
#include "support/MouseEvents.h"

#include <catch2/catch.hpp>

#include <optional>

// Where the handle shows, its left edge is the width less 100 and its top the height less 24: 682
// by 140 gives 582 and 116. The rows for 681 and 682 pin the width at which it appears.
TEST_CASE ("The Drag MIDI handle sits at the right end of the toolbar band, or is hidden without room", "[editor]")
{
    using Bounds = juce::Rectangle<int>;

    // Without room for all, the Stage and Listen toggles beside it stay and the handle goes.
    const auto [width, height, bounds] = GENERATE (table<int, int, std::optional<Bounds>> ({
        { 400, 140, std::nullopt },
        { 541, 140, std::nullopt },
        { 681, 140, std::nullopt },
        { 682, 140, Bounds { 582, 116, 80, 22 } },
        { 900, 140, Bounds { 800, 116, 80, 22 } },
        { 4000, 140, Bounds { 3900, 116, 80, 22 } },
        { 900, 400, Bounds { 800, 376, 80, 22 } },
        { 900, 100, Bounds { 800, 76, 80, 22 } },
    }));

    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    editor.setSize (width, height);

    const auto& handle = access.midiDragHandle();

    CAPTURE (width, height);
    CHECK (handle.getParentComponent() == &editor);
    CHECK (handle.isVisible() == bounds.has_value());

    if (bounds)
        CHECK (handle.getBounds() == *bounds);
}

TEST_CASE ("At every width the handle keeps clear of the five buttons and the resize corner", "[editor]")
{
    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    const auto& handle = access.midiDragHandle();
    const juce::Component* others[] = { &access.chordsButton(), &access.followButton(), &access.addButton(), &access.exportButton(), &access.importButton(), editor.resizableCorner.get() };

    for (auto width = 400; width <= 4000; ++width)
    {
        // Resizing lays the editor out again, so all bounds below are read afresh on each pass.
        editor.setSize (width, 140);

        if (! handle.isVisible())
            continue;

        INFO ("at width " << width);
        // withTop keeps the bottom edge, so at height 140 this is the lowest 26 pixels of the
        // window.
        REQUIRE (editor.getLocalBounds().withTop (114).contains (handle.getBounds()));

        for (const auto* other : others)
            REQUIRE_FALSE (handle.getBounds().intersects (other->getBounds()));
    }
}

TEST_CASE ("The handle hands over the export as cuetrail.mid in a folder that goes with the window", "[editor]")
{
    CuetrailProcessor processor;
    processor.addNote (0.0, "Intro", false);
    processor.addNote (4.0, "Am7", true);
    auto editor = std::make_unique<CuetrailEditor> (processor);
    EditorAccess access (*editor);
    // The expected bytes below use the same 100, so the file's tempo must come from the editor's
    // cached transport.
    access.cachedTransport().bpm = 100.0;

    auto& handle = access.midiDragHandle();
    const auto file = handle.writeDragFile();

    CHECK (file.getFileName() == "cuetrail.mid");
    CHECK (readBytes (file) == MidiTestBytes::asString (writeMidiFile (processor.copyNotes(), { 100.0, 4, 4 })));

    // Catch2 runs the case from the top for each section, so both start with a new editor and two
    // notes.
    SECTION ("a later drag renews the file")
    {
        processor.addNote (8.0, "Verse", false);
        // Comparing juce::File objects compares paths; the bytes on the next line show that the
        // third note got in.
        CHECK (handle.writeDragFile() == file);
        CHECK (readBytes (file) == MidiTestBytes::asString (writeMidiFile (processor.copyNotes(), { 100.0, 4, 4 })));
    }

    SECTION ("closing the window removes it")
    {
        // The handle dies with the editor and must not be used after this, while file holds its
        // own copy of the path.
        editor.reset();
        CHECK_FALSE (file.exists());
        CHECK_FALSE (file.getParentDirectory().exists());
    }
}

// The external drag runs on the real window under the system's pointer, which
// the tests that take the keyboard focus share.
TEST_CASE ("Dragging the handle out of the window hands the file over once a press", "[focus]")
{
    EditorFixture fixture ({ { 0.0, "Intro", false } });
    auto& handle = fixture.view().midiDragHandle();
    REQUIRE (handle.isShowing());

    const auto dragFile = handle.writeDragFile();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto start = handle.getLocalBounds().getCentre().toFloat();
    const MouseGestureStart press { start, juce::Time::getCurrentTime() };

    // In the handle's coordinates: the window's top left corner, and a point
    // to the right of the window.
    const auto windowCorner = -handle.getPosition().toFloat();
    const auto outside = start + juce::Point<float> ((float) fixture.editor->getWidth(), 0.0f);

    const auto drag = [&] (juce::Point<float> to)
    {
        // Without the file from the call before, its presence afterwards means that this very drag
        // wrote it.
        dragFile.deleteFile();
        handle.mouseDrag (mouseEventOn (handle, to, left, press, true));
        return dragFile.existsAsFile();
    };

    handle.mouseDown (mouseEventOn (handle, start, left));
    CHECK_FALSE (drag (windowCorner));
    CHECK (drag (outside));
    CHECK (readBytes (dragFile) == MidiTestBytes::asString (writeMidiFile (fixture.processor.copyNotes(), { 120.0, 4, 4 })));
    // Still the same press, which has already handed the file over; the next mouseDown allows
    // another.
    CHECK_FALSE (drag (outside + juce::Point<float> (50.0f, 0.0f)));

    handle.mouseDown (mouseEventOn (handle, start, left));
    CHECK (drag (outside));

    handle.mouseUp (mouseEventOn (handle, outside, left, press, true));
}
