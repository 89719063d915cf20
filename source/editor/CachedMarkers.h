#pragma once

#include "core/MarkerList.h"

#include <array>
#include <cstdint>
#include <vector>

class MarkerStore;

/** The editor's copy of the processor's markers, as the latest copy found
    them: the markers in list order with their identities and each kind in
    beat order. It is renewed only when the store changed since, and the
    window and its additions read it alone, never the store's own list.

    A copy that was changed from outside (the test suite's access) finds its
    beat orders again from the markers, by index, until the next renewal.

    Message thread only, like the editor that owns it. */
class CachedMarkers
{
public:
    std::vector<Note>& notes() noexcept { return snapshot.notes; }
    const std::vector<Note>& notes() const noexcept { return snapshot.notes; }

    /** Copies the store's markers when they changed since the last copy;
        true when it copied. */
    bool renewFrom (const MarkerStore&);

    /** The notes to change as a test sees fit. */
    std::vector<Note>& notesToChangeFromOutside();

    /** The store's version that the copy holds; 0 while it was changed from
        outside, when nothing found from it may be kept. */
    std::uint64_t version() const noexcept { return changedFromOutside ? 0 : snapshot.version; }

    /** The count of the store's restores that the copy has seen. */
    std::uint64_t restores() const noexcept { return snapshot.restores; }

    /** Index of the marker, or -1. */
    int indexOf (MarkerId) const;

    /** Identity of the marker at the index, or 0 where there is none. */
    MarkerId idAt (int index) const;

    /** The markers of one kind in beat order. */
    const std::vector<BeatOrderEntry>& beatOrder (bool chord) const;

    /** Index of the marker that an entry of beatOrder names, or -1. */
    int indexOfEntry (const BeatOrderEntry&) const;

private:
    MarkerSnapshot snapshot;
    bool changedFromOutside = false;
    mutable std::array<std::vector<BeatOrderEntry>, 2> orderFoundAgain;
};
