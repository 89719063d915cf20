#include "editor/GridSnap.h"

#include <cmath>

namespace
{
// The lane's own limit: a level of the grid whose lines lie closer than this
// is left out of the drawing, and so out of the snap.
constexpr double minGridSpacingPixels = 1.0;

/** Within the bar that holds the beat, the nearest of its beat lines or of
    the two bar lines around it, each reckoned as the lane places it: from
    the bar's start by whole beat units. */
double nearestBeatLine (double beat, double barLength, double beatUnit, int beatsPerBar)
{
    const auto barIndex = std::floor (beat / barLength);
    const auto barStart = barIndex * barLength;
    const auto step = std::round ((beat - barStart) / beatUnit);

    if (step <= 0.0)
        return barStart;

    if (step >= (double) beatsPerBar)
        return (barIndex + 1.0) * barLength;

    return barStart + step * beatUnit;
}
} // namespace

double snapToGrid (double beat, double pixelsPerBeat, const TempoAndMeter& meter)
{
    // Also sends a beat that is not a number to the song start.
    const auto fromSongStart = beat > 0.0 ? beat : 0.0;

    if (! meter.hasBars())
        return fromSongStart;

    const auto beatUnit = meter.beatUnit();
    const auto barLength = meter.barLength();

    if (beatUnit * pixelsPerBeat >= minGridSpacingPixels)
        return nearestBeatLine (fromSongStart, barLength, beatUnit, meter.numerator);

    if (barLength * pixelsPerBeat >= minGridSpacingPixels)
        return std::round (fromSongStart / barLength) * barLength;

    return fromSongStart;
}

double placedBeat (double beat, const juce::ModifierKeys& mods, double pixelsPerBeat, const TempoAndMeter& meter)
{
    return mods.isShiftDown() ? snapToGrid (beat, pixelsPerBeat, meter) : beat;
}
