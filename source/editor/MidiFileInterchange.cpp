#include "editor/CuetrailEditor.h"
#include "interchange/FileReplacing.h"
#include "interchange/MidiFileFormat.h"

namespace
{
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

bool CuetrailEditor::importIfMidiFile (const juce::File& file)
{
    if (! hasMidiFileHeader (file))
        return false;

    juce::MemoryBlock data;
    file.loadFileAsData (data);

    for (const auto& marker : readMidiFile (data.getData(), data.getSize(), cachedTransport.bpm))
        processorRef.addNote (marker.beat, marker.text, marker.chord);

    renewCachedNotes();
    repaint();
    return true;
}
