#pragma once

#include "PreviewOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** A transport that runs in samples: it stands still or moves on by each
    block that the player has processed, at a fixed tempo and metre. */
class SimulatedPlayHead final : public juce::AudioPlayHead
{
public:
    explicit SimulatedPlayHead (const PreviewOptions& options);

    juce::Optional<PositionInfo> getPosition() const override;

    /** Called by the player after each block, on its thread. */
    void advance (int numSamples);

    double currentBeat() const;

private:
    double beatsPerSample() const;
    double quarterNotesPerBar() const;

    const double bpm;
    const int numerator;
    const int denominator;
    const double startBeat;
    const bool playing;
    const double sampleRate;
    std::atomic<juce::int64> elapsedSamples { 0 };
};

/** Calls the plug-in's processing block by block at real-time pace on its own
    thread, the way an audio device would, with a test tone as input, and
    counts the blocks whose output differs from what went in. */
class TransportPlayer final : private juce::Thread
{
public:
    TransportPlayer (juce::AudioPluginInstance& plugin, const PreviewOptions& options);
    ~TransportPlayer() override;

    void start();
    void stop();

    juce::int64 blocksProcessed() const { return processed.load(); }
    juce::int64 blocksAltered() const { return altered.load(); }
    double currentBeat() const { return playHead.currentBeat(); }

private:
    void run() override;
    void fillTestTone();
    void processOneBlock();
    bool outputMatchesInput() const;
    void waitForNextBlock (double& nextBlockMs);

    juce::AudioPluginInstance& plugin;
    SimulatedPlayHead playHead;
    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::AudioBuffer<float> input;
    juce::MidiBuffer midi;
    juce::int64 toneSample = 0;
    std::atomic<juce::int64> processed { 0 };
    std::atomic<juce::int64> altered { 0 };
};
