/*
 * Changes many texts through one call to retextAll on a bare MarkerStore, then checks the list,
 * the history and how often the store's callback ran. The function passed in receives the markers
 * and returns one text for each, in the same order. A step is recorded only if the number of texts
 * fits and at least one of them differs.
 */
#include "core/MarkerStore.h"

#include <catch2/catch.hpp>

// A change of many texts at once: one step of the history, one word to the
// user, and undone and redone whole.

namespace
{
std::vector<juce::String> textsOf (const MarkerStore& store)
{
    std::vector<juce::String> texts;

    for (const auto& note : store.copyNotes())
        texts.push_back (note.text);

    return texts;
}

// Returns plain markers' texts unchanged instead of leaving them out, because the store needs a
// text for every marker. An unchanged text is not counted as a change.
std::vector<juce::String> upperCaseChords (const std::vector<Note>& markers)
{
    std::vector<juce::String> texts;

    for (const auto& marker : markers)
        texts.push_back (marker.chord ? marker.text.toUpperCase() : marker.text);

    return texts;
}
} // namespace

TEST_CASE ("A change of many texts is one step, told once", "[store][history]")
{
    auto told = 0;
    MarkerStore store ([&told]
                       { ++told; });
    // Appending does not run the callback, so the count is still 0 when the texts are changed.
    store.append (0.0, "am", true);
    store.append (1.0, "verse", false);
    store.append (2.0, "G", true);
    store.append (3.0, "dm", true);

    const auto change = store.retextAll (MarkerChange::Kind::transposition, upperCaseChords);

    CHECK (change.kind == MarkerChange::Kind::transposition);
    CHECK (change.count == 2); // G was upper case already
    CHECK (told == 1);
    CHECK (textsOf (store) == std::vector<juce::String> { "AM", "verse", "G", "DM" });

    const auto undone = store.undo();
    REQUIRE (undone);
    CHECK (undone->change.kind == MarkerChange::Kind::transposition);
    CHECK (textsOf (store) == std::vector<juce::String> { "am", "verse", "G", "dm" });
    CHECK (told == 2);

    REQUIRE (store.redo());
    CHECK (textsOf (store) == std::vector<juce::String> { "AM", "verse", "G", "DM" });

    SECTION ("a marker deleted since leaves the step unable to run, changing nothing")
    {
        // Undone first, so that the step waits to be redone when one of its markers goes. Index 3
        // is "dm", one of the two texts it would change; "am" stays in lower case because the step
        // runs whole or not at all.
        REQUIRE (store.undo());
        store.removeAt (3);
        CHECK_FALSE (store.redo());
        CHECK (textsOf (store) == std::vector<juce::String> { "am", "verse", "G" });
    }
}

TEST_CASE ("A change of texts that changes none, or gives the wrong count, records nothing", "[store][history]")
{
    auto told = 0;
    MarkerStore store ([&told]
                       { ++told; });
    store.append (0.0, "A", true);

    CHECK_FALSE (store.retextAll (MarkerChange::Kind::transposition, upperCaseChords).happened());
    // Two texts for a single marker: the whole answer is refused, and the "B" that would fit the
    // first marker is not used either.
    CHECK_FALSE (store.retextAll (MarkerChange::Kind::transposition, [] (const std::vector<Note>&)
                                  { return std::vector<juce::String> { "B", "C" }; })
                     .happened());
    CHECK (told == 0);
    CHECK_FALSE (store.undo());
    CHECK (textsOf (store) == std::vector<juce::String> { "A" });
}
