#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Replaces a file as a whole or not at all: the writer's bytes go to a
    hidden file beside the target first, which replaces the target only once
    it is complete. A target that cannot be written, or a writer that fails,
    leaves the target as it was, and a crash midway leaves no visible file
    behind.

    The writer's stream has no buffer of its own, so the result of each of
    its writes says whether all of its bytes reached the file: the flush to
    disk that would tell it otherwise costs as much as all the rest, and the
    framework's own replace goes without. A writer that writes many small
    pieces should gather them first. */
void replaceFileWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);
