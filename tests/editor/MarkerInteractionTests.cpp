/*
 * Plays pointer, key and menu input to the editor and checks the markers it leaves in the
 * processor. A press either picks up a marker, which sets the drag index, or starts a press on the
 * lane; drags then move the marker or pan the view, and a release ends both. Most cases read the
 * editor's internal state between these steps. Positions are given in pixels, and a beat is the
 * view's start plus x divided by the pixels per beat, so x 100 is beat 2.5 in a newly opened
 * window.
 */
#include "support/EditorFixture.h"
#include "support/FakePlayHead.h"

#include <cmath>
#include <limits>

namespace
{
// The window opens 900 by 140 at 40 pixels per beat from view start 0: the
// marker band runs from y 26 to 114, a note chip from y 36 to 56.
constexpr float chipY = 46.0f;
// Below the note chips, which end at y 56, but within a chord's tall box, so in note mode a press
// here meets no marker.
constexpr float laneY = 70.0f;

/** Lets the audio thread record the host's transport, as a block does. */
void processBlockAt (CuetrailProcessor& processor, const FakePlayHead& playHead)
{
    // setPlayHead takes a pointer to non-const, hence the cast. The pointer is cleared again after
    // the block, so the processor does not keep hold of a play head that belongs to the caller.
    processor.setPlayHead (const_cast<FakePlayHead*> (&playHead));
    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    processor.processBlock (audio, midi);
    processor.setPlayHead (nullptr);
}

bool drawsPlayhead (CuetrailEditor& editor)
{
    // A software image keeps its pixels in memory, where getPixelAt can read them back.
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    {
        // The inner scope ends the Graphics object, and with it the drawing, before the pixels are
        // read.
        juce::Graphics g (image);
        editor.paint (g);
    }

    // The triangle's tip row, which nothing else paints red.
    for (auto x = 0; x < image.getWidth(); ++x)
        if (const auto p = image.getPixelAt (x, 2); p.getRed() > p.getGreen() + 40)
            return true;

    return false;
}

// Needs an open text editor. Return stores the text, where Escape would drop a new marker.
void typeAndReturn (EditorFixture& fixture, const juce::String& text)
{
    fixture.type (text);
    fixture.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
}

void wheelOn (CuetrailEditor& editor, float deltaY, juce::ModifierKeys mods)
{
    // The braces zero the other fields, so the event carries a vertical turn and nothing else.
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    editor.mouseWheelMove (mouseEventOn (editor, { 200.0f, laneY }, mods), details);
}
} // namespace

TEST_CASE ("A click on empty lane adds a marker of the current kind and opens its text", "[editor][focus][interaction]")
{
    const auto chordMode = GENERATE (false, true);

    EditorFixture fixture;
    auto view = fixture.view();

    if (chordMode)
        fixture.clickButton (view.chordsButton());

    fixture.click (100.0f, laneY);

    // x 100 at 40 pixels per beat is beat 2.5, and the marker's flag is the mode it was added in.
    CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 2.5, {}, chordMode } });
    CHECK (view.editIndex() == 0);
    CHECK (view.editIsNew());
    REQUIRE (view.textEditor() != nullptr);
    CHECK (view.textEditor()->getText().isEmpty());
    CHECK (view.textEditor()->hasKeyboardFocus (false));
    // A click that does not pan leaves following switched on.
    CHECK (view.followPlayhead());
}

