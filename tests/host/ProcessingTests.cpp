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
constexpr int32 maxBlockSize = 512;
constexpr double sampleRate = 48000.0;
constexpr int32 numChannels = 2;

// Takes the component from initialised to processing the way a host does, and
// back again when it goes away. JUCE leaves the output untouched unless the
// host has activated the audio buses.
class ProcessingSession
{
public:
    explicit ProcessingSession (const HostedComponent& hostedIn)
        : hosted (hostedIn)
    {
        ProcessSetup setup { kRealtime, kSample32, maxBlockSize, sampleRate };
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

// The first sample at which a block differs from what was expected, or -1: a
// whole block printed by the test framework would be unreadable.
long firstDifference (const float* actual, const std::vector<float>& expected)
{
    const auto [mismatch, unused] = std::mismatch (expected.begin(), expected.end(), actual);
    return mismatch == expected.end() ? -1L : (long) std::distance (expected.begin(), mismatch);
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
        CHECK (info.channelCount == numChannels);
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

    std::array<std::vector<float>, numChannels> input, output;
    std::array<float*, numChannels> inputPointers {}, outputPointers {};

    for (int channel = 0; channel < numChannels; ++channel)
    {
        input[(size_t) channel].resize (maxBlockSize);
        output[(size_t) channel].resize (maxBlockSize);
        inputPointers[(size_t) channel] = input[(size_t) channel].data();
        outputPointers[(size_t) channel] = behaviour.inPlace ? inputPointers[(size_t) channel]
                                                             : output[(size_t) channel].data();
    }

    AudioBusBuffers inputBus {};
    inputBus.numChannels = numChannels;
    inputBus.channelBuffers32 = inputPointers.data();

    AudioBusBuffers outputBus {};
    outputBus.numChannels = numChannels;
    outputBus.channelBuffers32 = outputPointers.data();

    ProcessContext context {};
    context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid;

    if (behaviour.playing)
        context.state |= ProcessContext::kPlaying;
    context.sampleRate = sampleRate;
    context.tempo = 96.0;
    context.timeSigNumerator = 3;
    context.timeSigDenominator = 4;
    context.projectTimeMusic = 2.0;

    ProcessData data {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.processContext = behaviour.withContext ? &context : nullptr;

    const int32 blockSizes[] = { maxBlockSize, 37, 0, 1, 255, maxBlockSize };

    for (int block = 0; block < (int) std::size (blockSizes); ++block)
    {
        const auto numSamples = blockSizes[block];
        CAPTURE (block, numSamples);

        std::array<std::vector<float>, numChannels> expected;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int sample = 0; sample < maxBlockSize; ++sample)
            {
                input[(size_t) channel][(size_t) sample] = testSample (block, channel, sample);

                if (! behaviour.inPlace)
                    output[(size_t) channel][(size_t) sample] = 99.0f;
            }

            expected[(size_t) channel].assign (outputPointers[(size_t) channel],
                                               outputPointers[(size_t) channel] + maxBlockSize);
            std::copy_n (inputPointers[(size_t) channel], numSamples, expected[(size_t) channel].begin());
        }

        data.numSamples = numSamples;
        REQUIRE (hosted.processor().process (data) == kResultOk);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            CAPTURE (channel);
            CHECK (firstDifference (outputPointers[(size_t) channel], expected[(size_t) channel]) == -1);
        }

        const auto seconds = numSamples / sampleRate;
        context.projectTimeSamples += numSamples;
        context.continousTimeSamples += numSamples;
        context.projectTimeMusic += behaviour.playing ? seconds * context.tempo / 60.0 : 0.0;
    }
}
