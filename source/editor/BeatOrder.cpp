#include "editor/BeatOrder.h"

#include <juce_core/juce_core.h>

#include <limits>

namespace BeatOrder
{
bool comesBefore (double beatA, int indexA, double beatB, int indexB)
{
    return beatA < beatB || (juce::exactlyEqual (beatA, beatB) && indexA < indexB);
}

// One pass over the list, without sorting it: a key press looks for one
// neighbour, and a sorted copy of a hundred thousand markers costs far more.
int next (const std::vector<Note>& notes, bool chord, double beat, int index)
{
    auto found = -1;

    for (int i = 0; i < (int) notes.size(); ++i)
    {
        const auto& note = notes[(size_t) i];

        if (note.chord == chord && comesBefore (beat, index, note.beat, i)
            && (found < 0 || comesBefore (note.beat, i, notes[(size_t) found].beat, found)))
            found = i;
    }

    return found;
}

int previous (const std::vector<Note>& notes, bool chord, double beat, int index)
{
    auto found = -1;

    for (int i = 0; i < (int) notes.size(); ++i)
    {
        const auto& note = notes[(size_t) i];

        if (note.chord == chord && comesBefore (note.beat, i, beat, index)
            && (found < 0 || comesBefore (notes[(size_t) found].beat, found, note.beat, i)))
            found = i;
    }

    return found;
}

int first (const std::vector<Note>& notes, bool chord)
{
    return next (notes, chord, -std::numeric_limits<double>::infinity(), -1);
}

int last (const std::vector<Note>& notes, bool chord)
{
    return previous (notes, chord, std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max());
}
} // namespace BeatOrder
