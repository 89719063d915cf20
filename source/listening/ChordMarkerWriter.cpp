#include "listening/ChordMarkerWriter.h"

namespace
{
// A change of chord closer than this to a chord marker already there is
// that marker's: listening writes nothing over it.
constexpr double nearestOtherChordBeats = 0.5;
} // namespace

ChordMarkerWriter::ChordMarkerWriter (MarkerStore& markers)
    : store (markers)
{
}

void ChordMarkerWriter::startPass()
{
    finishPass();
    run = store.startRun (MarkerChange::Kind::listening);
}

void ChordMarkerWriter::write (const std::vector<HeardChord>& chords)
{
    for (const auto& chord : chords)
        write ({ chord.beat, chord.symbol, true });
}

void ChordMarkerWriter::write (const Note& chord)
{
    if (! run.has_value())
        return;

    if (store.addToRunUnlessChordNear (*run, chord, nearestOtherChordBeats) || ! restoredSinceRunStarted())
        return;

    // The host restored a state: the run's markers are gone with the list
    // they were in, and the pass goes on over the restored one.
    store.finishRun (*run);
    run = store.startRun (MarkerChange::Kind::listening);
    store.addToRunUnlessChordNear (*run, chord, nearestOtherChordBeats);
}

bool ChordMarkerWriter::restoredSinceRunStarted() const
{
    return run->restoresAtStart != store.restores();
}

void ChordMarkerWriter::finishPass()
{
    if (! run.has_value())
        return;

    store.finishRun (*run);
    run.reset();
}
