/*
 * Guards a marker list and its undo history with one lock, and moves a version number so that
 * readers can tell whether their copy is stale. A user command finds its marker by identity, edits
 * the list, hands the matching step to the history through recordStep and, once the inner scope
 * has released the lock, passes the change to tellUser. Some gestures span several calls:
 * addPending then commitPending or dropPending, dragTo then finishDrag, startRun then addToRun
 * then finishRun. Their early calls change the list at once, and a step is recorded only when they
 * are committed or finished.
 */
#include "core/MarkerStore.h"

#include <algorithm>
#include <cmath>

namespace
{
// Written so that no number, failing the comparison, also lands on 0.
double clampedAtSongStart (double beat)
{
    return beat > 0.0 ? beat : 0.0;
}
} // namespace

MarkerStore::MarkerStore (std::function<void()> onChangeByUser)
    : onUserChange (std::move (onChangeByUser))
{
}

MarkerStore::~MarkerStore() = default;

// Called with the lock held, after the list was edited: a reader that sees the new version without
// the lock then waits in copyIfChanged until the edit is complete.
void MarkerStore::changed()
{
    currentVersion.fetch_add (1);
}

// Works on the caller's own copy of the change, so it needs no lock. Commands call it after their
// locked scope, which lets the callback take as long as it likes without holding up other threads.
void MarkerStore::tellUser (const MarkerChange& change)
{
    if (change.happened() && onUserChange != nullptr)
        onUserChange();
}

// Expects the lock to be held and the list to hold the new state already. heldBytes is the size of
// the texts that the step keeps, which is why moves and additions pass 0.
MarkerChange MarkerStore::recordStep (MarkerChange change, std::unique_ptr<MarkerStep> step, size_t heldBytes)
{
    history.record (change, std::move (step), heldBytes);
    changed();
    return change;
}

//==============================================================================
void MarkerStore::append (double beat, const juce::String& text, bool chord)
{
    const juce::ScopedLock scopedLock (markersLock);

    if (isFull())
        return;

    // Counting up before use makes the first identity 1, which leaves 0 free to mean no marker.
    list.append ({ beat, text, chord }, ++lastId);
    changed();
}

void MarkerStore::removeAt (int index)
{
    const juce::ScopedLock scopedLock (markersLock);

    if (! juce::isPositiveAndBelow (index, (int) list.size()))
        return;

    list.erase ((size_t) index);
    changed();
}

void MarkerStore::setBeatAt (int index, double beat)
{
    const juce::ScopedLock scopedLock (markersLock);

    if (! juce::isPositiveAndBelow (index, (int) list.size()))
        return;

    list.setBeat ((size_t) index, clampedAtSongStart (beat));
    changed();
}

void MarkerStore::setTextAt (int index, const juce::String& text)
{
    const juce::ScopedLock scopedLock (markersLock);

    if (! juce::isPositiveAndBelow (index, (int) list.size()))
        return;

    list.setText ((size_t) index, text);
    changed();
}

//==============================================================================
std::vector<Note> MarkerStore::copyNotes() const
{
    const juce::ScopedLock scopedLock (markersLock);
    // Returned by value, so the notes are copied while the lock is still held.
    return list.notes();
}

bool MarkerStore::copyIfChanged (MarkerSnapshot& copy) const
{
    // The version only moves under the lock: one that matches needs no lock.
    if (copy.version == version())
        return false;

    const juce::ScopedLock scopedLock (markersLock);
    list.copyInto (copy);
    // Read again under the lock, because an edit may have come in since the check above. If that
    // check saw 7 and an edit made it 8, the copy holds the list of version 8 and is stamped 8.
    copy.version = version();
    copy.restores = restores();
    return true;
}

void MarkerStore::replaceAll (std::vector<Note> restored)
{
    const juce::ScopedLock scopedLock (markersLock);
    // The subtraction is unsigned, hence the comparison first. A restore of maxMarkers + 3 markers
    // leaves out 3.
    const auto leftOut = restored.size() > maxMarkers ? restored.size() - maxMarkers : 0;
    restored.resize (restored.size() - leftOut);
    leftOutByRestore = leftOut;
    // Identities continue past the ones already given: with lastId at 5 and three markers
    // restored, they get 6, 7 and 8. The size is added before the vector is moved away.
    const auto firstId = lastId + 1;
    lastId += restored.size();
    list.assign (std::move (restored), firstId);
    history.clear(); // its steps describe the list just replaced
    // Raised before the version, so whoever sees the new version also sees the new restore count.
    restoreCount.fetch_add (1);
    changed();
}

