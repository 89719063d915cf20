#pragma once

#include "core/Note.h"
#include "core/TempoAndMeter.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The markers of a song laid out in bars, as a lead sheet and a chord chart
    write them: every marker with a text at its place in its bar, counted in
    divisions of a quarter note fine enough to hold every place exactly where
    a grid of up to 960 to the quarter holds it (and at the nearest 960th
    otherwise). */
struct LeadSheetLayout
{
    /** The most bars laid out: markers beyond them go to the start of the last. */
    static constexpr int maxBars = 10000;

    struct Marker
    {
        int bar = 0; // from 0
        int tick = 0; // in divisions from the start of its bar
        juce::String text;
        bool chord = false;
    };

    int numerator = 4;
    int denominator = 4;
    int divisions = 1; // per quarter note
    int barTicks = 4;
    int beatTicks = 1; // one beat of the time signature
    int numBars = 0; // up to the last marker's bar
    std::vector<Marker> markers; // in beat order, markers on one beat in list order
};

/** The layout in the time signature given, or in 4/4 where it is no
    numerator from 1 to 255 over a power of two from 1 to 64, which notation
    programs and chord charts cannot show. Negative beats count as 0. */
LeadSheetLayout layOutLeadSheet (const std::vector<Note>& markers, const TempoAndMeter&);

/** The tempo as the files write it, rounded to three decimals, without
    trailing zeros; 120 where it is no number from 0.0005 to 100,000. */
juce::String leadSheetTempo (double bpm);
