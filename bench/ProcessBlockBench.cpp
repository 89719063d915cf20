#include "core/CuetrailProcessor.h"
#include "support/FakePlayHead.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

// One audio block as a host runs it: the host writes the input into the
// buffer, then calls processBlock. The baseline processor does nothing in
// processBlock, so the ratio shows what taking the transport snapshot adds
// to a block.

namespace
{
class EmptyProcessor final : public juce::AudioProcessor
{
public:
    EmptyProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Empty"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

template <typename Processor>
void runBlocks (benchmark::State& state)
{
    Processor processor;
    FakePlayHead playHead;
    playHead.moveTo (0.0, 120.0, 4, 4, true);
    processor.setPlayHead (&playHead);

    const auto blockSize = (int) state.range (0);
    juce::AudioBuffer<float> input (2, blockSize), audio (2, blockSize);
    juce::MidiBuffer midi;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (channel, i, (float) ((i * 7 + channel) % 13) / 13.0f);

    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            audio.copyFrom (channel, 0, input, channel, 0, blockSize);

        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        benchmark::ClobberMemory();
    }
}

/** Waits for the listening thread to analyse what is queued, with this
    thread kept busy meanwhile: a thread that slept through the wait would
    start the next run on a core gone cold, which the baseline's runs, with
    nothing to wait for, never do. Listening off, there is nothing to wait
    for here either. */
void flushWithoutSleeping (CuetrailProcessor& processor)
{
    if (! processor.isChordListening())
        return;

    std::atomic<bool> flushed { false };
    std::thread flusher ([&processor, &flushed]
                         {
                             processor.flushChordListening();
                             flushed = true; });

    while (! flushed.load())
        benchmark::DoNotOptimize (flushed);

    flusher.join();
}

/** Blocks of a playing transport whose position moves on, in runs that fit
    the listening queue (half a second at 48 kHz): before each run the
    listening thread empties its queue, so that every block of the run finds
    room in it, as it does in real time. A longer run would fill the queue,
    and the blocks that it skips would cost next to nothing. */
void runPlayingBlocks (benchmark::State& state, bool listening)
{
    constexpr int blocksPerRun = 32;
    CuetrailProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead (&playHead);

    const auto blockSize = (int) state.range (0);
    processor.prepareToPlay (48000.0, blockSize);
    processor.setChordListening (listening);

    juce::AudioBuffer<float> input (2, blockSize), audio (2, blockSize);
    juce::MidiBuffer midi;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (channel, i, (float) ((i * 7 + channel) % 13) / 13.0f);

    const auto beatsPerBlock = blockSize / 24000.0;
    auto block = 0;

    while (state.KeepRunningBatch (blocksPerRun))
    {
        const auto runStart = std::chrono::steady_clock::now();

        for (int i = 0; i < blocksPerRun; ++i, ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                audio.copyFrom (channel, 0, input, channel, 0, blockSize);

            playHead.moveTo (block * beatsPerBlock, 120.0, 4, 4, true);
            processor.processBlock (audio, midi);
            benchmark::DoNotOptimize (audio.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - runStart).count());
        flushWithoutSleeping (processor);
    }

    processor.setChordListening (false);
}

// Listening on against listening off, with the same blocks.
void ProcessBlockListening_Baseline (benchmark::State& state)
{
    runPlayingBlocks (state, false);
}

void ProcessBlockListening (benchmark::State& state)
{
    runPlayingBlocks (state, true);
}

void ProcessBlock_Baseline (benchmark::State& state)
{
    runBlocks<EmptyProcessor> (state);
}
void ProcessBlock (benchmark::State& state)
{
    runBlocks<CuetrailProcessor> (state);
}
} // namespace

BENCHMARK (ProcessBlock_Baseline)->Arg (64)->Arg (512);
BENCHMARK (ProcessBlock)->Arg (64)->Arg (512);
// Timed around each run alone, since pausing the benchmark's timer for the
// flush costs more than a block; and for less time than the others, since
// every run waits for the analysis of its blocks.
BENCHMARK (ProcessBlockListening_Baseline)->Arg (512)->UseManualTime()->MinTime (0.02);
BENCHMARK (ProcessBlockListening)->Arg (512)->UseManualTime()->MinTime (0.02);

BENCHMARK_MAIN();
