#include "core/CuetrailProcessor.h"

#include <cstdlib>

// Any bytes a host hands back as state: restoring them must never crash, and
// whatever was accepted must save and restore to the very same bytes again.

namespace
{
juce::MemoryBlock saveState (CuetrailProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    CuetrailProcessor processor;
    processor.addNote (1.0, "kept unless replaced", false);
    processor.setStateInformation (data, (int) size);

    const auto first = saveState (processor);

    CuetrailProcessor reopened;
    reopened.setStateInformation (first.getData(), (int) first.getSize());
    const auto second = saveState (reopened);

    CuetrailProcessor reopenedAgain;
    reopenedAgain.setStateInformation (second.getData(), (int) second.getSize());

    // The first save may normalise what the input held (number forms,
    // escaping); from then on the bytes must be stable.
    if (saveState (reopenedAgain) != second)
        std::abort();

    return 0;
}
