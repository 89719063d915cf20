/*
 * Keeps a linear undo history over a MarkerList, as steps that each know how to reverse and repeat
 * one change. The factories of MarkerStep build the steps, and record files one after its change
 * has been made. A single cursor, numDone, splits the entries into done and undone; undo and redo
 * run the step beside it and move it by one. Steps look their markers up by identity on each run,
 * since positions shift as other markers come and go.
 */
#include "core/MarkerHistory.h"

#include <algorithm>
#include <utility>

namespace
{
/** Markers that the step added (a new marker, an imported file, a listening
    pass). Whenever they are out of the list the step keeps them, moved
    rather than copied. */
class Addition final : public MarkerStep
{
public:
    // The identities must ascend, because takeOut walks them alongside the list in a single pass.
    explicit Addition (std::vector<MarkerId> addedIds)
        : ids (std::move (addedIds))
    {
        // A run's markers come in order of identity.
        if (! std::is_sorted (ids.begin(), ids.end()))
            std::sort (ids.begin(), ids.end());
    }

    // Identities that have since left the list are skipped, so this takes out whichever remain and
    // fails only when none do.
    bool undo (MarkerList& list) override
    {
        kept = list.takeOut (ids);
        return ! kept.empty();
    }

    bool redo (MarkerList& list) override
    {
        // An empty kept means that the markers are in the list now, or that the undo found none to
        // take.
        if (kept.empty())
            return false;

        // Leaves nothing behind: a kept import may be a million markers.
        list.putBack (std::exchange (kept, {}));
        return true;
    }

private:
    std::vector<MarkerId> ids;
    MarkersOutOfList kept;
};

class Deletion final : public MarkerStep
{
public:
    // The step holds its own copy of the marker for its whole life: redo discards what it takes
    // out, and a later undo needs the marker again.
    Deletion (MarkerId markerId, Note deleted)
        : id (markerId)
        , marker (std::move (deleted))
    {
    }

    bool undo (MarkerList& list) override
    {
        // putBack does not look for duplicates, so an identity already listed has to be caught
        // here, or it would be listed twice.
        if (list.indexOf (id) >= 0)
            return false;

        list.putBack (MarkersOutOfList::of (id, marker));
        return true;
    }

    bool redo (MarkerList& list) override
    {
        return ! list.takeOut ({ id }).empty();
    }

private:
    const MarkerId id;
    const Note marker;
};

/** Writes the beats as they were, unclamped: a marker that an import placed
    before the song start gets its negative beat back. */
class Move final : public MarkerStep
{
public:
    Move (MarkerId markerId, double beatBefore, double beatAfter)
        : id (markerId)
        , before (beatBefore)
        , after (beatAfter)
    {
    }

    bool undo (MarkerList& list) override { return setBeat (list, before); }
    bool redo (MarkerList& list) override { return setBeat (list, after); }

private:
    // Undo and redo differ only in the beat they pass. The index is used at once and not stored,
    // as it holds only until the list next changes.
    bool setBeat (MarkerList& list, double beat) const
    {
        const auto index = list.indexOf (id);

        if (index < 0)
            return false;

        list.setBeat ((size_t) index, beat);
        return true;
    }

    const MarkerId id;
    const double before, after;
};

class Retext final : public MarkerStep
{
public:
    Retext (MarkerId markerId, juce::String textBefore, juce::String textAfter)
        : id (markerId)
        , before (std::move (textBefore))
        , after (std::move (textAfter))
    {
    }

    bool undo (MarkerList& list) override { return setText (list, before); }
    bool redo (MarkerList& list) override { return setText (list, after); }

private:
    bool setText (MarkerList& list, const juce::String& text) const
    {
        const auto index = list.indexOf (id);

        if (index < 0)
            return false;

        list.setText ((size_t) index, text);
        return true;
    }

    const MarkerId id;
    const juce::String before, after;
};

/** Many texts changed by one command. Undone or redone whole or not at all:
    a marker that has gone since leaves the step unable to run. */
class Retexts final : public MarkerStep
{
public:
    explicit Retexts (std::vector<TextChange> textChanges)
        : changes (std::move (textChanges))
    {
    }

