#include "interchange/FileDialogs.h"

namespace
{
const juce::String textFilePattern ("*.txt");

juce::File userDocuments()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}
} // namespace

// Both dialogs say that they pick files: the macOS open panel and the
// framework's own dialog box offer no file at all without canSelectFiles.
CuetrailDialogSettings exportDialogSettings()
{
    return { "Export cuetrail...",
             userDocuments().getChildFile ("cuetrail.txt"),
             textFilePattern,
             juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                 | juce::FileBrowserComponent::warnAboutOverwriting };
}

CuetrailDialogSettings importDialogSettings()
{
    return { "Import cuetrail...",
             userDocuments(),
             textFilePattern,
             juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles };
}
