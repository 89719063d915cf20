#pragma once

#include <string>

/** Loads the bundle with the VST3 SDK's own module loader, the way a
    third-party host sees it, and prints the factory and every class it offers.
    The module is unloaded again before returning. Returns false, with the
    reason in error, when the bundle cannot be loaded. */
bool printFactoryClasses (const std::string& bundlePath, std::string& error);
