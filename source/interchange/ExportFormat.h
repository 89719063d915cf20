#pragma once

#include <juce_core/juce_core.h>

/** The first line of an export file written at the given local time, with
    the tempo and time signature as cached by the editor. */
juce::String exportHeaderLine (juce::Time exportTime, double bpm, int numerator, int denominator);

/** The length of a quarter note in seconds at the tempo as cached by the
    editor, which counts a tempo below 1 as 1. */
double secondsPerBeatAt (double bpm);
