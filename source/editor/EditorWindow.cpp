#include "editor/CuetrailEditor.h"
#include "editor/LanePalette.h"

#include <algorithm>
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

/** A toggle whose on state is plain to see from across the room: lit in
    the lane's highlight, with dark text. */
void lightWhenOn (juce::TextButton& toggle)
{
    toggle.setColour (juce::TextButton::buttonOnColourId, LanePalette::currentChordBar);
    toggle.setColour (juce::TextButton::textColourOnId, LanePalette::noteText);
}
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

    addChildComponent (stageView);
    stageView.setInterceptsMouseClicks (true, false); // presses on it do nothing

    addChildComponent (stageButton);
    stageButton.setClickingTogglesState (true);
    lightWhenOn (stageButton);
    stageButton.onClick = [this]
    { switchStage(); };

    addChildComponent (listenButton);
    listenButton.setClickingTogglesState (true);
    lightWhenOn (listenButton);
    listenButton.setToggleState (processorRef.isChordListening(), juce::dontSendNotification);
    listenButton.onClick = [this]
    { switchListening(); };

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
void CuetrailEditor::resized()
{
    layoutToolbar();
    placeTextEditor();
    stageView.setBounds (0, rulerHeight, getWidth(), juce::jmax (getHeight() - rulerHeight - toolbarHeight, 0));
    showStage();
}

std::array<juce::TextButton*, 5> CuetrailEditor::toolbarButtons()
{
    return { &chordsButton, &followButton, &addButton, &exportButton, &importButton };
}

std::vector<juce::Button*> CuetrailEditor::focusableToolbarControls()
{
    const auto buttons = toolbarButtons();
    std::vector<juce::Button*> controls (buttons.begin(), buttons.end());
    controls.push_back (&stageButton);
    controls.push_back (&listenButton);
    return controls;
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
    struct Strip
    {
        juce::Component* control;
        int width;
        size_t givesWay; // the order in which the strips give way, from 0
    };

    // Left to right: the lead-sheet menu, Stage, Listen and the handle.
    const Strip strips[] = { { &leadSheetMenu, leadSheetStripWidth, 0 },
                             { &stageButton, stageStripWidth, 3 },
                             { &listenButton, listenStripWidth, 2 },
                             { &midiDragHandle, midiHandleStripWidth, 1 } };
    const auto right = getWidth() - resizeCornerSize;

    auto widthShown = 0;

    for (const auto& strip : strips)
        widthShown += strip.width;

    size_t givenWay = 0;

    for (; givenWay < std::size (strips) && right - widthShown < buttonsRight; ++givenWay)
        for (const auto& strip : strips)
            if (strip.givesWay == givenWay)
                widthShown -= strip.width;

    auto left = right - widthShown;

    for (const auto& strip : strips)
    {
        const auto shown = strip.givesWay >= givenWay;
        strip.control->setVisible (shown);

        if (shown)
        {
            strip.control->setBounds (left + 2, bandTop + 2, strip.width - 4, juce::jmax (bandHeight - 4, 0));
            left += strip.width;
        }
    }
}

void CuetrailEditor::switchStage()
{
    if (editIndex >= 0)
        endEdit (false);

    const auto shown = stageButton.getToggleState();
    stageView.setVisible (shown);
    showStage();
    laneAccessibility.stageSwitched (shown);
    repaint();
}

void CuetrailEditor::showStage()
{
    if (! stageView.isVisible())
        return;

    if (cachedOrderIsStale || stageOrders.copyVersion != cached.version)
    {
        for (auto [order, chord] : { std::pair { &stageOrders.notes, false }, std::pair { &stageOrders.chords, true } })
        {
            const auto& entries = cachedBeatOrder (chord);
            order->clear();

            for (const auto& entry : entries)
                if (const auto index = cachedIndexOfEntry (entry); index >= 0)
                    order->push_back (index);
        }

        stageOrders.copyVersion = cachedOrderIsStale ? 0 : cached.version;
    }

    stageView.show (stageContentAt (cachedNotes, stageOrders.notes, stageOrders.chords, cachedTransport.ppqPosition, cachedTransport.tempoAndMeter()));
}

void CuetrailEditor::switchListening()
{
    const auto listening = listenButton.getToggleState();
    processorRef.setChordListening (listening);
    laneAccessibility.listeningSwitched (listening);
    repaint();
}

//==============================================================================
void CuetrailEditor::timerCallback()
{
    copyTransport();
    endEditLeftWithoutFocus();

    if (processorRef.markers.restores() != cached.restores)
    {
        endGesturesCutByRestore();

        if (const auto leftOut = processorRef.markers.markersLeftOutByRestore(); leftOut > 0)
            laneAccessibility.announceRestoreCut (leftOut);
    }

    // A drag or an edit holds an index into cachedNotes: keep the copy still.
    if (dragIndex < 0 && editIndex < 0)
        renewCachedNotes();

    followTick();
    showStage();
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
