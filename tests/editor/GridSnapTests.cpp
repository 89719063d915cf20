#include "editor/GridSnap.h"

#include "support/EditorAccess.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <limits>
#include <set>

// The lane's zoom runs from 6 to 400 pixels per beat. Beat lines are 1 pixel
// apart or more, and so drawn, at every zoom of that range for denominators
// up to 16: at 6 pixels per beat a sixteenth is 1.5 pixels. Only 32nds and
// shorter leave the lane with bar lines alone inside the range (4/32 at 6
// pixels per beat); in 4/4, 3/4 and 6/8 that takes a zoom below the range.

TEST_CASE ("A beat snaps to the nearest line that the lane draws at the zoom", "[gridsnap]")
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    const auto [beat, pixelsPerBeat, numerator, denominator, snapped] = GENERATE_COPY (table<double, double, int, int, double> ({
        // 4/4 with beat lines, at the top, in the middle and at the bottom of the zoom range
        { 1.2, 400.0, 4, 4, 1.0 },
        { 1.5, 400.0, 4, 4, 2.0 }, // halfway: the later line
        { 3.7, 400.0, 4, 4, 4.0 },
        { 7.5, 400.0, 4, 4, 8.0 },
        { 1.2, 40.0, 4, 4, 1.0 },
        { 2.5, 40.0, 4, 4, 3.0 },
        { 1.4, 6.0, 4, 4, 1.0 },
        { 0.49, 6.0, 4, 4, 0.0 },
        // 4/4 below the range: at half a pixel per beat only bar lines, 2 pixels apart
        { 1.9, 0.5, 4, 4, 0.0 },
        { 2.0, 0.5, 4, 4, 4.0 },
        { 5.9, 0.5, 4, 4, 4.0 },
        { 6.1, 0.5, 4, 4, 8.0 },
        // and at a tenth of a pixel no grid at all: bars 0.4 pixels apart
        { 1.9, 0.1, 4, 4, 1.9 },
        // 3/4
        { 2.6, 40.0, 3, 4, 3.0 },
        { 4.5, 40.0, 3, 4, 5.0 },
        { 1.4, 0.5, 3, 4, 0.0 },
        { 1.5, 0.5, 3, 4, 3.0 },
        { 4.4, 0.5, 3, 4, 3.0 },
        { 4.6, 0.5, 3, 4, 6.0 },
        // 6/8: beat lines every eighth, bar lines every three quarter notes
        { 0.7, 40.0, 6, 8, 0.5 },
        { 0.75, 40.0, 6, 8, 1.0 },
        { 2.8, 40.0, 6, 8, 3.0 },
        { 0.7, 6.0, 6, 8, 0.5 },
        { 1.4, 1.0, 6, 8, 0.0 }, // eighths half a pixel apart: bars only
        { 1.5, 1.0, 6, 8, 3.0 },
        { 4.6, 1.0, 6, 8, 6.0 },
        // 4/32: bars only inside the zoom range, at 6 pixels per beat
        { 0.2, 6.0, 4, 32, 0.0 },
        { 0.25, 6.0, 4, 32, 0.5 },
        { 0.74, 6.0, 4, 32, 0.5 },
        { 0.2, 8.0, 4, 32, 0.25 }, // 32nds exactly a pixel apart are drawn
        // Never before the song start
        { -0.3, 40.0, 4, 4, 0.0 },
        { -5.0, 40.0, 4, 4, 0.0 },
        { -5.0, 0.5, 4, 4, 0.0 },
        { -5.0, 0.1, 4, 4, 0.0 },
        { nan, 40.0, 4, 4, 0.0 },
        // No grid below 1/1
        { 1.3, 40.0, 0, 4, 1.3 },
        { 1.3, 40.0, 4, 0, 1.3 },
        { 1.3, 40.0, -3, -4, 1.3 },
        { -2.0, 40.0, 0, 4, 0.0 },
    }));

    INFO (beat << " at " << pixelsPerBeat << " pixels per beat in " << numerator << "/" << denominator);
    CHECK (snapToGrid (beat, pixelsPerBeat, { 120.0, numerator, denominator }) == Approx (snapped).margin (1.0e-12));
}

namespace
{
/** The columns in which the lane draws a grid line, read from a row of the
    marker band of an empty lane. */
std::set<int> drawnLineColumns (double pixelsPerBeat, int numerator, int denominator)
{
    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    access.cachedTransport() = { -1.0, 120.0, numerator, denominator, false };
    access.pixelsPerBeat() = pixelsPerBeat;
    access.viewStartBeat() = 0.0;

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        editor.paint (g);
    }

    constexpr int markerBandRow = 80;
    const auto background = image.getPixelAt (editor.getWidth() - 1, editor.getHeight() - 1);
    std::set<int> columns;

    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, markerBandRow) != background)
            columns.insert (x);

    return columns;
}
} // namespace

TEST_CASE ("The snap lands on exactly the lines that the lane draws", "[gridsnap]")
{
    const auto [pixelsPerBeat, numerator, denominator] = GENERATE (table<double, int, int> ({
        { 400.0, 4, 4 },
        { 40.0, 4, 4 },
        { 6.0, 4, 4 },
        { 40.0, 3, 4 },
        { 6.0, 3, 4 },
        { 40.0, 6, 8 },
        { 6.0, 6, 8 },
        { 6.0, 4, 32 },
        { 6.0, 4, 64 },
        { 13.0, 7, 16 },
    }));

    INFO (pixelsPerBeat << " pixels per beat in " << numerator << "/" << denominator);
    const auto drawn = drawnLineColumns (pixelsPerBeat, numerator, denominator);
    REQUIRE (! drawn.empty());

    // Every quarter of a pixel across the window, and the columns its snaps land in.
    std::set<int> landed;
    const auto width = 900.0;

    for (double x = 0.0; x < width; x += 0.25)
    {
        const auto column = std::trunc (snapToGrid (x / pixelsPerBeat, pixelsPerBeat, { 120.0, numerator, denominator }) * pixelsPerBeat);

        if (column < width)
            landed.insert ((int) column);
    }

    CHECK (landed == drawn);
}
