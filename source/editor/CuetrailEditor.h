#pragma once

#include "core/CuetrailProcessor.h"
#include "editor/ChordTransposing.h"
#include "editor/HostKeyForwarding.h"
#include "editor/LaneAccessibility.h"
#include "editor/LeadSheetInterchange.h"
#include "editor/LeadSheetMenu.h"
#include "editor/StageView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

/** The plug-in window: a timeline lane that follows the host's transport,
    with the markers of one kind (notes or chords) on it, and a toolbar.

    Everything here runs on the message thread. The editor paints and hit-tests
    only its own copies of the markers and the transport, which the refresh
    timer renews from the processor every 33 ms, whenever the processor's
    markers changed since the last copy. Indices that it stores are indices
    into cachedNotes; it names markers to the processor's store by identity.

    The sources are split by role: EditorWindow.cpp (construction, toolbar,
    refresh tick), Viewport.cpp (beats to pixels, zoom, pan, following),
    LanePainting.cpp, MarkerInteraction.cpp, TextEditing.cpp, EditHistory.cpp
    (the undo and redo keys, and the steps that the gestures record in the
    processor's history), KeyboardNavigation.cpp (the lane without a mouse:
    selecting, editing and moving markers with keys, Tab between the lane and
    the toolbar), LaneAccessibility.cpp (the lane as assistive technology
    reads it), FileInterchange.cpp (export and import of text and MIDI files,
    through the formats under source/interchange/, which know nothing of the
    editor), FileDialogHandlers.cpp (the Export... and Import... dialogs),
    FileDropping.cpp (files dropped onto the window) and MidiDragHandle.cpp
    (the MIDI export dragged out). Features of their own are classes of their
    own, each one member: LeadSheetInterchange (MusicXML and ChordPro files),
    ChordTransposing (the chords moved by semitones) and LeadSheetMenu (the
    toolbar's menu of both).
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

    /** How long an open edit waits for the focus to come back to the window
        after the window as a whole lost it, before the loss ends the edit. */
    static constexpr juce::uint32 focusReturnWaitMs = 1000;

    /** A focus that leaves the window this soon after a press in it is taken
        back: the press asked for the keys. */
    static constexpr int ownPressFocusMs = 500;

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
    friend class LeadSheetInterchange;
    friend class ChordTransposing;

    void timerCallback() override;

    void copyTransport();

    /** Copies the processor's markers when they changed since the last copy. */
    void renewCachedNotes();

    /** Renews the copy after a change that the editor made, and says it. */
    void applyChange (const MarkerChange&);

    /** A host's restore replaced the list under an open gesture: a drag
        stops and an open text closes, neither writing anything. */
    void endGesturesCutByRestore();

    /** Index into cachedNotes of the marker, or -1. */
    int cachedIndexOf (MarkerId) const;
    void switchChordMode();
    void layoutToolbar();

    /** The five toolbar buttons, left to right. */
    std::array<juce::TextButton*, 5> toolbarButtons();

    /** Every control of the toolbar that takes the keyboard focus, in the
        order of Tab: the five buttons, then the toggles at the right end. */
    std::vector<juce::Button*> focusableToolbarControls();

    /** The controls at the toolbar's right end, right-aligned before the
        window's resize corner: as many as fit beside the buttons. When the
        window is too narrow the lead-sheet menu gives way first, then the
        Drag MIDI handle, Listen and Stage. */
    void placeRightEndControls (int buttonsRight, int bandTop, int bandHeight);
    void switchListening();
    void switchStage();

    /** Shows the stage view the content at the playhead, while it is on. */
    void showStage();

    /** The beat that a press or a drag puts a marker on: with Shift held,
        the nearest line of the grid that the lane shows. */
    double placedBeat (double beat, const juce::ModifierKeys&) const;
    void placeTextEditor();
    void textFieldLostFocus();
    bool giveFocusBackToTextField();
    void endEditLeftWithoutFocus();

    bool isInMarkerBand (float y) const;
    void showMarkerMenu (int index, const juce::PopupMenu::Options&);
    void applyMenuResult (MarkerId, int result);

    bool handleHistoryKey (const juce::KeyPress&);
    void takeHistoryStep (bool undo);
    void storeEditedText (bool isNew, const juce::String& text);
    void removeEditedMarker (bool isNew);

    void stopFollowing();
    void panByDrag (float x);
    void revealBeat (double beat);
    void followTick();

    void setUpKeyboardAccess();
    bool handleWindowKey (const juce::KeyPress&);
    bool handleLaneKey (const juce::KeyPress&);
    bool handleSelectionKey (const juce::KeyPress&, int selected);
    void moveKeyboardFocus (bool forward);
    bool wasPressedJustNow() const;
    void takeFocusBackAfterOwnPress();
    juce::Button* focusedToolbarButton();
    void paintToolbarFocusOutline (juce::Graphics&);

    /** Index into cachedNotes of the marker that the keys act on, or -1. Only
        keys select; a press with the mouse clears the selection. */
    int selectedMarker() const;
    void selectMarker (int index);
    void clearSelection();
    void selectFromView (bool forward);
    void addMarkerFromKeys();
    void moveSelectedMarker (int index, double beats);
    void deleteSelectedMarker (int index);
    void drawSelectionOutline (juce::Graphics&) const;

    void startExportDialog();
    void startImportDialog();
    void exportChosenFile (const juce::File&);
    void importChosenFile (const juce::File&);

    void showFileDropHover (bool hovering);
    void paintFileDropHover (juce::Graphics&);

    /** The "Drag MIDI" handle at the right end of the toolbar band: dragged out
        of the window, it hands the MIDI export over as a file "cuetrail.mid",
        to drop onto a DAW's track or the desktop. The file lives in a folder
        of the handle's own, removed with it. */
    class MidiDragHandle final : public juce::Component
    {
    public:
        explicit MidiDragHandle (CuetrailEditor&);
        ~MidiDragHandle() override;

        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;

        /** Writes the export as the file to hand over, and gives that file. */
        juce::File writeDragFile();

    private:
        CuetrailEditor& editor;
        const juce::File folder;
        bool draggedOut = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDragHandle)
    };

    float laneBottom() const;
    void drawGrid (juce::Graphics&) const;
    void drawBar (juce::Graphics&, double barStart, double barLength, double beatUnit) const;
    void drawBeatLines (juce::Graphics&, double barStart, double barLength, double beatUnit) const;
    int findCurrentChord() const;

    /** The markers of one kind in beat order, as the latest copy holds them. */
    const std::vector<BeatOrderEntry>& cachedBeatOrder (bool chord) const;
    int cachedIndexOfEntry (const BeatOrderEntry&) const;

    /** Indices into cachedNotes of the markers of the current kind whose box
        can reach the window, the dragged one wherever it is, in list order:
        the order of painting, later markers on top. Found in the beat order,
        without looking at the markers out of reach. */
    std::vector<int> markersReachingWindow() const;

    /** What bounds how far right of its beat any chord's box can reach: the
        longest shown text, in characters, and every character that the
        texts hold; found once for each copy. The farthest reach in pixels
        follows from them for each font with a measure of those characters
        alone. */
    struct ChordTexts
    {
        std::uint64_t copyVersion = 0;
        size_t longestText = 0;
        std::vector<juce::juce_wchar> characters;
        float fontHeight = -1.0f;
        float widestReach = 0.0f;
    };

    float widestChordReach() const;
    void drawChordLabels (juce::Graphics&) const;
    void drawNoteChips (juce::Graphics&) const;
    void drawPlayhead (juce::Graphics&) const;
    void drawChordBeingHeard (juce::Graphics&) const;
    bool laneHoldsCurrentKind() const;
    void drawHint (juce::Graphics&) const;

    /** A rectangle that holds the marker's box, found without measuring its
        text: what lies outside it can be passed over before any measuring. */
    juce::Rectangle<float> markerReach (const Note&) const;

    struct FontWidths;
    FontWidths& widthsInMeasuringFont() const;
    float shownTextWidth (const juce::String& shown) const;
    float shownTextWidthBound (const juce::String& shown) const;

    //==============================================================================
    CuetrailProcessor& processorRef;

    /** The processor's markers as the latest copy found them, with their
        identities and beat orders. */
    MarkerSnapshot cached;
    std::vector<Note>& cachedNotes { cached.notes };

    // Set where the copy was changed from outside (the test suite's access):
    // the beat orders are found again from the markers before their next use.
    bool cachedOrderIsStale = false;
    mutable std::array<std::vector<BeatOrderEntry>, 2> orderFoundAgain;
    mutable ChordTexts cachedChordTexts;

    TransportSnapshot cachedTransport;

    double viewStartBeat = 0.0;
    double pixelsPerBeat = 40.0;
    bool followPlayhead = true;
    bool chordMode = false;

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

    int selectedIndex = -1; // where the selected marker was last found
    MarkerId selectedId = 0;

    // Both are destroyed after the components that they look at or listen to.
    LaneAccessibility laneAccessibility { *this };
    HostKeyForwarding hostKeys { *this };
    LeadSheetInterchange leadSheets { *this };
    ChordTransposing chordTransposing { *this };
    std::unique_ptr<juce::MouseListener> toolbarPressFocus;

    /** The in-place text field: the framework's text editor, which also
        remembers whether the framework last told it that it gained or that
        it lost the keyboard focus. On Linux a window that gets the display's
        focus back hands it to the component that held it when the window
        lost it, even where the field has taken the focus since, and without
        telling the field; the editor then gives the field its focus back. */
    class TextField final : public juce::TextEditor
    {
    public:
        bool believesItHasFocus() const { return toldItHasFocus; }

        void focusGained (FocusChangeType) override;
        void focusLost (FocusChangeType) override;

    private:
        bool toldItHasFocus = false;
    };

    std::unique_ptr<TextField> textEditor;
    juce::uint32 focusLeftWindowAt = 0; // while an edit waits for the focus to return
    std::unique_ptr<juce::FileChooser> fileChooser;

    juce::TextButton chordsButton { "Chords" };
    juce::TextButton followButton { "Follow" };
    juce::TextButton addButton { "+ Note @ playhead" };
    juce::TextButton exportButton { "Export..." };
    juce::TextButton importButton { "Import..." };
    juce::TextButton stageButton { "Stage" };
    juce::TextButton listenButton { "Listen" };
    LeadSheetMenu leadSheetMenu { leadSheets, chordTransposing };
    MidiDragHandle midiDragHandle { *this };

    bool fileDropHovers = false;

    /** The band between the ruler and the toolbar given to the player: the
        chord now large, the next with its countdown. Off in every new window. */
    StageView stageView;

    /** The markers of each kind in beat order as indices into cachedNotes,
        which the stage view reads; found again only when the copy changes. */
    struct StageOrders
    {
        std::uint64_t copyVersion = 0;
        std::vector<int> notes, chords;
    };

    StageOrders stageOrders;

    /** Widths measured in one measuring font, kept across paints and presses:
        measuring a text costs far more than all the rest that they do with a
        marker. Texts are measured exactly for the boxes; single characters
        are measured for a cheap bound on the width of any text made of them. */
    struct FontWidths
    {
        juce::Font font { juce::FontOptions() };
        float fontHeight = 0.0f;
        bool bold = false;
        std::unordered_map<juce::String, float> texts;
        std::array<float, 128> asciiCharacters;
        std::unordered_map<juce::juce_wchar, float> otherCharacters;
        juce::uint64 lastUse = 0;
    };

    /** One entry for each of the few fonts used last, so that a switch of mode
        or a resize and back finds its widths still there. */
    mutable std::vector<FontWidths> measuredWidths;
    mutable juce::uint64 measuringUses = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CuetrailEditor)
};
