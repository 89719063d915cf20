// Paint cost of the lane with many markers off screen against the same view
// with only the visible ones. Run under a display (xvfb-run) like the tests.

#include "support/EditorAccess.h"

#include <benchmark/benchmark.h>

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

    processor.markers.replaceAll (laneMarkers (chords, withOffScreen));
    access.tick();
    access.chordMode() = chords;
    access.viewStartBeat() = viewStart;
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

// Baseline: only the 100 visible markers; figure: the same view among 10,000.
void LanePaintNotes_Baseline (benchmark::State& state)
{
    paintLane (state, false, false);
}

void LanePaintNotes (benchmark::State& state)
{
    paintLane (state, false, true);
}

void LanePaintChords_Baseline (benchmark::State& state)
{
    paintLane (state, true, false);
}

void LanePaintChords (benchmark::State& state)
{
    paintLane (state, true, true);
}
} // namespace

BENCHMARK (LanePaintNotes_Baseline)->Unit (benchmark::kMicrosecond);
BENCHMARK (LanePaintNotes)->Unit (benchmark::kMicrosecond);
BENCHMARK (LanePaintChords_Baseline)->Unit (benchmark::kMicrosecond);
BENCHMARK (LanePaintChords)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
