#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Listens to a processor as the framework's plug-in wrappers do and counts
    what it tells the host: the state changes that a host saves for, and
    any other kind of change, which the markers never cause. */
struct StateChangeCounter final : private juce::AudioProcessorListener
{
    explicit StateChangeCounter (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }

    ~StateChangeCounter() override { processor.removeListener (this); }

    int stateChanges = 0;
    int otherChanges = 0;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++otherChanges; }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        const auto onlyState = details.nonParameterStateChanged && ! details.latencyChanged
                               && ! details.parameterInfoChanged && ! details.programChanged;
        ++(onlyState ? stateChanges : otherChanges);
    }

    juce::AudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (StateChangeCounter)
};
