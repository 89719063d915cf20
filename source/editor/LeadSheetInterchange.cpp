#include "editor/LeadSheetInterchange.h"

#include "editor/CuetrailEditor.h"
#include "interchange/ChordProFormat.h"
#include "interchange/MusicXmlFormat.h"

LeadSheetInterchange::LeadSheetInterchange (CuetrailEditor& owner)
    : editor (owner)
{
}

LeadSheetInterchange::~LeadSheetInterchange() = default;

bool LeadSheetInterchange::exportsAsLeadSheet (const juce::File& file)
{
    return file.hasFileExtension ("musicxml;cho");
}

bool LeadSheetInterchange::importsAsMusicXml (const juce::File& file)
{
    return file.hasFileExtension ("musicxml;xml;mxl");
}

void LeadSheetInterchange::exportTo (const juce::File& file)
{
    if (file.hasFileExtension ("cho"))
        exportChordChart (file);
    else
        exportLeadSheet (file);
}

void LeadSheetInterchange::exportLeadSheet (const juce::File& file)
{
    writeMusicXmlExportFile (file, editor.processorRef.copyNotes(), editor.cachedTransport.tempoAndMeter());
}

void LeadSheetInterchange::exportChordChart (const juce::File& file)
{
    writeChordProExportFile (file, editor.processorRef.copyNotes(), editor.cachedTransport.tempoAndMeter());
}

// A restore that the host makes meanwhile ends the run, as for every import.
void LeadSheetInterchange::importFrom (const juce::File& file)
{
    auto read = readMusicXmlFile (file, MarkerStore::maxMarkers);

    if (! read.succeeded())
    {
        showProblem ("Could not import " + file.getFileName() + ": the file " + read.problem);
        return;
    }

    auto& store = editor.processorRef.markers;
    auto run = store.startRun (MarkerChange::Kind::import);

    for (const auto& marker : read.markers)
        store.addToRun (run, marker);

    read.markers = {};
    run.leftOut += read.markersPastBound;

    const auto leftOut = run.leftOut;
    const auto change = store.finishRun (run);
    editor.renewCachedNotes();
    editor.laneAccessibility.announceImport (change.count, leftOut);
    editor.repaint();
}

void LeadSheetInterchange::showProblem (const juce::String& sentence)
{
    editor.laneAccessibility.announceProblem (sentence);

    // Replacing the box closes the one before; the editor's end closes it.
    problemMessage = juce::AlertWindow::showScopedAsync (juce::MessageBoxOptions()
                                                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                             .withTitle ("Import")
                                                             .withMessage (sentence)
                                                             .withButton ("OK")
                                                             .withAssociatedComponent (&editor),
                                                         nullptr);
}