TEST_CASE ("A release close beside the press adds a marker, a wider one only pans", "[editor][focus][interaction]")
{
    // The limit lies at 4 pixels sideways: 3.5 still adds and 4 does not, in both directions. The
    // view pans either way, so a release at 103.5 leaves it at 10 - 0.0875 = 9.9125. Height plays
    // no part, as the release 50 pixels lower shows.
    struct Case
    {
        float releaseX;
        float releaseY;
        bool adds;
        double viewStartAfter;
    };

    // Pressed at x 100, y 70 with the view starting at beat 10.
    const auto c = GENERATE (values<Case> ({
        { 100.0f, laneY, true, 10.0 },
        { 103.5f, laneY, true, 10.0 - 3.5 / 40.0 },
        { 104.0f, laneY, false, 10.0 - 4.0 / 40.0 },
        { 96.5f, laneY, true, 10.0 + 3.5 / 40.0 },
        { 96.0f, laneY, false, 10.0 + 4.0 / 40.0 },
        { 100.0f, laneY + 50.0f, true, 10.0 }, // below the marker band, in the toolbar band
    }));

    CAPTURE (c.releaseX, c.releaseY);

    EditorFixture fixture;
    auto view = fixture.view();
    view.viewStartBeat() = 10.0;

    fixture.press (100.0f, laneY);

    // The framework reports a move while the button is down as a drag.
    if (juce::Point<float> (c.releaseX, c.releaseY) != juce::Point<float> (100.0f, laneY))
        fixture.dragTo (c.releaseX, c.releaseY);

    fixture.release (c.releaseX, c.releaseY);

    CHECK (view.viewStartBeat() == Approx (c.viewStartAfter));
    CHECK_FALSE (view.lanePressed());

    // With the release at 103.5 the marker lands at 9.9125 + 2.5 = 12.4125, a little before beat
    // 12.5, which lay under the press when it was made.
    const auto notes = fixture.processor.copyNotes();

    if (c.adds)
    {
        // The beat of the press's x in the view as the release finds it.
        CHECK (notes == std::vector<Note> { { c.viewStartAfter + 2.5, {}, false } });
        CHECK (view.editIndex() == 0);
    }
    else
    {
        CHECK (notes.empty());
        CHECK (view.textEditor() == nullptr);
    }
}

TEST_CASE ("Presses outside the marker band only end an open edit", "[editor][focus][interaction]")
{
    struct Case
    {
        float x;
        float y;
        int button;
        bool inBand;
    };

    const auto c = GENERATE (values<Case> ({
        { 100.0f, 20.0f, EditorFixture::left, false }, // ruler band
        { 100.0f, 20.0f, EditorFixture::right, false },
        { 600.0f, 120.0f, EditorFixture::left, false }, // empty toolbar space
        { 600.0f, 120.0f, EditorFixture::right, false },
        { 100.0f, 25.5f, EditorFixture::left, false },
        { 100.0f, 114.5f, EditorFixture::left, false },
        { 100.0f, 26.0f, EditorFixture::left, true }, // both edges of the band belong to it
        { 100.0f, 114.0f, EditorFixture::left, true },
    }));

    CAPTURE (c.x, c.y, c.button);

    EditorFixture fixture;
    auto view = fixture.view();

    // Opens an edit at x 300, beat 7.5, and leaves its text unconfirmed, so that the press below
    // has something to end.
    fixture.click (300.0f, laneY);
    fixture.type ("Verse");

    fixture.press (c.x, c.y, c.button);

    CHECK (view.textEditor() == nullptr);
    CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 7.5, "Verse", false } });
    CHECK (view.dragIndex() == -1);
    // Inside the band the same press that ends the edit also begins a lane press; outside it
    // nothing is begun.
    CHECK (view.lanePressed() == c.inBand);
    CHECK (EditorFixture::openMenu() == nullptr);

    fixture.release (c.x, c.y);

    // The release of a lane press adds a second marker, so the count tells whether the press was
    // taken as one.
    CHECK (fixture.processor.copyNotes().size() == (c.inBand ? 2u : 1u));
}

TEST_CASE ("A press picks up a marker within 2 pixels around its box", "[editor][focus][interaction]")
{
    struct Case
    {
        const char* where;
        float x;
        float y;
        bool picks;
    };

    // The chip of "A" at beat 2.5 spans x 100 to 140 and y 36 to 56.
    const auto c = GENERATE (values<Case> ({
        { "2 px left", 98.0f, chipY, true },
        { "2 px above", 120.0f, 34.0f, true },
        { "1.5 px right", 141.5f, chipY, true },
        { "1.5 px below", 120.0f, 57.5f, true },
        { "2 px right", 142.0f, chipY, false }, // the grown box's right and bottom edges lie outside it
        { "2 px below", 120.0f, 58.0f, false },
        { "2.5 px left", 97.5f, chipY, false },
        { "3 px left", 97.0f, chipY, false },
        { "3 px above", 120.0f, 33.0f, false },
        { "3 px right", 143.0f, chipY, false },
        { "3 px below", 120.0f, 59.0f, false },
    }));

    CAPTURE (c.where);

    EditorFixture fixture { { 2.5, "A", false } };
    auto view = fixture.view();
    // Fixes the box the cases are measured from. Grown by 2 pixels it runs from x 98 up to but not
    // including 142, and from y 34 up to but not including 58. If the chip's size changes, the
    // test stops here rather than failing case by case.
    REQUIRE (fixture.editor->markerBox (view.cachedNotes()[0]) == juce::Rectangle<float> (100.0f, 36.0f, 40.0f, 20.0f));

    fixture.press (c.x, c.y);

    CHECK (view.dragIndex() == (c.picks ? 0 : -1));
    CHECK (view.lanePressed() == ! c.picks);
}

