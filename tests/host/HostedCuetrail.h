#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>
#include <public.sdk/source/vst/hosting/module.h>

#include <string>

// The built Cuetrail.vst3 bundle, loaded once for the whole run as a host loads
// it. Throws when the bundle cannot be loaded.
const VST3::Hosting::Module& cuetrailModule();

std::string toUtf8 (const Steinberg::Vst::TChar* text);

// One instance of the plug-in's audio component, created from the factory and
// initialised with a host context; terminated again when it goes away.
class HostedComponent
{
public:
    HostedComponent();
    ~HostedComponent();

    Steinberg::Vst::IComponent& component() const { return *componentPtr; }
    Steinberg::Vst::IAudioProcessor& processor() const { return *processorPtr; }

private:
    // The SDK's host context counts no references; it must outlive the component.
    Steinberg::Vst::HostApplication host;
    Steinberg::IPtr<Steinberg::Vst::IComponent> componentPtr;
    Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> processorPtr;
};
