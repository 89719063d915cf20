#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host play head that reports whatever position the test gives it, or no
    position at all. getPosition allocates nothing. */
struct FakePlayHead final : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void moveTo (double ppq, double bpm, int numerator, int denominator, bool playing)
    {
        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setIsPlaying (playing);
        position = info;
    }

    juce::Optional<PositionInfo> position;
};
