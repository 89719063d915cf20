#include "listening/ChordAnalysis.h"
#include "core/CuetrailProcessor.h"
#include "support/FakePlayHead.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// The chord analysis of 30 seconds of 48 kHz audio in 512-sample blocks,
// against the real-time length of that audio: the ratio is the share of
// one core that listening takes while a song plays. And a bounce of the
// same audio through the processor with Listen on, as a host renders it
// offline, against the analysis alone: what the queue, the waits and the
// analysis thread add (run it under taskset -c 0 for a single core).

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double seconds = 30.0;
constexpr double bpm = 120.0;
constexpr int blockSize = 512;

/** Four chords of harmonic tones, a bar each, over a bass and bursts of noise on every beat. */
std::vector<float> progression()
{
    const int chords[4][3] = { { 60, 64, 67 }, { 55, 59, 62 }, { 57, 60, 64 }, { 53, 57, 60 } };
    std::vector<float> audio ((size_t) (seconds * sampleRate));
    juce::Random random (7);

    for (size_t i = 0; i < audio.size(); ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto beat = t * bpm / 60.0;
        const auto* chord = chords[(int) (beat / 4.0) % 4];
        auto sample = 0.0;

        for (int tone = 0; tone < 3; ++tone)
            for (int harmonic = 1; harmonic <= 4; ++harmonic)
                sample += 0.05 / harmonic * std::sin (6.283185307179586 * harmonic * 440.0 * std::pow (2.0, (chord[tone] - 69) / 12.0) * t);

        sample += 0.1 * std::sin (6.283185307179586 * 440.0 * std::pow (2.0, (chord[0] - 36 - 69) / 12.0) * t);
        sample += 0.1 * (random.nextFloat() - 0.5f) * std::exp (-20.0 * std::fmod (beat, 1.0));
        audio[i] = (float) sample;
    }

    return audio;
}

const std::vector<float>& audio()
{
    static const auto samples = progression();
    return samples;
}

double ppqAt (size_t sample)
{
    return (double) sample * bpm / 60.0 / sampleRate;
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

double analyseAlone()
{
    const auto& samples = audio();
    const auto start = std::chrono::steady_clock::now();
    ChordAnalyser analyser (sampleRate);

    for (size_t position = 0; position + blockSize <= samples.size(); position += blockSize)
        analyser.analyse (samples.data() + position, blockSize, ppqAt (position), bpm, 4, 4);

    analyser.finishStretch();
    benchmark::DoNotOptimize (analyser.takeSettledChords());
    return secondsSince (start);
}

void ChordAnalysis (benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime (analyseAlone());
}

void OfflineBounce (benchmark::State& state)
{
    const auto& samples = audio();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        CuetrailProcessor processor;
        FakePlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.setNonRealtime (true);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto start = std::chrono::steady_clock::now();
        processor.setChordListening (true);

        for (size_t position = 0; position + blockSize <= samples.size(); position += blockSize)
        {
            buffer.copyFrom (0, 0, samples.data() + position, blockSize);
            buffer.copyFrom (1, 0, samples.data() + position, blockSize);
            playHead.moveTo (ppqAt (position), bpm, 4, 4, true);
            processor.processBlock (buffer, midi);
        }

        playHead.moveTo (ppqAt (samples.size()), bpm, 4, 4, false);
        processor.processBlock (buffer, midi);
        processor.flushChordListening();
        state.SetIterationTime (secondsSince (start));

        processor.setChordListening (false);
        processor.setPlayHead (nullptr);
    }
}

void OfflineBounce_Baseline (benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime (analyseAlone());
}

// The real-time length of the audio, as the time of one iteration.
void ChordAnalysis_Baseline (benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime (seconds);
}
} // namespace

BENCHMARK (ChordAnalysis)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (ChordAnalysis_Baseline)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (OfflineBounce)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (OfflineBounce_Baseline)->Unit (benchmark::kMillisecond)->UseManualTime();

BENCHMARK_MAIN();