//==============================================================================
MarkerId MarkerStore::addPending (double beat, bool chord)
{
    // Infinity is refused here as well, since the clamp would let it through.
    if (! std::isfinite (beat))
        return 0;

    const juce::ScopedLock scopedLock (markersLock);

    if (isFull())
        return 0;

    list.append ({ clampedAtSongStart (beat), {}, chord }, ++lastId);
    changed();
    return lastId;
}

MarkerChange MarkerStore::commitPending (MarkerId id, const juce::String& text)
{
    MarkerChange change;

    {
        const juce::ScopedLock scopedLock (markersLock);
        const auto index = list.indexOf (id);

        if (index < 0)
            return {};

        list.setText ((size_t) index, text);
        // The step needs only the identity, while the change carries the note as it reads after
        // setText. Its earlier note is empty, as an addition has none.
        change = recordStep ({ MarkerChange::Kind::addition, id, {}, list.notes()[(size_t) index] },
                             MarkerStep::addition ({ id }),
                             0);
    }

    tellUser (change);
    return change;
}

void MarkerStore::dropPending (MarkerId id)
{
    const juce::ScopedLock scopedLock (markersLock);
    const auto index = list.indexOf (id);

    if (index < 0)
        return;

    list.erase ((size_t) index);
    changed();
}

MarkerChange MarkerStore::retext (MarkerId id, const juce::String& text)
{
    MarkerChange change;

    {
        const juce::ScopedLock scopedLock (markersLock);
        const auto index = list.indexOf (id);

        if (index < 0 || list.notes()[(size_t) index].text == text)
            return {};

        // A copy and not a reference, because setText is about to overwrite the note in the list.
        const auto before = list.notes()[(size_t) index];
        list.setText ((size_t) index, text);
        change = recordStep ({ MarkerChange::Kind::retext, id, before, list.notes()[(size_t) index] },
                             MarkerStep::retext (id, before.text, text),
                             MarkerHistory::bytesOf (before.text) + MarkerHistory::bytesOf (text));
    }

    tellUser (change);
    return change;
}

MarkerChange MarkerStore::retextAll (MarkerChange::Kind kind, const std::function<std::vector<juce::String> (const std::vector<Note>&)>& newTexts)
{
    MarkerChange change;

    {
        const juce::ScopedLock scopedLock (markersLock);
        // newTexts runs with the lock held, so the list cannot change between reading the notes
        // and writing the texts back by index.
        const auto texts = newTexts (list.notes());

        if (texts.size() != list.size())
            return {};

        std::vector<MarkerStep::TextChange> changes;
        size_t heldBytes = 0;

        for (size_t i = 0; i < texts.size(); ++i)
        {
            const auto& before = list.notes()[i].text;

            if (before == texts[i])
                continue;

            // The old text must be stored and measured before setText, since before refers into
            // the list itself.
            changes.push_back ({ list.ids()[i], before, texts[i] });
            heldBytes += MarkerHistory::bytesOf (before) + MarkerHistory::bytesOf (texts[i]);
            list.setText (i, texts[i]);
        }

        if (changes.empty())
            return {};

        MarkerChange made;
        made.kind = kind;
        // Counted before the changes are moved into the step.
        made.count = changes.size();
        change = recordStep (made, MarkerStep::retexts (std::move (changes)), heldBytes);
    }

    tellUser (change);
    return change;
}

MarkerChange MarkerStore::remove (MarkerId id)
{
    MarkerChange change;

    {
        const juce::ScopedLock scopedLock (markersLock);
        const auto index = list.indexOf (id);

        if (index < 0)
            return {};

        const auto deleted = list.notes()[(size_t) index];
        list.erase ((size_t) index);
        change = recordStep ({ MarkerChange::Kind::deletion, id, deleted, {} },
                             MarkerStep::deletion (id, deleted),
                             MarkerHistory::bytesOf (deleted));
    }

    tellUser (change);
    return change;
}

MarkerChange MarkerStore::move (MarkerId id, double beat)
{
    MarkerChange change;

    {
        const juce::ScopedLock scopedLock (markersLock);
        const auto index = list.indexOf (id);

        if (index < 0)
            return {};

        const auto before = list.notes()[(size_t) index];
        const auto after = clampedAtSongStart (beat);

        // Compared after clamping, so dragging a marker at 0 to -3 records nothing.
        if (juce::exactlyEqual (before.beat, after))
            return {};

        list.setBeat ((size_t) index, after);
        change = recordStep ({ MarkerChange::Kind::move, id, before, list.notes()[(size_t) index] },
                             MarkerStep::move (id, before.beat, after),
                             0);
    }

    tellUser (change);
    return change;
}

