#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ChordTransposing;
class LeadSheetInterchange;
struct CuetrailDialogSettings;

/** The "Lead sheet" button at the toolbar's right end, and its menu: the
    markers exported as a MusicXML lead sheet or a ChordPro chord chart, a
    lead sheet's chords and sections imported, each through a file dialog of
    its own, and the chords transposed.

    The button takes no keyboard focus, so that Tab walks the controls as it
    did before: from the keys the chords move with Ctrl+Up and Ctrl+Down, and
    the formats are reached by naming the file in the Export... dialog. A
    screen reader finds the button and reads its menu all the same.

    Message thread only, like the editor that owns it. */
class LeadSheetMenu final : public juce::TextButton
{
public:
    LeadSheetMenu (LeadSheetInterchange&, ChordTransposing&);
    ~LeadSheetMenu() override;

    enum MenuItem
    {
        exportLeadSheetItem = 1,
        exportChordChartItem,
        importLeadSheetItem,
        firstTranspositionItem = 100 // then one for each of ChordTransposing's intervals, in order
    };

    /** The menu as a click shows it. */
    juce::PopupMenu createMenu() const;

    /** Does what the menu's item does; 0, a dismissed menu, does nothing. */
    void applyMenuResult (int item);

    /** The chooser of the dialog started last, kept while its dialog runs
        and until the next one replaces it. */
    juce::FileChooser* fileChooser() const noexcept { return chooser.get(); }

private:
    void showMenu();
    void launchDialog (const CuetrailDialogSettings&, std::function<void (const juce::File&)> useChosenFile);

    LeadSheetInterchange& leadSheets;
    ChordTransposing& transposing;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LeadSheetMenu)
};
