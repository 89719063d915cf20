#include "core/MarkerHistory.h"

#include <iterator>

/** One user change of the marker list that can undo and redo itself. Each
    returns false, changing nothing, when the list does not fit it. */
class MarkerStep
{
public:
    virtual ~MarkerStep() = default;
    virtual bool undo (std::vector<Note>&) = 0;
    virtual bool redo (std::vector<Note>&) = 0;
};

namespace
{
bool isIndexOf (const std::vector<Note>& notes, int index)
{
    return index >= 0 && (size_t) index < notes.size();
}

size_t bytesOf (const juce::String& text)
{
    return text.getNumBytesAsUTF8();
}

size_t bytesOf (const Note& note)
{
    return sizeof (Note) + bytesOf (note.text);
}

/** Consecutive markers that the step added to the list (a new marker, an
    imported file) or took out of it (a delete). Whenever they are out of the
    list the step keeps them, moved rather than copied. */
class MarkerRun final : public MarkerStep
{
public:
    enum class Kind
    {
        added,
        removed
    };

    /** The markers are in the list, at first and after, as the step begins. */
    MarkerRun (Kind runKind, size_t first, size_t count)
        : kind (runKind)
        , firstIndex (first)
        , numMarkers (count)
    {
    }

    bool undo (std::vector<Note>& notes) override { return kind == Kind::added ? takeOut (notes) : putBack (notes); }
    bool redo (std::vector<Note>& notes) override { return kind == Kind::added ? putBack (notes) : takeOut (notes); }

private:
    bool takeOut (std::vector<Note>& notes)
    {
        if (firstIndex + numMarkers > notes.size())
            return false;

        const auto begin = notes.begin() + (std::ptrdiff_t) firstIndex;
        const auto end = begin + (std::ptrdiff_t) numMarkers;
        kept.assign (std::make_move_iterator (begin), std::make_move_iterator (end));
        notes.erase (begin, end);
        return true;
    }

    bool putBack (std::vector<Note>& notes)
    {
        if (firstIndex > notes.size())
            return false;

        notes.insert (notes.begin() + (std::ptrdiff_t) firstIndex,
                      std::make_move_iterator (kept.begin()),
                      std::make_move_iterator (kept.end()));

        // Gives the memory back: a kept import may be a million markers.
        std::vector<Note>().swap (kept);
        return true;
    }

    const Kind kind;
    const size_t firstIndex;
    const size_t numMarkers;
    std::vector<Note> kept;
};

class TextChange final : public MarkerStep
{
public:
    TextChange (int markerIndex, juce::String textBefore, juce::String textAfter)
        : index (markerIndex)
        , before (std::move (textBefore))
        , after (std::move (textAfter))
    {
    }

    bool undo (std::vector<Note>& notes) override { return setText (notes, before); }
    bool redo (std::vector<Note>& notes) override { return setText (notes, after); }

private:
    bool setText (std::vector<Note>& notes, const juce::String& text) const
    {
        if (! isIndexOf (notes, index))
            return false;

        notes[(size_t) index].text = text;
        return true;
    }

    const int index;
    const juce::String before, after;
};

/** Writes the beats as they were, unclamped: a marker that an import placed
    before the song start gets its negative beat back. */
class BeatChange final : public MarkerStep
{
public:
    BeatChange (int markerIndex, double beatBefore, double beatAfter)
        : index (markerIndex)
        , before (beatBefore)
        , after (beatAfter)
    {
    }

    bool undo (std::vector<Note>& notes) override { return setBeat (notes, before); }
    bool redo (std::vector<Note>& notes) override { return setBeat (notes, after); }

private:
    bool setBeat (std::vector<Note>& notes, double beat) const
    {
        if (! isIndexOf (notes, index))
            return false;

        notes[(size_t) index].beat = beat;
        return true;
    }

    const int index;
    const double before, after;
};
} // namespace

MarkerHistory::MarkerHistory (juce::CriticalSection& lock, std::vector<Note>& list, std::function<void()> changeCallback)
    : notesLock (lock)
    , notes (list)
    , onUserChange (std::move (changeCallback))
{
}

MarkerHistory::~MarkerHistory() = default;

