#include "core/MarkerList.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
size_t kindOf (const Note& note)
{
    return note.chord ? 1 : 0;
}

// Sorting needs an order in which every beat has its place.
double sortingBeat (double beat)
{
    return std::isnan (beat) ? std::numeric_limits<double>::infinity() : beat;
}

bool isSortedAfterNaN (double beat)
{
    return std::isnan (beat);
}
} // namespace

bool MarkerList::comesBefore (const BeatOrderEntry& a, const BeatOrderEntry& b)
{
    const auto beatA = sortingBeat (a.beat), beatB = sortingBeat (b.beat);

    if (beatA < beatB)
        return true;

    if (beatB < beatA)
        return false;

    // A beat that is no number comes after infinity.
    if (isSortedAfterNaN (a.beat) != isSortedAfterNaN (b.beat))
        return isSortedAfterNaN (b.beat);

    return a.id < b.id;
}

int MarkerList::indexOf (MarkerId id) const
{
    const auto found = std::lower_bound (markerIds.begin(), markerIds.end(), id);
    return found != markerIds.end() && *found == id ? (int) std::distance (markerIds.begin(), found) : -1;
}

const std::vector<BeatOrderEntry>& MarkerList::beatOrder (bool chord) const
{
    const auto kind = chord ? size_t { 1 } : size_t { 0 };
    mergeAddedIntoBeatOrder (kind);
    return ordered[kind];
}

void MarkerList::copyInto (MarkerSnapshot& copy) const
{
    copy.notes = markerNotes;
    copy.ids = markerIds;

    for (size_t kind = 0; kind < 2; ++kind)
    {
        mergeAddedIntoBeatOrder (kind);
        copy.byBeat[kind] = ordered[kind];
    }
}

// An import appends a million markers one at a time: each goes into the
// order with the next reader's merge, rather than a move of the whole order.
void MarkerList::mergeAddedIntoBeatOrder (size_t kind) const
{
    auto& fresh = added[kind];

    if (fresh.empty())
        return;

    auto& order = ordered[kind];
    std::sort (fresh.begin(), fresh.end(), comesBefore);
    const auto middle = order.insert (order.end(), fresh.begin(), fresh.end());
    std::inplace_merge (order.begin(), middle, order.end(), comesBefore);
    fresh.clear();
}

//==============================================================================
void MarkerList::append (const Note& note, MarkerId id)
{
    markerNotes.push_back (note);
    markerIds.push_back (id);
    added[kindOf (note)].push_back ({ note.beat, id });
}

void MarkerList::erase (size_t index)
{
    removeFromBeatOrder (index);
    markerNotes.erase (markerNotes.begin() + (std::ptrdiff_t) index);
    markerIds.erase (markerIds.begin() + (std::ptrdiff_t) index);
}

void MarkerList::setBeat (size_t index, double beat)
{
    removeFromBeatOrder (index);
    markerNotes[index].beat = beat;
    added[kindOf (markerNotes[index])].push_back ({ beat, markerIds[index] });
}

void MarkerList::setText (size_t index, const juce::String& text)
{
    markerNotes[index].text = text;
}

void MarkerList::assign (std::vector<Note> notes, MarkerId firstId)
{
    markerNotes = std::move (notes);
    markerIds.resize (markerNotes.size());

    for (auto& order : ordered)
        order.clear();

    for (auto& fresh : added)
        fresh.clear();

    for (size_t i = 0; i < markerNotes.size(); ++i)
    {
        markerIds[i] = firstId + i;
        added[kindOf (markerNotes[i])].push_back ({ markerNotes[i].beat, markerIds[i] });
    }
}

void MarkerList::removeFromBeatOrder (size_t index)
{
    const auto kind = kindOf (markerNotes[index]);
    const BeatOrderEntry entry { markerNotes[index].beat, markerIds[index] };

    // A marker added or moved lately is still among the fresh ones, most
    // likely at their end.
    auto& fresh = added[kind];

    for (auto i = fresh.size(); i-- > 0;)
    {
        if (fresh[i].id == entry.id)
        {
            fresh.erase (fresh.begin() + (std::ptrdiff_t) i);
            return;
        }
    }

    auto& order = ordered[kind];
    const auto found = std::lower_bound (order.begin(), order.end(), entry, comesBefore);

    if (found != order.end() && found->id == entry.id)
        order.erase (found);
}

//==============================================================================
std::vector<std::pair<MarkerId, Note>> MarkerList::takeOut (const std::vector<MarkerId>& sortedIds)
{
    std::vector<std::pair<MarkerId, Note>> taken;
    std::vector<bool> goes (markerIds.size(), false);

    for (const auto id : sortedIds)
    {
        if (const auto index = indexOf (id); index >= 0)
        {
            goes[(size_t) index] = true;
            taken.emplace_back (id, std::move (markerNotes[(size_t) index]));
        }
    }

    if (taken.empty())
        return taken;

    size_t kept = 0;

    for (size_t i = 0; i < markerNotes.size(); ++i)
    {
        if (goes[i])
            continue;

        if (kept != i)
        {
            markerNotes[kept] = std::move (markerNotes[i]);
            markerIds[kept] = markerIds[i];
        }

        ++kept;
    }

    markerNotes.resize (kept);
    markerIds.resize (kept);

    const auto isTaken = [&sortedIds] (const BeatOrderEntry& entry)
    { return std::binary_search (sortedIds.begin(), sortedIds.end(), entry.id); };

    for (size_t kind = 0; kind < 2; ++kind)
    {
        mergeAddedIntoBeatOrder (kind);
        auto& order = ordered[kind];
        order.erase (std::remove_if (order.begin(), order.end(), isTaken), order.end());
    }

    return taken;
}

void MarkerList::putBack (std::vector<std::pair<MarkerId, Note>> sortedById)
{
    if (sortedById.empty())
        return;

    std::vector<Note> notes;
    std::vector<MarkerId> ids;
    notes.reserve (markerNotes.size() + sortedById.size());
    ids.reserve (notes.capacity());

    size_t existing = 0;

    for (auto& [id, note] : sortedById)
    {
        for (; existing < markerIds.size() && markerIds[existing] < id; ++existing)
        {
            notes.push_back (std::move (markerNotes[existing]));
            ids.push_back (markerIds[existing]);
        }

        added[kindOf (note)].push_back ({ note.beat, id });
        notes.push_back (std::move (note));
        ids.push_back (id);
    }

    for (; existing < markerIds.size(); ++existing)
    {
        notes.push_back (std::move (markerNotes[existing]));
        ids.push_back (markerIds[existing]);
    }

    markerNotes = std::move (notes);
    markerIds = std::move (ids);
}
