#include "editor/CuetrailEditor.h"
#include "interchange/ExportFormat.h"
#include "interchange/ImportFileReading.h"
#include "interchange/ImportParser.h"
#include "interchange/MidiFileFormat.h"

// The file formats know nothing of the editor: these hand them the
// processor's markers and the tempo and time signature of the latest
// refresh tick, and put what an import reads into the processor.

void CuetrailEditor::exportNotesToFile (const juce::File& file)
{
    if (LeadSheetInterchange::exportsAsLeadSheet (file))
    {
        leadSheets.exportTo (file);
        return;
    }

    writeTextExportFile (file, processorRef.copyNotes(), cachedTransport.tempoAndMeter(), juce::Time::getCurrentTime());
}

void CuetrailEditor::exportNotesToMidiFile (const juce::File& file)
{
    writeMidiExportFile (file, processorRef.copyNotes(), cachedTransport.tempoAndMeter());
}

juce::String CuetrailEditor::formatBarBeat (double beat) const
{
    return formatBarBeatPosition (beat, cachedTransport.tempoAndMeter());
}

bool CuetrailEditor::parseNoteLine (const juce::String& line, double& position, juce::String& text) const
{
    return parseTextImportLine (line, cachedTransport.tempoAndMeter(), position, text);
}

// Each marker goes into the processor as soon as it is read, so that one
// that runs out of memory keeps what it had added. A restore that the host
// makes meanwhile ends the run: nothing is added to the restored list.
void CuetrailEditor::importNotesFromFile (const juce::File& file)
{
    if (LeadSheetInterchange::importsAsMusicXml (file))
    {
        leadSheets.importFrom (file);
        return;
    }

    auto& store = processorRef.markers;
    auto run = store.startRun (MarkerChange::Kind::import);

    readMarkersFromFile (file, cachedTransport.tempoAndMeter(), [&store, &run] (const Note& marker)
                         { store.addToRun (run, marker); });

    // One step for the whole file, however many markers it held.
    const auto leftOut = run.leftOut;
    const auto change = store.finishRun (run);
    renewCachedNotes();
    laneAccessibility.announceImport (change.count, leftOut);
    repaint();
}
