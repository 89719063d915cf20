/*
 * Loads the plug-in module once and creates the audio component from its factory. Each instance
 * moves from created to initialised in the constructor and is terminated in the destructor, before
 * the smart pointers let go of it.
 */
#include "HostedCuetrail.h"

#include <public.sdk/source/vst/utility/stringconvert.h>

#include <stdexcept>

using namespace Steinberg;

const VST3::Hosting::Module& cuetrailModule()
{
    // Unloading and reloading JUCE's module would restart its message thread
    // for every test; a host keeps a module loaded too.
    static const auto module = []
    {
        std::string error;
        auto loaded = VST3::Hosting::Module::create (CUETRAIL_VST3_BUNDLE, error);

        // A throw leaves the static uninitialised, so the next call tries to load again.
        if (loaded == nullptr)
            throw std::runtime_error ("cannot load " CUETRAIL_VST3_BUNDLE ": " + error);

        return loaded;
    }();

    return *module;
}

std::string toUtf8 (const Vst::TChar* text)
{
    return Vst::StringConvert::convert (text);
}

namespace
{
VST3::UID componentClassId()
{
    for (const auto& info : cuetrailModule().getFactory().classInfos())
        if (info.category() == kVstAudioEffectClass)
            return info.ID();

    throw std::runtime_error ("the factory lists no audio module class");
}
} // namespace

HostedComponent::HostedComponent()
    : componentPtr (cuetrailModule().getFactory().createInstance<Vst::IComponent> (componentClassId()))
    , processorPtr (componentPtr)
{
    // The second pointer is the same object queried for its processor interface, so null also
    // means a component that cannot process audio.
    if (componentPtr == nullptr || processorPtr == nullptr)
        throw std::runtime_error ("the factory creates no audio processor component");

    if (componentPtr->initialize (&host) != kResultOk)
        throw std::runtime_error ("the component does not initialise");
}

HostedComponent::~HostedComponent()
{
    // Runs while the host context, a member declared earlier, is still alive.
    componentPtr->terminate();
}
