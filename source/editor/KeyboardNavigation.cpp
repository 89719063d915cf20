#include "editor/BeatOrder.h"
#include "editor/CuetrailEditor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

// The lane without a mouse: keys that select the markers of the shown kind
// in beat order, open, move and delete the selected one and add one at the
// playhead, and Tab between the lane and the toolbar. Only keys select: a
// press with the mouse clears the selection, so that someone who uses the
// mouse alone never sees its outline.

namespace
{
const juce::Colour keyboardFocusOutline (0xffffffff);
constexpr float outlineThickness = 2.0f;
constexpr float selectionOutlineGap = 2.0f;

/** A press on a toolbar button with the mouse gives the keyboard focus to the
    lane, as it did while the buttons took no focus at all: the button keeps
    none that a later Return would click it with, and an open text edit ends
    through its focus loss before the click acts. */
struct ToolbarPressFocus final : juce::MouseListener
{
    explicit ToolbarPressFocus (juce::Component& laneToFocus)
        : lane (laneToFocus)
    {
    }

    void mouseDown (const juce::MouseEvent&) override { lane.grabKeyboardFocus(); }

    juce::Component& lane;
};

bool isFocusMoveKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress (juce::KeyPress::tabKey)
           || key == juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
}

const juce::KeyPress spaceKey (juce::KeyPress::spaceKey);
const juce::KeyPress addAtPlayheadKey (juce::KeyPress::returnKey, juce::ModifierKeys::commandModifier, 0);

// Option on macOS.
constexpr auto byBeatUnit = juce::ModifierKeys::altModifier;
constexpr auto byBar = juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier;
} // namespace

void CuetrailEditor::setUpKeyboardAccess()
{
    // Keys belong to the lane. The buttons are reached with Tab, but a click
    // with the mouse never leaves the focus on one, which would take the next
    // Return as another click on itself.
    setWantsKeyboardFocus (true);
    toolbarPressFocus = std::make_unique<ToolbarPressFocus> (*this);

    for (auto* button : focusableToolbarControls())
    {
        button->setWantsKeyboardFocus (true);
        button->setMouseClickGrabsKeyboardFocus (false);
        button->addMouseListener (toolbarPressFocus.get(), false);
    }

    // The lead-sheet menu stays out of the order of Tab; a press on it ends an
    // open text edit all the same.
    leadSheetMenu.setWantsKeyboardFocus (false);
    leadSheetMenu.setMouseClickGrabsKeyboardFocus (false);
    leadSheetMenu.addMouseListener (toolbarPressFocus.get(), false);

    laneAccessibility.describeToolbar();
}

// Keys come here from whichever of the window's components has the focus
// and did not use them. Every key left over goes on to the host.
bool CuetrailEditor::keyPressed (const juce::KeyPress& key)
{
    if (handleWindowKey (key))
        return true;

    hostKeys.keyNotUsed (key);
    return false;
}

bool CuetrailEditor::keyStateChanged (bool isKeyDown)
{
    if (! isKeyDown)
        hostKeys.releaseKeysNoLongerDown();

    return false;
}

bool CuetrailEditor::handleWindowKey (const juce::KeyPress& key)
{
    if (isFocusMoveKey (key))
    {
        moveKeyboardFocus (! key.getModifiers().isShiftDown());
        return true;
    }

    // A focused button takes Return itself; Space presses it here.
    if (auto* button = focusedToolbarButton(); button != nullptr && key == spaceKey)
    {
        button->triggerClick();
        return true;
    }

    if (handleHistoryKey (key))
        return true;

    // The lane's keys act only while the lane itself has the focus, not while
    // a button or a text edit has it.
    return hasKeyboardFocus (false) && handleLaneKey (key);
}

void CuetrailEditor::focusGained (FocusChangeType)
{
    if (giveFocusBackToTextField() || selectedMarker() < 0)
        return;

    // The framework gives the list's own handler the accessibility focus
    // after this returns; the selected marker's item takes it back after that.
    const auto focusSelectedItem = [safeThis = juce::Component::SafePointer<CuetrailEditor> (this)]
    {
        if (safeThis != nullptr && safeThis->hasKeyboardFocus (false))
            safeThis->laneAccessibility.focusSelection();
    };

    juce::MessageManager::callAsync (focusSelectedItem);
}

// Some hosts move the display's focus to a window of their own right after a
// click in the view (Ardour gives it to a focus proxy of its plug-in window),
// and the keys of the edit or the selection that the click made would go
// there. A focus that leaves the whole window just after such a press was not
// the musician's doing, so the view asks for it back. A press on the toolbar
// that opens no edit may open a file dialog, which keeps the focus.
void CuetrailEditor::focusOfChildComponentChanged (FocusChangeType)
{
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr || ! wasPressedJustNow())
        return;

    const auto takeFocusBack = [safeThis = juce::Component::SafePointer<CuetrailEditor> (this)]
    {
        if (safeThis != nullptr)
            safeThis->takeFocusBackAfterOwnPress();
    };

    juce::MessageManager::callAsync (takeFocusBack);
}

