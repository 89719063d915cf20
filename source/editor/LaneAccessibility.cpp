/*
 * Presents the editor to assistive technology as a list of markers, backed by a small pool of
 * invisible child components. A client's request for the editor's children goes through Traverser,
 * which calls refreshItems() to deal the pool out afresh, so an item stands for a place in the
 * current run and not for a fixed marker. The handlers keep no text or state of their own: they
 * read the editor's cachedNotes, chordMode and selection at each query. Actions from a client pass
 * a check of the index and then go to KeyboardNavigation or the editor. Spoken sentences all end
 * in announce(), which also tells the client that the list changed, so that it asks for the
 * children again.
 */
#include "editor/LaneAccessibility.h"

#include "editor/BeatOrder.h"
#include "editor/CuetrailEditor.h"
#include "interchange/ExportFormat.h"

#include <algorithm>
#include <numeric>

namespace
{
// Gives a clause without a full stop, which the import and restore sentences put after a
// semicolon.
juce::String markersThatDoNotFit (size_t numLeftOut)
{
    // One marker left out gives "1 more does not fit, past ...", two give "2 more do not fit, past
    // ...".
    return juce::String ((juce::uint64) numLeftOut) + (numLeftOut == 1 ? " more does" : " more do") + " not fit, past "
           + juce::String ((juce::uint64) MarkerStore::maxMarkers) + " markers";
}

#if JUCE_MAC
const juce::String commandKeyName ("Command");
#else
const juce::String commandKeyName ("Ctrl");
#endif

// Has to stay below commandKeyName: globals of one source file are initialised in the order of
// their definitions, and this text is built from that one. The keys named here are handled
// elsewhere, so a change of the lane's keys needs a change here too.
const juce::String keysHelp ("Left and Right select a marker, Home and End the first and the last. "
                             "Return opens its text, Delete removes it, Alt with Left or Right moves it by a beat, "
                             "with Shift as well by a bar. "
                             + commandKeyName + "+Return adds one at the playhead, Tab goes on to the buttons.");

/** Orders indices into the markers by beat, a shared beat in list order. */
auto beatOrderOf (const std::vector<Note>& notes)
{
    // The vector is captured by reference, so the comparison must not outlive it. Breaking ties by
    // index leaves no two different markers equal: with markers 2 and 5 on the same beat, 2 comes
    // first. The selection of the run, its sorting and the binary search in rowsOf() all have to
    // use this same order.
    return [&notes] (int a, int b)
    { return BeatOrder::comesBefore (notes[(size_t) a].beat, a, notes[(size_t) b].beat, b); };
}
} // namespace

//==============================================================================
/** One marker of the list. It paints nothing and takes neither the mouse nor
    the keys: the editor does both for the whole lane. */
class LaneAccessibility::Item final : public juce::Component
{
public:
    explicit Item (LaneAccessibility& list)
        : owner (list)
    {
        // Clicks fall through to the editor underneath; otherwise the items, which lie over the
        // marker boxes, would take them from the lane.
        setInterceptsMouseClicks (false, false);
        // Keeps the item from taking the keyboard focus, which the lane needs for its keys.
        setWantsKeyboardFocus (false);
        setPaintingIsUnclipped (true);
    }

    // Defined further down, because ItemHandler has to be a complete type there.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    LaneAccessibility& owner;
    int markerIndex = -1; // into the editor's cachedNotes; -1 while the item is not in use
    // Counts the markers outside the window too, so the first item can have row 200. It is as old
    // as the last refreshItems().
    int row = -1; // the marker's place in beat order among the markers of its kind
};

//==============================================================================
class LaneAccessibility::ItemHandler final : public juce::AccessibilityHandler
{
public:
    // The actions and the cell refer to the item and its owner. That holds because the item's
    // component owns this handler, and the LaneAccessibility destroys its items before itself.
    explicit ItemHandler (Item& itemToWrap)
        : AccessibilityHandler (itemToWrap,
                                juce::AccessibilityRole::listItem,
                                actionsOf (itemToWrap),
                                { std::make_unique<Cell> (itemToWrap.owner) })
        , item (itemToWrap)
    {
    }

