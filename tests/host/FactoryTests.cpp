/*
 * Checks the plug-in's factory through the module that cuetrailModule() supplies: first its vendor
 * record, then its class list, then one class put to use. The class list is compared by position,
 * so the order of registration is part of what is tested. The last case follows the host's path:
 * ask a component for its controller's ID, create that class, then initialize and terminate it.
 */
#include "HostedCuetrail.h"

#include <catch2/catch.hpp>
#include <pluginterfaces/vst/ivsteditcontroller.h>

using namespace Steinberg;

namespace
{
// Words 3 and 4 of every class ID are the codes "Bwkf" and "CuLx", read big-endian.
VST3::UID cuetrailClassId (uint32 word1, uint32 word2)
{
    return VST3::UID (word1, word2, 0x42776B66, 0x43754C78);
}

struct ExpectedClass
{
    const char* category;
    const char* subCategories;
    VST3::UID id;
};
} // namespace

TEST_CASE ("The factory names the vendor and declares Unicode strings", "[host][factory]")
{
    auto info = cuetrailModule().getFactory().info();

    CHECK (info.vendor() == "Brindlecraft");
    CHECK (info.url().empty());
    CHECK (info.email().empty());
    CHECK (info.flags() == Vst::kDefaultFactoryFlags);
    // Pins the number itself, so a change of the SDK constant compared above would show here.
    CHECK (info.flags() == 16);
}

TEST_CASE ("The factory lists the component, the controller and the compatibility class", "[host][factory]")
{
    const ExpectedClass expected[] = {
        { "Audio Module Class", "Fx", cuetrailClassId (0xABCDEF01, 0x9182FAEB) },
        { "Component Controller Class", "Fx", cuetrailClassId (0xABCDEF01, 0x1234ABCD) },
        { "Plugin Compatibility Class", "", cuetrailClassId (0xABCDEF01, 0xC0DEF00D) },
    };

    const auto classes = cuetrailModule().getFactory().classInfos();
    // Stops the case on a count mismatch, since the loop indexes both lists by the same number.
    REQUIRE (classes.size() == std::size (expected));

    for (size_t index = 0; index < classes.size(); ++index)
    {
        // All the classes share one name, so the index tells which entry failed.
        CAPTURE (index);
        const auto& actual = classes[index];

        CHECK (actual.category() == expected[index].category);
        CHECK (actual.name() == "Cuetrail");
        CHECK (actual.classFlags() == 0);
        CHECK (actual.subCategoriesString() == expected[index].subCategories);
        CHECK (actual.vendor() == "Brindlecraft");
        CHECK (actual.version() == "1.0.3");
        CHECK (actual.sdkVersion() == "VST 3.7.12");
        CHECK (actual.cardinality() == PClassInfo::kManyInstances);
        CHECK (actual.ID().toString() == expected[index].id.toString());
    }
}

TEST_CASE ("The component names the controller class, which the factory creates", "[host][factory]")
{
    HostedComponent hosted;

    TUID controllerId {};
    // The ID feeds the creation below, so a failure ends the case here.
    REQUIRE (hosted.component().getControllerClassId (controllerId) == kResultOk);
    CHECK (VST3::UID::fromTUID (controllerId).toString() == cuetrailClassId (0xABCDEF01, 0x1234ABCD).toString());

    // The SDK's host context counts no references; it must outlive the controller.
    Vst::HostApplication host;
    // Locals are destroyed in reverse order: declared after the host, the controller is released
    // first.
    auto controller = cuetrailModule().getFactory().createInstance<Vst::IEditController> (VST3::UID::fromTUID (controllerId));
    REQUIRE (controller != nullptr);

    CHECK (controller->initialize (&host) == kResultOk);
    CHECK (controller->terminate() == kResultOk);
}
