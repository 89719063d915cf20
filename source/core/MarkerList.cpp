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

    // An import's markers come in beat order most of the time.
    auto& order = ordered[kind];

    if (! std::is_sorted (fresh.begin(), fresh.end(), comesBefore))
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

std::vector<MarkerId> MarkerList::idsInList (std::vector<MarkerId> sortedIds) const
{
    if (sortedIds.empty())
        return sortedIds;

    // Both ascend: one walk along them, from the first that may be listed.
    auto listed = std::lower_bound (markerIds.begin(), markerIds.end(), sortedIds.front());
    auto kept = sortedIds.begin();

    for (const auto id : sortedIds)
    {
        while (listed != markerIds.end() && *listed < id)
            ++listed;

        if (listed != markerIds.end() && *listed == id)
            *kept++ = id;
    }

    sortedIds.erase (kept, sortedIds.end());
    return sortedIds;
}

//==============================================================================
MarkersOutOfList MarkersOutOfList::of (MarkerId id, Note note)
{
    MarkersOutOfList markers;
    markers.byBeat[kindOf (note)].push_back ({ note.beat, id });
    markers.byId.emplace_back (id, std::move (note));
    return markers;
}

MarkersOutOfList MarkerList::takeOut (const std::vector<MarkerId>& sortedIds)
{
    MarkersOutOfList taken;

    if (sortedIds.empty())
        return taken;

    // Both lists ascend: one walk along them, from the first that may go.
    const auto first = (size_t) std::distance (markerIds.begin(), std::lower_bound (markerIds.begin(), markerIds.end(), sortedIds.front()));
    auto wanted = sortedIds.begin();
    auto kept = first;
    taken.byId.reserve (std::min (sortedIds.size(), markerIds.size() - first));

    for (auto i = first; i < markerIds.size(); ++i)
    {
        const auto id = markerIds[i];

        while (wanted != sortedIds.end() && *wanted < id)
            ++wanted;

        if (wanted != sortedIds.end() && *wanted == id)
        {
            taken.byId.emplace_back (id, std::move (markerNotes[i]));
            continue;
        }

        if (kept != i)
        {
            markerNotes[kept] = std::move (markerNotes[i]);
            markerIds[kept] = id;
        }

        ++kept;
    }

    markerNotes.resize (kept);
    markerIds.resize (kept);

    if (! taken.empty())
        takeOutOfBeatOrders (taken);

    return taken;
}

// A bit for each identity from the first taken to the last: the identities
// between them were each given to a marker added meanwhile, so the bits take
// a small part of what those markers took.
void MarkerList::takeOutOfBeatOrders (MarkersOutOfList& taken)
{
    const auto firstId = taken.byId.front().first;
    std::vector<bool> isTaken ((size_t) (taken.byId.back().first - firstId) + 1, false);
    size_t numChords = 0;

    for (const auto& [id, note] : taken.byId)
    {
        isTaken[(size_t) (id - firstId)] = true;
        numChords += kindOf (note);
    }

    taken.byBeat[0].reserve (taken.byId.size() - numChords);
    taken.byBeat[1].reserve (numChords);

    for (size_t kind = 0; kind < 2; ++kind)
    {
        mergeAddedIntoBeatOrder (kind);
        auto& order = ordered[kind];
        auto& out = taken.byBeat[kind];
        auto keptEnd = order.begin();

        for (const auto& entry : order)
        {
            if (entry.id >= firstId && entry.id - firstId < isTaken.size() && isTaken[(size_t) (entry.id - firstId)])
                out.push_back (entry);
            else
                *keptEnd++ = entry;
        }

        order.erase (keptEnd, order.end());
    }
}

void MarkerList::putBack (MarkersOutOfList markers)
{
    if (markers.empty())
        return;

    // From the back, each marker of the list moves up once, past the ones
    // that go before it; markers that all go after the list move none.
    auto from = markerIds.size();
    auto write = from + markers.byId.size();
    markerNotes.resize (write);
    markerIds.resize (write);

    for (auto marker = markers.byId.rbegin(); marker != markers.byId.rend(); ++marker)
    {
        for (; from > 0 && markerIds[from - 1] > marker->first; --from)
        {
            --write;
            markerNotes[write] = std::move (markerNotes[from - 1]);
            markerIds[write] = markerIds[from - 1];
        }

        --write;
        markerNotes[write] = std::move (marker->second);
        markerIds[write] = marker->first;
    }

    for (size_t kind = 0; kind < 2; ++kind)
    {
        auto& order = ordered[kind];
        const auto& entries = markers.byBeat[kind];
        const auto middle = order.insert (order.end(), entries.begin(), entries.end());
        std::inplace_merge (order.begin(), middle, order.end(), comesBefore);
    }
}
