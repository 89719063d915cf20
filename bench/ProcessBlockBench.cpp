#include "core/CuetrailProcessor.h"
#include "support/FakePlayHead.h"

#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
