#pragma once

#include "core/Note.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MarkerStep;

/** The user's changes of the marker list, each one step that can be undone
    and redone: a marker added with its text, a text changed, a marker
    deleted, a marker moved, the markers of one imported file.

    The processor owns it, so it outlives every editor window. It works on
    the processor's list under the processor's marker lock, and every step
    changes the list by position, so a step is only recorded while the list
    is exactly as the steps before it left it. A change that the history
    cannot vouch for (a host restore, or a gesture that the list changed
    under) ends the history instead of leaving steps that describe another
    list.

    Bounds: at most maxSteps steps, and the steps that can be undone hold at
    most maxHeldBytes of texts and deleted markers; the oldest steps go first,
    the newest is always kept. A step that added markers holds nothing but
    their place while they are in the list; undone, it keeps the markers that
    it took out of the list, so a large import costs no second copy.

    Any thread may call it; the editor calls it from the message thread. The
    change callback runs on the calling thread after the lock is released. */
class MarkerHistory
{
public:
    static constexpr size_t maxSteps = 100;
    static constexpr size_t maxHeldBytes = 32 * 1024 * 1024;

    /** Counts the changes of the list that the history took part in. */
    using Version = std::uint64_t;

    /** Where a gesture that adds markers (a new marker until its text is
        committed, an import until its last line) found the list. */
    struct AdditionStart
    {
        Version version = 0;
        size_t firstIndex = 0;
    };

    /** The marker that a drag picked up, as the list held it at the press. */
    struct MoveStart
    {
        Version version = 0;
        int index = -1;
        double beat = 0.0;
    };

    /** onUserChange is called after every change that the user made, even
        one that ended the history instead of becoming a step, and after
        every undo and redo. */
    MarkerHistory (juce::CriticalSection& notesLock, std::vector<Note>& notes, std::function<void()> onUserChange);
    ~MarkerHistory();

    //==============================================================================
    // Changes that the history makes itself, in one hold of the lock, with the
    // same index test as the processor's operations. Each returns whether the
    // list changed.

    /** Replaces a marker's text; a text equal to the one held is no change. */
    bool changeText (int index, const juce::String& text);

    /** Deletes a marker. */
    bool removeMarker (int index);

    //==============================================================================
    // Gestures that change the list through the processor's operations, over
    // several holds of the lock, and are recorded as one step when they end.

    AdditionStart startAddition() const;

    /** The gesture appended count markers since it started. */
    void finishAddition (const AdditionStart&, size_t count);

    MoveStart startMove (int index) const;

    /** The drag has ended; a marker whose beat is unchanged is no step. */
    void finishMove (const MoveStart&);

    //==============================================================================
    /** Each returns whether there was a step to take. */
    bool undo();
    bool redo();

    /** Forgets every step. Called under the marker lock by a host restore,
        whose list is not the one the steps describe; tells nobody. */
    void clear();

private:
    struct Entry
    {
        std::unique_ptr<MarkerStep> step;
        size_t heldBytes = 0; // what the step holds while it is done
    };

    void record (std::unique_ptr<MarkerStep>, size_t heldBytes);
    void dropOldestBeyondBounds();
    void forget();

    juce::CriticalSection& notesLock;
    std::vector<Note>& notes;
    const std::function<void()> onUserChange;

    std::vector<Entry> entries; // in order of the changes
    size_t numDone = 0; // entries before this one are done, the rest undone
    Version version = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerHistory)
};