TEST_CASE ("Overlapping chips give the press to the later marker", "[editor][focus][interaction]")
{
    // Both orders of the same two beats are tried, so the outcome cannot come from the later beat:
    // the marker later in the list wins each time.
    const auto beats = GENERATE (std::make_pair (2.5, 3.0), std::make_pair (3.0, 2.5));

    EditorFixture fixture { { beats.first, "A", false }, { beats.second, "B", false } };
    auto view = fixture.view();

    // Lies 25 pixels into the chip at beat 2.5 and 5 into the one at beat 3.
    fixture.press (125.0f, chipY);

    CHECK (view.dragIndex() == 1);
}

TEST_CASE ("In chord mode a note's place is empty lane", "[editor][focus][interaction]")
{
    EditorFixture fixture { { 2.5, "A", false } };
    auto view = fixture.view();
    fixture.clickButton (view.chordsButton());

    // On the note's chip if notes were showing; the hit test passes over markers of the kind that
    // is not shown.
    fixture.press (110.0f, chipY);
    CHECK (view.dragIndex() == -1);
    CHECK (view.lanePressed());

    fixture.release (110.0f, chipY);
    // The new chord lies at 110 / 40 = 2.75, and the hidden note is untouched.
    CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 2.5, "A", false }, { 2.75, {}, true } });
}

TEST_CASE ("In chord mode a press anywhere in a chord's tall box picks it up", "[editor][focus][interaction]")
{
    struct Case
    {
        const char* where;
        float x;
        float y;
        bool picks;
    };

    // At height 140 the box of "Am" at beat 2.5 spans y 32 to 108, from x 100
    // to the right end of its text; the hit area is 2 pixels larger all round.
    const auto c = GENERATE (values<Case> ({
        { "on the bar", 101.0f, 70.0f, true },
        { "low in the box, below any note chip", 110.0f, 100.0f, true },
        { "1.5 px below the box", 110.0f, 109.5f, true },
        { "2 px below the box", 110.0f, 110.0f, false },
        { "2 px above the box", 110.0f, 30.0f, true },
        { "on the text's right end", -1.0f, 70.0f, true },
        { "2 px right of the box", -2.0f, 70.0f, false },
    }));

    CAPTURE (c.where);

    EditorFixture fixture { { 2.5, "Am", true }, { 2.5, "A note", false } };
    auto view = fixture.view();
    fixture.clickButton (view.chordsButton());

    // The right edge depends on the width of the text, so it is read from the box and not written
    // into the cases.
    const auto box = fixture.editor->markerBox (view.cachedNotes()[0]);
    REQUIRE (box.getY() == 32.0f);
    REQUIRE (box.getBottom() == 108.0f);

    // Negative x: that many pixels left of the box's right edge, or right of it.
    const auto x = c.x >= 0.0f ? c.x : c.x == -1.0f ? box.getRight() - 1.0f
                                                    : box.getRight() + 2.0f;
    // One pixel inside the right edge hits. Two pixels beyond it misses, because the grown box
    // does not include its own right edge; likewise y 30 hits at the top and y 110 misses at the
    // bottom.
    fixture.press (x, c.y);

    CHECK (view.dragIndex() == (c.picks ? 0 : -1));
    CHECK (view.lanePressed() == ! c.picks);
}

