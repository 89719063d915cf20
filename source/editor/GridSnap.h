#pragma once

#include "core/TempoAndMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The nearest line of the grid that the lane draws at this zoom: beat lines
    where they are drawn, bar lines where only those are; never before the
    song start (0). A level of the grid whose lines would lie closer than a
    pixel is not drawn, so at a zoom where neither level is, and in a time
    signature below 1/1, which has no grid, the beat comes back clamped at 0
    and unchanged otherwise. A beat exactly halfway between two lines goes to
    the later one. */
double snapToGrid (double beat, double pixelsPerBeat, const TempoAndMeter&);

/** The beat that a press or a drag puts a marker on: with Shift held, the
    nearest line of the grid that the lane shows; without, the beat as it is. */
double placedBeat (double beat, const juce::ModifierKeys&, double pixelsPerBeat, const TempoAndMeter&);
