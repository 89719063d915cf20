#include "interchange/FileReplacing.h"

void replaceFileWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    const juce::TemporaryFile beside (target);

    {
        juce::FileOutputStream out (beside.getFile());

        if (! out.openedOk() || ! write (out))
            return;

        out.flush();

        if (out.getStatus().failed())
            return;
    }

    beside.overwriteTargetFileWithTemporary();
}