bool CuetrailEditor::wasPressedJustNow() const
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto sincePress = juce::Time::getCurrentTime() - mouse.getLastMouseDownTime();
    const auto pressedAt = getLocalPoint (nullptr, mouse.getLastMouseDownPosition().roundToInt());
    const auto askedForKeys = textEditor != nullptr ? getLocalBounds() : getLocalBounds().withTrimmedBottom (toolbarHeight);

    return sincePress.inMilliseconds() < ownPressFocusMs && askedForKeys.contains (pressedAt);
}

void CuetrailEditor::takeFocusBackAfterOwnPress()
{
    if (! isShowing() || juce::Component::getCurrentlyFocusedComponent() != nullptr)
        return;

    if (textEditor != nullptr)
        textEditor->grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

//==============================================================================
void CuetrailEditor::moveKeyboardFocus (bool forward)
{
    // A control that the window is too narrow to show takes no focus.
    std::vector<juce::Component*> focusOrder { this };

    for (auto* control : focusableToolbarControls())
        if (control->isVisible())
            focusOrder.push_back (control);

    // From anywhere else (an open text edit) the lane is the place to start from.
    const auto focused = std::find (focusOrder.begin(), focusOrder.end(), getCurrentlyFocusedComponent());
    const auto from = focused == focusOrder.end() ? size_t { 0 } : (size_t) std::distance (focusOrder.begin(), focused);
    const auto to = (from + (forward ? 1 : focusOrder.size() - 1)) % focusOrder.size();

    focusOrder[to]->grabKeyboardFocus();
    repaint();
}

juce::Button* CuetrailEditor::focusedToolbarButton()
{
    for (auto* button : focusableToolbarControls())
        if (button->hasKeyboardFocus (false))
            return button;

    return nullptr;
}

void CuetrailEditor::paintToolbarFocusOutline (juce::Graphics& g)
{
    // Buttons in the framework's look show no keyboard focus of their own.
    if (const auto* button = focusedToolbarButton())
    {
        g.setColour (keyboardFocusOutline);
        g.drawRoundedRectangle (button->getBounds().toFloat().expanded (1.0f), 4.0f, outlineThickness);
    }
}

//==============================================================================
bool CuetrailEditor::handleLaneKey (const juce::KeyPress& key)
{
    // A drag, a press on the lane and an edit each hold an index into
    // cachedNotes that a key could move or delete under them; the stage view
    // covers the lane.
    if (dragIndex >= 0 || lanePressed || editIndex >= 0 || stageView.isVisible())
        return false;

    if (key == addAtPlayheadKey)
    {
        addMarkerFromKeys();
        return true;
    }

    if (chordTransposing.handleKey (key))
        return true;

    if (const auto selected = selectedMarker(); selected >= 0)
        return handleSelectionKey (key, selected);

    // With nothing selected the arrows start from the view, Home and End from
    // the song's ends; a lane without a marker of the kind leaves them to the host.
    if (key == juce::KeyPress (juce::KeyPress::rightKey) || key == juce::KeyPress (juce::KeyPress::leftKey))
    {
        selectFromView (key.isKeyCode (juce::KeyPress::rightKey));
        return selectedMarker() >= 0;
    }

    if (key == juce::KeyPress (juce::KeyPress::homeKey) || key == juce::KeyPress (juce::KeyPress::endKey))
    {
        selectMarker (key.isKeyCode (juce::KeyPress::homeKey) ? BeatOrder::first (cachedNotes, chordMode)
                                                              : BeatOrder::last (cachedNotes, chordMode));
        return selectedMarker() >= 0;
    }

    return false;
}

bool CuetrailEditor::handleSelectionKey (const juce::KeyPress& key, int selected)
{
    const auto& note = cachedNotes[(size_t) selected];
    const auto keyCode = key.getKeyCode();
    const auto mods = key.getModifiers().getRawFlags();
    const auto isArrow = keyCode == juce::KeyPress::leftKey || keyCode == juce::KeyPress::rightKey;
    const auto direction = keyCode == juce::KeyPress::rightKey ? 1.0 : -1.0;

    if (isArrow && mods == 0)
    {
        const auto neighbour = direction > 0.0 ? BeatOrder::next (cachedNotes, chordMode, note.beat, selected)
                                               : BeatOrder::previous (cachedNotes, chordMode, note.beat, selected);

        // At either end the selection stays where it is.
        selectMarker (neighbour >= 0 ? neighbour : selected);
        return true;
    }

    if (isArrow && (mods == byBeatUnit || mods == byBar))
    {
        // A time signature below 1/1 has no beat unit or bar to move by.
        if (const auto meter = cachedTransport.tempoAndMeter(); meter.hasBars())
        {
            const auto step = mods == byBar ? meter.barLength() : meter.beatUnit();
            moveSelectedMarker (selected, direction * step);
        }

        return true;
    }

    if (mods == 0 && (keyCode == juce::KeyPress::homeKey || keyCode == juce::KeyPress::endKey))
    {
        selectMarker (keyCode == juce::KeyPress::homeKey ? BeatOrder::first (cachedNotes, chordMode)
                                                         : BeatOrder::last (cachedNotes, chordMode));
        return true;
    }

    if (mods == 0 && (keyCode == juce::KeyPress::returnKey || keyCode == juce::KeyPress::F2Key))
    {
        beginEdit (selected, false);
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
int CuetrailEditor::selectedMarker() const
{
    // The selection names its marker, wherever the list has put it since.
    // When the marker is gone (deleted, undone, replaced by a restore) or is
    // not of the shown kind, nothing is selected.
    if (selectedId == 0)
        return -1;

    const auto index = juce::isPositiveAndBelow (selectedIndex, (int) cached.ids.size()) && cached.ids[(size_t) selectedIndex] == selectedId
                           ? selectedIndex
                           : cachedIndexOf (selectedId);

    return index >= 0 && cachedNotes[(size_t) index].chord == chordMode ? index : -1;
}

void CuetrailEditor::selectMarker (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) cached.ids.size()) || cachedNotes[(size_t) index].chord != chordMode)
        return;

    selectedIndex = index;
    selectedId = cached.ids[(size_t) index];
    revealBeat (cachedNotes[(size_t) index].beat);
    repaint();
    laneAccessibility.focusSelection();
}

