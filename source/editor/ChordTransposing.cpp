/*
 * Shifts the chords in the marker store by a number of semitones and brings the window into line
 * with the result. Whether a key press applies is judged from the window's copy, but the change is
 * made on the store's own list. The copy is then renewed, a change that happened is announced with
 * its count, and the lane is repainted.
 */
#include "editor/ChordTransposing.h"

#include "core/MarkerStore.h"
#include "editor/CachedMarkers.h"
#include "editor/LaneAccessibility.h"
#include "interchange/ChordTransposition.h"

#include <algorithm>

const std::array<ChordTransposing::Interval, 11> ChordTransposing::intervals { {
    { 1, "Up a semitone" },
    { -1, "Down a semitone" },
    { 2, "Up a tone" },
    { -2, "Down a tone" },
    { 3, "Up a minor third" },
    { -3, "Down a minor third" },
    { 4, "Up a major third" },
    { -4, "Down a major third" },
    { 5, "Up a fourth" },
    { -5, "Down a fourth" },
    { 6, "Up a tritone" },
} };

namespace
{
const juce::KeyPress upKey (juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress downKey (juce::KeyPress::downKey, juce::ModifierKeys::commandModifier, 0);

// A distance in the table takes its name from there, so 2 gives "up a tone"; one outside it is
// spelt out, so -6 gives "down 6 semitones".
juce::String intervalName (int semitones)
{
    for (const auto& interval : ChordTransposing::intervals)
        if (interval.semitones == semitones)
            return juce::String (interval.name).toLowerCase();

    return (semitones > 0 ? "up " : "down ") + juce::String (std::abs (semitones)) + " semitones";
}
} // namespace

ChordTransposing::ChordTransposing (juce::Component& window, MarkerStore& markerStore, CachedMarkers& copy, const bool& showsChords, LaneAccessibility& lanesAccessibility)
    : lane (window)
    , store (markerStore)
    , markers (copy)
    , chordMode (showsChords)
    , accessibility (lanesAccessibility)
{
}

bool ChordTransposing::hasChords() const
{
    const auto& notes = markers.notes();
    return std::any_of (notes.begin(), notes.end(), [] (const Note& note)
                        { return note.chord; });
}

bool ChordTransposing::handleKey (const juce::KeyPress& key)
{
    // False leaves the key to the lane's other keys and then to the host, so it is not used up
    // when there is no chord to move.
    if (! (key == upKey || key == downKey) || ! chordMode || ! hasChords())
        return false;

    transpose (key == upKey ? 1 : -1);
    return true;
}

void ChordTransposing::transpose (int semitones)
{
    const auto change = store.retextAll (MarkerChange::Kind::transposition, [semitones] (const std::vector<Note>& list)
                                         { return transposedTexts (list, semitones); });
    // The lane is painted from the copy, so the copy has to be renewed before the repaint below.
    markers.renewFrom (store);

    if (change.happened())
        accessibility.announceTransposition (change.count, intervalName (semitones));

    lane.repaint();
}
