#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

/** A first-in first-out queue of a fixed number of items, allocated up
    front, for one thread that writes and one other that reads. Neither ever
    locks, waits or allocates.

    Each side keeps its own copy of where the other stood, and asks again
    only when that copy says the queue is full (or empty): a block of audio
    then costs the writer no look at the reader's cache line at all, most of
    the time. The positions count items ever written and read, so they never
    wrap. */
template <typename Item>
class SingleReaderQueue
{
public:
    explicit SingleReaderQueue (size_t numItems)
        : items (numItems)
    {
    }

    size_t capacity() const noexcept { return items.size(); }

    //==============================================================================
    // The writer's side.

    bool hasRoomFor (size_t numItems) noexcept
    {
        if (written - knownRead + numItems <= items.size())
            return true;

        knownRead = readCount.load (std::memory_order_acquire);
        return written - knownRead + numItems <= items.size();
    }

    /** Writes numItems (for which hasRoomFor said yes) through fill, which is
        called with a destination and a count, once or twice around the end of
        the storage, and then makes them readable. */
    template <typename Fill>
    void write (size_t numItems, Fill&& fill)
    {
        forEachSpan (written, numItems, fill);
        written += numItems;
        writeCount.store (written, std::memory_order_release);
    }

    /** Whether half the queue or more is free. */
    bool isHalfFree() noexcept { return hasRoomFor (items.size() / 2); }

    //==============================================================================
    // The reader's side.

    size_t numReady() noexcept
    {
        if (knownWritten == readSoFar)
            knownWritten = writeCount.load (std::memory_order_acquire);

        return knownWritten - readSoFar;
    }

    /** Whether half the queue or more is free, as far as the reader has
        read: what it reads next frees no room before this says so. */
    bool isHalfFreeAfterReading() const noexcept
    {
        return writeCount.load (std::memory_order_acquire) - readSoFar <= items.size() - items.size() / 2;
    }

    /** Reads numItems (no more than numReady said) through take, called as
        fill is, and then frees their room. */
    template <typename Take>
    void read (size_t numItems, Take&& take)
    {
        forEachSpan (readSoFar, numItems, take);
        readSoFar += numItems;
        readCount.store (readSoFar, std::memory_order_release);
    }

private:
    template <typename Visit>
    void forEachSpan (size_t position, size_t numItems, Visit& visit)
    {
        const auto start = position % items.size();
        const auto first = std::min (numItems, items.size() - start);

        if (first > 0)
            visit (items.data() + start, first);

        if (numItems > first)
            visit (items.data(), numItems - first);
    }

    std::vector<Item> items;

    // Each thread's own counts and its copy of the other's, on lines of
    // their own so that neither side's writes disturb the other's reads.
    alignas (64) std::atomic<size_t> writeCount { 0 };
    alignas (64) std::atomic<size_t> readCount { 0 };
    alignas (64) size_t written = 0;
    size_t knownRead = 0;
    alignas (64) size_t readSoFar = 0;
    size_t knownWritten = 0;
};
