/*
 * Drives a plug-in in real time from a thread of its own and tells it where the simulated
 * transport stands. For each block the player writes a test tone, has the plug-in process a copy
 * in place, compares the result with the original and moves the play head on. The elapsed sample
 * count and the block counters are atomic, because other threads may read them while the player
 * runs.
 */
#include "SimulatedTransport.h"

#include <cstring>

SimulatedPlayHead::SimulatedPlayHead (const PreviewOptions& options)
    : bpm (options.bpm)
    , numerator (options.numerator)
    , denominator (options.denominator)
    , startBeat (options.startBeat)
    , playing (options.playing)
    , sampleRate (options.sampleRate)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> SimulatedPlayHead::getPosition() const
{
    // Read once, so that the beat and the sample time in one answer belong to the same moment.
    auto samples = elapsedSamples.load();
    auto beat = startBeat + (double) samples * beatsPerSample();
    // Time counts from beat 0, not from the start of the run: at 120 BPM and 48000 Hz, a start at
    // beat 4 is sample 96000.
    auto startSample = (juce::int64) std::llround (startBeat * 60.0 / bpm * sampleRate);
    // floor puts beats before zero in the bar they belong to: in 4/4, beat -1 lies in bar -1,
    // which starts at beat -4.
    auto bar = std::floor (beat / quarterNotesPerBar());

    PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { numerator, denominator });
    info.setPpqPosition (beat);
    info.setPpqPositionOfLastBarStart (bar * quarterNotesPerBar());
    info.setBarCount ((juce::int64) bar);
    info.setTimeInSamples (startSample + samples);
    info.setTimeInSeconds ((double) (startSample + samples) / sampleRate);
    info.setIsPlaying (playing);
    info.setIsRecording (false);
    info.setIsLooping (false);
    return info;
}

void SimulatedPlayHead::advance (int numSamples)
{
    if (playing)
        elapsedSamples.fetch_add (numSamples);
}

double SimulatedPlayHead::currentBeat() const
{
    return startBeat + (double) elapsedSamples.load() * beatsPerSample();
}

double SimulatedPlayHead::beatsPerSample() const
{
    return bpm / 60.0 / sampleRate;
}

double SimulatedPlayHead::quarterNotesPerBar() const
{
    // The position is in quarter notes whatever the denominator: a 6/8 bar has 6 * 4 / 8 = 3 of
    // them.
    return numerator * 4.0 / denominator;
}

//==============================================================================
TransportPlayer::TransportPlayer (juce::AudioPluginInstance& pluginToDrive, const PreviewOptions& options)
    : juce::Thread ("Preview transport")
    , plugin (pluginToDrive)
    , playHead (options)
    , sampleRate (options.sampleRate)
    , blockSize (options.blockSize)
{
    // Processing happens in place, so the buffer needs room for the larger of the two channel
    // counts.
    auto channels = juce::jmax (1, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    buffer.setSize (channels, blockSize);
    input.setSize (channels, blockSize);
    plugin.setPlayHead (&playHead);
}

TransportPlayer::~TransportPlayer()
{
    // The thread has to end before the play head is detached and the buffers it uses are
    // destroyed. Calling stop again after an earlier stop does no harm.
    stop();
    plugin.setPlayHead (nullptr);
}

void TransportPlayer::start()
{
    startThread (juce::Thread::Priority::highest);
}

void TransportPlayer::stop()
{
    stopThread (2000);
}

void TransportPlayer::run()
{
    auto nextBlockMs = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        processOneBlock();
        waitForNextBlock (nextBlockMs);
    }
}

void TransportPlayer::processOneBlock()
{
    fillTestTone();

    {
        const juce::ScopedLock lock (plugin.getCallbackLock());
        plugin.processBlock (buffer, midi);
    }

    if (! outputMatchesInput())
        ++altered;

    ++processed;
    // Advanced last, so during processBlock the position is that of the block's first sample.
    playHead.advance (blockSize);
}

void TransportPlayer::fillTestTone()
{
    constexpr double frequency = 440.0;
    constexpr float level = 0.25f;

    for (int sample = 0; sample < blockSize; ++sample)
    {
        // The phase comes from a running sample count, so the tone carries on across block borders
        // without a jump.
        auto phase = juce::MathConstants<double>::twoPi * frequency * (double) (toneSample + sample) / sampleRate;
        auto value = level * (float) std::sin (phase);

        // Odd channels carry the inverted tone, so a plug-in that swaps left and right is noticed.
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            input.setSample (channel, sample, channel % 2 == 0 ? value : -value);
    }

    toneSample += blockSize;

    // The plug-in overwrites buffer, while input stays untouched as the reference for the
    // comparison.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, 0, input, channel, 0, blockSize);

    midi.clear();
}

// Even a change from -0.0 to 0.0 counts as altered. With no output channels there is nothing to
// compare, and the result is true.
bool TransportPlayer::outputMatchesInput() const
{
    // Passing through means bit for bit, so the samples are compared as bytes.
    for (int channel = 0; channel < plugin.getTotalNumOutputChannels(); ++channel)
        if (std::memcmp (buffer.getReadPointer (channel), input.getReadPointer (channel), sizeof (float) * (size_t) blockSize) != 0)
            return false;

    return true;
}

void TransportPlayer::waitForNextBlock (double& nextBlockMs)
{
    // The deadline moves on by the exact block length, 10.67 ms for 512 samples at 48000 Hz, so
    // the rounding of single waits does not add up.
    nextBlockMs += 1000.0 * blockSize / sampleRate;
    auto now = juce::Time::getMillisecondCounterHiRes();

    // A host that fell behind starts afresh instead of racing to catch up.
    if (nextBlockMs < now - 100.0)
        nextBlockMs = now;

    // Wait only for a time still ahead: a negative timeout would make wait block until it is
    // notified.
    if (nextBlockMs > now)
        wait ((int) std::ceil (nextBlockMs - now));
}
