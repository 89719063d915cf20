#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host play head that reports whatever position the test gives it, or no
    position at all. getPosition allocates nothing. */
struct FakePlayHead final : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    /** A position that reports every field the processor reads. */
    static PositionInfo fullPosition (double ppq, double bpm, int numerator, int denominator, bool playing)
    {
        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setIsPlaying (playing);
        return info;
    }

    void moveTo (double ppq, double bpm, int numerator, int denominator, bool playing)
    {
        position = fullPosition (ppq, bpm, numerator, denominator, playing);
    }

    juce::Optional<PositionInfo> position;
};
