#pragma once

#include <juce_core/juce_core.h>

/** One marker on the lane: a text note or a chord symbol at a musical position. */
struct Note
{
    double beat = 0.0; // quarter notes from the song start
    juce::String text;
    bool chord = false;
};
