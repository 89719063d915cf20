#pragma once

#include "core/Note.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

/** A marker's identity within one processor: given when the marker enters
    the list and kept while it is there, and by the undo steps that may put it
    back; never given to another marker. Not saved: a restore gives new ones.
    0 names no marker. */
using MarkerId = std::uint64_t;

/** One marker of a kind's beat order. */
struct BeatOrderEntry
{
    double beat = 0.0;
    MarkerId id = 0;
};

/** A reader's copy of a marker list: the markers in list order with their
    identities, the beat order of each kind (0 notes, 1 chords), and the
    version and the count of restores of the store that it copied. */
struct MarkerSnapshot
{
    std::uint64_t version = 0;
    std::uint64_t restores = 0;
    std::vector<Note> notes;
    std::vector<MarkerId> ids;
    std::array<std::vector<BeatOrderEntry>, 2> byBeat;
};

/** Markers out of the list, in ascending order of identity, with their
    entries of each kind's beat order (0 notes, 1 chords) in that order: what
    MarkerList::takeOut gives and MarkerList::putBack takes, so that a step
    that keeps them puts them back without sorting them again. */
struct MarkersOutOfList
{
    std::vector<std::pair<MarkerId, Note>> byId;
    std::array<std::vector<BeatOrderEntry>, 2> byBeat;

    /** One marker. */
    static MarkersOutOfList of (MarkerId, Note);

    bool empty() const noexcept { return byId.empty(); }
};

/** The markers in the order in which they were added, each with its
    identity, and each kind in beat order (by beat, markers on one beat in
    list order), kept in step with every change.

    Identities ascend along the list: a new marker gets the next identity and
    goes to the end, and a marker that an undo puts back goes where its
    identity places it, which is where it was. So an identity is found by a
    binary search, and the identity orders markers on one beat as the list
    does. A beat that is no number sorts after every other.

    A plain value with no lock: the store guards its own, and a reader's copy
    is its own. */
class MarkerList
{
public:
    using Version = std::uint64_t;

    const std::vector<Note>& notes() const noexcept { return markerNotes; }
    const std::vector<MarkerId>& ids() const noexcept { return markerIds; }
    size_t size() const noexcept { return markerNotes.size(); }

    /** The marker's index in the list, or -1. */
    int indexOf (MarkerId) const;

    /** Those of the identities (ascending) whose markers are in the list. */
    std::vector<MarkerId> idsInList (std::vector<MarkerId> sortedIds) const;

    /** The markers of one kind in beat order. Markers added since the last
        call are merged in first, all at once. */
    const std::vector<BeatOrderEntry>& beatOrder (bool chord) const;

    void append (const Note&, MarkerId);
    void erase (size_t index);
    void setBeat (size_t index, double beat);
    void setText (size_t index, const juce::String& text);

    /** Replaces everything with these markers, given the identities from
        firstId on in list order. */
    void assign (std::vector<Note>, MarkerId firstId);

    /** Takes out the markers with these identities (ascending), in one pass
        along the list and one along each beat order. Identities not in the
        list are passed over. */
    MarkersOutOfList takeOut (const std::vector<MarkerId>& sortedIds);

    /** Puts markers back where their identities place them (none of them in
        the list), merging them into the list and the beat orders. */
    void putBack (MarkersOutOfList);

    /** Copies the markers, their identities and both beat orders. */
    void copyInto (MarkerSnapshot&) const;

    /** Whether the entry comes before the other in beat order. */
    static bool comesBefore (const BeatOrderEntry&, const BeatOrderEntry&);

private:
    void removeFromBeatOrder (size_t index);
    void takeOutOfBeatOrders (MarkersOutOfList&);
    void mergeAddedIntoBeatOrder (size_t kind) const;

    std::vector<Note> markerNotes;
    std::vector<MarkerId> markerIds;

    // Per kind (0 notes, 1 chords): the merged order, and the markers added
    // or moved since, which a reader's call merges in one sort.
    mutable std::array<std::vector<BeatOrderEntry>, 2> ordered;
    mutable std::array<std::vector<BeatOrderEntry>, 2> added;
};
