/*
 * Turns the factory metadata of a VST3 module into readable text on standard output.
 * printFactoryClasses holds the module for the length of the call and hands its factory and class
 * records to the helpers in the unnamed namespace, which only format them. The listing starts
 * after the load has succeeded, so a failed load leaves nothing but the error text for the caller
 * to report.
 */
#include "FactoryListing.h"

// The SDK's headers are not clean under the warnings this project builds with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <public.sdk/source/vst/hosting/module.h>
#pragma GCC diagnostic pop

#include <cstdio>
#include <iostream>

namespace
{
std::string quoted (const std::string& text)
{
    return "\"" + text + "\"";
}

/** The SDK's four-word notation, which reads the same on every platform. */
std::string classIdWords (const VST3::UID& id)
{
    auto uid = Steinberg::FUID::fromTUID (id.data());
    // Four groups of eight hex digits, three spaces and the terminating zero need 36 characters,
    // so 40 leave some room.
    char words[40] {};
    std::snprintf (words,
                   sizeof (words),
                   "%08X %08X %08X %08X",
                   (unsigned) uid.getLong1(),
                   (unsigned) uid.getLong2(),
                   (unsigned) uid.getLong3(),
                   (unsigned) uid.getLong4());
    return words;
}

std::string cardinalityName (int32_t cardinality)
{
    // The one value with a name of its own is spelled out; any other cardinality shows as its
    // plain number.
    if (cardinality == Steinberg::PClassInfo::kManyInstances)
        return "kManyInstances";

    return std::to_string (cardinality);
}

void printFactoryInfo (const VST3::Hosting::FactoryInfo& info)
{
    std::cout << "Factory: vendor " << quoted (info.vendor())
              << ", url " << quoted (info.url())
              << ", e-mail " << quoted (info.email())
              << ", flags " << info.flags() << "\n";
}

void printClassInfo (size_t index, const VST3::Hosting::ClassInfo& info)
{
    std::cout << "Class " << index << ": " << quoted (info.category()) << "\n"
              << "    name " << quoted (info.name())
              << ", vendor " << quoted (info.vendor())
              << ", version " << quoted (info.version())
              << ", SDK " << quoted (info.sdkVersion()) << "\n"
              << "    sub-categories " << quoted (info.subCategoriesString())
              << ", class flags " << info.classFlags()
              << ", cardinality " << cardinalityName (info.cardinality()) << "\n"
              << "    class ID " << classIdWords (info.ID()) << "\n";
}
} // namespace

bool printFactoryClasses (const std::string& bundlePath, std::string& error)
{
    auto module = VST3::Hosting::Module::create (bundlePath, error);

    if (module == nullptr)
        return false;

    // The factory is held by reference, so the module has to stay alive until the last class is
    // printed.
    const auto& factory = module->getFactory();
    auto classes = factory.classInfos();

    std::cout << "Module " << quoted (module->getName()) << " at " << module->getPath() << "\n";
    printFactoryInfo (factory.info());

    for (size_t index = 0; index < classes.size(); ++index)
        printClassInfo (index, classes[index]);

    // The lines above end in a plain newline, so flush here to keep the listing ahead of whatever
    // the caller writes next, including to the unbuffered error stream.
    std::cout << std::flush;
    return true;
}