TEST_CASE ("Dragging a chord moves it with the pointer and leaves the notes alone", "[editor][focus][interaction]")
{
    EditorFixture fixture { { 2.5, "Am", true }, { 2.5, "A note", false } };
    auto view = fixture.view();
    fixture.clickButton (view.chordsButton());

    // y 100 is below the note chips, so the chord's tall box is what catches this press.
    fixture.press (110.0f, 100.0f);
    REQUIRE (view.dragIndex() == 0);

    fixture.dragTo (150.0f, 100.0f);
    fixture.dragTo (190.0f, 40.0f);
    // 80 pixels from the press are 2 beats, so 2.5 becomes 4.5; the climb from y 100 to 40 changes
    // nothing. The editor's own copy already shows this before the release.
    CHECK (view.cachedNotes()[0].beat == 4.5);

    fixture.release (190.0f, 40.0f);
    CHECK (view.dragIndex() == -1);
    CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 4.5, "Am", true }, { 2.5, "A note", false } });
}

TEST_CASE ("A double-click on a chord opens its text over the chord's box", "[editor][focus][interaction]")
{
    EditorFixture fixture { { 2.5, "A note", false }, { 2.5, "Am", true } };
    auto view = fixture.view();
    fixture.clickButton (view.chordsButton());

    fixture.doubleClick (110.0f, 100.0f);

    REQUIRE (view.textEditor() != nullptr);
    CHECK (view.textEditor()->getText() == "Am");
    // Indexes count notes and chords in one list, so the chord is 1 although it is the only marker
    // showing.
    CHECK (view.editIndex() == 1);
    CHECK_FALSE (view.editIsNew());
    // Setting both widths to 0 leaves the text's width out of the comparison. The height is the
    // chord box's, 108 - 32 = 76.
    CHECK (view.textEditor()->getBounds().withWidth (0) == juce::Rectangle<int> (100, 32, 0, 76));
    CHECK (fixture.processor.copyNotes().size() == 2);
}

TEST_CASE ("A chord at the window's right edge is hit within its margin", "[editor][focus][interaction]")
{
    // x 898 leaves two columns of its bar in the window; x 900 leaves nothing
    // in it, yet the margin reaches 2 pixels into the window.
    const auto [beat, pressX, picks] = GENERATE (table<double, float, bool> ({
        { 22.45, 899.0f, true },
        { 22.45, 897.0f, true },
        { 22.5, 899.0f, true },
        { 22.5, 897.5f, false },
        { 22.6, 899.5f, false },
    }));

    CAPTURE (beat, pressX);

    EditorFixture fixture { { beat, "G7", true } };
    auto view = fixture.view();
    fixture.clickButton (view.chordsButton());

    // Beat 22.45 puts the box at x 898, so hits begin at 896 and 897 counts. Beat 22.5 puts it at
    // 900, where 899 is within the margin and 897.5 is not. Beat 22.6 puts it at 904, whose margin
    // starts at 902, outside the window.
    fixture.press (pressX, laneY);

    CHECK (view.dragIndex() == (picks ? 0 : -1));
}

TEST_CASE ("A chord from far left of the window whose text reaches into it is hit there", "[editor][focus][interaction]")
{
    // Starting 15,000 pixels left of the window, its text runs on past the right edge.
    const auto longText = juce::String::repeatedString ("wide ", 250).trim();
    EditorFixture fixture { { 25.0, longText, true }, { 405.0, "Dm", true } };
    auto view = fixture.view();
    fixture.clickButton (view.chordsButton());
    view.viewStartBeat() = 400.0;

    // Makes sure the text is long enough for the test to mean something: from x -15,000 it has to
    // be more than 15,900 pixels wide.
    REQUIRE (fixture.editor->markerBox (view.cachedNotes()[0]).getRight() > 900.0f);

    // Left of the second chord, which starts at (405 - 400) * 40 = x 200, so the long one alone
    // lies here.
    fixture.press (100.0f, laneY);
    CHECK (view.dragIndex() == 0);
    fixture.release (100.0f, laneY);

    // The chord at beat 405 lies over it from x 200 on.
    fixture.press (300.0f, laneY);
    CHECK (view.dragIndex() == 1);
}

