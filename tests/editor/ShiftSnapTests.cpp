#include "support/EditorFixture.h"

// Shift while clicking empty lane or dragging a marker puts the marker on the
// nearest line of the grid that the lane shows at that zoom; without Shift
// the beat is exactly where the pointer is.

namespace
{
constexpr float laneY = 70.0f;
constexpr float chipY = 46.0f;
constexpr auto shifted = EditorFixture::left | juce::ModifierKeys::shiftModifier;

struct SnapCase
{
    double pixelsPerBeat;
    int numerator, denominator;
    float x;
    double exactBeat, snappedBeat;
};

void setUp (EditorFixture& f, const SnapCase& c)
{
    {
        const juce::ScopedLock lock (f.processor.transportLock);
        f.processor.transport.numerator = c.numerator;
        f.processor.transport.denominator = c.denominator;
    }

    f.view().tick();
    f.view().pixelsPerBeat() = c.pixelsPerBeat;
    f.view().viewStartBeat() = 0.0;
}
} // namespace

TEST_CASE ("Shift with a click on empty lane adds the marker on the nearest grid line", "[editor][focus][snap]")
{
    const auto c = GENERATE (values<SnapCase> ({
        { 40.0, 4, 4, 101.0f, 2.525, 3.0 },
        { 40.0, 3, 4, 90.0f, 2.25, 2.0 },
        { 40.0, 6, 8, 110.0f, 2.75, 3.0 }, // halfway between two eighths: the later
        { 400.0, 4, 4, 190.0f, 0.475, 0.0 },
        { 400.0, 6, 8, 190.0f, 0.475, 0.5 },
        { 6.0, 3, 4, 100.0f, 100.0 / 6.0, 17.0 },
    }));

    CAPTURE (c.pixelsPerBeat, c.numerator, c.denominator, c.x);

    for (const auto shift : { false, true })
    {
        EditorFixture f;
        setUp (f, c);

        f.press (c.x, laneY, shift ? shifted : EditorFixture::left);
        f.release (c.x, laneY);

        const auto markers = f.processor.copyNotes();
        REQUIRE (markers.size() == 1);
        CHECK (markers.front().beat == Approx (shift ? c.snappedBeat : c.exactBeat).margin (1.0e-9));
    }
}

TEST_CASE ("Shift while dragging a marker puts it on the nearest grid line, never before the song start", "[editor][focus][snap]")
{
    struct DragCase
    {
        int numerator, denominator;
        float by;
        double exactBeat, snappedBeat;
    };

    // A note at beat 2.5, at x 100 with 40 pixels per beat.
    const auto c = GENERATE (values<DragCase> ({
        { 4, 4, 37.0f, 3.425, 3.0 },
        { 3, 4, -39.0f, 1.525, 2.0 },
        { 6, 8, 13.0f, 2.825, 3.0 },
        { 4, 4, -200.0f, 0.0, 0.0 },
    }));

    CAPTURE (c.numerator, c.denominator, c.by);

    for (const auto shift : { false, true })
    {
        EditorFixture f { { 2.5, "Intro", false } };
        setUp (f, { 40.0, c.numerator, c.denominator, 0.0f, 0.0, 0.0 });

        f.press (105.0f, chipY, shift ? shifted : EditorFixture::left);
        f.dragTo (105.0f + c.by, chipY);
        f.release (105.0f + c.by, chipY);

        CHECK (f.processor.copyNotes().front().beat == Approx (shift ? c.snappedBeat : c.exactBeat).margin (1.0e-9));
    }
}
