#pragma once

#include "core/CuetrailProcessor.h"
#include "editor/CachedMarkers.h"
#include "editor/ChordTransposing.h"
#include "editor/EditHistory.h"
#include "editor/FileDropping.h"
#include "editor/HostKeyForwarding.h"
#include "editor/KeyboardFocus.h"
#include "editor/KeyboardNavigation.h"
#include "editor/LaneAccessibility.h"
#include "editor/LeadSheetInterchange.h"
#include "editor/LeadSheetMenu.h"
#include "editor/ListenToggle.h"
#include "editor/MarkerTextWidths.h"
#include "editor/MidiDragHandle.h"
#include "editor/StageToggle.h"
#include "editor/TextField.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

/** The plug-in window: a timeline lane that follows the host's transport,
    with the markers of one kind (notes or chords) on it, and a toolbar.

    Everything here runs on the message thread. The editor paints and hit-tests
    only its own copies of the markers and the transport, which the refresh
    timer renews from the processor every 33 ms, whenever the processor's
    markers changed since the last copy. Indices that it stores are indices
    into cachedNotes; it names markers to the processor's store by identity.

    The window's own sources are split by role: EditorWindow.cpp
    (construction, toolbar, refresh tick, and the keys and the focus handed
    to the additions), Viewport.cpp (beats to pixels, zoom, pan, following),
    LanePainting.cpp, MarkerInteraction.cpp, TextEditing.cpp,
    FileInterchange.cpp (export and import of text and MIDI files, through
    the formats under source/interchange/, which know nothing of the editor)
    and FileDialogHandlers.cpp (the Export... and Import... dialogs).

    Each addition to the window is a class of its own, in a file named for
    it, which the editor owns as one member and calls, and which sees only
    what it is given of the window: KeyboardNavigation (the lane without a
    mouse), KeyboardFocus (Tab between the lane and the toolbar),
    LaneAccessibility (the lane as assistive technology reads it),
    HostKeyForwarding (the keys that the window does not use, on to the
    host), EditHistory (the undo and redo keys), StageToggle and ListenToggle
    (the toolbar's toggles), LeadSheetInterchange (MusicXML and ChordPro
    files), ChordTransposing (the chords moved by semitones), LeadSheetMenu
    (the toolbar's menu of both), MidiDragHandle (the MIDI export dragged
    out) and FileDropping (files dropped onto the window). CachedMarkers
    holds the copy of the markers, MarkerTextWidths the measured widths of
    their texts, TextField the in-place text field.
*/
class CuetrailEditor final : public juce::AudioProcessorEditor
    , public juce::FileDragAndDropTarget
    , private juce::Timer
{
public:
    explicit CuetrailEditor (CuetrailProcessor&);
    ~CuetrailEditor() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusGained (FocusChangeType) override;
    void focusOfChildComponentChanged (FocusChangeType) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

    // The framework finds the drop target among the components under the
    // pointer: the window takes the drag and hands it on to fileDropping.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;

    /** Imports each text, MIDI or MusicXML file among them, in order, one
        import each. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    //==============================================================================
    static constexpr int rulerHeight = 26;
    static constexpr int toolbarHeight = 26;

    double beatToX (double beat) const;
    double xToBeat (double x) const;
    double visibleBeats() const;

    /** The rectangle that a marker of the current kind occupies on the lane:
        the one source of geometry for painting, hit testing and text editing. */
    juce::Rectangle<float> markerBox (const Note&) const;

    /** Index into cachedNotes of the topmost marker of the current kind under
        the point, or -1. */
    int markerAt (float x, float y) const;

    /** Adds an empty marker of the current kind at the beat (clamped at 0) and
        opens it for typing. */
    void addMarkerAt (double beat);

    void beginEdit (int index, bool isNew);
    void endEdit (bool cancel);

    //==============================================================================
    /** The export of all markers in the cached tempo and time signature: a
        MusicXML lead sheet to a file named .musicxml, a ChordPro chart to
        one named .cho, the text export to any other. */
    void exportNotesToFile (const juce::File&);

    /** Appends the markers of a file, as one step of the history: MusicXML
        from a file named .musicxml, .xml or .mxl, text or MIDI from any
        other. */
    void importNotesFromFile (const juce::File&);

    /** A Standard MIDI File of all markers in the cached tempo and time
        signature, written through the same checked replace as the text. */
    void exportNotesToMidiFile (const juce::File&);

    /** Reads one trimmed import line; on success gives its position in quarter
        notes and its trimmed text, still carrying any "CHORD " mark. */
    bool parseNoteLine (const juce::String& line, double& position, juce::String& text) const;

    /** "Bar n Beat m" of the whole time-signature beat nearest the given beat. */
    juce::String formatBarBeat (double beat) const;

private:
    friend struct EditorAccess; // the test suite's window onto the view state
    friend class LaneAccessibility;

    void timerCallback() override;

    void copyTransport();

    /** Copies the processor's markers when they changed since the last copy. */
    void renewCachedNotes();

    /** Renews the copy after a change that the editor made, and says it. */
    void applyChange (const MarkerChange&);

    /** A host's restore replaced the list under an open gesture: a drag
        stops and an open text closes, neither writing anything. */
    void endGesturesCutByRestore();

    /** Ends an open text edit as a commit. */
    void endOpenEdit();

    void switchChordMode();

    /** The additions set up with what they ask of the window. */
    void connectAdditions();

    void layoutToolbar();

    /** The five toolbar buttons, left to right. */
    std::array<juce::TextButton*, 5> toolbarButtons();

    /** The controls at the toolbar's right end, right-aligned before the
        window's resize corner: as many as fit beside the buttons. When the
        window is too narrow the lead-sheet menu gives way first, then the
        Drag MIDI handle, Listen and Stage. */
    void placeRightEndControls (int buttonsRight, int bandTop, int bandHeight);

    /** The lane's own keys: the chords transposed and the markers walked.
        None acts while a gesture holds an index into cachedNotes that a key
        could move or delete under it, nor while the stage view covers the
        lane. */
    bool handleLaneKey (const juce::KeyPress&);

    void placeTextEditor();
    void textFieldLostFocus();
    void endEditLeftWithoutFocus();

    bool isInMarkerBand (float y) const;
    void showMarkerMenu (int index, const juce::PopupMenu::Options&);
    void applyMenuResult (MarkerId, int result);

    void stopFollowing();
    void panByDrag (float x);
    void revealBeat (double beat);
    void followTick();

    void startExportDialog();
    void startImportDialog();
    void exportChosenFile (const juce::File&);
    void importChosenFile (const juce::File&);

    float laneBottom() const;
    void drawGrid (juce::Graphics&) const;
    void drawBar (juce::Graphics&, double barStart, double barLength, double beatUnit) const;
    void drawBeatLines (juce::Graphics&, double barStart, double barLength, double beatUnit) const;
    int findCurrentChord() const;

    /** Indices into cachedNotes of the markers of the current kind whose box
        can reach the window, the dragged one wherever it is, in list order:
        the order of painting, later markers on top. Found in the beat order,
        without looking at the markers out of reach. */
    std::vector<int> markersReachingWindow() const;

    /** How far right of its beat any chord's box can reach. */
    float widestChordReach() const;
    void drawChordLabels (juce::Graphics&) const;
    void drawNoteChips (juce::Graphics&) const;
    void drawSelectionOutline (juce::Graphics&) const;
    void drawPlayhead (juce::Graphics&) const;
    void drawChordBeingHeard (juce::Graphics&) const;
    bool laneHoldsCurrentKind() const;
    void drawHint (juce::Graphics&) const;

    /** A rectangle that holds the marker's box, found without measuring its
        text: what lies outside it can be passed over before any measuring. */
    juce::Rectangle<float> markerReach (const Note&) const;

    /** The height of the font that the texts of the current kind are
        measured in. */
    float measuringFontHeight() const;

    //==============================================================================
    CuetrailProcessor& processorRef;

    /** The processor's markers as the latest copy found them, with their
        identities and beat orders. */
    CachedMarkers cached;
    std::vector<Note>& cachedNotes { cached.notes() };

    TransportSnapshot cachedTransport;

    double viewStartBeat = 0.0;
    double pixelsPerBeat = 40.0;
    bool followPlayhead = true;
    bool chordMode = false;

    // The dragged and the edited marker, each also by its identity, by which
    // the store takes the gesture's changes.
    int dragIndex = -1;
    MarkerId dragId = 0;
    float dragStartX = 0.0f;
    double dragStartBeat = 0.0;

    bool lanePressed = false;
    float lanePressX = 0.0f;
    double lanePressViewStart = 0.0;

    int editIndex = -1;
    MarkerId editId = 0;
    bool editIsNew = false;

    // The additions that hold no component. Each is destroyed after the
    // components that it looks at or listens to, and the list's handler is
    // destroyed before the selection that it reads.
    mutable MarkerTextWidths textWidths;
    KeyboardNavigation keyboardNavigation { *this, processorRef.markers, cached, chordMode, cachedTransport, laneAccessibility };
    LaneAccessibility laneAccessibility { *this };
    KeyboardFocus keyboardFocus { *this, toolbarHeight, textEditor };
    HostKeyForwarding hostKeys { *this };
    EditHistory editHistory { *this, processorRef.markers, cached, laneAccessibility };
    LeadSheetInterchange leadSheets { *this, processorRef.markers, cached, cachedTransport, laneAccessibility };
    ChordTransposing chordTransposing { *this, processorRef.markers, cached, chordMode, laneAccessibility };

    std::unique_ptr<TextField> textEditor;
    std::unique_ptr<juce::FileChooser> fileChooser;

    juce::TextButton chordsButton { "Chords" };
    juce::TextButton followButton { "Follow" };
    juce::TextButton addButton { "+ Note @ playhead" };
    juce::TextButton exportButton { "Export..." };
    juce::TextButton importButton { "Import..." };

    // The additions that hold components of the window.
    StageToggle stage { *this, cached, cachedTransport, laneAccessibility, [this]
                        { endOpenEdit(); } };
    ListenToggle listening { *this, processorRef, laneAccessibility };
    LeadSheetMenu leadSheetMenu { leadSheets, chordTransposing };
    MidiDragHandle midiDragHandle { [this] (const juce::File& file)
                                    { exportNotesToMidiFile (file); } };
    FileDropping fileDropping { *this, toolbarHeight, [this] (const juce::File& file)
                                { importChosenFile (file); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuetrailEditor)
};
