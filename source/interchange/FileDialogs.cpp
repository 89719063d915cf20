#include "editor/CuetrailEditor.h"

namespace
{
const juce::String textFilePattern ("*.txt");
} // namespace

void CuetrailEditor::startExportDialog()
{
    const auto startFile = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("cuetrail.txt");

    // Replacing the member destroys the previous chooser, dialog open or not;
    // the framework never calls back into a destroyed chooser.
    fileChooser = std::make_unique<juce::FileChooser> ("Export cuetrail...", startFile, textFilePattern);
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                              [this] (const juce::FileChooser& chooser)
                              {
                                  const auto result = chooser.getResult();

                                  if (result != juce::File())
                                      exportNotesToFile (result);
                              });
}

void CuetrailEditor::startImportDialog()
{
    const auto startFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    fileChooser = std::make_unique<juce::FileChooser> ("Import cuetrail...", startFolder, textFilePattern);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode,
                              [this] (const juce::FileChooser& chooser)
                              {
                                  const auto result = chooser.getResult();

                                  if (result != juce::File())
                                      importNotesFromFile (result);
                              });
}