TEST_CASE ("Dragging a marker moves it with the pointer, clamped at beat 0", "[editor][focus][interaction]")
{
    struct Case
    {
        const char* name;
        double startBeat;
        std::vector<juce::Point<float>> path; // the press, then each drag event
        double beatAfter;
    };

    // In the third case the pointer goes 5 beats left of beat 1, to -4, which is held at 0. In the
    // fourth it comes back and the marker returns to 1: the beat is worked out from the press, not
    // added up from the clamped value, which would have given 5.
    const auto c = GENERATE (values<Case> ({
        { "80 px right is 2 beats", 2.5, { { 110.0f, chipY }, { 150.0f, chipY }, { 190.0f, chipY } }, 4.5 },
        { "the height of drag events does not count", 2.5, { { 110.0f, chipY }, { 190.0f, 100.0f } }, 4.5 },
        { "200 px left from beat 1 stops at 0", 1.0, { { 50.0f, chipY }, { -150.0f, chipY } }, 0.0 },
        { "dragging back from there restores beat 1", 1.0, { { 50.0f, chipY }, { -150.0f, chipY }, { 50.0f, chipY } }, 1.0 },
    }));

    SECTION (c.name)
    {
        // The dragged marker is second in the list, which shows that the drag uses its index and
        // leaves the first one alone.
        EditorFixture fixture { { 7.0, "Other", false }, { c.startBeat, "A", false } };
        auto view = fixture.view();

        fixture.press (c.path.front().x, c.path.front().y);
        REQUIRE (view.dragIndex() == 1); // painted in the dragged colour meanwhile

        for (size_t i = 1; i < c.path.size(); ++i)
            fixture.dragTo (c.path[i].x, c.path[i].y);

        CHECK (view.cachedNotes()[1].beat == c.beatAfter);

        fixture.release (c.path.back().x, c.path.back().y);

        CHECK (view.dragIndex() == -1);
        CHECK (view.textEditor() == nullptr);
        // Moving a marker is not panning, so following stays on.
        CHECK (view.followPlayhead());
        CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 7.0, "Other", false }, { c.beatAfter, "A", false } });
    }
}

TEST_CASE ("A drag whose marker has left the editor's copy moves nothing", "[editor][focus][interaction]")
{
    EditorFixture fixture { { 7.0, "Other", false }, { 2.5, "A", false } };
    auto view = fixture.view();

    fixture.press (110.0f, chipY);
    REQUIRE (view.dragIndex() == 1);

    // The copy is renewed during the drag and no longer holds the marker.
    const auto shrunk = GENERATE (0, 1);
    view.cachedNotes().resize ((size_t) shrunk);

    // The drag index is still 1, while the copy now holds no marker or just index 0. The drag has
    // to compare the index with the copy's size; without that it would write past the end.
    fixture.dragTo (190.0f, chipY);
    fixture.release (190.0f, chipY);

    CHECK (view.cachedNotes().size() == (size_t) shrunk);
    CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 7.0, "Other", false }, { 2.5, "A", false } });
    CHECK (view.dragIndex() == -1);
}

TEST_CASE ("A double-click on a marker opens its text", "[editor][focus][interaction]")
{
    EditorFixture fixture { { 2.5, "Intro", false } };
    auto view = fixture.view();

    fixture.doubleClick (110.0f, chipY);

    REQUIRE (view.textEditor() != nullptr);
    CHECK (view.textEditor()->getText() == "Intro");
    CHECK (view.editIndex() == 0);
    CHECK_FALSE (view.editIsNew());
    CHECK (view.dragIndex() == -1);
    // The two clicks that make up the double-click add no marker, since both land on the chip.
    CHECK (fixture.processor.copyNotes().size() == 1);
}

TEST_CASE ("A double-click on empty lane acts as two clicks", "[editor][focus][interaction]")
{
    // The second release adds a marker where the double-click lies; at y 35 the
    // point is within the new chip's hit margin but outside its text editor.
    const auto y = GENERATE (70.0f, 35.0f, 57.0f);
    CAPTURE (y);

    EditorFixture fixture;
    auto view = fixture.view();

    fixture.doubleClick (100.0f, y);
    REQUIRE (view.textEditor() != nullptr);
    CHECK (view.editIsNew());

    fixture.type ("Am7");
    fixture.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    // Escape takes a new marker away again. An empty list therefore also shows that the two clicks
    // added one marker and not two.
    CHECK (fixture.processor.copyNotes().empty());
}

