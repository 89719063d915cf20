/*
 * Restores and saves on one thread while another copies the marker list, and counts the results
 * that match neither of two known lists. Both threads share one processor, and once they run only
 * the host thread changes it.
 */
#include "core/CuetrailProcessor.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// With both end iterators given, std::equal compares the sizes too, so a list that is only the
// beginning of the other is unequal.
bool sameNotes (const std::vector<Note>& a, const std::vector<Note>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const Note& x, const Note& y)
                       { return juce::exactlyEqual (x.beat, y.beat) && x.text == y.text && x.chord == y.chord; });
}

std::string saveState (CuetrailProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

// Starts with a fresh snapshot on each call, so no read can lean on what an earlier one fetched.
std::vector<Note> copyLikeTheRefreshTick (CuetrailProcessor& processor)
{
    MarkerSnapshot copy;
    processor.markers.copyIfChanged (copy);
    return copy.notes;
}
} // namespace

TEST_CASE ("Restoring on another thread never shows the editor a half-restored list", "[state][threads]")
{
    // Different sizes, so a list caught midway would show up as a length or
    // content that matches neither.
    const std::vector<Note> shortSet { { 1.0, "one", false }, { 2.0, "two", true }, { 3.0, "three", false } };
    const std::vector<Note> longSet { { 10.0, "A", true },
                                      { 20.0, "B", false },
                                      { 30.0, "C", true },
                                      { 40.0, "D", false },
                                      { 50.0, "E", true },
                                      { 60.0, "F", false },
                                      { 70.0, "G", true } };

    CuetrailProcessor source;
    source.markers.replaceAll (shortSet);
    const auto shortBlob = saveState (source);
    source.markers.replaceAll (longSet);
    const auto longBlob = saveState (source);

    CuetrailProcessor processor;
    // Put in before the thread starts, so a read ahead of the first restore already finds a known
    // list.
    processor.markers.replaceAll (shortSet);

    constexpr int restores = 4000;
    constexpr int reads = 20000;
    // Failures are counted and checked later, because Catch2's assertion macros aren't meant for
    // several threads at once.
    std::atomic<int> badSaves { 0 };
    std::atomic<int> badCopies { 0 };

    std::thread hostThread ([&]
                            {
                                for (int i = 0; i < restores; ++i)
                                {
                                    // Even rounds restore the long list and odd ones the short.
                                    // The last round, 3999, is odd, so the short list is the one
                                    // left at the end.
                                    const auto& blob = i % 2 == 0 ? longBlob : shortBlob;
                                    processor.setStateInformation (blob.data(), (int) blob.size());

                                    const auto saved = saveState (processor);

                                    if (saved != shortBlob && saved != longBlob)
                                        ++badSaves;
                                } });

    for (int i = 0; i < reads; ++i)
    {
        const auto copy = copyLikeTheRefreshTick (processor);

        if (! sameNotes (copy, shortSet) && ! sameNotes (copy, longSet))
            ++badCopies;
    }

    // Has to come before the checks: only then are the counters final and the last restore done.
    hostThread.join();

    CHECK (badSaves == 0);
    CHECK (badCopies == 0);
    CHECK (sameNotes (processor.copyNotes(), shortSet));
}
