/*
 * Times the export and import of marker text files through the editor, each next to a baseline
 * that does only the plain file work on the same kind of data. Export writes a filled processor to
 * a scratch file over and over; import reads a generated file into a processor that is emptied
 * between passes. Input is prepared before the timed loop, and each benchmark deletes its scratch
 * file after it.
 */
#include "interchange/ExportFormat.h"
#include "support/EditorAccess.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int exportedMarkers = 100000;
constexpr int importedLines = 1000000;

juce::File scratchFile (const juce::String& name)
{
    // The fresh UUID keeps benchmarks, or two runs at once, from sharing a file.
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("cuetrail-bench-" + juce::Uuid().toDashedString() + "-" + name);
}

/** A processor and its editor; the markers go straight into the processor. */
struct BenchEditor
{
    CuetrailProcessor processor;
    // Declared after the processor it refers to, so it is destroyed first.
    CuetrailEditor editor { processor };
};

void addMarkers (CuetrailProcessor& processor, int count)
{
    // The fixed seed gives both export benchmarks the same markers, at unsorted beats from 0 up to
    // 4000.
    juce::Random random (42);
    const juce::StringArray words { "Intro", "Verse", "Chorus", "Bridge", "Dm7", "G7", "Cmaj7", "Drop" };

    for (int i = 0; i < count; ++i)
        processor.addNote (random.nextDouble() * 4000.0, words[i % words.size()] + " " + juce::String (i), i % 3 == 0);
}

void writeImportFile (const juce::File& file)
{
    juce::MemoryOutputStream text;

    for (int i = 0; i < importedLines; ++i)
    {
        const auto beat = i / 4;
        text << "[" << formatClockTime (beat * 0.5) << "] "
             << (i % 3 == 0 ? "CHORD " : "") << "Marker " << i
             << " (Bar " << beat / 4 + 1 << " Beat " << beat % 4 + 1 << ")\r\n";
    }

    file.replaceWithData (text.getData(), text.getDataSize());
}

void ExportMarkers (benchmark::State& state)
{
    BenchEditor bench;
    addMarkers (bench.processor, exportedMarkers);
    const auto file = scratchFile ("export.txt");

    for (auto _ : state)
        bench.editor.exportNotesToFile (file);

    file.deleteFile();
}

// The same bytes through the framework's file replace alone.
void ExportMarkers_Baseline (benchmark::State& state)
{
    BenchEditor bench;
    addMarkers (bench.processor, exportedMarkers);
    const auto file = scratchFile ("baseline.txt");
    bench.editor.exportNotesToFile (file);
    // Joined with bare line feeds because replaceWithText writes CR LF by default, which puts that
    // conversion inside the timed call.
    const auto text = juce::StringArray::fromLines (file.loadFileAsString()).joinIntoString ("\n");

    for (auto _ : state)
        file.replaceWithText (text);

    file.deleteFile();
}

void ImportLines (benchmark::State& state)
{
    BenchEditor bench;
    const auto file = scratchFile ("import.txt");
    writeImportFile (file);

    for (auto _ : state)
    {
        bench.editor.importNotesFromFile (file);

        // Emptying the list is left out of the time, and keeps one pass's markers from meeting the
        // next import.
        state.PauseTiming();
        bench.processor.markers.replaceAll ({});
        state.ResumeTiming();
    }

    file.deleteFile();
}

// Reading the same file and splitting it into lines, nothing more.
void ImportLines_Baseline (benchmark::State& state)
{
    const auto file = scratchFile ("import-baseline.txt");
    writeImportFile (file);

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::StringArray::fromLines (file.loadFileAsString()));

    file.deleteFile();
}
} // namespace

BENCHMARK (ExportMarkers)->Unit (benchmark::kMillisecond);
BENCHMARK (ExportMarkers_Baseline)->Unit (benchmark::kMillisecond);
BENCHMARK (ImportLines)->Unit (benchmark::kMillisecond);
BENCHMARK (ImportLines_Baseline)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // Must outlive every editor the benchmarks create, so it is set up before they run.
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
