#include "editor/CuetrailEditor.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int refreshIntervalMs = 33;
constexpr int toolbarStripWidths[] = { 70, 70, 140, 80, 80 };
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

    setUpKeyboardAccess();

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
void CuetrailEditor::resized()
{
    layoutToolbar();
    placeTextEditor();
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

    placeMidiDragHandle (stripLeft, bandTop, bandHeight);
}

//==============================================================================
void CuetrailEditor::timerCallback()
{
    copyTransport();
    endEditLeftWithoutFocus();

    if (processorRef.markers.restores() != cached.restores)
        endGesturesCutByRestore();

    // A drag or an edit holds an index into cachedNotes: keep the copy still.
    if (dragIndex < 0 && editIndex < 0)
        renewCachedNotes();

    followTick();
    repaint();
}

void CuetrailEditor::copyTransport()
{
    cachedTransport = processorRef.copyTransport();
}

void CuetrailEditor::renewCachedNotes()
{
    if (processorRef.markers.copyIfChanged (cached))
        cachedOrderIsStale = false;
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
        focusLeftWindowAt = 0;
    }

    renewCachedNotes();
    repaint();
}

int CuetrailEditor::cachedIndexOf (MarkerId id) const
{
    const auto& ids = cached.ids;

    // Identities ascend along the list; a copy changed from outside may
    // hold none.
    if (ids.size() == cachedNotes.size())
        if (const auto found = std::lower_bound (ids.begin(), ids.end(), id); found != ids.end() && *found == id && id != 0)
            return (int) std::distance (ids.begin(), found);

    return -1;
}

void CuetrailEditor::switchChordMode()
{
    if (editIndex >= 0)
        endEdit (false);

    chordMode = ! chordMode;
    chordsButton.setButtonText (chordMode ? "Notes" : "Chords");
    addButton.setButtonText (chordMode ? "+ Chord @ playhead" : "+ Note @ playhead");
    clearSelection();
    laneAccessibility.modeSwitched();
    repaint();
}
