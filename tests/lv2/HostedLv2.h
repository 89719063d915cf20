#pragma once

#include "lv2/AtomSequence.h"

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The built Cuetrail.lv2 as an LV2 host runs it: the library that the
// bundle's manifest names, opened once for the whole run, and instances made
// from its descriptors with the features that a host provides. Nothing of the
// plug-in's code is linked in.

struct Lv2Bundle
{
    std::string folder;
    std::string pluginUri;
    const LV2_Descriptor* plugin = nullptr;
    const LV2UI_Descriptor* ui = nullptr;
};

/** The built bundle; throws when its library cannot be loaded. */
const Lv2Bundle& cuetrailLv2();

/** One instance of the plug-in, activated, with its event ports connected
    to the host's sequences and its control ports to the host's values. */
class HostedLv2
{
public:
    static constexpr uint32_t maxBlockSize = 512;
    static constexpr double sampleRate = 48000.0;

    HostedLv2();
    ~HostedLv2();

    /** Connects the audio ports; the same buffers for both sides process in place. */
    void connectAudio (const std::array<float*, 2>& inputs, const std::array<float*, 2>& outputs);

    /** The events for the next block. */
    AtomSequence& nextEvents() { return input; }

    /** Runs one block with the events queued for it, then empties the queue.
        Returns the types of the objects that the plug-in wrote to its output. */
    std::vector<std::string> run (uint32_t numFrames);

    struct StateProperty
    {
        std::string key;
        std::string type;
        uint32_t flags = 0;
        std::string value;
    };

    /** What the plug-in's state interface stores, in order. */
    std::vector<StateProperty> saveState();

    /** Hands the properties to the plug-in's state interface. */
    LV2_State_Status restoreState (const std::vector<StateProperty>&);

    /** The plug-in's blob inside the saved state: the base64 text of the
        string property that the framework stores it under, decoded. */
    std::string savedBlob();

    /** Restores a blob the way a saved state carries it. */
    LV2_State_Status restoreBlob (const std::string& blob);

    LV2_Handle handle() const { return instance; }
    UridMap& urids() { return uridMap; }

private:
    UridMap uridMap;
    AtomSequence input { uridMap };
    alignas (8) std::array<uint8_t, 65536> output {};
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;

    int32_t maxBlockLength = (int32_t) maxBlockSize;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature, unmapFeature, optionsFeature, boundedBlockLengthFeature;
    std::vector<const LV2_Feature*> features;

    LV2_Handle instance = nullptr;
};

/** The base64 text of the framework's own encoding, which its LV2 wrapper
    stores the plug-in's blob in; and back. */
std::string toBase64 (const std::string& bytes);
std::string fromBase64 (const std::string& text);

/** The key under which the framework's wrapper stores the blob. */
std::string stateStringKey();