    juce::String getTitle() const override
    {
        // The check comes first because markerAt() does no bounds check, and the index may be -1
        // or beyond a list that has shrunk since the last refresh.
        return item.owner.isShownMarker (item.markerIndex) ? item.owner.itemTitle (item.owner.markerAt (item.markerIndex)) : juce::String();
    }

    juce::AccessibleState getCurrentState() const override
    {
        // An item in use until the next refresh may name a marker that went.
        if (! item.owner.isShownMarker (item.markerIndex))
            return juce::AccessibleState().withIgnored();

        // The selected marker's item stays in the list while the view is elsewhere.
        const auto state = AccessibilityHandler::getCurrentState().withSelectable().withAccessibleOffscreen();
        // Asked of the keyboard navigation at each query, so a new selection shows without a
        // refresh of the items.
        return item.owner.isSelected (item.markerIndex) ? state.withSelected() : state;
    }

private:
    // Ties an item to the list as its table. It looks the list's handler up at each call and
    // stores no pointer to it, since that handler can be absent.
    class Cell final : public juce::AccessibilityCellInterface
    {
    public:
        explicit Cell (LaneAccessibility& list)
            : owner (list)
        {
        }

        int getDisclosureLevel() const override { return 0; }
        const juce::AccessibilityHandler* getTableHandler() const override { return owner.listHandler(); }

    private:
        LaneAccessibility& owner;
    };

    // An action names the marker that the item shows when it runs: a client
    // acts on what it last read, and the items follow the view.
    static juce::AccessibilityActions actionsOf (Item& item)
    {
        // The lambdas capture the item and read markerIndex when they run. Capturing the index
        // itself would tie the action to whichever marker the item had when its handler was made.
        return juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::focus, [&item]
                        { item.owner.selectFromClient (item.markerIndex); })
            .addAction (juce::AccessibilityActionType::press, [&item]
                        { item.owner.editFromClient (item.markerIndex); })
            .addAction (juce::AccessibilityActionType::showMenu, [&item]
                        { item.owner.showMenuFromClient (item.markerIndex); });
    }

    Item& item;
};

std::unique_ptr<juce::AccessibilityHandler> LaneAccessibility::Item::createAccessibilityHandler()
{
    return std::make_unique<ItemHandler> (*this);
}

//==============================================================================
/** The lane's list: as many rows as markers of the shown kind, of which the
    items that exist are the rows a client can reach. */
class LaneAccessibility::ListHandler final : public juce::AccessibilityHandler
{
public:
    // The handler belongs to the editor component, while its contents come from the
    // LaneAccessibility.
    ListHandler (juce::Component& lane, LaneAccessibility& list)
        : AccessibilityHandler (lane, juce::AccessibilityRole::list, {}, { std::make_unique<Table> (list) })
        , owner (list)
    {
    }

    juce::String getTitle() const override { return owner.listTitle(); }
    juce::String getHelp() const override { return keysHelp; }

private:
    class Table final : public juce::AccessibilityTableInterface
    {
    public:
        explicit Table (LaneAccessibility& list)
            : owner (list)
        {
        }

        // The full count for the shown kind, not the number of items: with 5000 notes and 64 items
        // a client still hears of 5000 rows.
        int getNumRows() const override { return owner.numRows(); }
        int getNumColumns() const override { return 1; }
        // A row is a single item with no cells below it, so clients reach the markers through
        // getRowHandler().
        const juce::AccessibilityHandler* getCellHandler (int, int) const override { return nullptr; }
        const juce::AccessibilityHandler* getHeaderHandler() const override { return nullptr; }

        const juce::AccessibilityHandler* getRowHandler (int row) const override
        {
            // Gives null for a row that has no item at present. Items not in use are skipped, as
            // they keep the row of their last marker.
            for (const auto& item : owner.items)
                if (item->markerIndex >= 0 && item->row == row)
                    return item->getAccessibilityHandler();

            return nullptr;
        }

