// The stage's share of a refresh tick, with 100,000 markers of each kind
// against 100: what it shows at the playhead, and that taken in and painted.
// Run under a display (xvfb-run) like the tests.

#include "editor/StageView.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int smallSong = 100;
constexpr int largeSong = 100000;

/** A note and a chord on every beat, each with a text of its own, with the
    beat orders that the editor keeps while the markers stay the same. */
struct Song
{
    explicit Song (int markersOfEachKind)
    {
        const juce::StringArray roots { "C", "D", "E", "F", "G", "A", "B" };
        const juce::StringArray qualities { "", "m7", "maj7", "sus4", "7" };

        // Texts of the same lengths in either song, so that both lay out alike.
        for (int beat = 0; beat < markersOfEachKind; ++beat)
        {
            markers.push_back ({ beat + 0.25, "Cue " + juce::String (beat % 100).paddedLeft ('0', 2), false });
            markers.push_back ({ beat + 0.5, roots[beat % roots.size()] + qualities[beat % qualities.size()], true });
        }

        notes = indicesInBeatOrder (markers, false);
        chords = indicesInBeatOrder (markers, true);
        middle = markersOfEachKind / 2;
    }

    StageContent contentAt (double playhead) const
    {
        return stageContentAt (markers, notes, chords, playhead, { 120.0, 4, 4 });
    }

    std::vector<Note> markers;
    std::vector<int> notes, chords;
    double middle = 0.0;
};

const Song& songOf (int markersOfEachKind)
{
    static const Song small (smallSong);
    static const Song large (largeSong);
    return markersOfEachKind == smallSong ? small : large;
}

// A tick is 33 ms: at 120 beats per minute, a fifteenth of a beat. The
// playhead walks four bars from the middle of the song.
constexpr double beatsPerTick = 0.066;
constexpr int ticksWalked = 240;
constexpr int beatsWalked = 16;

void contentAtPlayhead (benchmark::State& state, int markersOfEachKind)
{
    const auto& song = songOf (markersOfEachKind);
    auto tick = 0;

    for (auto _ : state)
    {
        const auto content = song.contentAt (song.middle + beatsPerTick * (tick++ % ticksWalked));
        benchmark::DoNotOptimize (content.chordNow.getCharPointer());
    }
}

/** Every tick on a chord of its own, so that each lays the texts out anew
    and paints the whole band of a 900 x 140 window. */
void showAndPaint (benchmark::State& state, int markersOfEachKind)
{
    const auto& song = songOf (markersOfEachKind);
    StageView view;
    view.setSize (900, 88);
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    auto tick = 0;

    for (auto _ : state)
    {
        view.show (song.contentAt (song.middle + (tick++ % beatsWalked)));
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (100, 40));
    }
}

/** A paint of the band with nothing new to show, as when the window around
    it repaints: no baseline, a share of the 16.7 ms of a frame. */
void StagePaint (benchmark::State& state)
{
    const auto& song = songOf (largeSong);
    StageView view;
    view.setSize ((int) state.range (0), (int) state.range (1));
    view.show (song.contentAt (song.middle + 0.25));
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (100, 40));
    }
}

void StageContentAt_Baseline (benchmark::State& state)
{
    contentAtPlayhead (state, smallSong);
}

void StageContentAt (benchmark::State& state)
{
    contentAtPlayhead (state, largeSong);
}

void StageShowAndPaint_Baseline (benchmark::State& state)
{
    showAndPaint (state, smallSong);
}

void StageShowAndPaint (benchmark::State& state)
{
    showAndPaint (state, largeSong);
}
} // namespace

BENCHMARK (StageContentAt_Baseline)->Unit (benchmark::kNanosecond);
BENCHMARK (StageContentAt)->Unit (benchmark::kNanosecond);
BENCHMARK (StageShowAndPaint_Baseline)->Unit (benchmark::kMicrosecond);
BENCHMARK (StageShowAndPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (StagePaint)->Args ({ 400, 48 })->Args ({ 900, 88 })->Args ({ 4000, 348 })->Unit (benchmark::kMicrosecond);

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
