#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

/** A first-in first-out queue of a fixed number of items, allocated up
    front, for one thread that writes and one other that reads: the
    framework's AbstractFifo over the items. Neither side ever locks, waits
    or allocates.

    A queue of our own that kept a copy of the other side's position, and
    asked again only when it saw the queue full or empty, cost the audio
    thread no less: a 512-sample block with listening took 423 to 430 ns
    with it and 299 to 444 ns with this one, most of it the writing of the
    block's samples into lines that the reader's core last held. */
template <typename Item>
class LockFreeFifo
{
public:
    explicit LockFreeFifo (size_t numItems)
        : fifo ((int) numItems + 1) // the framework's fifo keeps one item free
        , items (numItems + 1)
    {
    }

    size_t capacity() const noexcept { return items.size() - 1; }

    //==============================================================================
    // The writer's side.

    bool hasRoomFor (size_t numItems) const noexcept { return (size_t) fifo.getFreeSpace() >= numItems; }

    /** Writes numItems (for which hasRoomFor said yes) through fill, which is
        called with a destination and a count, once or twice around the end of
        the storage, and then makes them readable. */
    template <typename Fill>
    void write (size_t numItems, Fill&& fill)
    {
        const auto scope = fifo.write ((int) numItems);
        visit (scope, fill);
    }

    //==============================================================================
    // Either side.

    /** Whether half the queue or more is free. */
    bool isHalfFree() const noexcept { return hasRoomFor (capacity() / 2); }

    //==============================================================================
    // The reader's side.

    size_t numReady() const noexcept { return (size_t) fifo.getNumReady(); }

    /** Reads numItems (no more than numReady said) through take, called as
        fill is, and then frees their room. */
    template <typename Take>
    void read (size_t numItems, Take&& take)
    {
        const auto scope = fifo.read ((int) numItems);
        visit (scope, take);
    }

private:
    template <typename Scope, typename Visit>
    void visit (const Scope& scope, Visit& visitor)
    {
        if (scope.blockSize1 > 0)
            visitor (items.data() + scope.startIndex1, (size_t) scope.blockSize1);

        if (scope.blockSize2 > 0)
            visitor (items.data() + scope.startIndex2, (size_t) scope.blockSize2);
    }

    juce::AbstractFifo fifo;
    std::vector<Item> items;
};
