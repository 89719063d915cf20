#include "editor/CuetrailEditor.h"
#include "editor/GridSnap.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float hitMargin = 2.0f;
constexpr float clickTolerance = 4.0f;

/** Whether the point lies on the box grown by the hit margin on every side. */
bool hitAreaContains (juce::Rectangle<float> box, float x, float y)
{
    const auto left = box.getX() - hitMargin;
    const auto top = box.getY() - hitMargin;
    const auto right = left + juce::jmax (box.getWidth() + 2.0f * hitMargin, 0.0f);
    const auto bottom = top + juce::jmax (box.getHeight() + 2.0f * hitMargin, 0.0f);

    return x >= left && x < right && y >= top && y < bottom;
}

enum MenuItem
{
    editTextItem = 1,
    deleteItem = 2
};
} // namespace

bool CuetrailEditor::isInMarkerBand (float y) const
{
    return y >= (float) rulerHeight && y <= (float) (getHeight() - toolbarHeight);
}

int CuetrailEditor::markerAt (float x, float y) const
{
    const auto candidates = markersReachingWindow();

    // From the last entry down: the marker painted on top wins where boxes overlap.
    for (auto candidate = candidates.rbegin(); candidate != candidates.rend(); ++candidate)
    {
        const auto i = *candidate;
        const auto& note = cachedNotes[(size_t) i];

        // Only a marker whose box could reach the point has its text measured:
        // a point left of its box or outside its reach is not on it.
        if (x < (float) beatToX (note.beat) - hitMargin || ! hitAreaContains (markerReach (note), x, y))
            continue;

        if (hitAreaContains (markerBox (note), x, y))
            return i;
    }

    return -1;
}

void CuetrailEditor::mouseDown (const juce::MouseEvent& event)
{
    keyboardNavigation.clearSelection();
    endOpenEdit();

    const auto position = event.position;

    if (! isInMarkerBand (position.y))
        return;

    const auto index = markerAt (position.x, position.y);

    if (event.mods.isRightButtonDown())
    {
        if (index >= 0)
            showMarkerMenu (index, juce::PopupMenu::Options());

        return;
    }

    if (index >= 0)
    {
        dragIndex = index;
        dragId = cached.idAt (index);
        dragStartX = position.x;
        dragStartBeat = cachedNotes[(size_t) index].beat;
    }
    else
    {
        lanePressed = true;
        lanePressX = position.x;
        lanePressViewStart = viewStartBeat;
    }
}

void CuetrailEditor::showMarkerMenu (int index, const juce::PopupMenu::Options& options)
{
    juce::PopupMenu menu;
    menu.addItem (editTextItem, "Edit text", true, false);
    menu.addItem (deleteItem, "Delete", true, false);

    // The host may close the window while the menu is open: the safe pointer
    // turns the late result into a no-op. The result names the marker that
    // the menu was opened on, wherever the list has put it by then.
    const auto id = cached.idAt (index);

    menu.showMenuAsync (options,
                        [safeThis = juce::Component::SafePointer<CuetrailEditor> (this), id] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->applyMenuResult (id, result);
                        });
}

void CuetrailEditor::applyMenuResult (MarkerId id, int result)
{
    if (result == editTextItem)
        beginEdit (cached.indexOf (id), false);
    else if (result == deleteItem)
        applyChange (processorRef.markers.remove (id));
}

void CuetrailEditor::mouseDrag (const juce::MouseEvent& event)
{
    const auto x = event.position.x;

    if (dragIndex >= 0)
    {
        // Anything that renews the copy while a drag goes on can leave the
        // index past its end, where it names no marker: nothing to move.
        if ((size_t) dragIndex >= cachedNotes.size())
            return;

        // Measured from the press, so dragging back to it restores the start beat.
        const auto dragged = x - dragStartX;
        const auto beat = placedBeat (juce::jmax (dragStartBeat + (double) dragged / pixelsPerBeat, 0.0), event.mods, pixelsPerBeat, cachedTransport.tempoAndMeter());

        // A restore took the marker away: the drag is over, and the restored
        // list stays as it came.
        if (! processorRef.markers.dragTo (dragId, beat))
        {
            endGesturesCutByRestore();
            return;
        }

        cachedNotes[(size_t) dragIndex].beat = beat;
        repaint();
    }
    else if (lanePressed)
    {
        panByDrag (x);
    }
}

void CuetrailEditor::mouseUp (const juce::MouseEvent& event)
{
    const auto wasLanePress = std::exchange (lanePressed, false);

    if (dragIndex >= 0)
    {
        dragIndex = -1;
        applyChange (processorRef.markers.finishDrag (std::exchange (dragId, MarkerId {}), dragStartBeat));
    }
    else if (wasLanePress
             && std::abs (event.position.x - lanePressX) < clickTolerance
             && ! event.mods.isRightButtonDown())
        addMarkerAt (placedBeat (xToBeat ((double) lanePressX), event.mods, pixelsPerBeat, cachedTransport.tempoAndMeter()));
}

void CuetrailEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto position = event.position;

    // The framework reports the double-click after its second release. If that
    // release has just added a marker on empty lane and opened it, the new edit
    // stands: reopening that marker as an existing one would let a cancel keep it.
    if (editIndex >= 0 || ! isInMarkerBand (position.y))
        return;

    const auto index = markerAt (position.x, position.y);

    if (index >= 0)
        beginEdit (index, false);
}

void CuetrailEditor::addMarkerAt (double beat)
{
    // The add button passes on the host's position, which may be no number at
    // all: then there is no playhead to add at, and such a beat is never stored.
    if (! std::isfinite (beat))
        return;

    const auto clamped = juce::jmax (beat, 0.0);
    revealBeat (clamped);
    const auto id = processorRef.markers.addPending (clamped, chordMode);
    renewCachedNotes();
    beginEdit (cached.indexOf (id), true);
}