void CuetrailEditor::clearSelection()
{
    if (selectedId == 0)
        return;

    selectedIndex = -1;
    selectedId = 0;
    repaint();
    laneAccessibility.focusSelection();
}

void CuetrailEditor::selectFromView (bool forward)
{
    // The first marker from the window's left edge on, or the last up to its
    // right edge; with none that way, the one nearest the window.
    const auto fromView = forward ? BeatOrder::next (cachedNotes, chordMode, viewStartBeat, -1)
                                  : BeatOrder::previous (cachedNotes, chordMode, viewStartBeat + visibleBeats(), std::numeric_limits<int>::max());
    const auto nearest = forward ? BeatOrder::last (cachedNotes, chordMode) : BeatOrder::first (cachedNotes, chordMode);

    selectMarker (fromView >= 0 ? fromView : nearest);
}

void CuetrailEditor::addMarkerFromKeys()
{
    addMarkerAt (cachedTransport.ppqPosition);

    // The new marker is selected once its text is stored; an edit that takes
    // it away again leaves nothing selected.
    if (editIndex >= 0 && editIsNew)
    {
        selectedIndex = editIndex;
        selectedId = editId;
    }
}

void CuetrailEditor::moveSelectedMarker (int index, double beats)
{
    const auto& note = cachedNotes[(size_t) index];
    const auto beat = juce::jmax (note.beat + beats, 0.0);

    // Far from the song start a step can vanish in the rounding, and past the
    // largest number it would leave no position at all.
    if (! std::isfinite (beat) || juce::exactlyEqual (beat, note.beat))
        return;

    // A move from one key press is one step, as a drag from press to release.
    const auto id = selectedId;
    applyChange (processorRef.markers.move (id, beat));
    selectMarker (cachedIndexOf (id));
}

void CuetrailEditor::deleteSelectedMarker (int index)
{
    const auto deleted = cachedNotes[(size_t) index];

    // The selection goes on to the marker after it in beat order, or to the
    // one before it when it was the last.
    auto neighbour = BeatOrder::next (cachedNotes, chordMode, deleted.beat, index);

    if (neighbour < 0)
        neighbour = BeatOrder::previous (cachedNotes, chordMode, deleted.beat, index);

    const auto neighbourId = neighbour >= 0 ? cached.ids[(size_t) neighbour] : MarkerId {};
    const auto change = processorRef.markers.remove (selectedId);

    if (! change.happened())
        return;

    applyChange (change);

    if (neighbourId == 0)
        clearSelection();
    else
        selectMarker (cachedIndexOf (neighbourId));
}

void CuetrailEditor::drawSelectionOutline (juce::Graphics& g) const
{
    const auto selected = selectedMarker();

    // The text editor of an edit covers the marker.
    if (selected < 0 || selected == editIndex)
        return;

    const auto box = markerBox (cachedNotes[(size_t) selected]);

    if (box.getRight() < 0.0f || box.getX() > (float) getWidth())
        return;

    g.setColour (keyboardFocusOutline);
    g.drawRoundedRectangle (box.expanded (selectionOutlineGap), 4.0f + selectionOutlineGap, outlineThickness);
}