        juce::Optional<Span> getRowSpan (const juce::AccessibilityHandler& handler) const override
        {
            // A handler of another child, such as a toolbar button, matches no item and so has no
            // span.
            if (const auto* item = owner.itemFor (handler))
                return Span { item->row, 1 };

            return juce::nullopt;
        }

        juce::Optional<Span> getColumnSpan (const juce::AccessibilityHandler& handler) const override
        {
            if (owner.itemFor (handler) != nullptr)
                return Span { 0, 1 };

            return juce::nullopt;
        }

        void showCell (const juce::AccessibilityHandler& handler) const override
        {
            // Scrolls to the marker but leaves the selection as it is.
            if (const auto* item = owner.itemFor (handler))
                owner.reveal (item->markerIndex);
        }

    private:
        LaneAccessibility& owner;
    };

    LaneAccessibility& owner;
};

//==============================================================================
/** The framework's order of the editor's children, after the items have been
    brought up to date: a client that asks for the children gets the markers
    as they are now. */
class LaneAccessibility::Traverser final : public juce::ComponentTraverser
{
public:
    explicit Traverser (LaneAccessibility& list)
        : owner (list)
    {
    }

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        // The refresh has to come before the standard traversal, which can then find items that
        // were just created or shown.
        refreshFor (parent);
        return standard.getDefaultComponent (parent);
    }

    // Steps go over the children as last refreshed. A refresh at this point could give the current
    // item to another marker in the middle of the step.
    juce::Component* getNextComponent (juce::Component* current) override { return standard.getNextComponent (current); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return standard.getPreviousComponent (current); }

    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
    {
        refreshFor (parent);
        return standard.getAllComponents (parent);
    }

private:
    void refreshFor (juce::Component* parent)
    {
        // The refresh is for the editor's own children; a request about another parent leaves the
        // items alone.
        if (parent == &owner.editor)
            owner.refreshItems();
    }

    LaneAccessibility& owner;
    juce::FocusTraverser standard;
};

//==============================================================================
LaneAccessibility::LaneAccessibility (CuetrailEditor& lane)
    : editor (lane)
{
    // The editor holds the list's items and the toolbar in the accessibility
    // tree, wherever a host puts it.
    editor.setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
}

LaneAccessibility::~LaneAccessibility()
{
    // Deleting an item takes it out of the editor's children and ends its handler, while the list
    // that the handler refers to still exists.
    items.clear();

    // The list's handler reads what is destroyed from here on.
    editor.invalidateAccessibilityHandler();
}

std::unique_ptr<juce::AccessibilityHandler> LaneAccessibility::createListHandler()
{
    return std::make_unique<ListHandler> (editor, *this);
}

std::unique_ptr<juce::ComponentTraverser> LaneAccessibility::createTraverser()
{
    return std::make_unique<Traverser> (*this);
}

void LaneAccessibility::describeToolbar()
{
    // The texts are set once for the current mode and do not follow it, which is why
    // modeSwitched() calls this again.
    const auto chords = editor.chordMode;
    editor.chordsButton.setDescription (chords ? "Switches the lane to notes" : "Switches the lane to chords");
    editor.followButton.setDescription ("Keeps the playhead in view while the song plays");
    editor.addButton.setDescription (chords ? "Adds a chord at the playhead" : "Adds a note at the playhead");
    editor.exportButton.setDescription ("Writes the markers to a text file");
    editor.importButton.setDescription ("Adds the markers of a text file");
}

void LaneAccessibility::stageSwitched (bool shown)
{
    announce (shown ? "Showing the stage view" : "Showing the lane");
}

void LaneAccessibility::listeningSwitched (bool listening)
{
    announce (listening ? "Listening for chords" : "Stopped listening");
}

//==============================================================================
juce::String LaneAccessibility::listTitle() const
{
    return editor.chordMode ? "Chords" : "Notes";
}