TEST_CASE ("The right-click menu edits or deletes the marker under the press", "[editor][focus][interaction][menu]")
{
    EditorFixture fixture { { 2.5, "Intro", false }, { 10.0, "Verse", false } };
    auto view = fixture.view();

    fixture.click (110.0f, chipY, EditorFixture::right);

    REQUIRE (EditorFixture::openMenu() != nullptr);
    // A right press opens the menu without picking the marker up, so later movement cannot drag
    // it.
    CHECK (view.dragIndex() == -1);
    CHECK_FALSE (view.lanePressed());

    SECTION ("Edit text")
    {
        EditorFixture::chooseMenuItem (1);

        REQUIRE (view.textEditor() != nullptr);
        CHECK (view.textEditor()->getText() == "Intro");
        CHECK (view.editIndex() == 0);
        CHECK_FALSE (view.editIsNew());
    }

    SECTION ("Delete")
    {
        EditorFixture::chooseMenuItem (2);

        CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 10.0, "Verse", false } });
        // The editor's copy has to lose the marker as well as the processor, or the lane would
        // still show it.
        CHECK (view.cachedNotes() == std::vector<Note> { { 10.0, "Verse", false } });
        CHECK (view.textEditor() == nullptr);
    }

    SECTION ("dismissed")
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // Delivers the menu's closing to the editor, which has to take the lack of a choice as
        // neither of the two items.
        fixture.runMessageLoop();

        CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 2.5, "Intro", false }, { 10.0, "Verse", false } });
        CHECK (view.textEditor() == nullptr);
    }

    CHECK (EditorFixture::openMenu() == nullptr);
}

TEST_CASE ("A right click on empty lane shows no menu and adds nothing", "[editor][focus][interaction][menu]")
{
    EditorFixture fixture { { 2.5, "Intro", false } };
    auto view = fixture.view();

    fixture.press (300.0f, chipY, EditorFixture::right);
    CHECK (EditorFixture::openMenu() == nullptr);
    CHECK_FALSE (view.lanePressed());

    fixture.release (300.0f, chipY);
    // Gives anything that was posted by the press time to run, so a late menu or edit would show
    // up in the checks.
    fixture.runMessageLoop();

    CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 2.5, "Intro", false } });
    CHECK (view.textEditor() == nullptr);
}

TEST_CASE ("A menu choice made after the window closed touches nothing", "[editor][focus][interaction][menu][lifetime]")
{
    const auto item = GENERATE (1, 2);

    EditorFixture fixture { { 2.5, "Intro", false } };
    fixture.click (110.0f, chipY, EditorFixture::right);
    REQUIRE (EditorFixture::openMenu() != nullptr);

    // The menu stays open when its editor is destroyed, so the choice below arrives with no editor
    // to act on. The processor lives on, which lets the test see that its marker was neither
    // deleted nor changed.
    fixture.editor.reset();
    EditorFixture::chooseMenuItem (item);

    CHECK (EditorFixture::openMenu() == nullptr);
    CHECK (fixture.processor.copyNotes() == std::vector<Note> { { 2.5, "Intro", false } });
}

TEST_CASE ("The add button adds at the playhead and brings it into view", "[editor][focus][interaction]")
{
    struct Case
    {
        bool chordMode;
        double playhead;
        double viewStartAfter;
        bool followsAfter;
    };

    // The 900-pixel window shows 22.5 beats.
    const auto c = GENERATE (values<Case> ({
        { false, 10.0, 0.0, true },
        { false, 22.5, 0.0, true }, // the right edge itself counts as visible
        { false, 40.0, 40.0 - 11.25, false },
        { true, 40.0, 40.0 - 11.25, false },
    }));

    CAPTURE (c.chordMode, c.playhead);

    EditorFixture fixture;
    auto view = fixture.view();

    if (c.chordMode)
        fixture.clickButton (view.chordsButton());

    fixture.setPlayhead (c.playhead);
    fixture.clickButton (view.addButton());

    // A playhead at 40 is past the right edge at 22.5, so the view moves to centre it: 40 - 11.25
    // = 28.75. Following is switched off with that move.
    CHECK (view.viewStartBeat() == c.viewStartAfter);
    CHECK (view.followPlayhead() == c.followsAfter);
    // The button has to show the same state as the flag when following is switched off from
    // elsewhere.
    CHECK (view.followButton().getToggleState() == c.followsAfter);
    CHECK (fixture.processor.copyNotes() == std::vector<Note> { { c.playhead, {}, c.chordMode } });
    CHECK (view.editIndex() == 0);
    CHECK (view.editIsNew());
    CHECK (view.textEditor() != nullptr);
}

