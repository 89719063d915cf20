#include "editor/ChordTransposing.h"

#include "editor/CuetrailEditor.h"
#include "interchange/ChordTransposition.h"

#include <algorithm>
#include <iterator>

namespace
{
struct Interval
{
    int semitones;
    const char* name; // as the menu writes it; lower-cased it ends a sentence
};

// Every distance that a chord can move, within an octave either way: a
// chord has no octave, so up a fifth is down a fourth.
const Interval intervals[] = {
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
};

const juce::KeyPress upKey (juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress downKey (juce::KeyPress::downKey, juce::ModifierKeys::commandModifier, 0);

juce::String intervalName (int semitones)
{
    for (const auto& interval : intervals)
        if (interval.semitones == semitones)
            return juce::String (interval.name).toLowerCase();

    return (semitones > 0 ? "up " : "down ") + juce::String (std::abs (semitones)) + " semitones";
}
} // namespace

ChordTransposing::ChordTransposing (CuetrailEditor& owner)
    : editor (owner)
{
}

bool ChordTransposing::offersMenu() const
{
    return editor.chordMode && std::any_of (editor.cachedNotes.begin(), editor.cachedNotes.end(), [] (const Note& note)
                                            { return note.chord; });
}

void ChordTransposing::showLaneMenu (const juce::PopupMenu::Options& options)
{
    juce::PopupMenu steps;

    for (size_t i = 0; i < std::size (intervals); ++i)
    {
        if (i > 0 && i % 2 == 0)
            steps.addSeparator();

        steps.addItem ((int) i + 1, intervals[i].name);
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Transpose chords", steps);

    // The host may close the window while the menu is open.
    menu.showMenuAsync (options,
                        [safeEditor = juce::Component::SafePointer<CuetrailEditor> (&editor), this] (int result)
                        {
                            if (safeEditor != nullptr && juce::isPositiveAndNotGreaterThan (result, (int) std::size (intervals)))
                                transpose (intervals[result - 1].semitones);
                        });
}

bool ChordTransposing::handleKey (const juce::KeyPress& key)
{
    if (! (key == upKey || key == downKey) || ! offersMenu())
        return false;

    transpose (key == upKey ? 1 : -1);
    return true;
}

void ChordTransposing::transpose (int semitones)
{
    const auto change = editor.processorRef.markers.retextAll (MarkerChange::Kind::transposition, [semitones] (const std::vector<Note>& markers)
                                                               { return transposedTexts (markers, semitones); });
    editor.renewCachedNotes();

    if (change.happened())
        editor.laneAccessibility.announceTransposition (change.count, intervalName (semitones));

    editor.repaint();
}
