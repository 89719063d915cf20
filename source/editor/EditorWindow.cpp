#include "editor/CuetrailEditor.h"
#include "editor/ToolbarRightEnd.h"

#include <iterator>

namespace
{
constexpr int refreshIntervalMs = 33;
constexpr int toolbarStripWidths[] = { 70, 70, 140, 80, 80 };

// The strips of the controls at the right end, which end where the window's
// resize corner begins (the framework puts it over the bottom right 18
// pixels).
constexpr int leadSheetStripWidth = 90;
constexpr int stageStripWidth = 70;
constexpr int listenStripWidth = 70;
constexpr int midiHandleStripWidth = 84;
constexpr int resizeCornerSize = 18;
} // namespace

juce::AudioProcessorEditor* CuetrailProcessor::createEditor()
{
    return new CuetrailEditor (*this);
}

CuetrailEditor::CuetrailEditor (CuetrailProcessor& owner)
    : AudioProcessorEditor (owner)
    , processorRef (owner)
{
    setSize (900, 140);
    setResizable (true, true);
    setResizeLimits (400, 100, 4000, 400);

    connectAdditions();

    addAndMakeVisible (chordsButton);
    chordsButton.onClick = [this]
    { switchChordMode(); };

    addAndMakeVisible (followButton);
    followButton.setClickingTogglesState (true);
    followButton.setToggleState (true, juce::dontSendNotification);
    followButton.onClick = [this]
    { followPlayhead = followButton.getToggleState(); };

    addAndMakeVisible (addButton);
    addButton.onClick = [this]
    { addMarkerAt (cachedTransport.ppqPosition); };

    addAndMakeVisible (exportButton);
    exportButton.onClick = [this]
    { startExportDialog(); };

    addAndMakeVisible (importButton);
    importButton.onClick = [this]
    { startImportDialog(); };

    addChildComponent (stage.view());
    addChildComponent (stage.button());
    addChildComponent (listening.button());
    addChildComponent (leadSheetMenu);
    addChildComponent (midiDragHandle);

    startTimer (refreshIntervalMs);
}

CuetrailEditor::~CuetrailEditor()
{
    stopTimer();

    // A new marker still waiting for its text goes, as Escape would take it.
    if (editIndex >= 0 && editIsNew)
        processorRef.markers.dropPending (editId);

    // An open field gives its focus to the editor as it goes, and the editor
    // looks at the field it holds: that must be none by then.
    textEditor.reset();
}

//==============================================================================
void CuetrailEditor::connectAdditions()
{
    keyboardNavigation.revealBeat = [this] (double beat)
    { revealBeat (beat); };
    keyboardNavigation.openText = [this] (int index)
    { beginEdit (index, false); };
    keyboardNavigation.addMarkerAt = [this] (double beat)
    {
        addMarkerAt (beat);
        return editIndex >= 0 && editIsNew ? editId : MarkerId {};
    };

    const auto buttons = toolbarButtons();
    std::vector<juce::Button*> walkedByTab (buttons.begin(), buttons.end());
    walkedByTab.push_back (&stage.button());
    walkedByTab.push_back (&listening.button());

    // The lead-sheet menu stays out of the order of Tab; a press on it ends
    // an open text edit all the same.
    keyboardFocus.setUpToolbar (walkedByTab, { &leadSheetMenu });
    laneAccessibility.describeToolbar();
}

void CuetrailEditor::resized()
{
    layoutToolbar();
    placeTextEditor();
    stage.view().setBounds (0, rulerHeight, getWidth(), juce::jmax (getHeight() - rulerHeight - toolbarHeight, 0));
    stage.show();
}

std::array<juce::TextButton*, 5> CuetrailEditor::toolbarButtons()
{
    return { &chordsButton, &followButton, &addButton, &exportButton, &importButton };
}

void CuetrailEditor::layoutToolbar()
{
    const auto bandHeight = juce::jmin (getHeight(), toolbarHeight);
    const auto bandTop = getHeight() - bandHeight;
    const auto buttons = toolbarButtons();

    auto stripLeft = 0;

    for (size_t i = 0; i < std::size (buttons); ++i)
    {
        const auto stripWidth = juce::jlimit (0, juce::jmax (0, getWidth() - stripLeft), toolbarStripWidths[i]);
        buttons[i]->setBounds (stripLeft + 2,
                               bandTop + 2,
                               juce::jmax (stripWidth - 4, 0),
                               juce::jmax (bandHeight - 4, 0));
        stripLeft += stripWidth;
    }

    placeRightEndControls (stripLeft, bandTop, bandHeight);
}

