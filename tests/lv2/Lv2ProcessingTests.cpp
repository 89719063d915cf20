#include "HostedLv2.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
constexpr auto maxBlockSize = HostedLv2::maxBlockSize;

// Every sample different, so a swapped channel or a shifted sample shows.
float testSample (int block, int channel, int sample)
{
    return 0.25f * (float) (channel + 1) - 0.0001f * (float) sample + 0.001f * (float) block;
}

// Written into separate output buffers before each block, so a sample that
// the plug-in leaves alone shows.
constexpr float untouched = 99.0f;

struct HostBehaviour
{
    const char* name;
    bool inPlace;
    bool sendsTimePosition;
};

// The first sample at which a channel differs from what was expected, or -1.
long firstDifference (const float* actual, const std::vector<float>& expected)
{
    const auto [mismatch, unused] = std::mismatch (expected.begin(), expected.end(), actual);
    return mismatch == expected.end() ? -1L : (long) std::distance (expected.begin(), mismatch);
}
} // namespace

TEST_CASE ("Audio leaves the LV2 plug-in exactly as it came in", "[lv2][audio]")
{
    const auto behaviour = GENERATE (values<HostBehaviour> ({
        { "separate buffers, a playing transport", false, true },
        { "in place, no time position", true, false },
    }));
    CAPTURE (behaviour.name);

    HostedLv2 hosted;
    std::array<std::array<float, maxBlockSize>, 2> input {}, output {};
    std::array<float*, 2> inputs { input[0].data(), input[1].data() };
    const std::array<float*, 2> outputs = behaviour.inPlace ? inputs : std::array<float*, 2> { output[0].data(), output[1].data() };
    hosted.connectAudio (inputs, outputs);

    if (behaviour.sendsTimePosition)
        hosted.nextEvents().addTimePosition ({ { LV2_TIME__speed, 1.0f }, { LV2_TIME__bar, int64_t { 0 } }, { LV2_TIME__barBeat, 0.0f }, { LV2_TIME__beatsPerBar, 4.0f }, { LV2_TIME__beatUnit, int32_t { 4 } }, { LV2_TIME__beatsPerMinute, 120.0f } });

    const uint32_t blockSizes[] = { maxBlockSize, 37, 0, 1, 255, maxBlockSize };

    for (int block = 0; block < (int) std::size (blockSizes); ++block)
    {
        const auto numFrames = blockSizes[block];
        CAPTURE (block, numFrames);

        for (size_t channel = 0; channel < 2; ++channel)
        {
            output[channel].fill (untouched);

            for (size_t sample = 0; sample < maxBlockSize; ++sample)
                input[channel][sample] = testSample (block, (int) channel, (int) sample);
        }

        // The input over the processed frames, and what the buffer held beyond them.
        std::array<std::vector<float>, 2> expected;

        for (size_t channel = 0; channel < 2; ++channel)
        {
            expected[channel].assign (outputs[channel], outputs[channel] + maxBlockSize);
            std::copy_n (inputs[channel], numFrames, expected[channel].begin());
        }

        hosted.run (numFrames);

        for (size_t channel = 0; channel < 2; ++channel)
        {
            CAPTURE (channel);
            CHECK (firstDifference (outputs[channel], expected[channel]) == -1);
        }
    }
}
