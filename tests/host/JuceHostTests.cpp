/*
 * Runs the built bundle through JUCE's own plug-in hosting and checks its identity, audio, state
 * and editor. Each test starts from a scan of the bundle, whose description is then used to create
 * an instance. For the state tests, helpers wrap raw component bytes in the host's XML format and
 * unwrap them again, so that the plug-in's own bytes can be compared directly. The hosting needs
 * JUCE's message thread, so a JUCE initialiser must be alive while these tests run.
 */
#include "support/FakePlayHead.h"
#include "support/ScopedXErrorsIgnored.h"

#include <catch2/catch.hpp>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

using namespace std::string_literals;

// The built bundle through the framework's own VST3 hosting, the way hosts
// built on JUCE load it: the plug-in's code is not linked in.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::String bundlePath()
{
    return CUETRAIL_VST3_BUNDLE;
}

std::unique_ptr<juce::PluginDescription> describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath());

    REQUIRE (types.size() == 1);
    // Takes the description out of the owning array, which would otherwise delete it on return.
    return std::unique_ptr<juce::PluginDescription> (types.removeAndReturn (0));
}

std::unique_ptr<juce::AudioPluginInstance> loadCuetrail()
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*describeBundle(), sampleRate, blockSize, error);

    // Catch prints this message only when an assertion in the same scope fails, so the loader's
    // reason shows up beside the null instance.
    INFO (error);
    REQUIRE (instance != nullptr);
    return instance;
}

/** What the framework's host saves: the component's and the controller's
    states, each in base64 inside its XML. */
std::unique_ptr<juce::XmlElement> hostStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);

    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    REQUIRE (xml != nullptr);
    return xml;
}

std::string componentStateIn (const juce::XmlElement& hostState)
{
    auto* component = hostState.getChildByName ("IComponent");
    REQUIRE (component != nullptr);

    juce::MemoryBlock bytes;
    // MemoryBlock uses a base64 form of its own with the byte count in front, so both directions
    // must go through this class and not a standard decoder.
    REQUIRE (bytes.fromBase64Encoding (component->getAllSubText()));
    // Built with an explicit size because the state holds zero bytes, at which a plain C string
    // would end.
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
}

/** A saved host state whose component part is exactly these bytes. */
juce::MemoryBlock hostStateWithComponent (const std::string& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    // No controller element is added, so a restore from this state carries component data alone.
    state.createNewChildElement ("IComponent")
        ->addTextElement (juce::MemoryBlock (componentState.data(), componentState.size()).toBase64Encoding());

    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    return blob;
}

// The suffix on the last piece applies to the whole joined literal and keeps its zero bytes;
// without it the string would end after five bytes. The length field 0x94 is 148, the size of the
// XML without the closing zero, which makes 157 bytes in all. Any change to the XML must change
// that field too.
const std::string markersBlob = "VC2!"
                                "\x94\0\0\0"
                                R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState>)"
                                R"(<Note ppq="4.0" text="Intro" chord="0"/><Note ppq="8.5" text="Dm7" chord="1"/>)"
                                R"(</CuetrailState>)"
                                "\0"s;
} // namespace

TEST_CASE ("The framework's host finds one stereo effect with Cuetrail's identity", "[juce-host]")
{
    const auto description = describeBundle();

    CHECK (description->pluginFormatName == "VST3");
    CHECK (description->name == "Cuetrail");
    CHECK (description->manufacturerName == "Brindlecraft");
    CHECK (description->version == "1.0.3");
    CHECK (description->category == "Fx");
    CHECK_FALSE (description->isInstrument);

    // The scan reads the bundle's module info, which holds no buses; a loaded
    // instance reports them.
    const auto loaded = loadCuetrail()->getPluginDescription();
    CHECK (loaded.name == "Cuetrail");
    CHECK (loaded.numInputChannels == 2);
    CHECK (loaded.numOutputChannels == 2);
}

TEST_CASE ("Audio comes back unchanged from the framework's host while its transport plays", "[juce-host]")
{
    auto instance = loadCuetrail();
    FakePlayHead playHead;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> input (2, blockSize), audio (2, blockSize);
    juce::MidiBuffer midi;
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    juce::Random random (7);

    for (auto block = 0; block < 50; ++block)
    {
        // A host's play head always gives the time in samples.
        playHead.moveTo (block * 0.5, 96.0, 3, 4, true);
        // Widened before multiplying; the last block, 49, starts at sample 25088.
        playHead.position->setTimeInSamples ((juce::int64) block * blockSize);

        for (auto channel = 0; channel < 2; ++channel)
            for (auto i = 0; i < blockSize; ++i)
                input.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        // processBlock works in place, so the input is kept in a buffer of its own for the
        // comparison.
        audio.makeCopyOf (input);
        instance->processBlock (audio, midi);

        for (auto channel = 0; channel < 2; ++channel)
        {
            INFO ("block " << block << ", channel " << channel);
            // Exact equality on purpose: even a gain of almost one or a rounding step would fail.
            CHECK (std::equal (input.getReadPointer (channel), input.getReadPointer (channel) + blockSize, audio.getReadPointer (channel)));
        }
    }

    instance->releaseResources();
}

TEST_CASE ("Markers restored through the framework's host save again byte for byte", "[juce-host]")
{
    auto first = loadCuetrail();
    const auto restored = hostStateWithComponent (markersBlob);
    first->setStateInformation (restored.getData(), (int) restored.getSize());

    // The plug-in's own blob comes first; the framework's wrapper adds its
    // private record after it.
    const auto saved = hostStateOf (*first);
    const auto component = componentStateIn (*saved);
    // Strictly larger, because the wrapper's record must follow the 157 bytes of the blob; it also
    // shows that the prefix taken next is complete.
    REQUIRE (component.size() > markersBlob.size());
    CHECK (component.substr (0, markersBlob.size()) == markersBlob);

    auto second = loadCuetrail();
    juce::MemoryBlock savedBlob;
    first->getStateInformation (savedBlob);
    // The second instance gets the first one's full saved state, record included, unlike the bare
    // blob that the first was given.
    second->setStateInformation (savedBlob.getData(), (int) savedBlob.getSize());

    CHECK (componentStateIn (*hostStateOf (*second)) == component);
}

TEST_CASE ("The editor opens at 900 by 140 in the framework's host and closes again", "[juce-host]")
{
    // Declared first and so destroyed last, after the editor and the instance have gone.
    const ScopedXErrorsIgnored xErrors;
    auto instance = loadCuetrail();
    REQUIRE (instance->hasEditor());

    // One instance is used for all three rounds, so an editor that does not close properly can
    // show up at the next opening.
    for (auto opening = 0; opening < 3; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        REQUIRE (editor != nullptr);

        editor->addToDesktop (0);
        editor->setVisible (true);
        CHECK (editor->getWidth() == 900);
        CHECK (editor->getHeight() == 140);

        // The processor must forget its active editor before the pointer deletes it at the end of
        // the round; otherwise createEditorIfNeeded could hand back the deleted one.
        instance->editorBeingDeleted (editor.get());
    }
}
