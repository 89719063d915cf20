#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CachedMarkers;
class LaneAccessibility;
class MarkerStore;
struct TransportSnapshot;

/** Lead sheets and chord charts, from the lead-sheet menu and through the
    editor's export and import: there a file named .musicxml is exported as a
    MusicXML lead sheet and one named .cho as a ChordPro chart, and a file
    named .musicxml, .xml or .mxl is imported as MusicXML. Every other name
    goes the text or MIDI way.

    The import reads the whole file before it adds anything, so that one it
    cannot read adds nothing: it says why, in a message box and to a screen
    reader. What it reads is one step of the history, bound like every
    import.

    Message thread only, like the editor that owns it. */
class LeadSheetInterchange
{
public:
    /** The window, which shows the message of a file that cannot be read;
        the exports write the store's markers in the tempo and time
        signature of the window's latest copy of the transport. */
    LeadSheetInterchange (juce::Component& window, MarkerStore&, CachedMarkers&, const TransportSnapshot&, LaneAccessibility&);
    ~LeadSheetInterchange();

    static bool exportsAsLeadSheet (const juce::File&);
    static bool importsAsMusicXml (const juce::File&);

    /** A lead sheet or a chord chart, by the file's extension. */
    void exportTo (const juce::File&);

    /** The export of all markers in the cached tempo and time signature,
        whatever the file is named. */
    void exportLeadSheet (const juce::File&);
    void exportChordChart (const juce::File&);

    /** Appends the markers of a MusicXML file, whatever it is named. */
    void importFrom (const juce::File&);

private:
    void showProblem (const juce::String& sentence);

    juce::Component& window;
    MarkerStore& store;
    CachedMarkers& markers;
    const TransportSnapshot& transport;
    LaneAccessibility& accessibility;
    juce::ScopedMessageBox problemMessage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LeadSheetInterchange)
};
