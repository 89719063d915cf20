/*
 * Has the writer fill a hidden temporary file, which then takes the target's place.
 */
#include "interchange/FileReplacing.h"

void replaceFileWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    const juce::TemporaryFile beside (target, juce::TemporaryFile::useHiddenFile);

    {
        constexpr size_t noBuffer = 0;
        juce::FileOutputStream out (beside.getFile(), noBuffer);

        if (! out.openedOk() || ! write (out) || out.getStatus().failed())
            return;
    }

    // The inner block has closed the stream before this rename.
    beside.overwriteTargetFileWithTemporary();
}
