/*
 * Sends random audio and a few MIDI events through the processor and requires both to come out
 * identical, for several channel layouts and block sizes. Each block is copied before processBlock
 * and compared after it, while a fake play head reports a running song. The other tests check what
 * the processor tells a host about itself, and that program calls leave its markers alone.
 */
#include "core/CuetrailProcessor.h"
#include "support/FakePlayHead.h"

#include <catch2/catch.hpp>

namespace
{
// The same channels go in and out, so that every output channel has an input to be compared with.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& channels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    return layout;
}

juce::AudioBuffer<float> randomAudio (int channels, int samples, juce::Random& random)
{
    juce::AudioBuffer<float> audio (channels, samples);

    // nextFloat gives values from 0 up to but not including 1, which are stretched to the range
    // from -1 to 1: 0.25 becomes -0.5.
    for (int channel = 0; channel < channels; ++channel)
        for (int sample = 0; sample < samples; ++sample)
            audio.setSample (channel, sample, random.nextFloat() * 2.0f - 1.0f);

    return audio;
}

bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The sizes come first, because the loops read both buffers by the counts of the first one.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int sample = 0; sample < a.getNumSamples(); ++sample)
            if (a.getSample (channel, sample) != b.getSample (channel, sample))
                return false;

    return true;
}

// The last event is at sample 6. It just fits a block of 7, but blocks of 0 and 1 samples get
// events beyond their end, and those must be kept as well.
juce::MidiBuffer someMidi()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 64), 3);
    // Only the content of the message: createSysExMessage adds the start and end bytes itself.
    const juce::uint8 sysex[] = { 0x7e, 0x01, 0x02 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 5);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 6);
    return midi;
}

juce::AudioPlayHead::PositionInfo playingPosition()
{
    juce::AudioPlayHead::PositionInfo info;
    info.setPpqPosition (3.5);
    info.setBpm (128.0);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 6, 8 });
    info.setIsPlaying (true);
    return info;
}
} // namespace

TEST_CASE ("Audio and MIDI leave a block as they came in, for every layout and block size", "[processor][audio]")
{
    struct LayoutCase
    {
        const char* name;
        juce::AudioChannelSet channels;
    };

    const LayoutCase layouts[] = {
        { "mono", juce::AudioChannelSet::mono() },
        { "stereo", juce::AudioChannelSet::stereo() },
        { "three discrete", juce::AudioChannelSet::discreteChannels (3) },
        { "5.1", juce::AudioChannelSet::create5point1() },
        { "7.1", juce::AudioChannelSet::create7point1() },
    };
    // Covers the empty block, a single sample and odd lengths, the longest of them one more than
    // 1024.
    const int blockSizes[] = { 0, 1, 7, 333, 1025 };

    juce::Random random (20240611);
    // Declared outside the loop because each processor keeps a plain pointer to it and must not
    // outlive it.
    FakePlayHead playHead;
    playHead.position = playingPosition();

    for (const auto& layoutCase : layouts)
    {
        INFO (layoutCase.name);
        CuetrailProcessor processor;
        processor.setPlayHead (&playHead);

        // The processor has no layout test of its own: the framework's default accepts all.
        REQUIRE (processor.setBusesLayout (layoutOf (layoutCase.channels)));
        const auto channelCount = layoutCase.channels.size();
        // The audio below is made with this many channels, so a layout that was not taken on must
        // stop the test here.
        REQUIRE (processor.getTotalNumInputChannels() == channelCount);
        REQUIRE (processor.getTotalNumOutputChannels() == channelCount);

        for (const auto blockSize : blockSizes)
        {
            INFO ("block of " << blockSize);
            // Prepared and released for every size, as a host does when its block size changes.
            processor.prepareToPlay (44100.0, blockSize);

            auto audio = randomAudio (channelCount, blockSize, random);
            // A copy with samples of its own, taken before the processor works on the original in
            // place.
            const auto audioIn = audio;
            auto midi = someMidi();
            const auto midiIn = midi;

            processor.processBlock (audio, midi);

            CHECK (sameSamples (audio, audioIn));
            // The raw bytes hold each event's sample position as well as its message, so an event
            // moved in time would also fail.
            CHECK (midi.data == midiIn.data);
            processor.releaseResources();
        }
    }
}

TEST_CASE ("The processor is a stereo audio effect with one empty program and no parameters", "[processor]")
{
    CuetrailProcessor processor;

    CHECK (processor.getName() == "Cuetrail");
    CHECK (processor.getTailLengthSeconds() == 0.0);
    CHECK_FALSE (processor.acceptsMidi());
    CHECK_FALSE (processor.producesMidi());
    CHECK_FALSE (processor.isMidiEffect());
    CHECK (processor.hasEditor());
    CHECK_FALSE (processor.supportsDoublePrecisionProcessing());
    CHECK (processor.getLatencySamples() == 0);
    CHECK (processor.getParameters().isEmpty());

    CHECK (processor.getNumPrograms() == 1);
    CHECK (processor.getCurrentProgram() == 0);
    CHECK (processor.getProgramName (0).isEmpty());
    // Index 1 is past the only program and must give an empty name as well.
    CHECK (processor.getProgramName (1).isEmpty());

    struct BusCase
    {
        bool isInput;
        const char* name;
    };

    for (const auto bus : { BusCase { true, "Input" }, BusCase { false, "Output" } })
    {
        INFO (bus.name);
        // Makes sure that bus 0 exists before its pointer is used below.
        REQUIRE (processor.getBusCount (bus.isInput) == 1);
        const auto* onlyBus = processor.getBus (bus.isInput, 0);
        CHECK (onlyBus->getName() == bus.name);
        CHECK (onlyBus->getCurrentLayout() == juce::AudioChannelSet::stereo());
        CHECK (onlyBus->getDefaultLayout() == juce::AudioChannelSet::stereo());
        CHECK (onlyBus->isEnabled());
        CHECK (onlyBus->isEnabledByDefault());
    }
}

TEST_CASE ("Selecting or renaming a program changes nothing", "[processor]")
{
    CuetrailProcessor processor;
    processor.addNote (2.0, "Verse", false);

    // 0 is the only program there is; 1 and -1 lie just outside on either side.
    for (const auto index : { 0, 1, -1 })
    {
        processor.setCurrentProgram (index);
        processor.changeProgramName (index, "Renamed");
    }

    CHECK (processor.getNumPrograms() == 1);
    CHECK (processor.getCurrentProgram() == 0);
    CHECK (processor.getProgramName (0).isEmpty());

    // The marker was added before the program calls, so finding it here shows that switching
    // programs does not reset the state.
    const auto notes = processor.copyNotes();
    REQUIRE (notes.size() == 1);
    CHECK (notes[0].text == "Verse");
}
