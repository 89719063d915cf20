/*
 * Counts the allocations made on the calling thread while an AllocationCounter lives, and runs
 * processBlock thousands of times under it. The two audio tests do their setup, resizing and
 * checks outside that lifetime and expect a count of zero. The last test expects exactly one,
 * which shows that the counter does count.
 */
#include "core/CuetrailProcessor.h"
#include "support/FakePlayHead.h"
#include "support/ReplacedAllocation.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// This executable replaces the global allocation functions so that a test can
// count what one thread allocates while it runs the audio path.

namespace
{
// Thread-local, so what other threads allocate, such as the analysis while listening, stays out of
// the count.
thread_local bool countingThisThread = false;
thread_local long allocationsOnThisThread = 0;

// Starting a counter sets the thread's count back to zero and ending it stops the counting, so two
// must not overlap on one thread.
struct AllocationCounter
{
    AllocationCounter()
    {
        allocationsOnThisThread = 0;
        countingThisThread = true;
    }

    ~AllocationCounter() { countingThisThread = false; }

    long count() const { return allocationsOnThisThread; }
};
} // namespace

void* replacedAllocation (std::size_t size)
{
    if (countingThisThread)
        ++allocationsOnThisThread;

    // malloc may return null for size 0, which would pass for a failure here, so at least one byte
    // is asked for.
    if (auto* block = std::malloc (size == 0 ? 1 : size))
        return block;

    throw std::bad_alloc();
}

TEST_CASE ("The audio path allocates nothing over thousands of blocks", "[realtime]")
{
    CuetrailProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 512);
    processor.addNote (4.0, "Intro", false);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    audio.clear();

    // The number of samples in a block, not of blocks; Catch2 runs the test once for each value.
    // The buffer already has room for 512, so the resize can keep its memory.
    const auto blocks = GENERATE (as<int> {}, 1, 64, 511, 512);
    audio.setSize (2, blocks, false, false, true);

    long allocations = -1;
    {
        const AllocationCounter counter;

        for (int block = 0; block < 5000; ++block)
        {
            playHead.moveTo (block * 0.25, 120.0 + block % 7, 3 + block % 2, 4, block % 3 != 0);
            processor.processBlock (audio, midi);
        }

        allocations = counter.count();
    }

    CHECK (allocations == 0);
    // The last block stands at beat 1249.75; finding it there shows that the blocks were really
    // processed.
    CHECK (processor.copyTransport().ppqPosition == Approx (4999 * 0.25));
}

TEST_CASE ("Listening takes in the blocks without allocating", "[realtime][listening]")
{
    CuetrailProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 512);
    processor.setChordListening (true);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < 512; ++i)
        audio.setSample (0, i, std::sin ((float) i * 0.05f));

    const auto blockSize = GENERATE (as<int> {}, 1, 333, 512);
    // Unlike in the test above, the contents are kept, so the sine survives the resize.
    audio.setSize (2, blockSize, true, false, true);
    const auto beatsPerBlock = blockSize / 24000.0;

    long allocations = -1;
    {
        const AllocationCounter counter;

        // Playing and stopping, in real time: the queue fills, and the
        // analysis on its own thread takes from it as it goes.
        for (int block = 0; block < 20000; ++block)
        {
            // Four rounds of 4000 playing and 1000 stopped blocks; a block of 512 samples moves
            // the play head by about 0.021 beats.
            playHead.moveTo (block * beatsPerBlock, 120.0, 4, 4, block % 5000 < 4000);
            processor.processBlock (audio, midi);
        }

        allocations = counter.count();
    }

    processor.setChordListening (false);
    CHECK (allocations == 0);
}

TEST_CASE ("The allocation counter sees allocations on its own thread", "[realtime]")
{
    // Guards the test above against a counter that never counts.
    long allocations = 0;
    {
        const AllocationCounter counter;
        auto* block = new int (3);
        delete block;
        allocations = counter.count();
    }

    CHECK (allocations == 1);
}
