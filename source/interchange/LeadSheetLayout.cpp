/*
 * Places markers in bars in two passes and formats the tempo. The first pass clamps each beat and
 * widens the divisions until they fit every marker with a text; only then can the second turn
 * beats into whole ticks, bar by bar.
 */
#include "interchange/LeadSheetLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// The grids that a place is looked for on, finest last: the divisors of 960
// (triplets, quintuplets and 64th notes all fit it).
constexpr int finestGrid = 960;

bool writableMeter (int numerator, int denominator)
{
    return numerator >= 1 && numerator <= 255 && denominator >= 1 && denominator <= 64 && juce::isPowerOfTwo (denominator);
}

/** The coarsest grid that holds the beat, or the finest. */
int gridOf (double beat)
{
    for (auto grid = 1; grid < finestGrid; ++grid)
    {
        // A beat of 1/3 fails on grids 1 and 2 and gives 3.
        if (finestGrid % grid != 0)
            continue;

        const auto ticks = beat * grid;

        if (std::abs (ticks - std::round (ticks)) < 1.0e-7)
            return grid;
    }

    return finestGrid;
}
} // namespace

LeadSheetLayout layOutLeadSheet (const std::vector<Note>& markers, const TempoAndMeter& meter)
{
    LeadSheetLayout layout;

    if (writableMeter (meter.numerator, meter.denominator))
    {
        layout.numerator = meter.numerator;
        layout.denominator = meter.denominator;
    }

    const auto barQuarters = 4.0 * layout.numerator / layout.denominator;
    const auto lastBar = LeadSheetLayout::maxBars - 1;

    // A beat of the time signature lasts whole divisions.
    auto divisions = layout.denominator / std::gcd (4, layout.denominator);
    std::vector<double> beats;

    for (const auto& marker : markers)
    {
        // The negated test also sends a NaN to 0.
        auto beat = marker.text.isEmpty() || ! (marker.beat > 0.0) ? 0.0 : marker.beat;

        if (beat >= lastBar * barQuarters)
            beat = lastBar * barQuarters;

        // Markers without a text get an entry too, so that both lists share their indices.
        beats.push_back (beat);

        if (marker.text.isNotEmpty())
            divisions = std::lcm (divisions, gridOf (beat));
    }

    layout.divisions = divisions;
    // Exact, as divisions start from the meter: 6/8 starts at 2, giving 1 tick a beat and 6 a bar.
    layout.beatTicks = 4 * divisions / layout.denominator;
    layout.barTicks = layout.numerator * layout.beatTicks;

    for (size_t i = 0; i < markers.size(); ++i)
    {
        if (markers[i].text.isEmpty())
            continue;

        // Rounding comes before the split into bars: in 4/4 at 960 divisions, beat 3.9999 becomes
        // tick 3840, the start of bar 1.
        const auto ticks = (juce::int64) std::llround (beats[i] * divisions);
        const auto bar = (int) std::min ((juce::int64) lastBar, ticks / layout.barTicks);
        const auto tick = (int) (ticks - (juce::int64) bar * layout.barTicks);
        layout.markers.push_back ({ bar, tick, markers[i].text, markers[i].chord });
        layout.numBars = std::max (layout.numBars, bar + 1);
    }

    std::stable_sort (layout.markers.begin(), layout.markers.end(), [] (const LeadSheetLayout::Marker& a, const LeadSheetLayout::Marker& b)
                      { return a.bar != b.bar ? a.bar < b.bar : a.tick < b.tick; });
    return layout;
}

juce::String leadSheetTempo (double bpm)
{
    // Below 0.0005 three decimals would show zero; a NaN fails the test as well.
    if (! (bpm >= 0.0005 && bpm < 100000.0))
        bpm = 120.0;

    auto text = juce::String (bpm, 3);

    // The decimal point stops this loop, so 120.000 keeps the zero of 120.
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    return text.trimCharactersAtEnd (".");
}
