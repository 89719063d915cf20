#include "core/CuetrailProcessor.h"
#include "support/NoteComparison.h"
#include "support/StateChangeCounter.h"

#include <thread>

// The processor's history driven directly, as the editor's gestures drive it.
// The gestures themselves, through the real editor, are in
// tests/editor/EditHistoryTests.cpp.

namespace
{
const Note intro { 2.5, "Intro", false };
const Note am7 { 6.0, "Am7", true };

struct HistoryFixture
{
    explicit HistoryFixture (std::initializer_list<Note> markers = { intro, am7 })
    {
        for (const auto& marker : markers)
            processor.addNote (marker.beat, marker.text, marker.chord);
    }

    std::vector<Note> notes() const { return processor.copyNotes(); }

    int undoAll()
    {
        auto steps = 0;

        while (history.undo())
            ++steps;

        return steps;
    }

    /** Appends markers as the import of one file does. */
    void importMarkers (const std::vector<Note>& markers)
    {
        const auto start = history.startAddition();

        for (const auto& marker : markers)
            processor.addNote (marker.beat, marker.text, marker.chord);

        history.finishAddition (start, markers.size());
    }

    void moveMarker (int index, double beat)
    {
        const auto start = history.startMove (index);
        processor.setNoteBeat (index, beat);
        history.finishMove (start);
    }

    void restoreOnAnotherThread (const std::vector<Note>& markers)
    {
        CuetrailProcessor source;

        for (const auto& marker : markers)
            source.addNote (marker.beat, marker.text, marker.chord);

        juce::MemoryBlock blob;
        source.getStateInformation (blob);

        std::thread hostThread ([&]
                                { processor.setStateInformation (blob.getData(), (int) blob.getSize()); });
        hostThread.join();
    }

    CuetrailProcessor processor;
    MarkerHistory& history = processor.markerHistory;
};
} // namespace

TEST_CASE ("An import is one step that undo takes out whole and redo puts back in order", "[history]")
{
    HistoryFixture f;
    const std::vector<Note> imported { { 8.0, "Coda", false }, { -4.0, "Pickup", false }, { 1.0, "Dm", true } };

    f.importMarkers (imported);
    const auto afterImport = f.notes();

    CHECK (f.history.undo());
    CHECK (f.notes() == std::vector<Note> { intro, am7 });
    CHECK (f.history.redo());
    CHECK (f.notes() == afterImport);
    CHECK (f.undoAll() == 1);
}

TEST_CASE ("Undoing a move gives back the exact beat, even one before the song start", "[history]")
{
    HistoryFixture f { { -4.0, "Pickup", false } };

    f.moveMarker (0, 3.0);
    REQUIRE (f.notes() == std::vector<Note> { { 3.0, "Pickup", false } });

    CHECK (f.history.undo());
    CHECK (f.notes() == std::vector<Note> { { -4.0, "Pickup", false } });
}

TEST_CASE ("A new step after an undo drops the steps that could have been redone", "[history]")
{
    HistoryFixture f;

    f.history.changeText (0, "Verse");
    f.history.changeText (0, "Chorus");
    REQUIRE (f.history.undo());

    f.history.removeMarker (1);

    CHECK_FALSE (f.history.redo());
    CHECK (f.notes() == std::vector<Note> { { 2.5, "Verse", false } });
    CHECK (f.undoAll() == 2);
    CHECK (f.notes() == std::vector<Note> { intro, am7 });
}

TEST_CASE ("Changes that change nothing are no step and tell the host nothing", "[history]")
{
    HistoryFixture f;
    StateChangeCounter counter (f.processor);

    CHECK_FALSE (f.history.changeText (0, "Intro"));
    CHECK_FALSE (f.history.changeText (2, "Verse"));
    CHECK_FALSE (f.history.removeMarker (-1));
    CHECK_FALSE (f.history.removeMarker (2));
    f.history.finishAddition (f.history.startAddition(), 0);
    f.moveMarker (0, 2.5);
    f.moveMarker (5, 1.0);

    CHECK (f.undoAll() == 0);
    CHECK (f.notes() == std::vector<Note> { intro, am7 });
    CHECK (counter.stateChanges == 0);
    CHECK (counter.otherChanges == 0);
}

TEST_CASE ("The history keeps the newest hundred steps", "[history]")
{
    HistoryFixture f { { 0.0, "0", false } };

    for (auto i = 1; i <= (int) MarkerHistory::maxSteps + 1; ++i)
        f.history.changeText (0, juce::String (i));

    CHECK (f.undoAll() == (int) MarkerHistory::maxSteps);
    CHECK (f.notes().front().text == "1");
}

TEST_CASE ("The texts that the steps hold are bounded, and the newest step is always kept", "[history]")
{
    // Each text change holds the text before and after it.
    const auto third = MarkerHistory::maxHeldBytes / 3;
    const auto textOf = [] (char letter, size_t length)
    { return juce::String::repeatedString (juce::String::charToString (letter), (int) length); };

    SECTION ("Older steps go once the texts exceed the bound")
    {
        HistoryFixture f { { 0.0, {}, false } };
        f.history.changeText (0, textOf ('a', third)); // holds one third
        f.history.changeText (0, textOf ('b', third)); // two thirds, the bound reached
        f.history.changeText (0, textOf ('c', third)); // two more: both older steps go

        CHECK (f.undoAll() == 1);
        CHECK (f.notes().front().text == textOf ('b', third));
    }

    SECTION ("A step larger than the bound stays until the next one")
    {
        HistoryFixture f { { 0.0, {}, false } };
        f.history.changeText (0, textOf ('a', MarkerHistory::maxHeldBytes + 1));

        CHECK (f.undoAll() == 1);
        CHECK (f.notes().front().text.isEmpty());
    }
}

TEST_CASE ("A restore on the host's thread clears the history and tells the host nothing", "[history][threads]")
{
    HistoryFixture f;
    f.history.changeText (0, "Verse");
    f.history.removeMarker (1);
    REQUIRE (f.history.undo());

    StateChangeCounter counter (f.processor);
    const std::vector<Note> restored { { 1.0, "Restored", false }, { 2.0, "G", true } };
    f.restoreOnAnotherThread (restored);

    CHECK_FALSE (f.history.undo());
    CHECK_FALSE (f.history.redo());
    CHECK (f.notes() == restored);
    CHECK (counter.stateChanges == 0);
}

TEST_CASE ("A gesture that a restore cut through records no step", "[history][threads]")
{
    HistoryFixture f;
    f.history.changeText (0, "Verse");

    // As long as the list it found, so that only the restore tells them apart.
    const std::vector<Note> restored { { 1.0, "Restored", false }, { 3.0, "C", true } };

    SECTION ("An addition")
    {
        const auto start = f.history.startAddition();
        f.processor.addNote (9.0, "Late", false);
        f.restoreOnAnotherThread (restored);
        f.processor.addNote (9.0, "Later", false);
        f.history.finishAddition (start, 1);
    }

    SECTION ("A move")
    {
        const auto start = f.history.startMove (1);
        f.restoreOnAnotherThread (restored);
        f.processor.setNoteBeat (1, 4.0);
        f.history.finishMove (start);
    }

    const auto afterGesture = f.notes();

    CHECK (f.undoAll() == 0);
    CHECK (f.notes() == afterGesture);
}
