/*
 * Checks the arithmetic that ties beats to pixels, and the gestures and playback that move the
 * view. Two values define the view, its first beat and its pixels per beat; the cases write them
 * through EditorAccess, cause one change and compare them again. Events and ticks are direct
 * calls, so no message loop is run here. The expected numbers rest on an editor 900 pixels wide,
 * which shows 22.5 beats at the initial 40 pixels per beat.
 */
#include "support/EditorAccess.h"
#include "support/MouseEvents.h"

#include <catch2/catch.hpp>

namespace
{
struct ViewportFixture
{
    // The editor holds on to the processor and the access to the editor, so this order of members
    // also gives the right order of destruction.
    CuetrailProcessor processor;
    CuetrailEditor editor { processor };
    EditorAccess access { editor };

    void wheel (float x, float deltaX, float deltaY, juce::ModifierKeys mods = {})
    {
        const auto event = mouseEventOn (editor, { x, 60.0f }, mods);

        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        editor.mouseWheelMove (event, details);
    }

    void ctrlWheel (float x, float deltaX, float deltaY)
    {
        wheel (x, deltaX, deltaY, juce::ModifierKeys::ctrlModifier);
    }

    // Also checks that the Follow button agrees with the flag, so each use of this guards against
    // the two drifting apart.
    bool isFollowing()
    {
        CHECK (access.followButton().getToggleState() == access.followPlayhead());
        return access.followPlayhead();
    }

    // Only fills in the cached transport; the view does not react until followTick is called.
    void play (double position)
    {
        access.cachedTransport().ppqPosition = position;
        access.cachedTransport().isPlaying = true;
    }
};
} // namespace

TEST_CASE ("Beats map to pixels and back at the initial view", "[viewport]")
{
    ViewportFixture f;

    // x is (beat - viewStart) * pixelsPerBeat: beat 10 in a view from 2.5 gives 7.5 * 40 = 300.
    // Beats before the view give a negative x and are not clamped.
    const auto [beat, x, viewStart, pixelsPerBeat] = GENERATE (table<double, double, double, double> ({
        { 4.0, 160.0, 0.0, 40.0 },
        { 2.5, 100.0, 0.0, 40.0 },
        { 0.0, 0.0, 0.0, 40.0 },
        { 10.0, 300.0, 2.5, 40.0 },
        { 2.0, -20.0, 2.5, 40.0 },
        { 16.0, 600.0, 1.0, 40.0 },
        { 5.0, 30.0, 0.0, 6.0 },
    }));

    f.access.viewStartBeat() = viewStart;
    f.access.pixelsPerBeat() = pixelsPerBeat;

    CHECK (f.editor.beatToX (beat) == Approx (x));
    CHECK (f.editor.xToBeat (x) == Approx (beat));
    CHECK (f.editor.visibleBeats() == Approx (900.0 / pixelsPerBeat));
}

TEST_CASE ("Ctrl and the wheel zoom about the mouse within 6 to 400 pixels per beat", "[viewport]")
{
    ViewportFixture f;

    struct Case
    {
        double viewStart, pixelsPerBeat;
        float x, deltaX, deltaY;
        double expectedPixelsPerBeat, expectedViewStart;
    };

    // One event is one step of 1.15, whatever the size of the delta, and only a positive deltaY
    // zooms in. The new start is the beat under the mouse minus x / new scale. In the fourth row
    // that is 5 - 200 / 34.78 = -0.75, so the view stops at 0. In the last row 6.5 / 1.15 would be
    // 5.65; the start must be worked out from the clamped 6, or the beat would slip from under the
    // mouse.
    const auto c = GENERATE (values<Case> ({
        { 0.0, 40.0, 200.0f, 0.0f, 1.0f, 46.0, 5.0 - 200.0 / 46.0 }, // beat 5 stays at x 200
        { 0.0, 40.0, 200.0f, 0.0f, 0.1f, 46.0, 5.0 - 200.0 / 46.0 }, // only the sign counts
        { 10.0, 40.0, 400.0f, 0.0f, -3.0f, 40.0 / 1.15, 20.0 - 400.0 / (40.0 / 1.15) },
        { 0.0, 40.0, 200.0f, 0.0f, -1.0f, 40.0 / 1.15, 0.0 }, // zooming out cannot go before beat 0
        { 0.0, 40.0, 200.0f, 0.7f, 0.0f, 40.0 / 1.15, 0.0 }, // sideways only: one step out
        { 8.0, 6.0, 300.0f, 0.0f, -1.0f, 6.0, 8.0 }, // lower limit
        { 8.0, 400.0, 300.0f, 0.0f, 1.0f, 400.0, 8.0 }, // upper limit
        { 8.0, 6.5, 300.0f, 0.0f, -1.0f, 6.0, 8.0 + 300.0 / 6.5 - 300.0 / 6.0 }, // clamped to the limit
    }));

    f.access.viewStartBeat() = c.viewStart;
    f.access.pixelsPerBeat() = c.pixelsPerBeat;
    f.ctrlWheel (c.x, c.deltaX, c.deltaY);

    CHECK (f.access.pixelsPerBeat() == Approx (c.expectedPixelsPerBeat));
    // Approx is relative, so an expected 0 would allow no rounding error at all without the
    // margin.
    CHECK (f.access.viewStartBeat() == Approx (c.expectedViewStart).margin (1e-9));
    CHECK (f.isFollowing()); // zooming leaves following alone
}

