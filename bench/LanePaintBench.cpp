// Paint cost of the lane with many markers off screen against the same view
// with only the visible ones. Run under a display (xvfb-run) like the tests.

#include "support/EditorAccess.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>

namespace
{
constexpr int visibleCount = 100;
constexpr int totalCount = 10000;
constexpr double viewStart = 1000.0;

/** 100 markers spread over the 22.5 visible beats and, when asked for, 9,900
    more before and after the view, interleaved with them in list order. */
std::vector<Note> laneMarkers (bool chords, bool withOffScreen)
{
    std::vector<Note> markers;
    const auto offScreenPerVisible = (totalCount - visibleCount) / visibleCount;

    for (int i = 0; i < visibleCount; ++i)
    {
        if (withOffScreen)
        {
            for (int k = 0; k < offScreenPerVisible; ++k)
            {
                const auto n = i * offScreenPerVisible + k;
                const auto beat = (n % 2 == 0) ? 0.09 * n : viewStart + 100.0 + 0.09 * n;
                markers.push_back ({ beat, (chords ? "Gm7 " : "Note ") + juce::String (n), chords });
            }
        }

        markers.push_back ({ viewStart + 0.22 * i, (chords ? "Dm" : "Verse ") + juce::String (i), chords });
    }

    return markers;
}

void paintLane (benchmark::State& state, bool chords, bool withOffScreen)
{
    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);

    access.chordMode() = chords;
    access.viewStartBeat() = viewStart;
    access.cachedNotes() = laneMarkers (chords, withOffScreen);
    access.cachedTransport().ppqPosition = viewStart + 6.0;

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

    // The steady state of the 33 ms refresh: texts measured once are known.
    {
        juce::Graphics g (image);
        editor.paint (g);
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (450, 60));
    }
}

void notes100 (benchmark::State& state)
{
    paintLane (state, false, false);
}
void notes10000 (benchmark::State& state)
{
    paintLane (state, false, true);
}
void chords100 (benchmark::State& state)
{
    paintLane (state, true, false);
}
void chords10000 (benchmark::State& state)
{
    paintLane (state, true, true);
}

BENCHMARK (notes100)->Unit (benchmark::kMicrosecond);
BENCHMARK (notes10000)->Unit (benchmark::kMicrosecond);
BENCHMARK (chords100)->Unit (benchmark::kMicrosecond);
BENCHMARK (chords10000)->Unit (benchmark::kMicrosecond);

/** Prints as usual and keeps each benchmark's real time, so that the run can
    end with its figures as ratios against the baselines measured with it. */
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred)
                microseconds[run.run_name.function_name] = run.GetAdjustedRealTime() * 1.0e6 / benchmark::GetTimeUnitMultiplier (run.time_unit);
    }

    void printRatio (const std::string& name, const std::string& baseline) const
    {
        const auto figure = microseconds.find (name);
        const auto base = microseconds.find (baseline);

        if (figure == microseconds.end() || base == microseconds.end())
            return;

        std::cout << name << ": " << figure->second << " us per 900 x 140 paint, "
                  << figure->second / base->second << " x " << baseline << " (" << base->second << " us)\n";
    }

private:
    std::map<std::string, double> microseconds;
};
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    std::cout << "\n10,000 markers of which 100 visible, against only those 100 (target: at most 1.5):\n";
    reporter.printRatio ("notes10000", "notes100");
    reporter.printRatio ("chords10000", "chords100");
    return 0;
}
