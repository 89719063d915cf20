/*
 * Drives a marker store through text changes, moves, removals, runs, drags and pending markers,
 * and compares the list and the number of undoable steps afterwards. HistoryFixture owns the
 * processor and turns an index into the identity that the store's commands take; the markers it
 * starts with are added through the processor and leave no step behind. A run records its step
 * only when it is finished, so other edits, or a restore from a second thread, can come in
 * between. The last test applies random operations and compares the copied snapshots with beat
 * orders sorted afresh.
 */
#include "core/CuetrailProcessor.h"
#include "support/NoteComparison.h"
#include "support/StateChangeCounter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

// The processor's history driven through the store's commands, as the
// editor's gestures drive it. The gestures themselves, through the real
// editor, are in tests/editor/EditHistoryTests.cpp.

namespace
{
// The beat 2.5 returns below as the target of a move that must count as no change.
const Note intro { 2.5, "Intro", false };
const Note am7 { 6.0, "Am7", true };

struct HistoryFixture
{
    explicit HistoryFixture (std::initializer_list<Note> markers = { intro, am7 })
    {
        // Markers added this way are no steps of the history, so undoAll() on a new fixture gives
        // 0 and leaves them in place.
        for (const auto& marker : markers)
            processor.addNote (marker.beat, marker.text, marker.chord);
    }

    std::vector<Note> notes() const { return processor.copyNotes(); }

    /** The identity of the marker at the index, or 0 where there is none. */
    MarkerId idAt (int index)
    {
        // Looked up anew for every call, since an index shifts when a marker before it goes: once
        // index 0 is removed, the marker from index 1 answers to 0.
        MarkerSnapshot copy;
        store.copyIfChanged (copy);
        // Negative indexes and those past the end both give the empty identity. The tests pass it
        // on purpose, to see that the store's commands then do nothing.
        return juce::isPositiveAndBelow (index, (int) copy.ids.size()) ? copy.ids[(size_t) index] : MarkerId {};
    }

    int undoAll()
    {
        // Stops at the first undo that fails, so the list is left in the oldest state the history
        // can reach. The undone steps can still be redone afterwards.
        auto steps = 0;

        while (store.undo())
            ++steps;

        return steps;
    }

    /** Appends markers as the import of one file does. */
    void importMarkers (const std::vector<Note>& markers)
    {
        // The run is what joins the additions into one step. An empty list still starts and
        // finishes a run, which must then record nothing.
        auto run = store.startRun (MarkerChange::Kind::import);

        for (const auto& marker : markers)
            store.addToRun (run, marker);

        store.finishRun (run);
    }

    // The result is false when the index names no marker or the text is already the same.
    bool changeText (int index, const juce::String& text) { return store.retext (idAt (index), text).happened(); }
    bool removeMarker (int index) { return store.remove (idAt (index)).happened(); }
    // Gives no result, so callers read the effect from the list or from the number of steps.
    void moveMarker (int index, double beat) { store.move (idAt (index), beat); }

    void restoreOnAnotherThread (const std::vector<Note>& markers)
    {
        // A second processor writes the state, so the test needs no knowledge of its format and
        // the fixture's own markers stay as they are until the restore.
        CuetrailProcessor source;

        for (const auto& marker : markers)
            source.addNote (marker.beat, marker.text, marker.chord);

        juce::MemoryBlock blob;
        source.getStateInformation (blob);

        // The lambda holds the blob by reference, which the join keeps valid. Since the caller
        // waits there, the restore is complete when this method returns.
        std::thread hostThread ([&]
                                { processor.setStateInformation (blob.getData(), (int) blob.getSize()); });
        hostThread.join();
    }

    // Must stay declared before the store: members are initialised in this order, and the
    // reference binds to a part of the processor.
    CuetrailProcessor processor;
    MarkerStore& store = processor.markers;
};
} // namespace

TEST_CASE ("An import is one step that undo takes out whole and redo puts back in order", "[history]")
{
    HistoryFixture f;
    // Not in order of beat, because the list keeps the order in which markers were added, and redo
    // has to bring back that order.
    const std::vector<Note> imported { { 8.0, "Coda", false }, { -4.0, "Pickup", false }, { 1.0, "Dm", true } };

    f.importMarkers (imported);
    const auto afterImport = f.notes();

    CHECK (f.store.undo());
    CHECK (f.notes() == std::vector<Note> { intro, am7 });
    CHECK (f.store.redo());
    CHECK (f.notes() == afterImport);
    CHECK (f.undoAll() == 1);
}

