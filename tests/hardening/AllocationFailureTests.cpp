#include "interchange/InterchangeFixture.h"
#include "support/MouseEvents.h"
#include "support/ReplacedAllocation.h"
#include "support/StateBlob.h"

#include <catch2/catch.hpp>

#include <cstdlib>
#include <future>
#include <limits>
#include <new>

// This executable replaces the global allocation functions so that a test
// can make the allocations of one thread fail, as they do when a host's
// address space runs out. Whatever the framework or the host calls
// must then return as usual, with the markers as they were or, for an
// import, with what it had added.

namespace
{
thread_local std::size_t failingSize = std::numeric_limits<std::size_t>::max();
thread_local long allocationsBeforeFailure = -1;

/** While it lives, this thread's allocations of a megabyte or more fail. */
struct LargeAllocationsFail
{
    LargeAllocationsFail() { failingSize = 1 << 20; }
    ~LargeAllocationsFail() { failingSize = std::numeric_limits<std::size_t>::max(); }
};

/** While it lives, the allocation after so many more on this thread fails. */
struct AllocationsFailAfter
{
    explicit AllocationsFailAfter (long count) { allocationsBeforeFailure = count; }
    ~AllocationsFailAfter() { allocationsBeforeFailure = -1; }

    bool hasFailed() const { return allocationsBeforeFailure < 0; }
};

void addMarkers (CuetrailProcessor& processor, int count)
{
    for (int i = 0; i < count; ++i)
        processor.addNote (i, "marker " + juce::String (i), i % 2 == 0);
}

bool isLockFreeForOtherThreads (CuetrailProcessor& processor)
{
    return std::async (std::launch::async, [&processor]
                       {
                           const juce::ScopedTryLock lock (processor.notesLock);
                           return lock.isLocked(); })
        .get();
}
} // namespace

void* replacedAllocation (std::size_t size)
{
    if (size >= failingSize)
        throw std::bad_alloc();

    // One allocation fails, so that what handles it can allocate again.
    if (allocationsBeforeFailure == 0)
    {
        allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }

    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;

    if (auto* block = std::malloc (size == 0 ? 1 : size))
        return block;

    throw std::bad_alloc();
}

//==============================================================================
TEST_CASE ("A save that runs out of memory gives an empty block and throws nothing", "[hardening][memory]")
{
    // Each allocation of the save fails in turn, until a save needs no more
    // than come before the failure. (The block itself comes from the C
    // allocator, which this executable leaves alone.)
    CuetrailProcessor processor;
    addMarkers (processor, 10000);
    const auto expected = saveState (processor);

    for (long allocations = 0;; ++allocations)
    {
        juce::MemoryBlock block ("old bytes", 9);
        auto failed = false, threw = false;

        {
            const AllocationsFailAfter failing (allocations);

            try
            {
                processor.getStateInformation (block);
            }
            catch (...)
            {
                threw = true;
            }

            failed = failing.hasFailed();
        }

        CAPTURE (allocations);
        CHECK_FALSE (threw);
        CHECK (isLockFreeForOtherThreads (processor));

        if (! failed)
        {
            CHECK (std::string (static_cast<const char*> (block.getData()), block.getSize()) == expected);
            break;
        }

        CHECK (block.isEmpty());
    }
}

TEST_CASE ("A restore that runs out of memory leaves the markers and throws nothing", "[hardening][memory]")
{
    CuetrailProcessor saved;
    addMarkers (saved, 100000);
    const auto blob = saveState (saved);

    CuetrailProcessor processor;
    addMarkers (processor, 3);
    const auto before = processor.copyNotes();

    {
        const LargeAllocationsFail failing;
        REQUIRE_NOTHROW (restoreState (processor, blob));
    }

    CHECK (markersOf (processor.copyNotes()) == markersOf (before));
    CHECK (isLockFreeForOtherThreads (processor));
}

TEST_CASE ("An import that runs out of memory keeps what it added and throws nothing", "[hardening][memory]")
{
    // 50,000 lines decode to less than a megabyte, but the marker list grows
    // past one on the way: the import stops there.
    std::string lines;

    for (int i = 0; i < 50000; ++i)
        lines += "Bar 1 Beat 1 - x\n";

    InterchangeFixture f;
    f.add ({ { 1.0, "kept", false } });
    writeBytes (f.file ("in.txt"), lines);

    {
        const LargeAllocationsFail failing;
        REQUIRE_NOTHROW (f.access.importChosenFile (f.file ("in.txt")));
    }

    const auto markers = f.markers();
    REQUIRE (markers.size() > 1);
    CHECK (markers.size() < 50001);
    CHECK (markers.front() == Marker { 1.0, "kept", false });
    CHECK (markers.back() == Marker { 0.0, "x", false });
    CHECK (isLockFreeForOtherThreads (f.processor));

    SECTION ("a file too large to decode adds nothing")
    {
        writeBytes (f.file ("large.txt"), std::string (1 << 21, '\n') + "Bar 1 Beat 1 - y");

        {
            const LargeAllocationsFail failing;
            REQUIRE_NOTHROW (f.access.importChosenFile (f.file ("large.txt")));
        }

        CHECK (f.markers() == markers);
    }
}

TEST_CASE ("An export that runs out of memory leaves the file and throws nothing", "[hardening][memory]")
{
    InterchangeFixture f;
    addMarkers (f.processor, 100000);
    writeBytes (f.file ("out.txt"), "old content");

    {
        const LargeAllocationsFail failing;
        REQUIRE_NOTHROW (f.access.exportChosenFile (f.file ("out.txt")));
    }

    CHECK (readBytes (f.file ("out.txt")) == "old content");
    CHECK (f.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") == 1);
}

TEST_CASE ("A dropped file that runs out of memory throws nothing, and the files after it are imported", "[hardening][memory]")
{
    InterchangeFixture f;
    writeBytes (f.file ("large.txt"), std::string (1 << 21, '\n') + "Bar 1 Beat 1 - y");
    writeBytes (f.file ("small.txt"), "Bar 2 Beat 1 - after");

    {
        const LargeAllocationsFail failing;
        REQUIRE_NOTHROW (f.editor.filesDropped ({ f.file ("large.txt").getFullPathName(), f.file ("small.txt").getFullPathName() }, 100, 60));
    }

    CHECK (f.markers() == std::vector<Marker> { { 4.0, "after", false } });
    CHECK (isLockFreeForOtherThreads (f.processor));
}

TEST_CASE ("A drag out whose export runs out of memory throws nothing", "[hardening][memory]")
{
    InterchangeFixture f;
    addMarkers (f.processor, 100000);

    auto& handle = f.access.midiDragHandle();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto start = handle.getLocalBounds().getCentre().toFloat();
    const auto outsideWindow = start + juce::Point<float> ((float) f.editor.getWidth(), 0.0f);

    handle.mouseDown (mouseEventOn (handle, start, left));

    {
        const LargeAllocationsFail failing;
        REQUIRE_NOTHROW (handle.mouseDrag (mouseEventOn (handle, outsideWindow, left, { start, juce::Time::getCurrentTime() }, true)));
    }

    CHECK (isLockFreeForOtherThreads (f.processor));
}
