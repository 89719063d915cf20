#include "editor/CuetrailEditor.h"
#include "interchange/FileDialogs.h"

namespace
{
// Replacing the held chooser destroys the previous one, dialog open or not;
// the framework never calls back into a destroyed chooser.
void launchDialog (std::unique_ptr<juce::FileChooser>& holder,
                   const CuetrailDialogSettings& settings,
                   std::function<void (const juce::FileChooser&)> callback)
{
    holder = std::make_unique<juce::FileChooser> (settings.title, settings.startLocation, settings.pattern);
    holder->launchAsync (settings.flags, std::move (callback));
}
} // namespace

void CuetrailEditor::startExportDialog()
{
    launchDialog (fileChooser, exportDialogSettings(), [this] (const juce::FileChooser& chooser)
                  { exportChosenFile (chooser.getResult()); });
}

void CuetrailEditor::startImportDialog()
{
    launchDialog (fileChooser, importDialogSettings(), [this] (const juce::FileChooser& chooser)
                  { importChosenFile (chooser.getResult()); });
}

// A cancelled dialog gives the empty file. The chosen file is used as it
// comes: no extension is added and nothing about it is checked first.
//
// The framework calls these from its dialog, where an exception would end
// the host. Running out of memory ends the export or the import there, and
// the import keeps what it had added.
void CuetrailEditor::exportChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    try
    {
        exportNotesToFile (chosen);
    }
    catch (const std::exception&)
    {
    }
}

void CuetrailEditor::importChosenFile (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    try
    {
        importNotesFromFile (chosen);
    }
    catch (const std::exception&)
    {
    }
}