juce::AccessibilityHandler* LaneAccessibility::listHandler() const
{
    // None while the editor is on no screen: then there is no client to tell.
    return editor.getAccessibilityHandler();
}

const Note& LaneAccessibility::markerAt (int index) const
{
    // No bounds check: an index from a client or an item has to pass isShownMarker() first.
    return editor.cachedNotes[(size_t) index];
}

bool LaneAccessibility::isShownMarker (int index) const
{
    // The range test must stay on the left, as it guards the access by markerAt(). An index of -1,
    // one past the end and a marker of the other kind all give false.
    return juce::isPositiveAndBelow (index, (int) editor.cachedNotes.size()) && markerAt (index).chord == editor.chordMode;
}

bool LaneAccessibility::isSelected (int index) const
{
    // Without the first test, -1 for an item not in use would equal the -1 that selectedMarker()
    // gives for no selection.
    return index >= 0 && index == editor.keyboardNavigation.selectedMarker();
}

int LaneAccessibility::numRows() const
{
    // Counted over the whole list at each call, so it follows the markers even between two
    // refreshes of the items.
    return (int) std::count_if (editor.cachedNotes.begin(), editor.cachedNotes.end(), [this] (const Note& note)
                                { return note.chord == editor.chordMode; });
}

LaneAccessibility::Item* LaneAccessibility::itemFor (const juce::AccessibilityHandler& handler) const
{
    // Compares component addresses, so a handler is matched without assuming its type.
    for (const auto& item : items)
        if (item->markerIndex >= 0 && &handler.getComponent() == item.get())
            return item.get();

    return nullptr;
}

// Gives at most maxItems indices, sorted by beat, with the selected marker among them if there is
// one. focusSelection() relies on that to find an item for it.
std::vector<int> LaneAccessibility::markersForItems() const
{
    const auto& notes = editor.cachedNotes;
    const auto selected = editor.keyboardNavigation.selectedMarker();
    const auto width = (float) editor.getWidth();
    const auto inBeatOrder = beatOrderOf (notes);

    // The markers in the window, and the selected one wherever it is.
    std::vector<int> shown;

    for (int i = 0; i < (int) notes.size(); ++i)
    {
        if (notes[(size_t) i].chord != editor.chordMode)
            continue;

        const auto x = (float) editor.beatToX (notes[(size_t) i].beat);

        // A marker counts as in the window by the x of its beat, both edges included, not by the
        // extent of its box.
        if ((x >= 0.0f && x <= width) || i == selected)
            shown.push_back (i);
    }

    // Zoomed out over a crowded song, the window can hold thousands: keep
    // the run of them around the selected one, found without sorting them all.
    auto first = shown.begin();
    // Taken after the last push_back, which could have moved the storage. Unless the block below
    // narrows them, first and last span everything that was found.
    auto last = shown.end();

    if (shown.size() > maxItems)
    {
        const auto isBeforeSelected = [&] (int i)
        { return inBeatOrder (i, selected); };
        // The selected marker's place in beat order, got by counting the markers before it. With
        // no selection it is 0, and the run starts at the first marker in the window.
        const auto selectedPlace = selected < 0 ? size_t { 0 } : (size_t) std::count_if (shown.begin(), shown.end(), isBeforeSelected);
        // Puts half of maxItems before the selected marker where there is room. With 1000 markers
        // and maxItems of 64, place 500 gives start 468; place 10 gives 0; place 990 gives 958,
        // limited to 936 so that the run ends at the last marker. The jmin keeps the unsigned
        // subtraction from wrapping below zero.
        const auto start = juce::jlimit (size_t { 0 }, shown.size() - maxItems, selectedPlace - juce::jmin (selectedPlace, maxItems / 2));

        first = shown.begin() + (std::ptrdiff_t) start;
        last = first + (std::ptrdiff_t) maxItems;
        // Moves every marker that belongs before the run to the left of first.
        std::nth_element (shown.begin(), first, shown.end(), inBeatOrder);
        // Of what remains, gathers the earliest maxItems between first and last, still unsorted.
        // When the run reaches the end, last equals end() and this call does nothing, which is
        // right as there is nothing to cut off.
        std::nth_element (first, last, shown.end(), inBeatOrder);
    }

    // Sorts just the run, at most maxItems entries. rowsOf() needs this order for its binary
    // search.
    std::sort (first, last, inBeatOrder);
    return { first, last };
}

