#pragma once

#include "core/MarkerHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class CuetrailEditor;

/** The lane as assistive technology reads it, through the framework's
    accessibility handlers: the editor is a list whose items are the markers
    of the shown kind in beat order, the selected marker is the focused item,
    and every change of the markers is announced in a short sentence.

    A song can hold a hundred thousand markers, so the list holds components
    only for the markers in the window and the selected one, at most
    maxItems, and makes them only when an accessibility client asks for the
    list's children or the selection moves. With no client, nothing here runs
    while the editor ticks, paints, scrolls or is pressed.

    Message thread only, like the editor that owns it. */
class LaneAccessibility
{
public:
    static constexpr size_t maxItems = 64;

    explicit LaneAccessibility (CuetrailEditor&);
    ~LaneAccessibility();

    /** The editor's own handler: the list. */
    std::unique_ptr<juce::AccessibilityHandler> createListHandler();

    /** Finds the editor's children for the accessibility tree, with the items
        made for the markers as they are now. */
    std::unique_ptr<juce::ComponentTraverser> createTraverser();

    /** Labels the toolbar buttons for the mode that the lane is in. */
    void describeToolbar();

    /** Moves the accessibility focus to the selected marker's item, or to the
        list when nothing is selected. */
    void focusSelection();

    /** The title that the text editor of an edit is read with. */
    juce::String editTitle (const Note&) const;

    //==============================================================================
    /** Says what a change made by the user did: "Added note Verse 1 at Bar 3
        Beat 2", "Renamed note Verse 1 to Chorus", "Moved note Chorus to Bar 3
        Beat 3", "Deleted note Chorus". */
    void announceChange (const MarkerChange&);

    /** "Undid adding note Verse 1", "Redid renaming note Verse 1 to Chorus". */
    void announceStep (const HistoryStep&);

    void modeSwitched();
    void listeningSwitched (bool listening);
    void stageSwitched (bool shown);
    /** "Imported 12 markers"; with markers that did not fit, how many. */
    void announceImport (size_t numImported, size_t numLeftOut = 0);

    /** "Transposed 12 chords up a tone". */
    void announceTransposition (size_t numChords, const juce::String& interval);

    /** Says why an import added nothing. */
    void announceProblem (const juce::String& sentence);

    /** Says that a restore kept only the markers that fit. */
    void announceRestoreCut (size_t numLeftOut);

    /** The sentence said last, kept for whoever checks what was said. */
    const juce::String& lastAnnouncement() const { return lastSaid; }

private:
    class Item;
    class ItemHandler;
    class ListHandler;
    class Traverser;

    /** The one place that speaks. */
    void announce (const juce::String& sentence);

    /** Tells a client that the list's items changed. */
    void listChanged();

    /** "adding note Verse 1", "importing 12 markers": a change as a step. */
    juce::String stepDescription (const MarkerChange&) const;

    /** "Verse 1, Bar 3 Beat 2, 0:05.3": the text (chords said to be chords),
        the bar and beat and the clock time as the export writes them. */
    juce::String itemTitle (const Note&) const;

    juce::String spokenMarker (const Note&) const;
    juce::String listTitle() const;
    juce::AccessibilityHandler* listHandler() const;
    int numRows() const;
    const Note& markerAt (int index) const;
    bool isShownMarker (int index) const;
    bool isSelected (int index) const;

    /** The markers that get an item, in beat order. */
    std::vector<int> markersForItems() const;
    std::vector<int> rowsOf (const std::vector<int>& markersInBeatOrder) const;

    /** Brings the items up to date with the markers, the view and the selection. */
    void refreshItems();
    Item* itemFor (const juce::AccessibilityHandler&) const;
    Item* itemShowing (int markerIndex) const;

    // What a client's actions on an item do.
    void selectFromClient (int markerIndex);
    void editFromClient (int markerIndex);
    void showMenuFromClient (int markerIndex);
    void reveal (int markerIndex);

    CuetrailEditor& editor;
    std::vector<std::unique_ptr<Item>> items; // never shrinks: a client may hold any of them
    juce::String lastSaid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaneAccessibility)
};
