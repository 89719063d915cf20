/*
 * Exports the markers as a MIDI file and adds the markers of a MIDI file to the editor's own, both
 * at the cached tempo.
 */
#include "editor/CuetrailEditor.h"
#include "interchange/FileReplacing.h"
#include "interchange/ImportFileReading.h"
#include "interchange/MidiFileFormat.h"

namespace
{
// A file that can't be opened or holds fewer than four bytes counts as not MIDI.
bool hasMidiFileHeader (const juce::File& file)
{
    juce::FileInputStream in (file);
    char tag[4] = {};

    return in.openedOk() && in.read (tag, sizeof (tag)) == (int) sizeof (tag) && startsLikeMidiFile (tag, sizeof (tag));
}
} // namespace

void CuetrailEditor::exportNotesToMidiFile (const juce::File& file)
{
    const auto bytes = writeMidiFile (processorRef.copyNotes(), cachedTransport.bpm, cachedTransport.numerator, cachedTransport.denominator);

    replaceFileWhole (file, [&bytes] (juce::OutputStream& out)
                      { return out.write (bytes.getData(), bytes.getSize()); });
}

// False means that nothing was read in or changed; true comes back even for a MIDI file that
// yields no markers.
bool CuetrailEditor::importIfMidiFile (const juce::File& file)
{
    if (! hasMidiFileHeader (file))
        return false;

    const auto data = readImportFile (file);
    const auto markers = readMidiFile (data.getData(), data.getSize(), cachedTransport.bpm);
    // Taken before the first addNote, so that finishAddition can tell where the import began.
    const auto importStart = processorRef.markerHistory.startAddition();

    for (const auto& marker : markers)
        processorRef.addNote (marker.beat, marker.text, marker.chord);

    // One step for the whole file, as a text file's import.
    processorRef.markerHistory.finishAddition (importStart, markers.size());
    renewCachedNotes();
    repaint();
    return true;
}