TEST_CASE ("The ctrl zoom keeps the beat under the mouse where it was", "[viewport]")
{
    ViewportFixture f;
    f.access.viewStartBeat() = 3.0;

    for (auto step = 0; step < 5; ++step)
        f.ctrlWheel (450.0f, 0.0f, 1.0f);

    CHECK (f.access.pixelsPerBeat() == Approx (40.0 * std::pow (1.15, 5)));
    // The beat under x 450 is worked out from the first view, 3 + 450 / 40 = 14.25, so an error
    // that built up over the five steps would show.
    CHECK (f.editor.beatToX (3.0 + 450.0 / 40.0) == Approx (450.0));
}

TEST_CASE ("The plain wheel pans by 40 pixels per unit and stops following", "[viewport]")
{
    ViewportFixture f;

    struct Case
    {
        double viewStart, pixelsPerBeat;
        float deltaX, deltaY;
        double expectedViewStart;
    };

    // The start moves by -delta * 40 / pixelsPerBeat: 0.25 at 20 pixels per beat is 10 pixels,
    // half a beat earlier. A single delta is used, the one larger in size, and its sign gives the
    // direction.
    const auto c = GENERATE (values<Case> ({
        { 5.0, 40.0, 0.0f, 0.25f, 4.75 },
        { 0.0, 40.0, 0.0f, 0.25f, 0.0 }, // at the song start the view stays, Follow still goes off
        { 5.0, 40.0, 0.0f, -0.5f, 5.5 },
        { 5.0, 20.0, 0.0f, 0.25f, 4.5 }, // 40 pixels per unit whatever the zoom
        { 5.0, 40.0, -0.5f, 0.5f, 4.5 }, // equal sizes take deltaY
        { 5.0, 40.0, 0.5f, -0.5f, 5.5 },
        { 5.0, 40.0, 0.5f, 0.1f, 4.5 }, // the larger delta decides
        { 5.0, 40.0, -0.75f, 0.25f, 5.75 },
    }));

    f.access.viewStartBeat() = c.viewStart;
    f.access.pixelsPerBeat() = c.pixelsPerBeat;
    f.wheel (100.0f, c.deltaX, c.deltaY);

    CHECK (f.access.viewStartBeat() == Approx (c.expectedViewStart));
    CHECK (juce::exactlyEqual (f.access.pixelsPerBeat(), c.pixelsPerBeat));
    CHECK_FALSE (f.isFollowing());
}

TEST_CASE ("Shift or alt with the wheel pans like the plain wheel", "[viewport]")
{
    ViewportFixture f;
    const auto mods = GENERATE (juce::ModifierKeys::shiftModifier, juce::ModifierKeys::altModifier);

    f.access.viewStartBeat() = 5.0;
    f.wheel (100.0f, 0.0f, 0.25f, mods);

    CHECK (f.access.viewStartBeat() == Approx (4.75));
    CHECK (juce::exactlyEqual (f.access.pixelsPerBeat(), 40.0));
    CHECK_FALSE (f.isFollowing());
}

