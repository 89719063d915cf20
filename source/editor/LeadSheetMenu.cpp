#include "editor/LeadSheetMenu.h"

#include "editor/ChordTransposing.h"
#include "editor/LeadSheetInterchange.h"
#include "interchange/LeadSheetDialogs.h"

#include <iterator>

LeadSheetMenu::LeadSheetMenu (LeadSheetInterchange& interchange, ChordTransposing& chordTransposing)
    : juce::TextButton ("Lead sheet")
    , leadSheets (interchange)
    , transposing (chordTransposing)
{
    setDescription ("Exports the markers as a MusicXML lead sheet or a ChordPro chord chart, "
                    "imports the chords of a lead sheet, and transposes the chords");
    onClick = [this]
    { showMenu(); };
}

LeadSheetMenu::~LeadSheetMenu() = default;

juce::PopupMenu LeadSheetMenu::createMenu() const
{
    juce::PopupMenu steps;

    for (size_t i = 0; i < std::size (ChordTransposing::intervals); ++i)
    {
        if (i > 0 && i % 2 == 0)
            steps.addSeparator();

        steps.addItem (firstTranspositionItem + (int) i, ChordTransposing::intervals[i].name);
    }

    juce::PopupMenu menu;
    menu.addItem (exportLeadSheetItem, "Export lead sheet (MusicXML)...");
    menu.addItem (exportChordChartItem, "Export chord chart (ChordPro)...");
    menu.addItem (importLeadSheetItem, "Import lead sheet (MusicXML)...");
    menu.addSeparator();
    menu.addSubMenu ("Transpose chords", steps, transposing.hasChords());
    return menu;
}

// The host may close the window while the menu is open: the safe pointer
// turns the late result into a no-op.
void LeadSheetMenu::showMenu()
{
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safeThis = juce::Component::SafePointer<LeadSheetMenu> (this)] (int result)
                                {
                                    if (safeThis != nullptr)
                                        safeThis->applyMenuResult (result);
                                });
}

void LeadSheetMenu::applyMenuResult (int item)
{
    switch (item)
    {
        case exportLeadSheetItem:
            launchDialog (leadSheetExportDialogSettings(), [this] (const juce::File& file)
                          { leadSheets.exportLeadSheet (file); });
            return;
        case exportChordChartItem:
            launchDialog (chordChartExportDialogSettings(), [this] (const juce::File& file)
                          { leadSheets.exportChordChart (file); });
            return;
        case importLeadSheetItem:
            launchDialog (leadSheetImportDialogSettings(), [this] (const juce::File& file)
                          { leadSheets.importFrom (file); });
            return;
        default:
            break;
    }

    if (juce::isPositiveAndBelow (item - firstTranspositionItem, (int) std::size (ChordTransposing::intervals)))
        transposing.transpose (ChordTransposing::intervals[(size_t) (item - firstTranspositionItem)].semitones);
}

// As for the Export... and Import... dialogs: replacing the held chooser
// destroys the one before, whose callback the framework then never calls; a
// cancelled dialog gives the empty file; the chosen file is used as it comes,
// in the menu's format whatever its name. The framework calls back from its
// dialog, where an exception would end the host: running out of memory ends
// the export or the import there.
void LeadSheetMenu::launchDialog (const CuetrailDialogSettings& settings, std::function<void (const juce::File&)> useChosenFile)
{
    chooser = std::make_unique<juce::FileChooser> (settings.title, settings.startLocation, settings.pattern);
    chooser->launchAsync (settings.flags, [use = std::move (useChosenFile)] (const juce::FileChooser& finished)
                          {
                              const auto chosen = finished.getResult();

                              if (chosen == juce::File())
                                  return;

                              try
                              {
                                  use (chosen);
                              }
                              catch (const std::exception&)
                              {
                              } });
}
