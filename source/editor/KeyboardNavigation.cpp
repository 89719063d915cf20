#include "editor/KeyboardNavigation.h"

#include "core/MarkerStore.h"
#include "core/TransportSnapshot.h"
#include "editor/BeatOrder.h"
#include "editor/CachedMarkers.h"
#include "editor/LaneAccessibility.h"
#include "editor/LanePalette.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float outlineThickness = 2.0f;
constexpr float selectionOutlineGap = 2.0f;

const juce::KeyPress addAtPlayheadKey (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0);

// Option on macOS.
constexpr auto byBeatUnit = juce::ModifierKeys::altModifier;
constexpr auto byBar = juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier;
} // namespace

KeyboardNavigation::KeyboardNavigation (juce::Component& window,
                                        MarkerStore& markerStore,
                                        CachedMarkers& copy,
                                        const bool& showsChords,
                                        const TransportSnapshot& transportCopy,
                                        LaneAccessibility& lanesAccessibility)
    : lane (window)
    , store (markerStore)
    , markers (copy)
    , chordMode (showsChords)
    , transport (transportCopy)
    , accessibility (lanesAccessibility)
{
}

bool KeyboardNavigation::handleKey (const juce::KeyPress& key, juce::Range<double> visibleBeats)
{
    if (key == addAtPlayheadKey)
    {
        addMarkerAtPlayhead();
        return true;
    }

    if (const auto selected = selectedMarker(); selected >= 0)
        return handleSelectionKey (key, selected);

    // With nothing selected the arrows start from the view, Home and End from
    // the song's ends; a lane without a marker of the kind leaves them to the host.
    const auto& notes = markers.notes();

    if (key == juce::KeyPress (juce::KeyPress::rightKey) || key == juce::KeyPress (juce::KeyPress::leftKey))
    {
        selectFromView (key.isKeyCode (juce::KeyPress::rightKey), visibleBeats);
        return selectedMarker() >= 0;
    }

    if (key == juce::KeyPress (juce::KeyPress::homeKey) || key == juce::KeyPress (juce::KeyPress::endKey))
    {
        selectMarker (key.isKeyCode (juce::KeyPress::homeKey) ? BeatOrder::first (notes, chordMode)
                                                              : BeatOrder::last (notes, chordMode));
        return selectedMarker() >= 0;
    }

    return false;
}

bool KeyboardNavigation::handleSelectionKey (const juce::KeyPress& key, int selected)
{
    const auto& notes = markers.notes();
    const auto& note = notes[(size_t) selected];
    const auto keyCode = key.getKeyCode();
    const auto mods = key.getModifiers().getRawFlags();
    const auto isArrow = keyCode == juce::KeyPress::leftKey || keyCode == juce::KeyPress::rightKey;
    const auto direction = keyCode == juce::KeyPress::rightKey ? 1.0 : -1.0;

    if (isArrow && mods == 0)
    {
        const auto neighbour = direction > 0.0 ? BeatOrder::next (notes, chordMode, note.beat, selected)
                                               : BeatOrder::previous (notes, chordMode, note.beat, selected);

        // At either end the selection stays where it is.
        selectMarker (neighbour >= 0 ? neighbour : selected);
        return true;
    }

    if (isArrow && (mods == byBeatUnit || mods == byBar))
    {
        // A time signature below 1/1 has no beat unit or bar to move by.
        if (const auto meter = transport.tempoAndMeter(); meter.hasBars())
        {
            const auto step = mods == byBar ? meter.barLength() : meter.beatUnit();
            moveSelectedMarker (selected, direction * step);
        }

        return true;
    }

    if (mods == 0 && (keyCode == juce::KeyPress::homeKey || keyCode == juce::KeyPress::endKey))
    {
        selectMarker (keyCode == juce::KeyPress::homeKey ? BeatOrder::first (notes, chordMode)
                                                         : BeatOrder::last (notes, chordMode));
        return true;
    }

    if (mods == 0 && (keyCode == juce::KeyPress::returnKey || keyCode == juce::KeyPress::F2Key))
    {
        openText (selected);
        return true;
    }

    if (mods == 0 && (keyCode == juce::KeyPress::deleteKey || keyCode == juce::KeyPress::backspaceKey))
    {
        deleteSelectedMarker (selected);
        return true;
    }

    return false;
}