TEST_CASE ("An import's step holds the markers that are still there when it finishes", "[history]")
{
    HistoryFixture f;
    const Note coda { 8.0, "Coda", false }, dm { 1.0, "Dm", true }, outro { 9.0, "Outro", false };

    auto run = f.store.startRun (MarkerChange::Kind::import);
    f.store.addToRun (run, coda);
    f.store.addToRun (run, dm);
    // The list is intro, am7, coda, dm at this point, so index 2 is the run's first marker. The
    // removal is a step of its own, recorded before the run's step because the run is still open.
    REQUIRE (f.removeMarker (2)); // the user deletes the first one meanwhile
    f.store.addToRun (run, outro);

    // Only dm and outro count. Coda belongs to the removal's step, so the first undo takes out the
    // other two and the second brings coda back.
    CHECK (f.store.finishRun (run).count == 2);
    CHECK (f.store.undo());
    CHECK (f.notes() == std::vector<Note> { intro, am7 });
    CHECK (f.store.undo());
    CHECK (f.notes() == std::vector<Note> { intro, am7, coda });
    // Redo runs the older step first: coda goes again, then dm and outro return.
    CHECK (f.store.redo());
    CHECK (f.store.redo());
    CHECK (f.notes() == std::vector<Note> { intro, am7, dm, outro });
}

TEST_CASE ("Undoing a move gives back the exact beat, even one before the song start", "[history]")
{
    // The fixture's additions keep a negative beat as given. An undo that limited beats as
    // setNoteBeat does would put the marker at 0.0 instead of -4.0.
    HistoryFixture f { { -4.0, "Pickup", false } };

    f.moveMarker (0, 3.0);
    REQUIRE (f.notes() == std::vector<Note> { { 3.0, "Pickup", false } });

    CHECK (f.store.undo());
    CHECK (f.notes() == std::vector<Note> { { -4.0, "Pickup", false } });
}

TEST_CASE ("A new step after an undo drops the steps that could have been redone", "[history]")
{
    HistoryFixture f;

    f.changeText (0, "Verse");
    f.changeText (0, "Chorus");
    REQUIRE (f.store.undo());

    // "Chorus" was waiting to be redone until this removal. The steps left are the change to
    // "Verse" and the removal, hence the two undos below.
    f.removeMarker (1);

    CHECK_FALSE (f.store.redo());
    CHECK (f.notes() == std::vector<Note> { { 2.5, "Verse", false } });
    CHECK (f.undoAll() == 2);
    CHECK (f.notes() == std::vector<Note> { intro, am7 });
}

TEST_CASE ("Changes that change nothing are no step and tell the host nothing", "[history]")
{
    HistoryFixture f;
    // Created after the fixture has added its markers, so that only the calls below are counted.
    StateChangeCounter counter (f.processor);

    // The calls are of three kinds: a value that is already there (the text "Intro", the beat
    // 2.5), an index without a marker (-1, 2 and 5 in a list of two), and an import of nothing.
    CHECK_FALSE (f.changeText (0, "Intro"));
    CHECK_FALSE (f.changeText (2, "Verse"));
    CHECK_FALSE (f.removeMarker (-1));
    CHECK_FALSE (f.removeMarker (2));
    f.importMarkers ({});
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

    // Makes one step more than the history holds. With a hundred steps that is 101 changes, and
    // the one from "0" to "1" is dropped, so undoing everything ends at "1" and not at "0".
    for (auto i = 1; i <= (int) MarkerHistory::maxSteps + 1; ++i)
        f.changeText (0, juce::String (i));

    CHECK (f.undoAll() == (int) MarkerHistory::maxSteps);
    CHECK (f.notes().front().text == "1");
}

TEST_CASE ("The texts that the steps hold are bounded, and the newest step is always kept", "[history]")
{
    // Each text change holds the text before and after it.
    const auto third = MarkerHistory::maxHeldBytes / 3;
    const auto textOf = [] (char letter, size_t length)
    { return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) letter), (int) length); };

    SECTION ("Older steps go once the texts exceed the bound")
    {
        HistoryFixture f { { 0.0, {}, false } };
        f.changeText (0, textOf ('a', third)); // holds one third
        f.changeText (0, textOf ('b', third)); // two thirds, the bound reached
        f.changeText (0, textOf ('c', third)); // two more: both older steps go

        // The first step holds one third and the second two, which meets the bound without
        // exceeding it. The third step brings the sum to five thirds; dropping the first leaves
        // four, still too many, so the second goes too. The remaining step leads back to the text
        // of b.
        CHECK (f.undoAll() == 1);
        CHECK (f.notes().front().text == textOf ('b', third));
    }

    SECTION ("A step larger than the bound stays until the next one")
    {
        HistoryFixture f { { 0.0, {}, false } };
        // One step alone exceeds the bound here. Dropping it would leave the user unable to undo
        // the change just made.
        f.changeText (0, textOf ('a', MarkerHistory::maxHeldBytes + 1));

        CHECK (f.undoAll() == 1);
        CHECK (f.notes().front().text.isEmpty());
    }
}