bool MarkerStore::dragTo (MarkerId id, double beat)
{
    const juce::ScopedLock scopedLock (markersLock);
    const auto index = list.indexOf (id);

    if (index < 0)
        return false;

    list.setBeat ((size_t) index, clampedAtSongStart (beat));
    changed();
    return true;
}

MarkerChange MarkerStore::finishDrag (MarkerId id, double startBeat)
{
    MarkerChange change;

    {
        const juce::ScopedLock scopedLock (markersLock);
        const auto index = list.indexOf (id);

        if (index < 0)
            return {};

        const auto& now = list.notes()[(size_t) index];

        if (juce::exactlyEqual (now.beat, startBeat))
            return {};

        // The list already holds the final beat, so the starting note is rebuilt from the current
        // one and the caller's startBeat. A drag from 4 to 6 and back to 4 has ended above without
        // a step.
        auto before = now;
        before.beat = startBeat;
        change = recordStep ({ MarkerChange::Kind::move, id, before, now },
                             MarkerStep::move (id, startBeat, now.beat),
                             0);
    }

    tellUser (change);
    return change;
}

//==============================================================================
MarkerStore::Run MarkerStore::startRun (MarkerChange::Kind kind) const
{
    return { kind, restores(), {} };
}

bool MarkerStore::addToRun (Run& run, const Note& note)
{
    const juce::ScopedLock scopedLock (markersLock);

    // Checked under the lock, which replaceAll also holds, so no restore can slip in between this
    // check and the append.
    if (run.restoresAtStart != restores())
        return false;

    if (isFull())
    {
        ++run.leftOut;
        return false;
    }

    list.append (note, ++lastId);
    changed();
    run.added.push_back (lastId);
    return true;
}

bool MarkerStore::addToRunUnlessChordNear (Run& run, const Note& chord, double distance)
{
    const juce::ScopedLock scopedLock (markersLock);

    if (run.restoresAtStart != restores())
        return false;

    const auto& chords = list.beatOrder (true);
    // Finds the first chord at or after the near edge of the range; if that one lies past the far
    // edge, none is inside. For beat 8 and distance 0.5 the search starts at 7.5: a chord at 8.5
    // blocks the new one, one at 8.6 does not. Chords that this run added earlier count too, as
    // beatOrder merges them in.
    const auto nearest = std::lower_bound (chords.begin(), chords.end(), chord.beat - distance, [] (const BeatOrderEntry& entry, double beat)
                                           { return entry.beat < beat; });

    if (nearest != chords.end() && nearest->beat <= chord.beat + distance)
        return false;

    // Tested after the distance, so a chord that was too near anyway is not counted as left out.
    if (isFull())
    {
        ++run.leftOut;
        return false;
    }

    list.append (chord, ++lastId);
    changed();
    run.added.push_back (lastId);
    return true;
}

MarkerChange MarkerStore::finishRun (Run& run)
{
    MarkerChange change;

    {
        const juce::ScopedLock scopedLock (markersLock);

        // Markers that the user deleted meanwhile are that delete's own step;
        // the run added them in order of identity.
        auto stillThere = run.restoresAtStart == restores() ? list.idsInList (std::move (run.added)) : std::vector<MarkerId> {};
        // Leaves the run empty whether or not its identities were moved out above, so finishing it
        // a second time records nothing.
        run.added.clear();

        if (stillThere.empty())
            return {};

        MarkerChange made;
        made.kind = run.kind;
        made.count = stillThere.size();
        change = recordStep (made, MarkerStep::addition (std::move (stillThere)), 0);
    }

    tellUser (change);
    return change;
}

//==============================================================================
std::optional<HistoryStep> MarkerStore::undo()
{
    std::optional<HistoryStep> step;

    {
        const juce::ScopedLock scopedLock (markersLock);
        // The history edits the list directly, so this runs under the lock. The version moves
        // forward for an undo as well, and readers renew their copies.
        step = history.undo (list);

        if (step.has_value())
            changed();
    }

    if (step.has_value())
        tellUser (step->change);

    return step;
}

// Mirrors undo: with nothing to redo, the version stays and nobody is told.
std::optional<HistoryStep> MarkerStore::redo()
{
    std::optional<HistoryStep> step;

    {
        const juce::ScopedLock scopedLock (markersLock);
        step = history.redo (list);

        if (step.has_value())
            changed();
    }

    if (step.has_value())
        tellUser (step->change);

    return step;
}
