#pragma once

#include "core/MarkerStore.h"
#include "listening/ChordAnalysis.h"

#include <optional>
#include <vector>

/** Writes the chords that listening settles into the markers, the one part
    of listening that knows the store. Each pass, from the transport
    starting to its stopping, is one run of the store: one step of the
    user's history, of which the host hears once. It adds chord markers
    only, and none where a chord marker lies within half a beat already, so
    a section played again writes nothing twice.

    A host's restore during a pass replaces the markers that the run wrote
    into: what the pass writes after it is a run of its own, on the restored
    markers.

    Called from one thread at a time: the thread that analyses. */
class ChordMarkerWriter
{
public:
    explicit ChordMarkerWriter (MarkerStore&);

    void startPass();
    void write (const std::vector<HeardChord>&);

    /** Records what the pass wrote as one step; nothing where it wrote nothing. */
    void finishPass();

    bool isInPass() const noexcept { return run.has_value(); }

private:
    void write (const Note& chord);
    bool restoredSinceRunStarted() const;

    MarkerStore& store;
    std::optional<MarkerStore::Run> run;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordMarkerWriter)
};
