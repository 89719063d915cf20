#include "support/EditorFixture.h"

#include <functional>
#include <thread>

// Gestures of the real editor while another thread changes the markers: a
// host's restore replaces the whole list, which ends every gesture without
// writing into the restored list; another writer's markers leave a gesture
// and the user's history alone.

namespace
{
// At 40 pixels per beat from view start 0: the Intro chip spans x 100 to about
// 140 and y 36 to 56, and the lane below the chips is empty.
constexpr float chipY = 46.0f;
constexpr float onIntro = 110.0f;
constexpr float laneY = 70.0f;

const Note intro { 2.5, "Intro", false };
const Note verse { 6.0, "Verse", false };

const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);
const juce::KeyPress rightKey (juce::KeyPress::rightKey);
const juce::KeyPress altRight (juce::KeyPress::rightKey, juce::ModifierKeys::altModifier, 0);
const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);

// As long as the list it replaces, and with a marker where Intro was, so that
// only the identities tell the two lists apart.
const std::vector<Note> restored { { 2.5, "X", false }, { 10.0, "Y", false } };

struct GestureFixture : EditorFixture
{
    GestureFixture()
        : EditorFixture { intro, verse }
    {
        juce::MemoryBlock blob;
        CuetrailProcessor source;

        for (const auto& marker : restored)
            source.addNote (marker.beat, marker.text, marker.chord);

        source.getStateInformation (blob);
        restoredBlob = blob;
    }

    /** The host restores a state on its own thread, as a preset load does. */
    void restoreOnTheHostsThread()
    {
        std::thread host ([this]
                          { processor.setStateInformation (restoredBlob.getData(), (int) restoredBlob.getSize()); });
        host.join();
    }

    /** Another writer appends chords on its own thread, as a listening pass does. */
    void writeChordsOnAnotherThread (const std::vector<Note>& chords)
    {
        std::thread writer ([this, &chords]
                            {
                                auto run = processor.markers.startRun (MarkerChange::Kind::listening);

                                for (const auto& chord : chords)
                                    processor.markers.addToRun (run, chord);

                                processor.markers.finishRun (run); });
        writer.join();
    }

    void pressOnLane (const juce::KeyPress& key)
    {
        editor->grabKeyboardFocus();
        runMessageLoop();
        pressKeyOnWindow (key);
    }

    juce::MemoryBlock restoredBlob;
};

struct CutGesture
{
    const char* name;
    std::function<void (GestureFixture&)> begin;
    std::function<void (GestureFixture&)> end;
};
} // namespace

TEST_CASE ("A restore cutting through a gesture leaves the restored list exactly as restored", "[editor][focus][threads]")
{
    const auto c = GENERATE (values<CutGesture> ({
        { "a drag",
          [] (GestureFixture& f)
          {
              f.press (onIntro, chipY);
              f.dragTo (onIntro + 80.0f, chipY);
          },
          [] (GestureFixture& f)
          {
              f.dragTo (onIntro + 160.0f, chipY);
              f.release (onIntro + 160.0f, chipY);
          } },
        { "a text edit of an existing marker",
          [] (GestureFixture& f)
          {
              f.doubleClick (onIntro, chipY);
              f.type ("edited");
          },
          [] (GestureFixture& f)
          { f.pressKey (returnKey); } },
        { "a new marker cancelled",
          [] (GestureFixture& f)
          { f.click (400.0f, laneY); },
          [] (GestureFixture& f)
          { f.pressKey (escapeKey); } },
        { "a new marker committed",
          [] (GestureFixture& f)
          {
              f.click (400.0f, laneY);
              f.type ("late");
          },
          [] (GestureFixture& f)
          { f.pressKey (returnKey); } },
        { "a move by key",
          [] (GestureFixture& f)
          { f.pressOnLane (rightKey); },
          [] (GestureFixture& f)
          { f.pressOnLane (altRight); } },
        { "an undo",
          [] (GestureFixture& f)
          {
              f.doubleClick (onIntro, chipY);
              f.type ("edited");
              f.pressKey (returnKey);
          },
          [] (GestureFixture& f)
          { f.pressOnLane (undoKey); } },
    }));

    SECTION (c.name)
    {
        GestureFixture f;
        c.begin (f);
        f.restoreOnTheHostsThread();
        c.end (f);
        f.view().tick();

        CHECK (f.processor.copyNotes() == restored);
        CHECK (f.view().dragIndex() < 0);
        CHECK (f.view().textEditor() == nullptr);

        // Nothing of the gesture is left to undo either.
        f.pressOnLane (undoKey);
        CHECK (f.processor.copyNotes() == restored);
    }
}

TEST_CASE ("A restore during an open edit closes it at the next tick without writing", "[editor][focus][threads]")
{
    GestureFixture f;
    f.click (400.0f, laneY);
    f.type ("late");
    REQUIRE (f.view().textEditor() != nullptr);

    f.restoreOnTheHostsThread();
    f.view().tick();

    CHECK (f.view().textEditor() == nullptr);
    CHECK (f.view().cachedNotes() == restored);
    CHECK (f.processor.copyNotes() == restored);
}

TEST_CASE ("Another writer's markers during a drag or an edit leave the gesture and the user's steps whole", "[editor][focus][threads]")
{
    const std::vector<Note> heard { { 12.0, "G", true }, { 16.0, "C", true } };

    SECTION ("A drag")
    {
        GestureFixture f;
        f.press (onIntro, chipY);
        f.dragTo (onIntro + 40.0f, chipY);
        f.writeChordsOnAnotherThread (heard);
        f.dragTo (onIntro + 80.0f, chipY);
        f.release (onIntro + 80.0f, chipY);

        CHECK (f.processor.copyNotes() == std::vector<Note> { { 4.5, "Intro", false }, verse, heard[0], heard[1] });

        // The drag is the newest step, then the chords, each undone whole.
        f.pressOnLane (undoKey);
        CHECK (f.processor.copyNotes() == std::vector<Note> { intro, verse, heard[0], heard[1] });
        f.pressOnLane (undoKey);
        CHECK (f.processor.copyNotes() == std::vector<Note> { intro, verse });
    }

    SECTION ("An edit of an existing marker, after a step of the user's")
    {
        GestureFixture f;
        f.press (onIntro, chipY);
        f.dragTo (onIntro + 40.0f, chipY);
        f.release (onIntro + 40.0f, chipY);

        f.doubleClick (onIntro + 40.0f, chipY);
        f.type ("Chorus");
        f.writeChordsOnAnotherThread (heard);
        f.view().tick();
        f.pressKey (returnKey);

        CHECK (f.processor.copyNotes() == std::vector<Note> { { 3.5, "Chorus", false }, verse, heard[0], heard[1] });

        f.pressOnLane (undoKey);
        CHECK (f.processor.copyNotes() == std::vector<Note> { { 3.5, "Intro", false }, verse, heard[0], heard[1] });
        f.pressOnLane (undoKey);
        f.pressOnLane (undoKey);
        CHECK (f.processor.copyNotes() == std::vector<Note> { intro, verse });
    }
}

TEST_CASE ("Undo and redo are said with the step they take", "[editor][focus][accessibility]")
{
    GestureFixture f;
    f.click (400.0f, laneY);
    f.type ("Bridge");
    f.pressKey (returnKey);

    f.pressOnLane (undoKey);
    CHECK (f.view().lastAnnouncement() == "Undid adding note Bridge");

    f.pressOnLane (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0));
    CHECK (f.view().lastAnnouncement() == "Redid adding note Bridge");
}