TEST_CASE ("A position or tempo that is not a number moves no view and stores no such beat", "[editor][focus][interaction]")
{
    struct Case
    {
        const char* name;
        double position;
        double bpm;
    };

    const auto c = GENERATE (values<Case> ({
        { "position NaN", std::numeric_limits<double>::quiet_NaN(), 120.0 },
        { "position infinite", std::numeric_limits<double>::infinity(), 120.0 },
        { "position minus infinity", -std::numeric_limits<double>::infinity(), 120.0 },
        { "tempo NaN", 16.0, std::numeric_limits<double>::quiet_NaN() },
        { "tempo infinite", 16.0, std::numeric_limits<double>::infinity() },
        { "tempo 0", 16.0, 0.0 },
        { "tempo negative", 16.0, -120.0 },
    }));

    SECTION (c.name)
    {
        EditorFixture fixture;
        auto view = fixture.view();
        view.viewStartBeat() = 10.0;

        // Playing and followed: the tick places the view from the position.
        FakePlayHead playHead;
        playHead.moveTo (c.position, c.bpm, 4, 4, true);
        processBlockAt (fixture.processor, playHead);
        view.tick();

        const auto positionIsFinite = std::isfinite (c.position);
        // A followed playhead sits 30 percent across the window: 16 - 22.5 * 0.3 = 9.25. A bad
        // tempo does not prevent this, whereas a bad position leaves the start at 10.
        CHECK (view.viewStartBeat() == (positionIsFinite ? 16.0 - 22.5 * 0.3 : 10.0));
        CHECK (drawsPlayhead (*fixture.editor) == positionIsFinite);

        // One turn with Ctrl and one without, so that both the scale and the start of the view are
        // exercised before they are checked.
        wheelOn (*fixture.editor, 1.0f, juce::ModifierKeys::ctrlModifier);
        wheelOn (*fixture.editor, -1.0f, {});
        view.tick();
        CHECK (std::isfinite (view.viewStartBeat()));
        CHECK (std::isfinite (view.pixelsPerBeat()));

        // The add button has no playhead to add at when the position is not a number.
        fixture.clickButton (view.addButton());
        CHECK (fixture.processor.copyNotes().size() == (positionIsFinite ? 1u : 0u));

        // With a finite position the add button has opened an edit, which is confirmed here so
        // that the next click starts from a closed one.
        if (view.textEditor() != nullptr)
            typeAndReturn (fixture, "A");

        fixture.click (100.0f, chipY);
        typeAndReturn (fixture, "B");

        // B's chip starts at x 100: drag it two beats on while the view follows.
        view.followButton().setToggleState (true, juce::sendNotification);
        fixture.press (105.0f, chipY);
        // B has index 1 when the add button stored A before it, and 0 otherwise.
        REQUIRE (view.dragIndex() >= 0);
        // Sends the bad value again while the marker is held, so the tick meets it in the middle
        // of a drag.
        processBlockAt (fixture.processor, playHead);
        view.tick();
        // The distance is taken from the current scale, because the wheel turn with Ctrl may have
        // changed it from 40.
        fixture.dragTo (105.0f + 2.0f * (float) view.pixelsPerBeat(), chipY);
        fixture.release (105.0f + 2.0f * (float) view.pixelsPerBeat(), chipY);

        const auto notes = fixture.processor.copyNotes();
        // A and B when the position was finite, B alone when there was no playhead to add A at.
        REQUIRE (notes.size() == (positionIsFinite ? 2u : 1u));

        for (const auto& note : notes)
            CHECK (std::isfinite (note.beat));

        CHECK (std::isfinite (view.viewStartBeat()));
    }
}
