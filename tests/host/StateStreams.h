#pragma once

#include <catch2/catch.hpp>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <string>

// The component's state as a host saves and restores it, for the tests that
// look at what the plug-in's window changed.

/** The plug-in's blob for these markers: magic, 32-bit little-endian length
    of the XML, the XML, a zero byte. No markers make an empty root element. */
inline std::string blobOf (const std::string& notesXml)
{
    const auto root = notesXml.empty() ? std::string ("<CuetrailState/>") : "<CuetrailState>" + notesXml + "</CuetrailState>";
    const auto xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + root;
    const auto length = (Steinberg::uint32) xml.size();
    std::string blob = "VC2!";

    for (auto shift = 0; shift < 32; shift += 8)
        blob += (char) ((length >> shift) & 0xff);

    return blob + xml + '\0';
}

inline std::string saveState (Steinberg::Vst::IComponent& component)
{
    auto stream = Steinberg::owned (new Steinberg::MemoryStream());
    REQUIRE (component.getState (stream) == Steinberg::kResultOk);
    return { stream->getData(), (size_t) stream->getSize() };
}

inline void restoreState (Steinberg::Vst::IComponent& component, std::string bytes)
{
    auto stream = Steinberg::owned (new Steinberg::MemoryStream (bytes.data(), (Steinberg::TSize) bytes.size()));
    REQUIRE (component.setState (stream) == Steinberg::kResultOk);
}

/** Whether the saved state begins with the plug-in's blob for these markers
    (the wrapper's own record follows it). */
inline bool savedStateHolds (Steinberg::Vst::IComponent& component, const std::string& notesXml)
{
    return saveState (component).rfind (blobOf (notesXml), 0) == 0;
}