TEST_CASE ("A drag on empty lane pans with the pointer and dragging back restores the view", "[viewport]")
{
    ViewportFixture f;

    const auto [pressViewStart, dragTo, expected] = GENERATE (table<double, float, double> ({
        { 5.0, 180.0f, 3.0 }, // 80 pixels right: 2 beats earlier
        { 5.0, 20.0f, 7.0 },
        { 1.0, 180.0f, 0.0 }, // not before beat 0
    }));

    // Sets up by hand the state that panByDrag reads, as if the lane had been pressed at x 100.
    f.access.viewStartBeat() = pressViewStart;
    f.access.lanePressed() = true;
    f.access.lanePressX() = 100.0f;
    f.access.lanePressViewStart() = pressViewStart;

    f.access.panByDrag (dragTo);
    CHECK (f.access.viewStartBeat() == Approx (expected));
    CHECK_FALSE (f.isFollowing());

    // The way back goes through an uneven distance, and in the last row through a clamped view.
    // The start is exact again only if each drag is worked out from the press and not added to the
    // drag before.
    f.access.panByDrag (137.3f);
    f.access.panByDrag (100.0f);
    CHECK (juce::exactlyEqual (f.access.viewStartBeat(), pressViewStart)); // exactly, not nearly
}

TEST_CASE ("Revealing a beat centres it only when it lies outside the view", "[viewport]")
{
    ViewportFixture f;

    struct Case
    {
        double viewStart, pixelsPerBeat, beat, expectedViewStart;
        bool stillFollowing;
    };

    // A beat outside the view gets a start of beat - visibleBeats / 2: at 45 pixels per beat 20
    // beats are visible, so beat 25 gives 15 and beat 1 gives -9, held at 0. Only a reveal that
    // moves the view stops following.
    const auto c = GENERATE (values<Case> ({
        { 0.0, 40.0, 10.0, 0.0, true }, // inside
        { 4.0, 40.0, 4.0, 4.0, true }, // left edge counts as visible
        { 4.0, 40.0, 26.5, 4.0, true }, // right edge counts as visible
        { 0.0, 40.0, 30.0, 30.0 - 11.25, false }, // beyond the right edge
        { 30.0, 45.0, 1.0, 0.0, false }, // 20-beat view at 30: not before beat 0
        { 30.0, 45.0, 25.0, 15.0, false },
    }));

    f.access.viewStartBeat() = c.viewStart;
    f.access.pixelsPerBeat() = c.pixelsPerBeat;
    f.access.revealBeat (c.beat);

    CHECK (f.access.viewStartBeat() == Approx (c.expectedViewStart));
    CHECK (f.isFollowing() == c.stillFollowing);
}

TEST_CASE ("Following puts the playhead at 30 percent in note mode and 10 percent in chord mode", "[viewport]")
{
    ViewportFixture f;

    // The start is position - share * 22.5: 16 - 6.75 = 9.25 in note mode and 16 - 2.25 = 13.75 in
    // chord mode. At position 2 both would be negative and stop at 0.
    const auto [chordMode, position, expected] = GENERATE (table<bool, double, double> ({
        { false, 16.0, 9.25 },
        { true, 16.0, 13.75 },
        { false, 2.0, 0.0 },
        { true, 2.0, 0.0 },
    }));

    f.access.chordMode() = chordMode;
    // Starts far from every expected value, so a tick that does nothing fails, even where 0 is
    // expected.
    f.access.viewStartBeat() = 40.0;
    f.play (position);
    f.access.followTick();

    CHECK (f.access.viewStartBeat() == Approx (expected));
    CHECK (f.isFollowing());
}

TEST_CASE ("Following never moves the view while stopped, switched off or editing", "[viewport]")
{
    ViewportFixture f;
    f.access.viewStartBeat() = 40.0;
    // This playhead would pull the view to 9.25 on a tick. Catch2 runs the case afresh for each
    // section, so each one tests a single obstacle.
    f.play (16.0);

    SECTION ("stopped")
    {
        f.access.cachedTransport().isPlaying = false;
    }

    SECTION ("switched off")
    {
        f.access.followPlayhead() = false;
    }

    SECTION ("a text edit open")
    {
        // The marker is added first, so that the edit index refers to one that exists.
        f.access.cachedNotes().push_back ({ 3.0, "edited", false });
        f.access.editIndex() = 0;
    }

    f.access.followTick();
    CHECK (juce::exactlyEqual (f.access.viewStartBeat(), 40.0));
}

TEST_CASE ("A zoom while following is undone in place by the next tick", "[viewport]")
{
    ViewportFixture f;
    f.play (16.0);
    f.access.followTick();

    // Zooming about x 700 keeps beat 26.75 there and shifts the playhead from x 270 to about 205.
    // The next tick brings it back to 270 at the new scale, so the zoom level stays and only the
    // shift is undone.
    f.ctrlWheel (700.0f, 0.0f, 1.0f);
    f.access.followTick();

    CHECK (f.access.pixelsPerBeat() == Approx (46.0));
    CHECK (f.editor.beatToX (16.0) == Approx (900.0 * 0.3));
}