TEST_CASE ("A restore on the host's thread clears the history and tells the host nothing", "[history][threads]")
{
    HistoryFixture f;
    f.changeText (0, "Verse");
    f.removeMarker (1);
    // Leaves one step to undo and one to redo, so that both checks after the restore have
    // something that must have been cleared.
    REQUIRE (f.store.undo());

    StateChangeCounter counter (f.processor);
    const std::vector<Note> restored { { 1.0, "Restored", false }, { 2.0, "G", true } };
    f.restoreOnAnotherThread (restored);

    CHECK_FALSE (f.store.undo());
    CHECK_FALSE (f.store.redo());
    CHECK (f.notes() == restored);
    CHECK (counter.stateChanges == 0);
}

TEST_CASE ("A gesture that a restore cut through records no step and leaves the restored list as it came", "[history][threads]")
{
    // Catch2 runs the test case from the top for each section, so every gesture gets its own
    // fixture, and the two checks at the end apply to each of them.
    HistoryFixture f;
    f.changeText (0, "Verse");

    // As long as the list it found, so that only the restore tells them apart.
    const std::vector<Note> restored { { 1.0, "Restored", false }, { 3.0, "C", true } };

    SECTION ("An import")
    {
        auto run = f.store.startRun (MarkerChange::Kind::import);
        f.store.addToRun (run, { 9.0, "Late", false });
        f.restoreOnAnotherThread (restored);
        CHECK_FALSE (f.store.addToRun (run, { 9.0, "Later", false }));
        CHECK_FALSE (f.store.finishRun (run).happened());
    }

    SECTION ("A drag")
    {
        // The identity is taken before the restore. The restored list also has a marker at index
        // 1, and that one must not answer to the old identity.
        const auto dragged = f.idAt (1);
        REQUIRE (f.store.dragTo (dragged, 5.0));
        f.restoreOnAnotherThread (restored);
        CHECK_FALSE (f.store.dragTo (dragged, 4.0));
        CHECK_FALSE (f.store.finishDrag (dragged, am7.beat).happened());
    }

    SECTION ("A new marker's text")
    {
        const auto added = f.store.addPending (9.0, false);
        f.restoreOnAnotherThread (restored);
        CHECK_FALSE (f.store.commitPending (added, "Late").happened());
        // Dropping a marker that the restore has already swept away must not take out a restored
        // one; the comparison at the end would show it.
        f.store.dropPending (added);
    }

    // The change to "Verse" was a step before the restore, so a count of 0 shows that it was
    // cleared as well as that the gesture added none.
    CHECK (f.undoAll() == 0);
    CHECK (f.notes() == restored);
}

TEST_CASE ("Steps name their markers, so another writer's markers leave them valid", "[history]")
{
    HistoryFixture f;

    f.changeText (0, "Verse");
    f.moveMarker (1, 7.0);
    f.removeMarker (0);

    // A listening pass, say, appends markers between the user's steps.
    auto run = f.store.startRun (MarkerChange::Kind::listening);
    f.store.addToRun (run, { 12.0, "G", true });
    f.store.addToRun (run, { 16.0, "C", true });
    f.store.finishRun (run);
    // Added by index, so it is no step: four undos are all there are, and this marker stays
    // through every one of them.
    f.processor.addNote (20.0, "by index", false);

    const std::vector<Note> others { { 12.0, "G", true }, { 16.0, "C", true }, { 20.0, "by index", false } };
    REQUIRE (f.notes() == std::vector<Note> { { 7.0, "Am7", true }, others[0], others[1], others[2] });

    // The pass is the newest step, then the user's own, in reverse.
    CHECK (f.store.undo());
    CHECK (f.notes() == std::vector<Note> { { 7.0, "Am7", true }, others[2] });
    CHECK (f.store.undo());
    // The removed marker returns to the front, where its identity places it, and not to the end of
    // the list.
    CHECK (f.notes() == std::vector<Note> { { 2.5, "Verse", false }, { 7.0, "Am7", true }, others[2] });
    CHECK (f.store.undo());
    CHECK (f.store.undo());
    CHECK (f.notes() == std::vector<Note> { intro, am7, others[2] });

    CHECK (f.undoAll() == 0);
    CHECK (f.store.redo());
    CHECK (f.store.redo());
    CHECK (f.store.redo());
    CHECK (f.store.redo());
    // The pass's markers return before the one added by index although they are put back later,
    // because the order follows identity.
    CHECK (f.notes() == std::vector<Note> { { 7.0, "Am7", true }, others[0], others[1], others[2] });
}

