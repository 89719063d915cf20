#pragma once

#include "core/MarkerHistory.h"
#include "core/MarkerList.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

/** The markers of one processor and the one owner of every change to them:
    the list, the marker lock, a version that moves with every change and
    every restore, a stable identity for each marker and the history of the
    user's changes.

    The user's changes are commands that name their marker by identity. A
    command on a marker that is gone (deleted, or replaced with the whole list
    by a host's restore, which gives every restored marker a new identity) is
    refused and changes nothing. Each returns what it changed, and each that
    changed something is one step of the history and tells the host.

    The operations by index are the processor's four marker operations: they
    change the list as they always did and record no step.

    Every operation takes the lock for its whole duration and releases it
    before it tells anybody anything. Any thread may call it: the message
    thread edits, the host's thread restores, a listening thread adds. */
class MarkerStore
{
public:
    using Version = MarkerList::Version;

    /** The most markers that one instance holds. A million markers, with
        the editor's copy, take about 90 MB and save as a state of about
        50 MB, which a host writes into every save of the project; a list
        far beyond it would stall every refresh, save and reopening. What
        would pass the bound is not added: an addition, an import or a
        listening pass keeps what fits, and a restore the first markers. */
    static constexpr size_t maxMarkers = 1000000;

    /** onUserChange is called, without the lock, after every change that a
        command, an undo or a redo made; never for a restore or an operation
        by index. */
    explicit MarkerStore (std::function<void()> onUserChange);
    ~MarkerStore();

    juce::CriticalSection& lock() noexcept { return markersLock; }

    //==============================================================================
    // By index, recording no step: an index out of range changes nothing.
    void append (double beat, const juce::String& text, bool chord);
    void removeAt (int index);
    void setBeatAt (int index, double beat); // clamped at 0; no number gives 0
    void setTextAt (int index, const juce::String& text);

    //==============================================================================
    std::vector<Note> copyNotes() const;

    /** Moves with every change and every restore; read without the lock. */
    Version version() const noexcept { return currentVersion.load(); }

    /** Counts the restores; read without the lock. */
    std::uint64_t restores() const noexcept { return restoreCount.load(); }

    /** Renews the copy when the store changed since it was taken. Returns
        whether it did. */
    bool copyIfChanged (MarkerSnapshot&) const;

    /** Calls reader with the markers in list order, holding the lock for the
        whole call: the state writer's one consistent list. */
    template <typename Reader>
    void read (Reader&& reader) const
    {
        const juce::ScopedLock scopedLock (markersLock);
        reader (list.notes());
    }

    /** Replaces the whole list, as a host's restore does: every restored
        marker gets a new identity, so that no gesture begun before it can
        change the restored list, and the history is cleared. Keeps the first
        maxMarkers. Tells nobody. */
    void replaceAll (std::vector<Note>);

    /** How many markers the latest restore left out for the bound. */
    size_t markersLeftOutByRestore() const noexcept { return leftOutByRestore.load(); }

    //==============================================================================
    // The user's changes.

    /** An empty marker to type a text into, clamped at beat 0. It becomes a
        step once its text is committed. Returns its identity, or 0 for a beat
        that is no number. */
    MarkerId addPending (double beat, bool chord);

    /** Gives the marker its text and records its addition as one step. */
    MarkerChange commitPending (MarkerId, const juce::String& text);

    /** Takes a marker that was never committed out again, recording nothing. */
    void dropPending (MarkerId);

    MarkerChange retext (MarkerId, const juce::String& text);

    /** Gives every marker the text that newTexts finds for it, from the
        whole list as it is (a text for each marker, in list order), as one
        step of the given kind whose count is the number of texts changed;
        nothing when none changes. */
    MarkerChange retextAll (MarkerChange::Kind, const std::function<std::vector<juce::String> (const std::vector<Note>&)>& newTexts);

    MarkerChange remove (MarkerId);

    /** Moves a marker to a beat, clamped at 0, as one step. */
    MarkerChange move (MarkerId, double beat);

    /** Moves a marker that a drag holds, clamped at 0, recording nothing yet.
        Returns false when the marker is gone: the drag is over. */
    bool dragTo (MarkerId, double beat);

    /** The drag has ended: its move from startBeat is one step. */
    MarkerChange finishDrag (MarkerId, double startBeat);

    /** Markers that one gesture appends over time (an import, a listening
        pass), one step when it finishes. A restore ends it: what it adds
        after one is refused. */
    struct Run
    {
        MarkerChange::Kind kind = MarkerChange::Kind::import;
        std::uint64_t restoresAtStart = 0;
        std::vector<MarkerId> added;
        size_t leftOut = 0; // markers that the bound kept out
    };

    Run startRun (MarkerChange::Kind) const;

    /** Appends one marker of the run; false once a restore ended it, or
        where the list holds maxMarkers already. */
    bool addToRun (Run&, const Note&);

    /** Appends a chord to the run unless a chord marker lies within the
        distance of its beat already; false where it added nothing. */
    bool addToRunUnlessChordNear (Run&, const Note& chord, double distance);

    /** One step for everything the run added that is still in the list. */
    MarkerChange finishRun (Run&);

    //==============================================================================
    std::optional<HistoryStep> undo();
    std::optional<HistoryStep> redo();

private:
    MarkerChange recordStep (MarkerChange, std::unique_ptr<MarkerStep>, size_t heldBytes);
    bool isFull() const noexcept { return list.size() >= maxMarkers; }
    void changed();
    void tellUser (const MarkerChange&);

    mutable juce::CriticalSection markersLock;
    MarkerList list;
    MarkerHistory history;
    MarkerId lastId = 0;
    std::atomic<Version> currentVersion { 1 }; // a fresh copy holds 0
    std::atomic<std::uint64_t> restoreCount { 0 };
    std::atomic<size_t> leftOutByRestore { 0 };
    const std::function<void()> onUserChange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarkerStore)
};
