/*
 * Moves markers between the store and MusicXML or ChordPro files. An export hands a fresh copy of
 * the store's markers, with the tempo and meter of the window's transport copy, to the format's
 * writer. An import goes the other way in a fixed order: read the file, add its markers to the
 * store as one run, renew the window's copy, then announce and repaint. A failed read leaves
 * before the run starts.
 */
#include "editor/LeadSheetInterchange.h"

#include "core/MarkerStore.h"
#include "core/TransportSnapshot.h"
#include "editor/CachedMarkers.h"
#include "editor/LaneAccessibility.h"
#include "interchange/ChordProFormat.h"
#include "interchange/MusicXmlFormat.h"

LeadSheetInterchange::LeadSheetInterchange (juce::Component& windowToServe, MarkerStore& markerStore, CachedMarkers& copy, const TransportSnapshot& transportCopy, LaneAccessibility& lanesAccessibility)
    : window (windowToServe)
    , store (markerStore)
    , markers (copy)
    , transport (transportCopy)
    , accessibility (lanesAccessibility)
{
}

LeadSheetInterchange::~LeadSheetInterchange() = default;

bool LeadSheetInterchange::exportsAsLeadSheet (const juce::File& file)
{
    // The list is parted by semicolons and case is ignored, so "Song.CHO" passes too.
    return file.hasFileExtension ("musicxml;cho");
}

bool LeadSheetInterchange::importsAsMusicXml (const juce::File& file)
{
    return file.hasFileExtension ("musicxml;xml;mxl");
}

void LeadSheetInterchange::exportTo (const juce::File& file)
{
    // Only .cho picks the chord chart; any other name, even one that exportsAsLeadSheet turns
    // down, is written as MusicXML.
    if (file.hasFileExtension ("cho"))
        exportChordChart (file);
    else
        exportLeadSheet (file);
}

void LeadSheetInterchange::exportLeadSheet (const juce::File& file)
{
    writeMusicXmlExportFile (file, store.copyNotes(), transport.tempoAndMeter());
}

void LeadSheetInterchange::exportChordChart (const juce::File& file)
{
    writeChordProExportFile (file, store.copyNotes(), transport.tempoAndMeter());
}

// A restore that the host makes meanwhile ends the run, as for every import.
void LeadSheetInterchange::importFrom (const juce::File& file)
{
    auto read = readMusicXmlFile (file, MarkerStore::maxMarkers);

    if (! read.succeeded())
    {
        // The reader's problem text completes this sentence, so it has to read on from "the file".
        showProblem ("Could not import " + file.getFileName() + ": the file " + read.problem);
        return;
    }

    auto run = store.startRun (MarkerChange::Kind::import);

    for (const auto& marker : read.markers)
        store.addToRun (run, marker);

    read.markers = {};
    // Markers past the reader's bound never reached addToRun, so they are added here: 2 left out
    // by the run and 5 by the reader are announced as 7.
    run.leftOut += read.markersPastBound;

    const auto leftOut = run.leftOut;
    const auto change = store.finishRun (run);
    // The lane paints from this copy, so it is renewed before the repaint.
    markers.renewFrom (store);
    accessibility.announceImport (change.count, leftOut);
    window.repaint();
}

void LeadSheetInterchange::showProblem (const juce::String& sentence)
{
    accessibility.announceProblem (sentence);

    // Replacing the box closes the one before; the editor's end closes it.
    problemMessage = juce::AlertWindow::showScopedAsync (juce::MessageBoxOptions()
                                                             .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                             .withTitle ("Import")
                                                             .withMessage (sentence)
                                                             .withButton ("OK")
                                                             .withAssociatedComponent (&window),
                                                         nullptr);
}