std::vector<int> LaneAccessibility::rowsOf (const std::vector<int>& markersInBeatOrder) const
{
    // One pass over the list for all of them: each marker of the kind adds
    // one to the row of every marker after it.
    const auto& notes = editor.cachedNotes;
    const auto inBeatOrder = beatOrderOf (notes);
    // One slot more than there are items, for the markers that have no item after them.
    std::vector<int> rows (markersInBeatOrder.size() + 1, 0);

    for (int i = 0; i < (int) notes.size(); ++i)
        if (notes[(size_t) i].chord == editor.chordMode)
            ++rows[(size_t) std::distance (markersInBeatOrder.begin(), std::upper_bound (markersInBeatOrder.begin(), markersInBeatOrder.end(), i, inBeatOrder))];

    // Each slot held the number of markers between one item and the next, so the running total
    // gives the markers before each item. With five notes and items for the third and fourth, the
    // slots are 2, 1, 2 and the totals 2, 3, 5; without the last, the rows are 2 and 3, counted
    // from zero.
    std::partial_sum (rows.begin(), rows.end(), rows.begin());
    rows.pop_back();
    return rows;
}

// Deals the pool out by place: the k-th item gets the k-th marker of the run, whichever it had
// before. Code that holds an item across this call must read its markerIndex again.
void LaneAccessibility::refreshItems()
{
    const auto markers = markersForItems();
    const auto rows = rowsOf (markers);
    const auto lane = editor.getLocalBounds().toFloat();

    for (size_t k = 0; k < markers.size(); ++k)
    {
        // k grows by one at a time, so at most one item is missing here, and the pool grows up to
        // the longest run so far.
        if (k == items.size())
        {
            items.push_back (std::make_unique<Item> (*this));
            editor.addChildComponent (*items.back());
        }

        auto& item = *items[k];
        item.markerIndex = markers[k];
        item.row = rows[k];
        // Starts at 1 because the framework reads 0 as no explicit order and puts such components
        // after those that have one.
        item.setExplicitFocusOrder ((int) k + 1); // before the toolbar, in beat order
        // Clipped to the lane, so the selected marker has empty bounds while its box is out of
        // view. showMenuFromClient() tests for that.
        item.setBounds (editor.markerBox (markerAt (markers[k])).getIntersection (lane).getSmallestIntegerContainer());
        item.setVisible (true);
    }

    for (auto k = markers.size(); k < items.size(); ++k)
    {
        // Items left over stay allocated but hidden, and -1 takes them out of every lookup by
        // handler or row.
        items[k]->markerIndex = -1;
        items[k]->setVisible (false);
    }
}

LaneAccessibility::Item* LaneAccessibility::itemShowing (int markerIndex) const
{
    // Expects a valid index: -1 would match an item that is not in use.
    for (const auto& item : items)
        if (item->markerIndex == markerIndex)
            return item.get();

    return nullptr;
}

// With a selection, moves the accessibility focus to its item. Without one, the list takes the
// focus back if a child has it, which is the case when hasFocus (true) holds but hasFocus (false)
// does not. The test of the editor's own keyboard focus rules out a toolbar button as that child.
void LaneAccessibility::focusSelection()
{
    auto* list = listHandler();

    if (list == nullptr)
        return;

    const auto selected = editor.keyboardNavigation.selectedMarker();

    if (selected < 0)
    {
        // Back to the list from an item, but never away from a toolbar button.
        if (editor.hasKeyboardFocus (false) && list->hasFocus (true) && ! list->hasFocus (false))
            list->grabFocus();

        return;
    }

    // The selected marker may have no item yet, or its former item may now show another one, so
    // the items are dealt out before the search.
    refreshItems();

    if (auto* item = itemShowing (selected))
        if (auto* handler = item->getAccessibilityHandler())
            handler->grabFocus();

    list->notifyAccessibilityEvent (juce::AccessibilityEvent::rowSelectionChanged);
}

