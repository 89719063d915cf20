#include "interchange/ImportFileReading.h"

juce::MemoryBlock readImportFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::FileInputStream in (file);
    const auto size = in.getTotalLength();

    if (! in.openedOk() || size <= 0 || size > maximumImportBytes)
        return {};

    juce::MemoryBlock data;

    if ((juce::int64) in.readIntoMemoryBlock (data, (juce::pointer_sized_int) size) != size || in.getNumBytesRemaining() > 0)
        return {};

    return data;
}
