/*
 * Runs a table of edits by index, each on a processor of its own, and compares the complete list
 * afterwards. The rows fix the rules that callers can rely on: an index without a marker changes
 * nothing, a new marker goes to the end whatever its beat, and setting a beat limits it to 0 or
 * more while adding one does not.
 */
#include "core/CuetrailProcessor.h"
#include "support/NoteComparison.h"

#include <catch2/catch.hpp>

#include <functional>
#include <limits>

namespace
{
const Note noteA { 1.0, "A", false };
const Note noteB { 2.5, "B", true };
const Note noteC { 8.0, "C", false };

// The list after the change is given in full, so a row also fails when a neighbouring marker is
// changed by mistake.
struct StoreCase
{
    const char* what;
    std::vector<Note> before;
    // Takes the processor by reference; a row may make several calls, which run in the order
    // written.
    std::function<void (CuetrailProcessor&)> change;
    std::vector<Note> after;
};

// Relies on addNote keeping order and beats as given, which the rows on adding check for
// themselves.
void fill (CuetrailProcessor& processor, const std::vector<Note>& notes)
{
    for (const auto& note : notes)
        processor.addNote (note.beat, note.text, note.chord);
}

// The note is taken by value, so the shared constants stay as they are and a row can name just the
// field that it expects to differ.
Note withBeat (Note note, double beat)
{
    note.beat = beat;
    return note;
}

Note withText (Note note, const juce::String& text)
{
    note.text = text;
    return note;
}
} // namespace

TEST_CASE ("The marker operations change exactly the marker they name", "[store]")
{
    const std::vector<Note> abc { noteA, noteB, noteC };

    // Both -1 and 3 are tried on three markers, the nearest indexes outside 0 to 2. A beat of -3.5
    // is stored as 0.0. NaN has a row of its own because every ordering comparison with it is
    // false, so a limit written as "if less than 0" would let it through. The duplicate row
    // renames index 1 to show that two equal markers are separate entries and that the second call
    // made the second one.
    const StoreCase cases[] = {
        { "remove on an empty store", {}, [] (auto& p)
          { p.removeNote (0); },
          {} },
        { "set beat on an empty store", {}, [] (auto& p)
          { p.setNoteBeat (0, 3.0); },
          {} },
        { "set text on an empty store", {}, [] (auto& p)
          { p.setNoteText (0, "x"); },
          {} },
        { "remove index -1", abc, [] (auto& p)
          { p.removeNote (-1); },
          abc },
        { "remove index n", abc, [] (auto& p)
          { p.removeNote (3); },
          abc },
        { "set beat at -1 and n", abc, [] (auto& p)
          { p.setNoteBeat (-1, 5.0); p.setNoteBeat (3, 5.0); },
          abc },
        { "set text at -1 and n", abc, [] (auto& p)
          { p.setNoteText (-1, "x"); p.setNoteText (3, "x"); },
          abc },
        { "remove the first", abc, [] (auto& p)
          { p.removeNote (0); },
          { noteB, noteC } },
        { "the marker behind a removed one answers to the lower index", abc, [] (auto& p)
          { p.removeNote (0); p.setNoteText (0, "B2"); },
          { withText (noteB, "B2"), noteC } },
        { "remove the middle", abc, [] (auto& p)
          { p.removeNote (1); },
          { noteA, noteC } },
        { "remove the last", abc, [] (auto& p)
          { p.removeNote (2); },
          { noteA, noteB } },
        { "set a negative beat", abc, [] (auto& p)
          { p.setNoteBeat (1, -3.5); },
          { noteA, withBeat (noteB, 0.0), noteC } },
        { "set a positive beat", abc, [] (auto& p)
          { p.setNoteBeat (1, 2.75); },
          { noteA, withBeat (noteB, 2.75), noteC } },
        { "set beat 0", abc, [] (auto& p)
          { p.setNoteBeat (2, 0.0); },
          { noteA, noteB, withBeat (noteC, 0.0) } },
        { "set a NaN beat", abc, [] (auto& p)
          { p.setNoteBeat (0, std::numeric_limits<double>::quiet_NaN()); },
          { withBeat (noteA, 0.0), noteB, noteC } },
        { "add does not clamp", abc, [] (auto& p)
          { p.addNote (-1.0, "early", false); },
          { noteA, noteB, noteC, { -1.0, "early", false } } },
        { "add appends behind later beats", abc, [] (auto& p)
          { p.addNote (0.5, "first by beat", true); },
          { noteA, noteB, noteC, { 0.5, "first by beat", true } } },
        { "duplicate adds are both kept in call order", {}, [] (auto& p)
          { p.addNote (4.0, "same", false); p.addNote (4.0, "same", false); p.setNoteText (1, "second"); },
          { { 4.0, "same", false }, { 4.0, "second", false } } },
        { "empty text is stored and keeps beat and kind", abc, [] (auto& p)
          { p.setNoteText (1, {}); },
          { noteA, withText (noteB, {}), noteC } },
    };

    for (const auto& storeCase : cases)
    {
        INFO (storeCase.what);
        // New for each row, so that no row sees the markers of the one before it.
        CuetrailProcessor processor;
        fill (processor, storeCase.before);

        storeCase.change (processor);

        CHECK (processor.copyNotes() == storeCase.after);
    }
}
