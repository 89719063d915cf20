#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A play head whose position the test sets; getPosition allocates nothing. */
class FakePlayHead final : public juce::AudioPlayHead
{
public:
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