void CuetrailEditor::placeRightEndControls (int buttonsRight, int bandTop, int bandHeight)
{
    // Left to right: the lead-sheet menu, Stage, Listen and the handle.
    placeRightEndStrips ({ { &leadSheetMenu, leadSheetStripWidth, 0 },
                           { &stage.button(), stageStripWidth, 3 },
                           { &listening.button(), listenStripWidth, 2 },
                           { &midiDragHandle, midiHandleStripWidth, 1 } },
                         buttonsRight,
                         getWidth() - resizeCornerSize,
                         bandTop,
                         bandHeight);
}

//==============================================================================
void CuetrailEditor::timerCallback()
{
    copyTransport();
    endEditLeftWithoutFocus();

    if (processorRef.markers.restores() != cached.restores())
    {
        endGesturesCutByRestore();

        if (const auto leftOut = processorRef.markers.markersLeftOutByRestore(); leftOut > 0)
            laneAccessibility.announceRestoreCut (leftOut);
    }

    // A drag or an edit holds an index into cachedNotes: keep the copy still.
    if (dragIndex < 0 && editIndex < 0)
        renewCachedNotes();

    followTick();
    stage.show();
    repaint();
}

void CuetrailEditor::copyTransport()
{
    cachedTransport = processorRef.copyTransport();
}

void CuetrailEditor::renewCachedNotes()
{
    cached.renewFrom (processorRef.markers);
}

void CuetrailEditor::applyChange (const MarkerChange& change)
{
    renewCachedNotes();

    if (change.happened())
        laneAccessibility.announceChange (change);

    repaint();
}

void CuetrailEditor::endGesturesCutByRestore()
{
    dragIndex = -1;
    dragId = 0;

    if (editIndex >= 0)
    {
        textEditor.reset();
        editIndex = -1;
        editId = 0;
        editIsNew = false;
    }

    renewCachedNotes();
    repaint();
}

void CuetrailEditor::endOpenEdit()
{
    if (editIndex >= 0)
        endEdit (false);
}

void CuetrailEditor::switchChordMode()
{
    endOpenEdit();

    chordMode = ! chordMode;
    chordsButton.setButtonText (chordMode ? "Notes" : "Chords");
    addButton.setButtonText (chordMode ? "+ Chord @ playhead" : "+ Note @ playhead");
    keyboardNavigation.clearSelection();
    laneAccessibility.modeSwitched();
    repaint();
}

//==============================================================================
// Keys come here from whichever of the window's components has the focus
// and did not use them. The lane's keys act only while the lane itself has
// the focus, not while a button or a text edit has it. Every key left over
// goes on to the host.
bool CuetrailEditor::keyPressed (const juce::KeyPress& key)
{
    if (keyboardFocus.handleKey (key)
        || editHistory.handleKey (key, dragIndex >= 0 || editIndex >= 0)
        || (hasKeyboardFocus (false) && handleLaneKey (key)))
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

bool CuetrailEditor::handleLaneKey (const juce::KeyPress& key)
{
    if (dragIndex >= 0 || lanePressed || editIndex >= 0 || stage.isShown())
        return false;

    return chordTransposing.handleKey (key)
           || keyboardNavigation.handleKey (key, { viewStartBeat, viewStartBeat + visibleBeats() });
}

void CuetrailEditor::focusGained (FocusChangeType)
{
    if (textEditor != nullptr && textEditor->takeBackMissedFocus())
        return;

    keyboardNavigation.laneGainedFocus();
}

void CuetrailEditor::focusOfChildComponentChanged (FocusChangeType)
{
    keyboardFocus.focusMoved();
}

//==============================================================================
bool CuetrailEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return fileDropping.isInterestedIn (files);
}

// The framework asks isInterestedInFileDrag first, so only files that the
// editor would take make the lane show it.
void CuetrailEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDropping.showHover (true);
}

void CuetrailEditor::fileDragExit (const juce::StringArray&)
{
    fileDropping.showHover (false);
}

// Each file goes the import dialog's way, which lets no exception out into
// the framework's drop handling.
void CuetrailEditor::filesDropped (const juce::StringArray& files, int, int)
{
    fileDropping.drop (files);
}
