#include "core/CuetrailProcessor.h"
#include "support/StateBlob.h"

#include <benchmark/benchmark.h>

// Restores whose cost once grew with the square of a text: a marker of a
// million CJK characters, each saved as a character reference, against the
// save that made it; and blobs made to be slow, against a plain blob of
// the same size that the writer made.

namespace
{
std::string savedBlob (const std::vector<Note>& notes)
{
    CuetrailProcessor processor;
    processor.markers.replaceAll (notes);
    return saveState (processor);
}

Note longCjkMarker()
{
    std::vector<juce::juce_wchar> codePoints;

    for (int i = 0; i < 1000000; ++i)
        codePoints.push_back ((juce::juce_wchar) (0x4e00 + i % 0x5000));

    codePoints.push_back (0);
    return { 4.0, juce::String (juce::CharPointer_UTF32 (codePoints.data())), false };
}

std::vector<Note> ordinaryMarkers (size_t count)
{
    juce::Random random (42);
    const juce::StringArray words { "Intro", "Verse", "Chorus", "Bridge", "Dm7", "G7", "Cmaj7", "Drop" };
    std::vector<Note> notes;

    for (size_t i = 0; i < count; ++i)
        notes.push_back ({ random.nextDouble() * 4000.0, words[(int) i % words.size()] + " " + juce::String ((int) i), i % 3 == 0 });

    return notes;
}

/** Ordinary markers as a song has them, as many as make a blob of the size. */
std::string plainBlobOfSize (size_t size)
{
    const auto sample = savedBlob (ordinaryMarkers (10000));
    return savedBlob (ordinaryMarkers (size * 10000 / sample.size()));
}

std::string repeated (const std::string& text, size_t count)
{
    std::string result;
    result.reserve (text.size() * count);

    for (size_t i = 0; i < count; ++i)
        result += text;

    return result;
}

// Unknown entities, each read as its name: 1.6 MB of "a&x;".
std::string craftedEntityBlob()
{
    return stateBlob (xmlDeclaration + R"(<CuetrailState><Note ppq="1.0" text=")" + repeated ("a&x;", 400000) + R"(" chord="0"/></CuetrailState>)");
}

// 200,000 attribute names, each new, in descending order.
std::string craftedAttributeNamesBlob()
{
    std::string attributes;

    for (int i = 200000; --i >= 0;)
        attributes += " a" + std::to_string (1000000 + i) + "=\"\"";

    return stateBlob (xmlDeclaration + "<CuetrailState><Note ppq=\"1.0\" text=\"x\" chord=\"0\"" + attributes + "/></CuetrailState>");
}

void restoreRepeatedly (benchmark::State& state, const std::string& blob)
{
    CuetrailProcessor processor;

    for (auto _ : state)
    {
        restoreState (processor, blob);
        benchmark::DoNotOptimize (processor.markers.version());
    }

    state.SetBytesProcessed (state.iterations() * (int64_t) blob.size());
}

void RestoreLongCjkMarker (benchmark::State& state)
{
    restoreRepeatedly (state, savedBlob ({ longCjkMarker() }));
}

// The save of the same marker.
void RestoreLongCjkMarker_Baseline (benchmark::State& state)
{
    CuetrailProcessor processor;
    processor.markers.replaceAll ({ longCjkMarker() });

    for (auto _ : state)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        benchmark::DoNotOptimize (blob.getData());
    }
}

void RestoreUnknownEntities (benchmark::State& state)
{
    restoreRepeatedly (state, craftedEntityBlob());
}

void RestoreUnknownEntities_Baseline (benchmark::State& state)
{
    restoreRepeatedly (state, plainBlobOfSize (craftedEntityBlob().size()));
}

void RestoreNewAttributeNames (benchmark::State& state)
{
    restoreRepeatedly (state, craftedAttributeNamesBlob());
}

void RestoreNewAttributeNames_Baseline (benchmark::State& state)
{
    restoreRepeatedly (state, plainBlobOfSize (craftedAttributeNamesBlob().size()));
}
} // namespace

BENCHMARK (RestoreLongCjkMarker)->Unit (benchmark::kMillisecond);
BENCHMARK (RestoreLongCjkMarker_Baseline)->Unit (benchmark::kMillisecond);
BENCHMARK (RestoreUnknownEntities)->Unit (benchmark::kMillisecond);
BENCHMARK (RestoreUnknownEntities_Baseline)->Unit (benchmark::kMillisecond);
BENCHMARK (RestoreNewAttributeNames)->Unit (benchmark::kMillisecond);
BENCHMARK (RestoreNewAttributeNames_Baseline)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