//==============================================================================
bool MarkerHistory::changeText (int index, const juce::String& text)
{
    {
        const juce::ScopedLock lock (notesLock);

        if (! isIndexOf (notes, index) || notes[(size_t) index].text == text)
            return false;

        const auto& before = notes[(size_t) index].text;
        const auto heldBytes = bytesOf (before) + bytesOf (text);
        auto step = std::make_unique<TextChange> (index, before, text);
        step->redo (notes);
        record (std::move (step), heldBytes);
    }

    onUserChange();
    return true;
}

bool MarkerHistory::removeMarker (int index)
{
    {
        const juce::ScopedLock lock (notesLock);

        if (! isIndexOf (notes, index))
            return false;

        const auto heldBytes = bytesOf (notes[(size_t) index]);
        auto step = std::make_unique<MarkerRun> (MarkerRun::Kind::removed, (size_t) index, 1);
        step->redo (notes);
        record (std::move (step), heldBytes);
    }

    onUserChange();
    return true;
}

//==============================================================================
MarkerHistory::AdditionStart MarkerHistory::startAddition() const
{
    const juce::ScopedLock lock (notesLock);
    return { version, notes.size() };
}

void MarkerHistory::finishAddition (const AdditionStart& start, size_t count)
{
    if (count == 0)
        return;

    {
        const juce::ScopedLock lock (notesLock);

        // Anything else that changed the list meanwhile leaves steps that may
        // no longer describe it, and markers that are not all the gesture's.
        if (start.version == version && start.firstIndex + count == notes.size())
            record (std::make_unique<MarkerRun> (MarkerRun::Kind::added, start.firstIndex, count), 0);
        else
            forget();
    }

    onUserChange();
}

MarkerHistory::MoveStart MarkerHistory::startMove (int index) const
{
    const juce::ScopedLock lock (notesLock);

    if (! isIndexOf (notes, index))
        return { version, -1, 0.0 };

    return { version, index, notes[(size_t) index].beat };
}

void MarkerHistory::finishMove (const MoveStart& start)
{
    if (start.index < 0)
        return;

    {
        const juce::ScopedLock lock (notesLock);

        // The list changed under the drag, which may then have moved another
        // marker than it picked up: the steps may no longer describe the list.
        // The host still hears of a change.
        if (start.version != version || ! isIndexOf (notes, start.index))
        {
            forget();
        }
        else
        {
            const auto beat = notes[(size_t) start.index].beat;

            if (juce::exactlyEqual (beat, start.beat))
                return;

            record (std::make_unique<BeatChange> (start.index, start.beat, beat), 0);
        }
    }

    onUserChange();
}

//==============================================================================
bool MarkerHistory::undo()
{
    {
        const juce::ScopedLock lock (notesLock);

        if (numDone == 0)
            return false;

        if (! entries[numDone - 1].step->undo (notes))
        {
            forget();
            return false;
        }

        --numDone;
        ++version;
    }

    onUserChange();
    return true;
}

bool MarkerHistory::redo()
{
    {
        const juce::ScopedLock lock (notesLock);

        if (numDone == entries.size())
            return false;

        if (! entries[numDone].step->redo (notes))
        {
            forget();
            return false;
        }

        ++numDone;
        ++version;
    }

    onUserChange();
    return true;
}

void MarkerHistory::clear()
{
    const juce::ScopedLock lock (notesLock);
    forget();
}

//==============================================================================
void MarkerHistory::record (std::unique_ptr<MarkerStep> step, size_t heldBytes)
{
    // The undone steps started from a list that this change has left behind.
    entries.erase (entries.begin() + (std::ptrdiff_t) numDone, entries.end());
    entries.push_back ({ std::move (step), heldBytes });
    dropOldestBeyondBounds();
    numDone = entries.size();
    ++version;
}

void MarkerHistory::dropOldestBeyondBounds()
{
    size_t heldBytes = 0;

    for (const auto& entry : entries)
        heldBytes += entry.heldBytes;

    size_t numDropped = 0;

    while (entries.size() - numDropped > 1
           && (entries.size() - numDropped > maxSteps || heldBytes > maxHeldBytes))
        heldBytes -= entries[numDropped++].heldBytes;

    entries.erase (entries.begin(), entries.begin() + (std::ptrdiff_t) numDropped);
}

void MarkerHistory::forget()
{
    entries.clear();
    numDone = 0;
    ++version;
}
