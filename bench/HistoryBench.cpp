#include "core/CuetrailProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int importedMarkers = 1000000;

/** A processor whose only step is the import of a million markers. */
struct ImportedProcessor
{
    ImportedProcessor()
    {
        auto& store = processor.markers;
        auto run = store.startRun (MarkerChange::Kind::import);

        for (int i = 0; i < importedMarkers; ++i)
            store.addToRun (run, { i * 0.25, "Marker " + juce::String (i), i % 3 == 0 });

        store.finishRun (run);
    }

    CuetrailProcessor processor;
};

// The step moves the markers out of the list and back in.
void UndoRedoImport (benchmark::State& state)
{
    ImportedProcessor imported;

    for (auto _ : state)
    {
        imported.processor.markers.undo();
        imported.processor.markers.redo();
    }
}

// The copy of the same list that the editor takes after each undo and redo.
void UndoRedoImport_Baseline (benchmark::State& state)
{
    ImportedProcessor imported;

    for (auto _ : state)
        benchmark::DoNotOptimize (imported.processor.copyNotes());
}
} // namespace

BENCHMARK (UndoRedoImport)->Unit (benchmark::kMillisecond);
BENCHMARK (UndoRedoImport_Baseline)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
