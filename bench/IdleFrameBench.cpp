// What a frame costs when nothing changed, and the frames that measure texts
// anew, on a song with a note and a chord on every beat. Run under a display
// like the tests.
//
// - IdleFrame: a refresh tick with the markers and the transport as they were,
//   and the paint of the whole window, over 100,000 markers of each kind,
//   against the same view over 400 of each (800 markers): a frame should cost
//   what the markers in view cost, not what the song holds.
// - ColdChordPaint, ChordResize: the first paint of a window just opened in
//   chord mode, and one step of a live resize (a chord font of a height not
//   yet measured) and its paint, at 100,000 of each kind, against one frame at
//   60 Hz.

#include "MarkerSong.h"
#include "support/EditorAccess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

namespace
{
constexpr int bigSong = 100000;
constexpr int smallSong = 400;
constexpr double viewStart = 200.0; // in both songs, with the same markers in view
constexpr double oneFrameSeconds = 1.0 / 60.0;

MarkerSong::Shelf songs;

CuetrailProcessor& songWith (int markersOfEachKind)
{
    return songs.with (markersOfEachKind);
}

/** A window on the song with its first tick and paint done, stopped at a
    playhead in view. */
struct OpenedWindow
{
    OpenedWindow (int markersOfEachKind, bool chords)
        : processor (songWith (markersOfEachKind))
    {
        {
            const juce::ScopedLock lock (processor.transportLock);
            processor.transport = { viewStart + 6.0, 120.0, 4, 4, false };
        }

        access.followPlayhead() = false;
        access.viewStartBeat() = viewStart;
        access.chordMode() = chords;
        access.tick();
    }

    void paint()
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (450, 60));
    }

    CuetrailProcessor& processor;
    CuetrailEditor editor { processor };
    EditorAccess access { editor };
    juce::Image image { juce::Image::ARGB, 900, 400, true, juce::SoftwareImageType() };
};

template <typename Step>
double secondsOf (Step&& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void idleFrame (benchmark::State& state, int markersOfEachKind, bool chords)
{
    OpenedWindow window (markersOfEachKind, chords);
    window.paint();

    for (auto _ : state)
        state.SetIterationTime (secondsOf ([&window]
                                           {
                                               window.access.tick();
                                               window.paint(); }));
}

void IdleFrameNotes (benchmark::State& state)
{
    idleFrame (state, bigSong, false);
}
void IdleFrameNotes_Baseline (benchmark::State& state)
{
    idleFrame (state, smallSong, false);
}
void IdleFrameChords (benchmark::State& state)
{
    idleFrame (state, bigSong, true);
}
void IdleFrameChords_Baseline (benchmark::State& state)
{
    idleFrame (state, smallSong, true);
}

void ColdChordPaint (benchmark::State& state)
{
    for (auto _ : state)
    {
        OpenedWindow window (bigSong, true);
        state.SetIterationTime (secondsOf ([&window]
                                           { window.paint(); }));
    }
}

void ChordResize (benchmark::State& state)
{
    OpenedWindow window (bigSong, true);
    window.paint();
    auto height = 140;

    for (auto _ : state)
    {
        height = height < 400 ? height + 1 : 141;
        state.SetIterationTime (secondsOf ([&window, height]
                                           {
                                               window.editor.setSize (900, height);
                                               window.paint(); }));
    }
}

void oneFrame (benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime (oneFrameSeconds);
}

void ColdChordPaint_Baseline (benchmark::State& state)
{
    oneFrame (state);
}
void ChordResize_Baseline (benchmark::State& state)
{
    oneFrame (state);
}
} // namespace

BENCHMARK (IdleFrameNotes)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (IdleFrameNotes_Baseline)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (IdleFrameChords)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (IdleFrameChords_Baseline)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (ColdChordPaint)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);
BENCHMARK (ColdChordPaint_Baseline)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);
BENCHMARK (ChordResize)->UseManualTime()->Iterations (50)->Unit (benchmark::kMillisecond);
BENCHMARK (ChordResize_Baseline)->UseManualTime()->Iterations (50)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    songs.clear();
    return 0;
}