namespace
{
bool sameEntries (const std::vector<BeatOrderEntry>& a, const std::vector<BeatOrderEntry>& b)
{
    // Given both ends of both ranges, std::equal also returns false when the lengths differ. The
    // beats are compared as bytes because a NaN is unequal to itself under ==.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const BeatOrderEntry& x, const BeatOrderEntry& y)
                       { return x.id == y.id && std::memcmp (&x.beat, &y.beat, sizeof (double)) == 0; });
}

// Beats bit for bit, so that a beat that is no number equals itself.
bool sameNotes (const std::vector<Note>& a, const std::vector<Note>& b)
{
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const Note& x, const Note& y)
                       { return std::memcmp (&x.beat, &y.beat, sizeof (double)) == 0 && x.text == y.text && x.chord == y.chord; });
}

bool sameSnapshots (const MarkerSnapshot& a, const MarkerSnapshot& b)
{
    return sameNotes (a.notes, b.notes) && a.ids == b.ids && sameEntries (a.byBeat[0], b.byBeat[0]) && sameEntries (a.byBeat[1], b.byBeat[1]);
}

/** What the beat orders of a copy must be: its markers of each kind, sorted
    afresh. */
bool holdsItsBeatOrders (const MarkerSnapshot& copy)
{
    std::array<std::vector<BeatOrderEntry>, 2> expected;

    // The identity at an index belongs to the note at the same index. Order 0 takes the plain
    // markers and order 1 the chords.
    for (size_t i = 0; i < copy.notes.size(); ++i)
        expected[copy.notes[i].chord ? 1 : 0].push_back ({ copy.notes[i].beat, copy.ids[i] });

    // std::sort may swap entries that compare as equal, so comparing with this result relies on
    // comesBefore also deciding between markers on the same beat.
    for (auto& order : expected)
        std::sort (order.begin(), order.end(), MarkerList::comesBefore);

    return std::is_sorted (copy.ids.begin(), copy.ids.end()) && sameEntries (copy.byBeat[0], expected[0]) && sameEntries (copy.byBeat[1], expected[1]);
}

MarkerSnapshot snapshotOf (const MarkerStore& store)
{
    MarkerSnapshot copy;
    store.copyIfChanged (copy);
    return copy;
}

Note randomMarker (juce::Random& random)
{
    // Few beats, so that many markers share one.
    return { random.nextInt (30) * 0.5, "m" + juce::String (random.nextInt (1000)), random.nextBool() };
}
} // namespace

TEST_CASE ("Undo and redo keep the list in order of identity and each kind's beat order in step with it", "[history]")
{
    // A fixed seed repeats the same operations in every run, so a captured operation number leads
    // back to the same state.
    juce::Random random (20270103);
    HistoryFixture f;

    for (int operation = 0; operation < 3000; ++operation)
    {
        switch (random.nextInt (7))
        {
            case 0:
            {
                // An import, with markers by index between its own, as
                // another writer adds them meanwhile.
                auto run = f.store.startRun (MarkerChange::Kind::import);

                // Draws from 0 to 39 and runs the body that many times, so some imports are empty
                // and record no step.
                for (int i = random.nextInt (40); --i >= 0;)
                {
                    f.store.addToRun (run, randomMarker (random));

                    if (random.nextInt (8) == 0)
                        f.processor.addNote (random.nextInt (30) * 0.5, "by index", random.nextBool());
                }

                f.store.finishRun (run);
                break;
            }
            case 1:
            {
                // Undone and redone, the list is as it was, beat orders and all.
                const auto before = snapshotOf (f.store);

                // There may be nothing to undo, and then the comparison is skipped. The last undo
                // below leaves the step undone, which gives the redo case something to do and lets
                // a later edit drop it.
                if (f.store.undo())
                {
                    REQUIRE (f.store.redo());
                    REQUIRE (sameSnapshots (snapshotOf (f.store), before));
                    f.store.undo();
                }

                break;
            }
            case 2:
                f.store.redo();
                break;
            case 3:
                // nextInt leaves out its upper limit, so adding 1 lets the index fall one past the
                // end now and then. It also keeps the limit above 0 when the list is empty.
                f.removeMarker (random.nextInt ((int) f.notes().size() + 1));
                break;
            case 4:
                f.moveMarker (random.nextInt ((int) f.notes().size() + 1), random.nextInt (30) * 0.5);
                break;
            case 5:
                // About half of these beats are NaN, which a plain "<" cannot place in order, so
                // the beat orders are tested with them as well.
                f.processor.addNote (random.nextBool() ? std::numeric_limits<double>::quiet_NaN() : random.nextInt (30) * 0.5, "by index", random.nextBool());
                break;
            default:
                f.processor.removeNote (random.nextInt ((int) f.notes().size() + 1));
                break;
        }

        // Copied now and then, so that additions wait to be merged at times.
        if (random.nextInt (3) == 0)
        {
            CAPTURE (operation);
            REQUIRE (holdsItsBeatOrders (snapshotOf (f.store)));
        }
    }
}
