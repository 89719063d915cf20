#pragma once

#include "core/MarkerList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class CachedMarkers;
class LaneAccessibility;
class MarkerStore;
struct MarkerChange;
struct TransportSnapshot;

/** The lane without a mouse: keys that select the markers of the shown kind
    in beat order, open, move and delete the selected one and add one at the
    playhead. Only keys select: a press with the mouse clears the selection,
    so that someone who uses the mouse alone never sees its outline.

    The selection names its marker, wherever the list has put it since; the
    window's copy of the markers says where that is. What the keys ask of the
    window (the view brought to a beat, a text opened, a marker added) goes
    through the function objects that its owner sets.

    Message thread only, like the editor that owns it. */
class KeyboardNavigation
{
public:
    KeyboardNavigation (juce::Component& lane,
                        MarkerStore&,
                        CachedMarkers&,
                        const bool& chordMode,
                        const TransportSnapshot&,
                        LaneAccessibility&);

    /** Brings the beat into view. */
    std::function<void (double beat)> revealBeat;

    /** Opens the text of the marker at the index of the copy. */
    std::function<void (int index)> openText;

    /** Adds a marker at the beat and opens it for its text; gives the new
        marker, or 0 where none was added. */
    std::function<MarkerId (double beat)> addMarkerAt;

    /** The lane's keys, while the lane itself has the focus and no gesture
        holds an index into the copy; false for a key that they leave to the
        host. The view shows the beats given. */
    bool handleKey (const juce::KeyPress&, juce::Range<double> visibleBeats);

    /** Index into the copy of the selected marker, or -1. When the marker is
        gone (deleted, undone, replaced by a restore) or is not of the shown
        kind, nothing is selected. */
    int selectedMarker() const;

    /** Selects the marker of the shown kind at the index, brings it into
        view and gives it the accessibility focus. */
    void selectMarker (int index);
    void clearSelection();

    /** The lane took the keyboard focus: the selected marker's item takes
        the accessibility focus back from the list. */
    void laneGainedFocus();

    /** The outline of the selected marker, around its box. */
    void paintOutline (juce::Graphics&, juce::Rectangle<float> selectedBox) const;

private:
    bool handleSelectionKey (const juce::KeyPress&, int selected);
    void selectFromView (bool forward, juce::Range<double> visibleBeats);
    void addMarkerAtPlayhead();
    void moveSelectedMarker (int index, double beats);
    void deleteSelectedMarker (int index);
    void applyChange (const MarkerChange&);

    juce::Component& lane;
    MarkerStore& store;
    CachedMarkers& markers;
    const bool& chordMode;
    const TransportSnapshot& transport;
    LaneAccessibility& accessibility;

    int selectedIndex = -1; // where the selected marker was last found
    MarkerId selectedId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardNavigation)
};
