/*
 * Builds the settings of the lead-sheet dialogs without opening one. The exports share the save
 * flags and suggest a file name in the documents folder; the import uses the open flags and starts
 * on the folder itself.
 */
#include "interchange/LeadSheetDialogs.h"

namespace
{
juce::File userDocuments()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

// As the text file's dialogs do, each says that it picks files.
constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::warnAboutOverwriting;
constexpr int openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
} // namespace

CuetrailDialogSettings leadSheetExportDialogSettings()
{
    return { "Export lead sheet...", userDocuments().getChildFile ("cuetrail.musicxml"), "*.musicxml", saveFlags };
}

CuetrailDialogSettings chordChartExportDialogSettings()
{
    return { "Export chord chart...", userDocuments().getChildFile ("cuetrail.cho"), "*.cho", saveFlags };
}

CuetrailDialogSettings leadSheetImportDialogSettings()
{
    // Semicolons separate the patterns, so a file that matches one of them is offered.
    return { "Import lead sheet...", userDocuments(), "*.musicxml;*.xml;*.mxl", openFlags };
}