void LaneAccessibility::selectFromClient (int markerIndex)
{
    // A marker that is already selected is left alone, so a client that focuses it again causes no
    // new scrolling or change of focus.
    if (isShownMarker (markerIndex) && ! isSelected (markerIndex))
        editor.keyboardNavigation.selectMarker (markerIndex);
}

void LaneAccessibility::editFromClient (int markerIndex)
{
    if (! isShownMarker (markerIndex))
        return;

    selectFromClient (markerIndex);
    editor.beginEdit (markerIndex, false);
}

void LaneAccessibility::showMenuFromClient (int markerIndex)
{
    if (! isShownMarker (markerIndex))
        return;

    // Selecting comes before the search for the item, since it can scroll the view and give the
    // items to other markers.
    selectFromClient (markerIndex);

    // At the marker: the pointer may be anywhere.
    const auto* item = itemShowing (markerIndex);
    // Falls back to the whole editor when the marker has no item or its item was clipped to
    // nothing, so the menu still opens over the window.
    const auto area = item != nullptr && ! item->getBounds().isEmpty() ? item->getScreenBounds() : editor.getScreenBounds();
    editor.showMarkerMenu (markerIndex, juce::PopupMenu::Options().withTargetScreenArea (area));
}

void LaneAccessibility::reveal (int markerIndex)
{
    if (! isShownMarker (markerIndex))
        return;

    editor.revealBeat (markerAt (markerIndex).beat);
    editor.repaint();
}

//==============================================================================
juce::String LaneAccessibility::itemTitle (const Note& note) const
{
    // In the list a note is read by its text alone, while a chord gets the word in front: "Verse
    // 1", but "Chord Am".
    const auto text = note.text.isEmpty() ? juce::String (note.chord ? "Empty chord" : "Empty note")
                                          : (note.chord ? "Chord " : "") + note.text;

    // The clock time applies the current tempo to all beats from the start, so the title of the
    // same marker changes with the tempo.
    return text + ", " + editor.formatBarBeat (note.beat)
           + ", " + formatClockTime (note.beat * secondsPerBeatAt (editor.cachedTransport.bpm));
}

juce::String LaneAccessibility::editTitle (const Note& note) const
{
    return juce::String (note.chord ? "Text of the chord at " : "Text of the note at ") + editor.formatBarBeat (note.beat);
}

// The form for the middle of a sentence: it names the kind for notes as well, in lower case, as in
// "note Verse 1" or "empty chord".
juce::String LaneAccessibility::spokenMarker (const Note& note) const
{
    const juce::String kind (note.chord ? "chord" : "note");
    return note.text.isEmpty() ? "empty " + kind : kind + " " + note.text;
}

void LaneAccessibility::announceChange (const MarkerChange& change)
{
    using Kind = MarkerChange::Kind;

    switch (change.kind)
    {
        case Kind::addition:
            announce ("Added " + spokenMarker (change.after) + " at " + editor.formatBarBeat (change.after.beat));
            break;
        case Kind::deletion:
            announce ("Deleted " + spokenMarker (change.before));
            break;
        case Kind::move:
            announce ("Moved " + spokenMarker (change.after) + " to " + editor.formatBarBeat (change.after.beat));
            break;
        case Kind::retext:
            announce ("Renamed " + spokenMarker (change.before) + " to " + change.after.text);
            break;
        case Kind::import:
            // The change carries just the number added, so nothing is said here of markers that
            // did not fit.
            announceImport (change.count);
            break;
        case Kind::listening:
        case Kind::transposition: // said by the transposing, which knows by how much
        case Kind::none:
            break;
    }
}

