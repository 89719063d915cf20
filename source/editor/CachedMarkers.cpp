#include "editor/CachedMarkers.h"

#include "core/MarkerStore.h"

#include <algorithm>
#include <iterator>

bool CachedMarkers::renewFrom (const MarkerStore& store)
{
    if (! store.copyIfChanged (snapshot))
        return false;

    changedFromOutside = false;
    return true;
}

std::vector<Note>& CachedMarkers::notesToChangeFromOutside()
{
    changedFromOutside = true;
    return snapshot.notes;
}

int CachedMarkers::indexOf (MarkerId id) const
{
    const auto& ids = snapshot.ids;

    // Identities ascend along the list; a copy changed from outside may
    // hold none.
    if (ids.size() == snapshot.notes.size())
        if (const auto found = std::lower_bound (ids.begin(), ids.end(), id); found != ids.end() && *found == id && id != 0)
            return (int) std::distance (ids.begin(), found);

    return -1;
}

MarkerId CachedMarkers::idAt (int index) const
{
    return juce::isPositiveAndBelow (index, (int) snapshot.ids.size()) ? snapshot.ids[(size_t) index] : MarkerId {};
}

const std::vector<BeatOrderEntry>& CachedMarkers::beatOrder (bool chord) const
{
    const auto kind = chord ? size_t { 1 } : size_t { 0 };

    if (! changedFromOutside)
        return snapshot.byBeat[kind];

    // Found again on every use while the copy may have been changed from
    // outside: each marker's entry names it by its index, from 1 on.
    const auto& notes = snapshot.notes;
    auto& order = orderFoundAgain[kind];
    order.clear();

    for (size_t i = 0; i < notes.size(); ++i)
        if (notes[i].chord == chord)
            order.push_back ({ notes[i].beat, (MarkerId) i + 1 });

    std::sort (order.begin(), order.end(), MarkerList::comesBefore);
    return order;
}

int CachedMarkers::indexOfEntry (const BeatOrderEntry& entry) const
{
    return changedFromOutside ? (int) entry.id - 1 : indexOf (entry.id);
}
