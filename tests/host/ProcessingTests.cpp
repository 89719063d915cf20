#include "HostedCuetrail.h"

#include <catch2/catch.hpp>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr size_t maxBlockSize = 512;
constexpr double sampleRate = 48000.0;
constexpr size_t numChannels = 2;

// Takes the component from initialised to processing the way a host does, and
// back again when it goes away. JUCE leaves the output untouched unless the
// host has activated the audio buses.
class ProcessingSession
{
public:
    explicit ProcessingSession (const HostedComponent& hostedIn)
        : hosted (hostedIn)
    {
        ProcessSetup setup { kRealtime, kSample32, (int32) maxBlockSize, sampleRate };
        REQUIRE (hosted.processor().setupProcessing (setup) == kResultOk);
        REQUIRE (hosted.component().activateBus (kAudio, kInput, 0, true) == kResultOk);
        REQUIRE (hosted.component().activateBus (kAudio, kOutput, 0, true) == kResultOk);
        REQUIRE (hosted.component().setActive (true) == kResultOk);
        hosted.processor().setProcessing (true);
    }

    ~ProcessingSession()
    {
        hosted.processor().setProcessing (false);
        hosted.component().setActive (false);
    }

private:
    const HostedComponent& hosted;
};

// Every sample different, so a swapped channel or a shifted sample shows.
float testSample (int block, int channel, int sample)
{
    return 0.25f * (float) (channel + 1) - 0.0001f * (float) sample + 0.001f * (float) block;
}

// Written into separate output buffers before each block, so a sample that the
// component leaves alone shows.
constexpr float untouched = 99.0f;

// The first sample at which a block differs from what was expected, or -1: a
// whole block printed by the test framework would be unreadable.
long firstDifference (const float* actual, const std::vector<float>& expected)
{
    const auto [mismatch, unused] = std::mismatch (expected.begin(), expected.end(), actual);
    return mismatch == expected.end() ? -1L : (long) std::distance (expected.begin(), mismatch);
}

// A stereo input and output as a host hands them over: separate buffers, or
// the same buffers for both when the host processes in place.
class StereoBuffers
{
public:
    explicit StereoBuffers (bool inPlace)
    {
        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            inputPointers[channel] = input[channel].data();
            outputPointers[channel] = inPlace ? input[channel].data() : output[channel].data();
        }

        inputBus.numChannels = (int32) numChannels;
        inputBus.channelBuffers32 = inputPointers.data();
        outputBus.numChannels = (int32) numChannels;
        outputBus.channelBuffers32 = outputPointers.data();
    }

    void fill (int block)
    {
        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            output[channel].fill (untouched);

            for (size_t sample = 0; sample < maxBlockSize; ++sample)
                input[channel][sample] = testSample (block, (int) channel, (int) sample);
        }
    }

    // The whole output buffer as it should be: the input over the processed
    // samples, and what the buffer held before beyond them.
    std::vector<float> expectedOutput (size_t channel, int numSamples) const
    {
        std::vector<float> expected (outputPointers[channel], outputPointers[channel] + maxBlockSize);
        std::copy_n (inputPointers[channel], numSamples, expected.begin());
        return expected;
    }

    const float* outputChannel (size_t channel) const { return outputPointers[channel]; }

    AudioBusBuffers inputBus {}, outputBus {};

private:
    std::array<std::array<float, maxBlockSize>, numChannels> input {}, output {};
    std::array<float*, numChannels> inputPointers {}, outputPointers {};
};

ProcessContext hostTransport (bool playing)
{
    ProcessContext context {};
    context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid;

    if (playing)
        context.state |= ProcessContext::kPlaying;

    context.sampleRate = sampleRate;
    context.tempo = 96.0;
    context.timeSigNumerator = 3;
    context.timeSigDenominator = 4;
    context.projectTimeMusic = 2.0;
    return context;
}

void advance (ProcessContext& context, int32 numSamples)
{
    context.projectTimeSamples += numSamples;
    context.continousTimeSamples += numSamples;

    if ((context.state & ProcessContext::kPlaying) != 0)
        context.projectTimeMusic += numSamples / sampleRate * context.tempo / 60.0;
}

struct HostBehaviour
{
    const char* name;
    bool inPlace;
    bool withContext;
    bool playing;
};
} // namespace

TEST_CASE ("The component has one stereo input and one stereo output bus", "[host][buses]")
{
    HostedComponent hosted;
    auto& component = hosted.component();

    CHECK (component.getBusCount (kEvent, kInput) == 0);
    CHECK (component.getBusCount (kEvent, kOutput) == 0);

    struct ExpectedBus
    {
        BusDirection direction;
        const char* name;
    };

    for (const auto& expected : { ExpectedBus { kInput, "Input" }, ExpectedBus { kOutput, "Output" } })
    {
        CAPTURE (expected.name);
        CHECK (component.getBusCount (kAudio, expected.direction) == 1);

        BusInfo info {};
        REQUIRE (component.getBusInfo (kAudio, expected.direction, 0, info) == kResultOk);
        CHECK (toUtf8 (info.name) == expected.name);
        CHECK (info.channelCount == (int32) numChannels);
        CHECK (info.busType == kMain);
        CHECK ((info.flags & BusInfo::kDefaultActive) != 0);

        SpeakerArrangement arrangement = 0;
        REQUIRE (hosted.processor().getBusArrangement (expected.direction, 0, arrangement) == kResultOk);
        CHECK (arrangement == SpeakerArr::kStereo);
    }
}

TEST_CASE ("Audio leaves the component exactly as it came in", "[host][audio]")
{
    const auto behaviour = GENERATE (values<HostBehaviour> ({
        { "separate buffers, playing", false, true, true },
        { "in place, stopped", true, true, false },
        { "separate buffers, no process context", false, false, false },
    }));
    CAPTURE (behaviour.name);

    HostedComponent hosted;
    ProcessingSession session (hosted);
    StereoBuffers buffers (behaviour.inPlace);
    auto context = hostTransport (behaviour.playing);

    ProcessData data {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &buffers.inputBus;
    data.outputs = &buffers.outputBus;
    data.processContext = behaviour.withContext ? &context : nullptr;

    const int32 blockSizes[] = { (int32) maxBlockSize, 37, 0, 1, 255, (int32) maxBlockSize };

    for (int block = 0; block < (int) std::size (blockSizes); ++block)
    {
        data.numSamples = blockSizes[block];
        CAPTURE (block, data.numSamples);

        buffers.fill (block);
        const std::array expected { buffers.expectedOutput (0, data.numSamples),
                                    buffers.expectedOutput (1, data.numSamples) };

        REQUIRE (hosted.processor().process (data) == kResultOk);

        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            CAPTURE (channel);
            CHECK (firstDifference (buffers.outputChannel (channel), expected[channel]) == -1);
        }

        advance (context, data.numSamples);
    }
}
