/*
 * Lets tests read and change a CuetrailEditor's internals through one reference, with no state of
 * its own. Accessors that return a plain reference hand out the editor's own variable, so a write
 * takes effect in the editor at once and passes through none of its event handlers. The remaining
 * calls forward to the editor's own methods. Objects are cheap to create, and
 * EditorFixture::view() builds a new one for each call.
 */
#pragma once

#include "editor/CuetrailEditor.h"

/** The test suite's window onto the editor's view state. Tests drive the
    editor through its real event handlers and look at the outcome here. */
struct EditorAccess
{
    /* Keeps a reference and no ownership, so the editor must outlive this object and whatever
       references it has handed out. */
    explicit EditorAccess (CuetrailEditor& e)
        : editor (e)
    {
    }

    /** The copy, to change as a test sees fit: the editor then finds the beat
        order from it again until the next copy from the processor. */
    std::vector<Note>& cachedNotes() { return editor.cached.notesToChangeFromOutside(); }

    /* A tick copies the processor's transport, so a playhead position meant to last is set through
       EditorFixture::setPlayhead, which writes to the processor first. */
    TransportSnapshot& cachedTransport() { return editor.cachedTransport; }
    double& viewStartBeat() { return editor.viewStartBeat; }
    double& pixelsPerBeat() { return editor.pixelsPerBeat; }
    bool& followPlayhead() { return editor.followPlayhead; }
    bool& chordMode() { return editor.chordMode; }
    int& dragIndex() { return editor.dragIndex; }
    bool& lanePressed() { return editor.lanePressed; }
    float& lanePressX() { return editor.lanePressX; }
    double& lanePressViewStart() { return editor.lanePressViewStart; }
    int& editIndex() { return editor.editIndex; }
    bool& editIsNew() { return editor.editIsNew; }
    /* Null while the editor holds no text editor. The editor keeps ownership, so fetch the pointer
       again after any step that may close or replace it. */
    juce::TextEditor* textEditor() { return editor.textEditor.get(); }
    juce::FileChooser* fileChooser() { return editor.fileChooser.get(); }
    int selectedMarker() const { return editor.keyboardNavigation.selectedMarker(); }
    const juce::String& lastAnnouncement() const { return editor.laneAccessibility.lastAnnouncement(); }

    juce::TextButton& chordsButton() { return editor.chordsButton; }
    juce::TextButton& followButton() { return editor.followButton; }
    juce::TextButton& addButton() { return editor.addButton; }
    juce::TextButton& exportButton() { return editor.exportButton; }
    juce::TextButton& importButton() { return editor.importButton; }
    juce::TextButton& listenButton() { return editor.listening.button(); }
    juce::TextButton& stageButton() { return editor.stage.button(); }
    StageView& stageView() { return editor.stage.view(); }
    LeadSheetMenu& leadSheetMenu() { return editor.leadSheetMenu; }
    MidiDragHandle& midiDragHandle() { return editor.midiDragHandle; }
    bool fileDropHovers() const { return editor.fileDropping.isHovering(); }

    /* Runs the timer callback synchronously in the caller, so a test gets a refresh without
       waiting for the interval or running the message loop. */
    void tick() { editor.timerCallback(); }
    bool isTimerRunning() const { return editor.isTimerRunning(); }
    int timerInterval() const { return editor.getTimerInterval(); }

    void panByDrag (float x) { editor.panByDrag (x); }
    void revealBeat (double beat) { editor.revealBeat (beat); }
    void followTick() { editor.followTick(); }
    int findCurrentChord() const { return editor.findCurrentChord(); }
    juce::Rectangle<float> markerReach (const Note& note) const { return editor.markerReach (note); }

    /* The file comes in as an argument, so a test can run this step without a file dialog. */
    void exportChosenFile (const juce::File& f) { editor.exportChosenFile (f); }
    void importChosenFile (const juce::File& f) { editor.importChosenFile (f); }

    CuetrailEditor& editor;
};