    bool undo (MarkerList& list) override { return setTexts (list, &TextChange::before); }
    bool redo (MarkerList& list) override { return setTexts (list, &TextChange::after); }

private:
    // The member pointer selects which side of each change to write, so both directions share this
    // code.
    bool setTexts (MarkerList& list, juce::String TextChange::*text) const
    {
        // All markers are found before any text is written, which is what makes a failure leave
        // the list untouched. The indices stay valid through the second loop because setText moves
        // no marker.
        std::vector<size_t> indices;
        indices.reserve (changes.size());

        for (const auto& change : changes)
        {
            const auto index = list.indexOf (change.id);

            if (index < 0)
                return false;

            indices.push_back ((size_t) index);
        }

        for (size_t i = 0; i < changes.size(); ++i)
            list.setText (indices[i], changes[i].*text);

        return true;
    }

    const std::vector<TextChange> changes;
};
} // namespace

std::unique_ptr<MarkerStep> MarkerStep::addition (std::vector<MarkerId> addedIds)
{
    return std::make_unique<Addition> (std::move (addedIds));
}

std::unique_ptr<MarkerStep> MarkerStep::deletion (MarkerId id, Note deleted)
{
    return std::make_unique<Deletion> (id, std::move (deleted));
}

std::unique_ptr<MarkerStep> MarkerStep::move (MarkerId id, double beatBefore, double beatAfter)
{
    return std::make_unique<Move> (id, beatBefore, beatAfter);
}

std::unique_ptr<MarkerStep> MarkerStep::retext (MarkerId id, juce::String textBefore, juce::String textAfter)
{
    return std::make_unique<Retext> (id, std::move (textBefore), std::move (textAfter));
}

std::unique_ptr<MarkerStep> MarkerStep::retexts (std::vector<TextChange> changes)
{
    return std::make_unique<Retexts> (std::move (changes));
}

//==============================================================================
size_t MarkerHistory::bytesOf (const juce::String& text)
{
    return text.getNumBytesAsUTF8();
}

// The text's bytes are added because a String keeps its characters outside the Note itself.
size_t MarkerHistory::bytesOf (const Note& note)
{
    return sizeof (Note) + bytesOf (note.text);
}

// Does not run the step; the list must already show the change. The caller supplies heldBytes,
// which counts towards the bound as given.
void MarkerHistory::record (const MarkerChange& change, std::unique_ptr<MarkerStep> step, size_t heldBytes)
{
    // The undone steps started from a list that this change has left behind.
    entries.erase (entries.begin() + (std::ptrdiff_t) numDone, entries.end());
    entries.push_back ({ change, std::move (step), heldBytes });
    dropOldestBeyondBounds();
    // Set last, since dropping old entries shifts the positions. With 5 entries of which 3 are
    // done, the 2 undone ones go, the new one joins, and numDone becomes 4.
    numDone = entries.size();
}

std::optional<HistoryStep> MarkerHistory::undo (MarkerList& list)
{
    if (numDone == 0)
        return std::nullopt;

    auto& entry = entries[numDone - 1];

    // A step that fails shows that the list no longer matches the history, so the steps on both
    // sides of it are dropped too.
    if (! entry.step->undo (list))
    {
        clear();
        return std::nullopt;
    }

    // The entry stays in place for redo; only the cursor moves.
    --numDone;
    return HistoryStep { entry.change, true };
}

std::optional<HistoryStep> MarkerHistory::redo (MarkerList& list)
{
    if (numDone == entries.size())
        return std::nullopt;

    // The oldest undone entry is the one to repeat, as later ones were made on top of it.
    auto& entry = entries[numDone];

    if (! entry.step->redo (list))
    {
        clear();
        return std::nullopt;
    }

    ++numDone;
    return HistoryStep { entry.change, false };
}

void MarkerHistory::clear()
{
    entries.clear();
    numDone = 0;
}

// Runs from record once the undone entries are gone, so the sum covers only steps that can be
// undone.
void MarkerHistory::dropOldestBeyondBounds()
{
    size_t heldBytes = 0;

    for (const auto& entry : entries)
        heldBytes += entry.heldBytes;

    size_t numDropped = 0;

    // Entries holding 20, 10 and 5 MiB total 35, over the 32 MiB bound: the first goes and 15
    // remain. A lone entry of 40 MiB stays, because the loop stops at one.
    while (entries.size() - numDropped > 1
           && (entries.size() - numDropped > maxSteps || heldBytes > maxHeldBytes))
        heldBytes -= entries[numDropped++].heldBytes;

    entries.erase (entries.begin(), entries.begin() + (std::ptrdiff_t) numDropped);
}
