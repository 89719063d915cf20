#pragma once

#include "core/MarkerList.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

/** What one change did to the markers, for whoever shows the list to say it
    and to renew its copy. */
struct MarkerChange
{
    enum class Kind
    {
        none,
        addition,
        deletion,
        move,
        retext,
        import,
        listening,
        transposition
    };

    Kind kind = Kind::none;
    MarkerId id = 0; // the marker of a change to one marker
    Note before; // the marker before a move or a retext, and the deleted one
    Note after; // the marker after a move or a retext, and the added one
    size_t count = 0; // what an import or a listening pass added, or a transposition changed

    bool happened() const noexcept { return kind != Kind::none; }
};

/** A step of the history taken back or again. */
struct HistoryStep
{
    MarkerChange change; // the change as it was made
    bool undone = false; // taken back, rather than made again
};

/** One user change that can undo and redo itself on the list, naming its
    markers by identity. Each returns false, changing nothing, when the list
    does not hold what it needs. */
class MarkerStep
{
public:
    virtual ~MarkerStep() = default;
    virtual bool undo (MarkerList&) = 0;
    virtual bool redo (MarkerList&) = 0;

    static std::unique_ptr<MarkerStep> addition (std::vector<MarkerId> addedIds);
    static std::unique_ptr<MarkerStep> deletion (MarkerId, Note deleted);
    static std::unique_ptr<MarkerStep> move (MarkerId, double beatBefore, double beatAfter);
    static std::unique_ptr<MarkerStep> retext (MarkerId, juce::String textBefore, juce::String textAfter);

    /** The texts of several markers changed at once. */
    struct TextChange
    {
        MarkerId id;
        juce::String before, after;
    };

    static std::unique_ptr<MarkerStep> retexts (std::vector<TextChange>);
};

/** The user's changes of the marker list, each one step that can be undone
    and redone: a marker added with its text, a text changed, a marker
    deleted, a marker moved, the markers of one imported file or one
    listening pass, the chords of one transposition.

    Steps name markers by identity, so a change by another writer to other
    markers leaves them valid. Only a restore, which replaces the list the
    steps describe, clears them.

    Bounds: at most maxSteps steps, and the steps that can be undone hold at
    most maxHeldBytes of texts and deleted markers; the oldest steps go first,
    the newest is always kept. A step that added markers holds nothing but
    their identities while they are in the list; undone, it keeps the
    markers that it took out of the list, so a large import costs no second
    copy.

    A plain value: the store calls it under its lock. */
class MarkerHistory
{
public:
    static constexpr size_t maxSteps = 100;
    static constexpr size_t maxHeldBytes = 32 * 1024 * 1024;

    /** Records a change that has been made, dropping what could have been
        redone. */
    void record (const MarkerChange&, std::unique_ptr<MarkerStep>, size_t heldBytes);

    /** Each gives the step taken, or nothing when there was none to take.
        A step that the list no longer fits ends the history. */
    std::optional<HistoryStep> undo (MarkerList&);
    std::optional<HistoryStep> redo (MarkerList&);

    void clear();

    static size_t bytesOf (const juce::String&);
    static size_t bytesOf (const Note&);

private:
    struct Entry
    {
        MarkerChange change;
        std::unique_ptr<MarkerStep> step;
        size_t heldBytes = 0; // what the step holds while it is done
    };

    void dropOldestBeyondBounds();

    std::vector<Entry> entries; // in order of the changes
    size_t numDone = 0; // entries before this one are done, the rest undone
};
