#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host play head that reports whatever position the test gives it,
    or no position at all. */
struct FakePlayHead final : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    juce::Optional<PositionInfo> position;
};
