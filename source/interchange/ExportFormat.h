#pragma once

#include <juce_core/juce_core.h>

/** The first line of an export file written at the given local time, with
    the tempo and time signature as cached by the editor. */
juce::String exportHeaderLine (juce::Time exportTime, double bpm, int numerator, int denominator);

/** The length in quarter notes of one beat of the time signature, which bar
    and beat numbers count in. A denominator is a positive power of two; any
    other (a host that reports 0) would put every marker at one position or
    at none, so the numbers then count quarter notes. */
double textFormatBeatUnit (int denominator);
