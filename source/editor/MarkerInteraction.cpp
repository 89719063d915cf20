#include "editor/CuetrailEditor.h"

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
    // From the last entry down: the marker painted on top wins where boxes overlap.
    for (auto i = (int) cachedNotes.size() - 1; i >= 0; --i)
    {
        const auto& note = cachedNotes[(size_t) i];

        if (note.chord != chordMode)
            continue;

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
    clearSelection();

    if (editIndex >= 0)
        endEdit (false);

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
        dragStartX = position.x;
        dragStartBeat = cachedNotes[(size_t) index].beat;
        dragStart = processorRef.markerHistory.startMove (index);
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
    // turns the late result into a no-op.
    menu.showMenuAsync (options,
                        [safeThis = juce::Component::SafePointer<CuetrailEditor> (this), index] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->applyMenuResult (index, result);
                        });
}

void CuetrailEditor::applyMenuResult (int index, int result)
{
    if (result == editTextItem)
    {
        beginEdit (index, false);
    }
    else if (result == deleteItem)
    {
        // The copy as the latest tick renewed it: what the store held there.
        const auto deleted = juce::isPositiveAndBelow (index, (int) cachedNotes.size()) ? cachedNotes[(size_t) index] : Note {};

        if (processorRef.markerHistory.removeMarker (index))
            laneAccessibility.announceDeletion (deleted);

        renewCachedNotes();
        repaint();
    }
}

void CuetrailEditor::mouseDrag (const juce::MouseEvent& event)
{
    const auto x = event.position.x;

    if (dragIndex >= 0)
    {
        // Anything that renews the copy while a drag goes on can leave the
        // index past its end, where it names no marker: nothing to move, here
        // or in the store.
        if ((size_t) dragIndex >= cachedNotes.size())
            return;

        // Measured from the press, so dragging back to it restores the start beat.
        const auto dragged = x - dragStartX;
        const auto beat = juce::jmax (dragStartBeat + (double) dragged / pixelsPerBeat, 0.0);
        cachedNotes[(size_t) dragIndex].beat = beat;
        processorRef.setNoteBeat (dragIndex, beat);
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
        processorRef.markerHistory.finishMove (dragStart);

        if (juce::isPositiveAndBelow (dragIndex, (int) cachedNotes.size())
            && ! juce::exactlyEqual (cachedNotes[(size_t) dragIndex].beat, dragStartBeat))
            laneAccessibility.announceMove (cachedNotes[(size_t) dragIndex]);

        dragIndex = -1;
    }
    else if (wasLanePress
             && std::abs (event.position.x - lanePressX) < clickTolerance
             && ! event.mods.isRightButtonDown())
        addMarkerAt (xToBeat ((double) lanePressX));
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
    newMarkerStart = processorRef.markerHistory.startAddition();
    processorRef.addNote (clamped, {}, chordMode);
    renewCachedNotes();
    beginEdit ((int) cachedNotes.size() - 1, true);
}