//==============================================================================
int KeyboardNavigation::selectedMarker() const
{
    if (selectedId == 0)
        return -1;

    const auto index = markers.idAt (selectedIndex) == selectedId ? selectedIndex : markers.indexOf (selectedId);
    return index >= 0 && markers.notes()[(size_t) index].chord == chordMode ? index : -1;
}

void KeyboardNavigation::selectMarker (int index)
{
    const auto id = markers.idAt (index);

    if (id == 0 || markers.notes()[(size_t) index].chord != chordMode)
        return;

    selectedIndex = index;
    selectedId = id;
    revealBeat (markers.notes()[(size_t) index].beat);
    lane.repaint();
    accessibility.focusSelection();
}

void KeyboardNavigation::clearSelection()
{
    if (selectedId == 0)
        return;

    selectedIndex = -1;
    selectedId = 0;
    lane.repaint();
    accessibility.focusSelection();
}

void KeyboardNavigation::laneGainedFocus()
{
    if (selectedMarker() < 0)
        return;

    // The framework gives the list's own handler the accessibility focus
    // after this returns; the selected marker's item takes it back after that.
    const auto focusSelectedItem = [this, safeLane = juce::Component::SafePointer<juce::Component> (&lane)]
    {
        if (safeLane != nullptr && safeLane->hasKeyboardFocus (false))
            accessibility.focusSelection();
    };

    juce::MessageManager::callAsync (focusSelectedItem);
}

void KeyboardNavigation::selectFromView (bool forward, juce::Range<double> visibleBeats)
{
    // The first marker from the window's left edge on, or the last up to its
    // right edge; with none that way, the one nearest the window.
    const auto& notes = markers.notes();
    const auto fromView = forward ? BeatOrder::next (notes, chordMode, visibleBeats.getStart(), -1)
                                  : BeatOrder::previous (notes, chordMode, visibleBeats.getEnd(), std::numeric_limits<int>::max());
    const auto nearest = forward ? BeatOrder::last (notes, chordMode) : BeatOrder::first (notes, chordMode);

    selectMarker (fromView >= 0 ? fromView : nearest);
}

void KeyboardNavigation::addMarkerAtPlayhead()
{
    // The new marker is selected once its text is stored; an edit that takes
    // it away again leaves nothing selected.
    if (const auto id = addMarkerAt (transport.ppqPosition); id != 0)
    {
        selectedIndex = markers.indexOf (id);
        selectedId = id;
    }
}

void KeyboardNavigation::moveSelectedMarker (int index, double beats)
{
    const auto& note = markers.notes()[(size_t) index];
    const auto beat = juce::jmax (note.beat + beats, 0.0);

    // Far from the song start a step can vanish in the rounding, and past the
    // largest number it would leave no position at all.
    if (! std::isfinite (beat) || juce::exactlyEqual (beat, note.beat))
        return;

    // A move from one key press is one step, as a drag from press to release.
    const auto id = selectedId;
    applyChange (store.move (id, beat));
    selectMarker (markers.indexOf (id));
}

void KeyboardNavigation::deleteSelectedMarker (int index)
{
    const auto& notes = markers.notes();
    const auto deleted = notes[(size_t) index];

    // The selection goes on to the marker after it in beat order, or to the
    // one before it when it was the last.
    auto neighbour = BeatOrder::next (notes, chordMode, deleted.beat, index);

    if (neighbour < 0)
        neighbour = BeatOrder::previous (notes, chordMode, deleted.beat, index);

    const auto neighbourId = markers.idAt (neighbour);
    const auto change = store.remove (selectedId);

    if (! change.happened())
        return;

    applyChange (change);

    if (neighbourId == 0)
        clearSelection();
    else
        selectMarker (markers.indexOf (neighbourId));
}

void KeyboardNavigation::applyChange (const MarkerChange& change)
{
    markers.renewFrom (store);

    if (change.happened())
        accessibility.announceChange (change);

    lane.repaint();
}

void KeyboardNavigation::paintOutline (juce::Graphics& g, juce::Rectangle<float> box) const
{
    if (box.getRight() < 0.0f || box.getX() > (float) lane.getWidth())
        return;

    g.setColour (LanePalette::keyboardFocusOutline);
    g.drawRoundedRectangle (box.expanded (selectionOutlineGap), 4.0f + selectionOutlineGap, outlineThickness);
}