void LaneAccessibility::announceStep (const HistoryStep& step)
{
    // Steps have words for listening and transposition too, on which announceChange() stays
    // silent.
    announce ((step.undone ? "Undid " : "Redid ") + stepDescription (step.change));
}

juce::String LaneAccessibility::stepDescription (const MarkerChange& change) const
{
    using Kind = MarkerChange::Kind;

    // Adds a plain "s" for any number but one: "1 heard chord", "3 heard chords", "0 markers". A
    // noun with another plural would need its own case.
    const auto count = [&change] (const char* what)
    { return juce::String ((juce::uint64) change.count) + " " + what + (change.count == 1 ? "" : "s"); };

    switch (change.kind)
    {
        case Kind::addition:
            return "adding " + spokenMarker (change.after);
        case Kind::deletion:
            return "deleting " + spokenMarker (change.before);
        case Kind::move:
            return "moving " + spokenMarker (change.after);
        case Kind::retext:
            return "renaming " + spokenMarker (change.before) + " to " + change.after.text;
        case Kind::import:
            return "importing " + count ("marker");
        case Kind::listening:
            return "writing " + count ("heard chord");
        case Kind::transposition:
            return "transposing " + count ("chord");
        case Kind::none:
            break;
    }

    return {};
}

// To be called once the editor's chordMode has its new value, since the button descriptions, the
// list's title and the sentence are all read from it.
void LaneAccessibility::modeSwitched()
{
    describeToolbar();

    // The title depends on the mode, so a client that has read it must be told. The markers change
    // as well, which announce() reports.
    if (auto* list = listHandler())
        list->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);

    announce (editor.chordMode ? "Showing chords" : "Showing notes");
}

void LaneAccessibility::announceImport (size_t numImported, size_t numLeftOut)
{
    auto sentence = numImported == 0   ? juce::String ("Imported no markers")
                    : numImported == 1 ? juce::String ("Imported 1 marker")
                                       : "Imported " + juce::String ((juce::uint64) numImported) + " markers";

    // With 12 added and 3 left out, the sentence is "Imported 12 markers; 3 more do not fit, past
    // ...".
    if (numLeftOut > 0)
        sentence << "; " << markersThatDoNotFit (numLeftOut);

    announce (sentence);
}

void LaneAccessibility::announceTransposition (size_t numChords, const juce::String& interval)
{
    announce ("Transposed " + juce::String ((juce::uint64) numChords) + (numChords == 1 ? " chord " : " chords ") + interval);
}

void LaneAccessibility::announceProblem (const juce::String& sentence)
{
    announce (sentence);
}

void LaneAccessibility::announceRestoreCut (size_t numLeftOut)
{
    announce ("Restored the first " + juce::String ((juce::uint64) MarkerStore::maxMarkers) + " markers; " + markersThatDoNotFit (numLeftOut));
}

void LaneAccessibility::listChanged()
{
    if (auto* list = listHandler())
        list->notifyAccessibilityEvent (juce::AccessibilityEvent::structureChanged);
}

void LaneAccessibility::announce (const juce::String& sentence)
{
    // Stored whether or not a client is there to hear it.
    lastSaid = sentence;
    juce::AccessibilityHandler::postAnnouncement (sentence, juce::AccessibilityHandler::AnnouncementPriority::medium);
    // Sent with every sentence, also one that changed no marker. A client that then asks for the
    // children reaches the refresh in Traverser, which is how items catch up after a marker was
    // added, moved or deleted.
    listChanged();
}

//==============================================================================
std::unique_ptr<juce::AccessibilityHandler> CuetrailEditor::createAccessibilityHandler()
{
    // The framework calls this when it needs the editor's handler and owns the result; the handler
    // refers back to laneAccessibility, whose destructor therefore invalidates it.
    return laneAccessibility.createListHandler();
}

std::unique_ptr<juce::ComponentTraverser> CuetrailEditor::createFocusTraverser()
{
    return laneAccessibility.createTraverser();
}
