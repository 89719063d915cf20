#include "core/CuetrailProcessor.h"

#include <benchmark/benchmark.h>

// Saving the markers as a host does when it saves its project, against
// restoring the very blob that the save makes. Saving holds the marker lock
// throughout, so its cost is how long the editor's tick may wait.

namespace
{
void addMarkers (CuetrailProcessor& processor, int count)
{
    juce::Random random (42);
    const juce::StringArray words { "Intro", "Verse", "Chorus", "Bridge", "Dm7", "G7", "Cmaj7", "Drop" };

    for (int i = 0; i < count; ++i)
        processor.addNote (random.nextDouble() * 4000.0, words[i % words.size()] + " " + juce::String (i), i % 3 == 0);
}

void SaveState (benchmark::State& state)
{
    CuetrailProcessor processor;
    addMarkers (processor, (int) state.range (0));

    for (auto _ : state)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        benchmark::DoNotOptimize (blob.getData());
    }

    state.SetItemsProcessed (state.iterations() * state.range (0));
}

// Restoring the blob that the save above makes.
void SaveState_Baseline (benchmark::State& state)
{
    CuetrailProcessor saved;
    addMarkers (saved, (int) state.range (0));
    juce::MemoryBlock blob;
    saved.getStateInformation (blob);

    CuetrailProcessor restored;

    for (auto _ : state)
        restored.setStateInformation (blob.getData(), (int) blob.getSize());

    state.SetItemsProcessed (state.iterations() * state.range (0));
}
} // namespace

BENCHMARK (SaveState)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
BENCHMARK (SaveState_Baseline)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
