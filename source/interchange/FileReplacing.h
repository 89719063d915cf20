#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Replaces a file as a whole or not at all: the writer's bytes go to a file
    beside the target first, which replaces the target only once it is
    complete and flushed. A target that cannot be written, or a writer that
    fails, leaves the target as it was. */
void replaceFileWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);
