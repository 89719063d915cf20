/*
 * Paints the editor into memory images and checks pixels, areas and marker boxes against values
 * worked out in the tests. LaneFixture owns the processor and editor and reaches their cached
 * transport, notes and view through EditorAccess; a test sets that state first, because render()
 * shows it as it stands at that moment. The helpers compare the picture with flat colours, with
 * colours blended by the same kind of renderer, or with a reference image. The expected numbers
 * share one geometry: a ruler of 26 rows, a lane ending 26 rows above the window bottom, and by
 * default 40 pixels per quarter note from beat 0 at x 0.
 */
#include "support/EditorAccess.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace
{
// The lane's colours written out again rather than taken from the painter,
// so that a changed colour there fails here.
const juce::Colour background (0xff1b1b22);
const juce::Colour rulerBand (0xff26262f);
// The first two hex digits are the alpha, here 0x2e or about 18 percent. A translucent colour does
// not show up in a picture as written, so the tests compare with what layered() makes of it over
// the colour beneath.
const juce::Colour barLine (0x2effffff);
const juce::Colour beatLine (0x0fffffff);
const juce::Colour noteChip (0xff4fa3ff);
const juce::Colour noteStem (0x80000000);
const juce::Colour currentChordBar (0xff4fa3ff);
const juce::Colour otherChordBar (0xff8a8fa3);
const juce::Colour currentChordText (0xffffffff);
const juce::Colour otherChordText (0x8cffffff);
const juce::Colour dragged (0xffffb454);
const juce::Colour playhead (0xd9ff0000);
const juce::Colour hint (0x59ffffff);

constexpr int markerBandRow = 80; // below every chip, above the lane bottom at height 140

// The image starts out fully transparent, and the software image type has JUCE's own renderer draw
// into it instead of a native one, so exact colour comparisons do not depend on the platform's
// graphics.
juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

/** What the renderer makes of the colours painted one over the other on one pixel. */
juce::Colour layered (std::initializer_list<juce::Colour> colours)
{
    // Blending on a real one-pixel image gives the same rounding as the painted lane; a formula
    // written out here could be off by one in a channel and fail the exact comparisons. The order
    // matters: the bottom colour comes first.
    auto image = blankImage (1, 1);
    juce::Graphics g (image);

    for (auto colour : colours)
    {
        g.setColour (colour);
        g.fillRect (0, 0, 1, 1);
    }

    return image.getPixelAt (0, 0);
}

bool sameColour (juce::Colour a, juce::Colour b)
{
    return a.getARGB() == b.getARGB();
}

std::string describe (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

// The members depend on one another in declaration order: the editor is built on the processor and
// the access on the editor, and destruction runs the other way round. Catch runs a test body again
// for each generated value, so each value gets a new fixture.
struct LaneFixture
{
    CuetrailProcessor processor;
    CuetrailEditor editor { processor };
    EditorAccess access { editor };

    LaneFixture()
    {
        // No playhead unless a test places one.
        access.cachedTransport().ppqPosition = -1.0;
    }

    // Calls paint() directly, which draws the editor's own content but no child components. The
    // image has the editor's current size, so setSize() must come before this call.
    juce::Image render()
    {
        auto image = blankImage (editor.getWidth(), editor.getHeight());
        juce::Graphics g (image);
        editor.paint (g);
        return image;
    }

    void signature (int numerator, int denominator)
    {
        access.cachedTransport().numerator = numerator;
        access.cachedTransport().denominator = denominator;
    }

    // Appends straight to the cached notes without sorting, so the order of the calls gives the
    // indices that dragIndex, editIndex and findCurrentChord() refer to.
    void add (double beat, const juce::String& text, bool chord = false)
    {
        access.cachedNotes().push_back ({ beat, text, chord });
    }
};

enum class Column
{
    empty,
    beat,
    bar
};

/** Reads a row of the marker band, where nothing but the grid is drawn. */
std::vector<Column> gridRow (const juce::Image& image, int row = markerBandRow)
{
    // Both line colours are blended over the lane background once. A column painted twice, or by a
    // bar and a beat line together, matches neither of them and ends in the REQUIRE below.
    const auto barColour = layered ({ background, barLine });
    const auto beatColour = layered ({ background, beatLine });
    std::vector<Column> columns;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto pixel = image.getPixelAt (x, row);

        if (sameColour (pixel, barColour))
            columns.push_back (Column::bar);
        else if (sameColour (pixel, beatColour))
            columns.push_back (Column::beat);
        else
        {
            // INFO is shown only if an assertion fails while it is in scope, so the message names
            // the column that held an unexpected colour.
            INFO ("column " << x << " is " << describe (pixel));
            REQUIRE (sameColour (pixel, background));
            columns.push_back (Column::empty);
        }
    }

    return columns;
}

std::set<int> columnsOf (const std::vector<Column>& row, Column kind)
{
    std::set<int> found;

    for (size_t x = 0; x < row.size(); ++x)
        if (row[x] == kind)
            found.insert ((int) x);

    return found;
}

// Builds the columns from first up to but not including end, leaving out those in except. For 4/4
// at 40 pixels, every (40, 40, 900, every (0, 160, 900)) gives 40, 80, 120, 200 and so on: the
// beats without the bars. The step must be positive or the loop does not advance.
std::set<int> every (int first, int step, int end, std::set<int> except = {})
{
    std::set<int> columns;

    for (auto x = first; x < end; x += step)
        if (except.count (x) == 0)
            columns.insert (x);

    return columns;
}

/** The brightest pixel of an area, where glyphs cover a pixel whole. */
juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Glyph edges are antialiased and mix text with background, so one chosen pixel would not give
    // the text colour. The brightest one does, provided the text is lighter than whatever else
    // lies in the area.
    auto brightest = image.getPixelAt (area.getX(), area.getY());

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > brightest.getPerceivedBrightness())
                brightest = image.getPixelAt (x, y);

    return brightest;
}

bool anyPixelDiffers (const juce::Image& image, juce::Rectangle<int> area, juce::Colour from)
{
    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (! sameColour (image.getPixelAt (x, y), from))
                return true;

    return false;
}

/** Where two renderings first differ within an area, as "x,y: got vs wanted", or empty. */
std::string firstDifference (const juce::Image& image, const juce::Image& reference, juce::Rectangle<int> area)
{
    // Clipping lets callers pass a text box that runs past the window. The reference must be at
    // least as large as the image, since only the image's bounds are applied.
    area = area.getIntersection (image.getBounds());

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (! sameColour (image.getPixelAt (x, y), reference.getPixelAt (x, y)))
                return std::to_string (x) + "," + std::to_string (y) + ": " + describe (image.getPixelAt (x, y)) + " vs " + describe (reference.getPixelAt (x, y));

    return {};
}

/** A renderer that counts the rectangles filled on it, which is how every
    grid line, stem and playhead line is drawn, and gives up past a limit, so
    that a loop that no longer ends fails at once instead of hanging. */
struct CountingRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
    // An Image is a shared handle to its pixels, so what this renderer draws appears in the image
    // that the caller holds and can be read from there afterwards.
    CountingRenderer (const juce::Image& image, int limitToUse)
        : LowLevelGraphicsSoftwareRenderer (image)
        , limit (limitToUse)
    {
    }

    using LowLevelGraphicsSoftwareRenderer::fillRect;

    // Counting comes before drawing, so with a limit of 9000 the 9001st rectangle throws without
    // being drawn. Only this floating-point overload counts; the using declaration above keeps the
    // inherited overloads visible, which the override would otherwise hide.
    void fillRect (const juce::Rectangle<float>& area) override
    {
        if (++filled > limit)
            throw std::runtime_error ("the paint filled more than " + std::to_string (limit) + " rectangles");

        LowLevelGraphicsSoftwareRenderer::fillRect (area);
    }

    const int limit;
    int filled = 0;
};

// The ruler and lane colours have equal red and green, and white text keeps them equal, so a
// margin of 40 singles out the playhead. The orange of a dragged marker passes as well (255
// against 180), so this suits only pictures without one.
bool anyReddishPixel (const juce::Image& image)
{
    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getRed() > p.getGreen() + 40)
                return true;

    return false;
}
} // namespace

//==============================================================================
TEST_CASE ("The ruler band is painted over the background along the top", "[lane]")
{
    LaneFixture f;
    f.signature (0, 4); // no grid, so nothing else crosses the bands
    const auto image = f.render();

    CHECK (sameColour (image.getPixelAt (450, 0), rulerBand));
    CHECK (sameColour (image.getPixelAt (450, 25), rulerBand));
    CHECK (sameColour (image.getPixelAt (899, 12), rulerBand));
    CHECK (sameColour (image.getPixelAt (450, 26), background));
    // Row 139 is the last one at the default height and lies below the lane, where the plain
    // background shows again.
    CHECK (sameColour (image.getPixelAt (10, 139), background));
}

TEST_CASE ("Bar and beat lines follow the time signature and the view start", "[lane]")
{
    LaneFixture f;

    struct Case
    {
        int numerator, denominator;
        double viewStart, pixelsPerBeat;
        std::set<int> bars, beats;
    };

    // The scale is in quarter notes, so a beat is 4 / denominator of it: 6/8 at 40 pixels gives
    // beats of 20 pixels and bars of 120. With 4/4 seen from 2.5, the first beat line is beat 3 at
    // (3 - 2.5) * 40 = 20 and the first bar line is beat 4 at 60.
    const auto c = GENERATE (values<Case> ({
        { 4, 4, 0.0, 40.0, every (0, 160, 900), every (40, 40, 900, every (0, 160, 900)) },
        { 6, 8, 0.0, 40.0, every (0, 120, 900), every (20, 20, 900, every (0, 120, 900)) },
        { 3, 2, 0.0, 40.0, every (0, 240, 900), every (80, 80, 900, every (0, 240, 900)) },
        { 4, 4, 2.5, 40.0, every (60, 160, 900), every (20, 40, 900, every (60, 160, 900)) },
        { 4, 4, 0.0, 6.0, every (0, 24, 900), every (6, 6, 900, every (0, 24, 900)) },
        { 3, 4, 1.0, 40.0, every (80, 120, 900), every (0, 40, 900, every (80, 120, 900)) },
    }));

    f.signature (c.numerator, c.denominator);
    f.access.viewStartBeat() = c.viewStart;
    f.access.pixelsPerBeat() = c.pixelsPerBeat;
    const auto row = gridRow (f.render());

    CHECK (columnsOf (row, Column::bar) == c.bars);
    CHECK (columnsOf (row, Column::beat) == c.beats);
}

TEST_CASE ("Bar lines run across the ruler down to the lane bottom", "[lane]")
{
    LaneFixture f;
    const auto height = GENERATE (100, 140, 400);
    f.editor.setSize (900, height);
    const auto image = f.render();

    CHECK (sameColour (image.getPixelAt (160, 0), layered ({ rulerBand, barLine })));
    CHECK (sameColour (image.getPixelAt (200, 25), layered ({ rulerBand, beatLine })));
    // The lane ends 26 rows above the window bottom, so height - 27 is its last row: 113 at height
    // 140. Testing three heights shows that the end follows the window and is not a fixed row.
    CHECK (sameColour (image.getPixelAt (160, height - 27), layered ({ background, barLine })));
    CHECK (sameColour (image.getPixelAt (200, height - 27), layered ({ background, beatLine })));
}

TEST_CASE ("Every bar is numbered from 1 at beat 0, three pixels right of its line", "[lane]")
{
    LaneFixture f;
    f.access.viewStartBeat() = 2.5;
    const auto image = f.render();

    // Bar 2 at x 60: its number is drawn from x 63; bar 1, at x -100, shows nothing.
    CHECK (anyPixelDiffers (image, { 63, 2, 12, 22 }, rulerBand));
    CHECK_FALSE (anyPixelDiffers (image, { 0, 0, 20, 26 }, rulerBand));
    // The two empty stretches leave out x 20, where the line of beat 3 crosses the ruler, and the
    // last check leaves out the bar line at x 60 itself.
    CHECK_FALSE (anyPixelDiffers (image, { 21, 0, 39, 26 }, rulerBand));
    CHECK_FALSE (anyPixelDiffers (image, { 61, 0, 2, 26 }, rulerBand));

    auto reference = blankImage (900, 140);
    {
        juce::Graphics g (reference);
        g.fillAll (rulerBand);
        g.setColour (juce::Colour (0xb2ffffff));
        g.setFont (juce::Font (juce::FontOptions ("", 12.0f, juce::Font::plain)));

        for (auto [x, number] : { std::pair { 63, "2" }, { 223, "3" }, { 383, "4" }, { 543, "5" }, { 703, "6" }, { 863, "7" } })
            g.drawText (number, juce::Rectangle<float> ((float) x, 2.0f, 40.0f, 22.0f), juce::Justification::left, true);
    }

    // Sixteen columns from each number stay clear of the next beat line, which is 37 pixels
    // further on, so the reference needs no grid.
    for (auto left : { 63, 223, 383, 543, 703, 863 })
        CHECK (firstDifference (image, reference, { left, 0, 16, 26 }) == "");
}

TEST_CASE ("A time signature below 1 draws no grid, and the painting still ends", "[lane]")
{
    LaneFixture f;
    // Each value is tried below 1 alone and together with the other. The pair -1, -1 matters
    // because it multiplies out to a positive bar length, -1 * 4 / -1 = 4, so a check on the bar
    // length alone would let it through.
    const auto [numerator, denominator] = GENERATE (table<int, int> ({ { 0, 4 }, { 4, 0 }, { 0, 0 }, { -3, 4 }, { 4, -4 }, { -1, -1 }, { std::numeric_limits<int>::min(), 4 } }));
    f.signature (numerator, denominator);
    const auto image = f.render();

    CHECK_FALSE (anyPixelDiffers (image, { 0, 0, 900, 26 }, rulerBand));
    CHECK (columnsOf (gridRow (image), Column::empty).size() == 900);
}

TEST_CASE ("Grid levels closer than a pixel are left out", "[lane]")
{
    LaneFixture f;
    f.access.pixelsPerBeat() = 6.0;

    SECTION ("beats 0.375 pixels apart: bars only, 1.5 pixels apart")
    {
        // A beat is 6 * 4 / 64 = 0.375 pixels and a bar four times that. Bars fall on 0, 1.5, 3,
        // 4.5 and so on, and each is expected in the column its position truncates to: 0, 1, 3, 4.
        f.signature (4, 64);
        const auto row = gridRow (f.render());

        std::set<int> bars;
        for (auto bar = 0; bar * 1.5 < 900.0; ++bar)
            bars.insert ((int) (bar * 1.5));

        CHECK (columnsOf (row, Column::bar) == bars);
        CHECK (columnsOf (row, Column::beat).empty());
    }

    SECTION ("bars 0.375 pixels apart: no grid")
    {
        // With one beat to the bar, both levels have the same spacing of 0.375 pixels, so the bars
        // fall under the limit too. The ruler check shows that the bar numbers go with them.
        f.signature (1, 64);
        const auto image = f.render();

        CHECK (columnsOf (gridRow (image), Column::empty).size() == 900);
        CHECK_FALSE (anyPixelDiffers (image, { 0, 0, 900, 26 }, rulerBand));
    }

    SECTION ("a denominator too large to measure: no grid")
    {
        f.signature (7, std::numeric_limits<int>::max());
        CHECK (columnsOf (gridRow (f.render()), Column::empty).size() == 900);
    }

    SECTION ("exactly one pixel apart: every column is a line")
    {
        // 8 * 4 / 32 is exactly 1, so this fixes the limit as inclusive: a spacing of one pixel is
        // still drawn. Every fourth column is a bar, and no column stays empty.
        f.access.pixelsPerBeat() = 8.0;
        f.signature (4, 32);
        const auto row = gridRow (f.render());
        CHECK (columnsOf (row, Column::empty).empty());
        CHECK (columnsOf (row, Column::bar) == every (0, 4, 900));
    }
}

TEST_CASE ("Extreme bars and positions keep the grid loops short", "[lane]")
{
    LaneFixture f;

    SECTION ("a bar of a million beats seen from near its end")
    {
        // Bar 2 starts at beat 1,000,000, at (1000000 - 999990.5) * 40 = 380. The visible beats
        // belong almost wholly to bar 1, whose start is a million beats to the left, so counting
        // up from there would take about a million steps to reach the window.
        f.signature (1000000, 4);
        f.access.viewStartBeat() = 999990.5;
        const auto row = gridRow (f.render());

        CHECK (columnsOf (row, Column::bar) == std::set<int> { 380 });
        CHECK (columnsOf (row, Column::beat) == every (20, 40, 900, { 380 }));
    }

    SECTION ("the largest numerator")
    {
        // Bar 2 is more than two thousand million beats away, so the one bar line in view is at
        // beat 0, and the beats have to stop at the window edge instead of at the end of the bar.
        f.signature (std::numeric_limits<int>::max(), 4);
        const auto row = gridRow (f.render());

        CHECK (columnsOf (row, Column::bar) == std::set<int> { 0 });
        CHECK (columnsOf (row, Column::beat) == every (40, 40, 900));
    }

    SECTION ("a view so far out that a bar vanishes in the rounding")
    {
        // Near 1.0e18 neighbouring doubles are 128 apart, so adding a bar of 4 beats leaves the
        // position unchanged and a loop that only adds would never move on. At most one bar line
        // may come out, and gridRow() rejects a column painted twice.
        f.access.viewStartBeat() = GENERATE (1.0e18, 1.0e300);
        const auto row = gridRow (f.render());
        CHECK (columnsOf (row, Column::bar).size() <= 1);
    }
}

TEST_CASE ("A grid so far out that its steps vanish in the rounding draws each column once", "[lane]")
{
    struct Case
    {
        int numerator, denominator;
        double viewStart, pixelsPerBeat;
    };

    // The rows make different steps vanish. At 1.0e17 doubles are 16 apart, so a bar of 3 beats is
    // lost; at 1.0e22 they are 2,097,152 apart, so single beats are lost while a bar of
    // 2,147,483,647 beats still moves the position.
    const auto c = GENERATE (values<Case> ({
        // One step above 2.5e25: the bar there starts a rounding step left of the view.
        { std::numeric_limits<int>::max(), 1, std::nextafter (2.5e25, 3.0e25), 40.0 },
        { std::numeric_limits<int>::max(), 1, std::nextafter (2.5e25, 3.0e25), 400.0 },
        { std::numeric_limits<int>::max(), 4, 1.0e22, 6.0 },
        { 3, 4, 1.0e17, 40.0 },
        { 4, 4, 2.0e17, 400.0 },
    }));

    CAPTURE (c.numerator, c.denominator, c.viewStart, c.pixelsPerBeat);

    LaneFixture f;
    f.signature (c.numerator, c.denominator);
    f.access.viewStartBeat() = c.viewStart;
    f.access.pixelsPerBeat() = c.pixelsPerBeat;

    auto image = blankImage (900, 140);
    // The limit is ten times the number of columns, well above the 901 allowed below. A paint that
    // draws somewhat too much still finishes and reports its count; only a runaway loop is cut off
    // by the exception.
    CountingRenderer renderer (image, 10 * 900);
    {
        juce::Graphics g (renderer);
        CHECK_NOTHROW (f.editor.paint (g));
    }

    // The ruler band and no more lines than the window has columns.
    CHECK (renderer.filled <= 1 + 900);

    // Every line drawn once: a column drawn twice would be brighter than a line.
    const auto row = gridRow (image);
    CHECK (columnsOf (row, Column::bar).size() + columnsOf (row, Column::beat).size() <= 900);
}

//==============================================================================
TEST_CASE ("A note chip is filled, has a stem to the lane bottom and a width from its text", "[lane]")
{
    LaneFixture f;

    // The box is never narrower than 40 pixels nor wider than 220, and the three texts reach both
    // ends. The empty text takes the lower end as well.
    const auto [text, width] = GENERATE (table<juce::String, int> ({
        { "", 40 },
        { "a", 40 },
        { juce::String::repeatedString ("wide text ", 30), 220 },
    }));

    f.add (2.25, text); // x 90, clear of the grid lines
    const auto image = f.render();

    const auto box = f.editor.markerBox (f.access.cachedNotes()[0]);
    CHECK (box == juce::Rectangle<float> (90.0f, 36.0f, (float) width, 20.0f));

    const auto right = 90 + width;
    // The probes on the chip keep to the margin of 6 pixels at its sides, which the text does not
    // enter, so they see the plain chip colour. The one at right - 5 is just inside the rounded
    // corner of radius 4.
    CHECK (sameColour (image.getPixelAt (right - 1, 46), noteChip));
    CHECK (sameColour (image.getPixelAt (right - 5, 37), noteChip));
    CHECK_FALSE (sameColour (image.getPixelAt (right, 46), noteChip));
    CHECK (sameColour (image.getPixelAt (95, 54), noteChip));

    // The stem is translucent and drawn over the chip, so x 90 has one blend on the chip and
    // another on the lane below it. It stops with the lane at row 113 and does not rise above the
    // chip's top at row 36.
    CHECK (sameColour (image.getPixelAt (90, 46), layered ({ noteChip, noteStem })));
    CHECK (sameColour (image.getPixelAt (90, markerBandRow), layered ({ background, noteStem })));
    CHECK (sameColour (image.getPixelAt (90, 113), layered ({ background, noteStem })));
    CHECK (sameColour (image.getPixelAt (90, 114), background));
    CHECK (sameColour (image.getPixelAt (90, 35), background));
}

TEST_CASE ("A note chip's text is drawn in black, cut short by an ellipsis when too long", "[lane]")
{
    LaneFixture f;
    const auto text = GENERATE (juce::String(), juce::String ("Verse"), juce::String::repeatedString ("wide text ", 30));
    f.add (2.25, text);
    const auto image = f.render();

    auto reference = blankImage (900, 140);
    {
        juce::Graphics g (reference);
        g.setColour (noteChip);
        g.fillRoundedRectangle (f.editor.markerBox (f.access.cachedNotes()[0]), 4.0f);
        g.setColour (juce::Colours::black);
        // The text is drawn at size 12.5, while the box width is measured at size 13, as the tests
        // of measured widths below expect. Changing one size does not change the other.
        g.setFont (juce::Font (juce::FontOptions ("", 12.5f, juce::Font::plain)));
        // An empty marker is shown as three dots, so that something is there to see in its chip of
        // minimum width.
        const auto shown = text.isEmpty() ? juce::String ("...") : text;
        g.drawText (shown, f.editor.markerBox (f.access.cachedNotes()[0]).reduced (6.0f, 2.0f), juce::Justification::centredLeft, true);
    }

    // Inside the text area only the chip and its text are drawn: grid lines are under the opaque chip.
    const auto area = f.editor.markerBox (f.access.cachedNotes()[0]).reduced (6.0f, 2.0f).toNearestInt();
    // Guards the comparison that follows: if no glyph were drawn in either image, the two would
    // agree and prove nothing.
    CHECK (anyPixelDiffers (image, area, noteChip));

    CHECK (firstDifference (image, reference, area) == "");
}

TEST_CASE ("Only markers of the current kind are drawn, and the hint tells each mode what to drop", "[lane]")
{
    LaneFixture f;
    f.signature (0, 4); // no grid: the lane holds only what is checked here

    const auto [chordMode, hintText] = GENERATE (table<bool, juce::String> ({
        { false, "Click the lane to drop a note   |   ctrl+scroll to zoom   |   scroll to pan" },
        { true, "Click the lane to drop a chord (Dm, Fmaj7, G#dim...)   |   ctrl+scroll to zoom   |   scroll to pan" },
    }));

    const auto height = GENERATE (100, 140, 400);
    f.editor.setSize (900, height);
    f.access.chordMode() = chordMode;
    // The marker of the other kind must neither be drawn nor count as filling the lane. The
    // reference holds just the ruler and the hint, and the whole picture is compared with it.
    f.add (2.25, "other kind", ! chordMode);

    auto reference = blankImage (900, height);
    {
        juce::Graphics g (reference);
        g.fillAll (background);
        g.setColour (rulerBand);
        g.fillRect (0, 0, 900, 26);
        g.setColour (hint);
        g.setFont (juce::Font (juce::FontOptions ("", 13.0f, juce::Font::plain)));
        g.drawText (hintText, juce::Rectangle<float> (0.0f, 26.0f, 900.0f, (float) height - 52.0f), juce::Justification::centred, true);
    }

    const auto image = f.render();
    // Makes sure that there is some text in the band, since two pictures without any hint would
    // match as well.
    CHECK (anyPixelDiffers (image, { 0, 26, 900, height - 52 }, background));

    CHECK (firstDifference (image, reference, image.getBounds()) == "");
}

TEST_CASE ("The hint is gone once the lane holds a marker of its kind, even one being edited", "[lane]")
{
    LaneFixture f;
    f.signature (0, 4);
    f.add (2.25, "edited");
    f.access.editIndex() = 0;

    const auto image = f.render();
    // The 88 rows are the whole lane at height 140, from row 26 to 113. The edited marker is not
    // drawn but still counts as present, so neither chip nor hint may show.
    CHECK_FALSE (anyPixelDiffers (image, { 0, 26, 900, 88 }, background));
}

TEST_CASE ("The dragged marker is orange and the edited one is not drawn", "[lane]")
{
    LaneFixture f;
    const auto chordMode = GENERATE (false, true);
    f.access.chordMode() = chordMode;

    f.add (2.25, "Dm", chordMode);
    f.add (7.25, "G7", chordMode);
    f.add (12.25, "Am", chordMode);
    f.access.dragIndex() = 0;
    f.access.editIndex() = 1;
    f.access.cachedTransport().ppqPosition = 2.5; // chord 0 is current as well: orange wins

    const auto image = f.render();
    // At x + 1 both probes miss the text: row 46 crosses the middle of a chip just right of its
    // stem, and row 60 crosses the chord's bar, which is three pixels wide.
    const auto probeY = chordMode ? 60 : 46;

    CHECK (sameColour (image.getPixelAt (91, probeY), dragged));
    CHECK (sameColour (image.getPixelAt (292, probeY), background)); // the edited marker: only the lane
    CHECK (sameColour (image.getPixelAt (491, probeY), chordMode ? otherChordBar : noteChip));

    // The playhead at x 100 and the beat line at x 120 cross this area, but both are darker than
    // the orange, so the brightest pixel still comes from the text.
    if (chordMode)
        CHECK (sameColour (brightestIn (image, { 99, 40, 60, 60 }), dragged));
}

//==============================================================================
TEST_CASE ("Chord labels are a bar and a bold text, bright for the current chord", "[lane]")
{
    LaneFixture f;
    f.access.chordMode() = true;
    const auto height = GENERATE (100, 140, 400);
    f.editor.setSize (900, height);

    // The text of a chord that is not current is translucent, so a grid line beneath it would
    // lighten the blend and break the exact comparison.
    f.signature (0, 4); // no grid lines under the text
    f.add (2.25, "Dm", true); // x 90
    f.add (10.25, "G7", true); // x 410
    f.access.cachedTransport().ppqPosition = 3.0;

    const auto image = f.render();
    const auto bottom = height - 32;

    // These probes mark the edges of the bar: columns 90 to 92 and rows 32 to bottom - 1 belong to
    // it, and row 31, row bottom and column 93 do not.
    CHECK (sameColour (image.getPixelAt (90, 32), currentChordBar));
    CHECK (sameColour (image.getPixelAt (92, bottom - 1), currentChordBar));
    CHECK_FALSE (sameColour (image.getPixelAt (91, 31), currentChordBar));
    CHECK_FALSE (sameColour (image.getPixelAt (91, bottom), currentChordBar));
    CHECK_FALSE (sameColour (image.getPixelAt (93, 40), currentChordBar));
    CHECK (sameColour (image.getPixelAt (410, 32), otherChordBar));

    // The text starts 9 pixels right of the chord's x, clear of the bar. Sixty columns are enough
    // to hold a fully covered glyph pixel.
    const auto textArea = [&] (int x)
    { return juce::Rectangle<int> (x + 9, 32, 60, height - 64); };
    CHECK (sameColour (brightestIn (image, textArea (90)), layered ({ background, currentChordText })));
    CHECK (sameColour (brightestIn (image, textArea (410)), layered ({ background, otherChordText })));
}

TEST_CASE ("Chord boxes and the chord font grow with the window", "[lane]")
{
    LaneFixture f;
    f.access.chordMode() = true;

    // The band is the window less 26 rows at the top and at the bottom. At height 140 it has 88
    // rows, and 88 * 0.55 = 48.4.
    const auto [height, nominalFontHeight] = GENERATE (table<int, double> ({ { 100, 26.4 }, { 140, 48.4 }, { 400, 191.4 } }));
    f.editor.setSize (900, height);

    // The band height times 0.55 in 32-bit floats, which is a hair off the nominal size.
    const auto fontHeight = (float) (height - 52) * 0.55f;
    CHECK (fontHeight == Approx (nominalFontHeight));

    const auto font = juce::Font (juce::FontOptions ("", fontHeight, juce::Font::plain).withStyle ("Bold"));

    for (const auto* text : { "Fmaj7", "", "C", "Bbm7b5/Ab" })
    {
        const Note chord { 2.25, text, true };
        const auto shown = chord.text.isEmpty() ? juce::String ("...") : chord.text;
        // The minimum of 40 pixels applies to the padded width. An empty chord is measured as the
        // three dots that stand for it.
        const auto expectedWidth = juce::jmax (juce::GlyphArrangement::getStringWidth (font, shown) + 28.0f, 40.0f);

        // The box lies 6 pixels inside the band at the top and the bottom: 26 + 6 = 32 for its
        // first row, and height - 64 for its height.
        CHECK (f.editor.markerBox (chord) == juce::Rectangle<float> (90.0f, 32.0f, expectedWidth, (float) (height - 64)));
    }

    // Drawn text matches the same font, placed right of the bar and centred in the band.
    f.add (2.25, "Fmaj7", true);
    f.signature (0, 4);
    const auto box = f.editor.markerBox (f.access.cachedNotes()[0]);

    auto reference = blankImage (900, height);
    {
        juce::Graphics g (reference);
        g.fillAll (background);
        g.setColour (otherChordText);
        g.setFont (font);
        g.drawText ("Fmaj7", box.withTrimmedLeft (9.0f), juce::Justification::centredLeft, false);
    }

    const auto image = f.render();
    const auto area = box.withTrimmedLeft (9.0f).getSmallestIntegerContainer();

    CHECK (firstDifference (image, reference, area) == "");
}

TEST_CASE ("Marker boxes follow the mode, not the marker's own kind", "[lane]")
{
    LaneFixture f;
    const Note note { 1.0, "x", false };

    f.access.chordMode() = true;
    // The width is set to zero on this side because it depends on the chord font; position and
    // height alone already show that the mode decided, although the note's own flag says it is not
    // a chord.
    CHECK (f.editor.markerBox (note).withWidth (0.0f) == juce::Rectangle<float> (40.0f, 32.0f, 0.0f, 76.0f));

    f.access.chordMode() = false;
    CHECK (f.editor.markerBox (note) == juce::Rectangle<float> (40.0f, 36.0f, 40.0f, 20.0f));
}

// The same text is measured again after each change of mode or height, so a width kept from an
// earlier font would be caught. The comparisons are exact because both sides do the same float
// arithmetic.
TEST_CASE ("Measured widths follow text, height and mode changes", "[lane]")
{
    LaneFixture f;

    const auto noteFont = juce::Font (juce::FontOptions ("", 13.0f, juce::Font::plain));
    const auto chordFont = [] (float height)
    { return juce::Font (juce::FontOptions ("", height, juce::Font::plain).withStyle ("Bold")); };
    const auto width = [&] (const juce::String& text)
    { return f.editor.markerBox ({ 0.0, text, false }).getWidth(); };

    const auto longNote = juce::String ("a somewhat longer note");
    // The 12 pixels are the margin of 6 on each side of the text. Both note texts are long enough
    // to pass the minimum of 40 and short enough to stay under 220, so neither end hides the
    // measurement.
    CHECK (juce::exactlyEqual (width (longNote), juce::GlyphArrangement::getStringWidth (noteFont, longNote) + 12.0f));

    const auto other = juce::String ("a longer note");
    CHECK (juce::exactlyEqual (width (other), juce::GlyphArrangement::getStringWidth (noteFont, other) + 12.0f));

    f.access.chordMode() = true;
    CHECK (juce::exactlyEqual (width (longNote), juce::GlyphArrangement::getStringWidth (chordFont (88.0f * 0.55f), longNote) + 28.0f));

    f.editor.setSize (900, 100);
    CHECK (juce::exactlyEqual (width (longNote), juce::GlyphArrangement::getStringWidth (chordFont (48.0f * 0.55f), longNote) + 28.0f));

    f.access.chordMode() = false;
    CHECK (juce::exactlyEqual (width (longNote), juce::GlyphArrangement::getStringWidth (noteFont, longNote) + 12.0f));
}

// The reach must share the box's left, top and bottom edges and may extend further right, but not
// fall short. Were it too short, code that skips markers by their reach would drop some that are
// still partly in view.
TEST_CASE ("A marker's reach holds its box, whatever the text and the font", "[lane]")
{
    LaneFixture f;
    f.access.viewStartBeat() = 40.0;

    // Mode, height and text combine into 2 * 3 * 11 = 66 runs, each with the three beats below.
    const auto chordMode = GENERATE (false, true);
    const auto height = GENERATE (100, 140, 400);
    f.access.chordMode() = chordMode;
    f.editor.setSize (900, height);

    // Texts that shaping treats unlike their characters one by one: kerning,
    // ligatures, stacked marks, a joined script, tabs and a line break. (Only
    // characters that the test machine's fonts hold: the framework asserts on
    // a missing glyph.)
    const auto text = GENERATE (as<juce::String> {},
                                "",
                                "Am",
                                "AVAVAV To Ty Wa",
                                "ffi fl ffl",
                                "Bbm7b5/Ab",
                                juce::String::repeatedString ("wide ", 200),
                                juce::CharPointer_UTF8 (u8"C\u266f\u00b0 D\u266d\u00f8 E\u25b3"),
                                juce::CharPointer_UTF8 (u8"e\u0301e\u0301e\u0301\u0308\u0323"),
                                juce::CharPointer_UTF8 (u8"\u0628\u0633\u0645 \u0627\u0644\u0644\u0647"),
                                "a\tb\t\tc",
                                "line\nbreak");

    // From view start 40, these beats lie left of the window, inside it and far to the right. Beat
    // 1.0e6 is at x 39,998,400, where neighbouring floats are 4 apart, so the right edges are
    // rounded and the comparison has to hold even then.
    for (const auto beat : { 2.0, 41.0, 1.0e6 })
    {
        const Note marker { beat, text, chordMode };
        const auto box = f.editor.markerBox (marker);
        const auto reach = f.access.markerReach (marker);

        CAPTURE (chordMode, height, text, beat);
        CHECK (reach.getX() == box.getX());
        CHECK (reach.getY() == box.getY());
        CHECK (reach.getBottom() == box.getBottom());
        CHECK (reach.getRight() >= box.getRight());
    }
}

// The list has six different heights before it returns to the first two. It must stay longer than
// the number of fonts kept, or the last two entries would no longer measure with a font that had
// to be made again. Switching the mode at each height also mixes the note font in between.
TEST_CASE ("Measured widths stay right across switches of mode and height and back", "[lane]")
{
    LaneFixture f;

    const auto noteFont = juce::Font (juce::FontOptions ("", 13.0f, juce::Font::plain));
    const auto chordFont = [] (float height)
    { return juce::Font (juce::FontOptions ("", height, juce::Font::plain).withStyle ("Bold")); };
    const auto width = [&] (const juce::String& text)
    { return f.editor.markerBox ({ 0.0, text, false }).getWidth(); };
    const auto chordWidth = [&] (const juce::String& text, int height)
    { return juce::GlyphArrangement::getStringWidth (chordFont ((float) (height - 52) * 0.55f), text) + 28.0f; };

    const juce::String text ("a somewhat longer note");

    // More heights than the fonts kept, then back to the first ones.
    for (const auto height : { 140, 100, 141, 142, 143, 144, 100, 140 })
    {
        CAPTURE (height);
        f.editor.setSize (900, height);

        f.access.chordMode() = true;
        CHECK (juce::exactlyEqual (width (text), chordWidth (text, height)));

        f.access.chordMode() = false;
        CHECK (juce::exactlyEqual (width (text), juce::GlyphArrangement::getStringWidth (noteFont, text) + 12.0f));
    }
}

TEST_CASE ("A chord that starts far left of the window and reaches into it is drawn", "[lane]")
{
    LaneFixture f;
    f.signature (0, 4);
    f.access.chordMode() = true;
    f.access.viewStartBeat() = 400.0;

    // 15,000 pixels left of the window; its text runs on past the right edge.
    f.add (25.0, juce::String::repeatedString ("wide ", 250).trim(), true);
    // The test relies on the text being long enough: if the box ended left of the window, an empty
    // lane would be correct.
    REQUIRE (f.editor.markerBox (f.access.cachedNotes()[0]).getRight() > 900.0f);

    const auto image = f.render();
    // Grid and playhead are absent, and a lane that holds a chord shows no hint, so a differing
    // pixel here can only come from the chord.
    CHECK (anyPixelDiffers (image, { 0, 32, 900, 76 }, background));
}

TEST_CASE ("A chord at the window's right edge shows what of its bar lies inside", "[lane]")
{
    LaneFixture f;
    f.signature (0, 4);
    f.access.chordMode() = true;

    SECTION ("at x 898: two columns")
    {
        // 22.45 * 40 = 898, so the bar would cover columns 898 to 900, and the last of these is
        // already outside.
        f.add (22.45, "G7", true);
        const auto image = f.render();

        CHECK (sameColour (image.getPixelAt (898, 60), otherChordBar));
        CHECK (sameColour (image.getPixelAt (899, 60), otherChordBar));
        CHECK (sameColour (image.getPixelAt (897, 60), background));
    }

    SECTION ("at x 900: nothing")
    {
        // 22.5 * 40 = 900 is the first column outside the window. The hint stays away too, because
        // the lane holds a chord even though it is out of view.
        f.add (22.5, "G7", true);
        CHECK_FALSE (anyPixelDiffers (f.render(), { 0, 26, 900, 88 }, background));
    }
}

TEST_CASE ("The current chord is the latest to start by the position, the last of equals", "[lane]")
{
    LaneFixture f;
    f.add (0.0, "C", true);
    f.add (4.0, "F", true);
    f.add (4.0, "G", true);
    f.add (2.0, "a note", false);

    // The list index of the expected chord stands beside each position, with -1 for none. The
    // tolerance takes in 0.0000005 beats below the start but not 0.002. At 3.9 the note on beat 2
    // started later than chord 0 but is passed over.
    const auto [position, current] = GENERATE (table<double, int> ({
        { 3.9, 0 },
        { 3.9999995, 2 }, // within a millionth below beat 4
        { 3.998, 0 },
        { 4.0, 2 },
        { 100.0, 2 },
        { 0.0, 0 },
        { -1.0, -1 },
    }));

    f.access.cachedTransport().ppqPosition = position;
    CHECK (f.access.findCurrentChord() == current);

    f.access.chordMode() = true;
    const auto image = f.render();

    // The two chords on beat 4 share one place, and the one added later is painted over the other,
    // so only chord 2 can be read there. The probe at x + 1 avoids the playhead, which stands on x
    // 160 at position 4.
    for (auto [index, x] : { std::pair { 0, 0 }, { 1, 160 }, { 2, 160 } })
    {
        const auto expected = index == current ? currentChordBar : otherChordBar;
        const auto drawnOnTop = index != 1; // chord 2 covers chord 1
        if (drawnOnTop)
            CHECK (sameColour (image.getPixelAt (x + 1, 60), expected));
    }
}

TEST_CASE ("The current chord counts an edited chord and ignores the transport's playing flag", "[lane]")
{
    LaneFixture f;
    f.add (0.0, "C", true);
    f.add (2.0, "F", true);
    f.access.cachedTransport().ppqPosition = 3.0;
    f.access.cachedTransport().isPlaying = GENERATE (false, true);
    f.access.editIndex() = 1;

    // Chord 1 is not drawn while it is edited, yet it stays the current one, so the highlight does
    // not fall back to chord 0.
    CHECK (f.access.findCurrentChord() == 1);
}

//==============================================================================
TEST_CASE ("The playhead is a red line with a triangle, only within the window", "[lane]")
{
    LaneFixture f;
    f.signature (0, 4);

    SECTION ("inside")
    {
        f.access.cachedTransport().ppqPosition = 5.5; // x 220
        const auto image = f.render();

        CHECK (sameColour (image.getPixelAt (220, markerBandRow), layered ({ background, playhead })));
        CHECK (sameColour (image.getPixelAt (220, 113), layered ({ background, playhead })));
        CHECK (sameColour (image.getPixelAt (220, 114), background));
        CHECK (sameColour (image.getPixelAt (219, markerBandRow), background));
        // The triangle is wide at the top and narrows downwards: row 1 is covered at 217 and 222
        // but not at 214 or 226, and by row 6 column 224 is free. The probes avoid column 220,
        // where the line itself runs.
        CHECK (sameColour (image.getPixelAt (217, 1), layered ({ rulerBand, playhead })));
        CHECK (sameColour (image.getPixelAt (222, 1), layered ({ rulerBand, playhead })));
        CHECK (sameColour (image.getPixelAt (214, 1), rulerBand));
        CHECK (sameColour (image.getPixelAt (226, 1), rulerBand));
        CHECK (sameColour (image.getPixelAt (224, 6), rulerBand));
    }

    SECTION ("over the markers, whether or not the transport plays")
    {
        f.access.cachedTransport().isPlaying = GENERATE (false, true);
        f.add (5.25, "under the playhead");
        f.access.cachedTransport().ppqPosition = 5.5;
        const auto image = f.render();

        // The chip starts at x 210 and row 36, and its text area at row 38, so row 37 shows the
        // playhead over plain chip colour.
        CHECK (sameColour (image.getPixelAt (220, 37), layered ({ noteChip, playhead })));
    }

    SECTION ("at the view start: column 0, triangle half outside")
    {
        f.access.viewStartBeat() = 3.0;
        f.access.cachedTransport().ppqPosition = 3.0;
        const auto image = f.render();

        CHECK (sameColour (image.getPixelAt (0, markerBandRow), layered ({ background, playhead })));
        CHECK (sameColour (image.getPixelAt (3, 1), layered ({ rulerBand, playhead })));
        CHECK (sameColour (image.getPixelAt (1, markerBandRow), background));
    }

    SECTION ("outside")
    {
        f.access.viewStartBeat() = 3.0;
        // Position 2.99 lies at x -0.4, which a plain cast to int would turn into column 0.
        // Position 25.6 lies at x 904, close enough for the triangle to reach in if it were drawn
        // without the line.
        f.access.cachedTransport().ppqPosition = GENERATE (2.99, -1.0, 25.6, 1000.0);
        CHECK_FALSE (anyReddishPixel (f.render()));
    }
}

TEST_CASE ("Markers reaching in from the left show their visible part", "[lane]")
{
    LaneFixture f;
    const auto chordMode = GENERATE (false, true);
    f.access.chordMode() = chordMode;
    f.access.viewStartBeat() = 5.0;
    f.signature (0, 4);

    // At x -180: a 220-pixel chip ends at 40; the chord's wide text box ends further right.
    f.add (0.5, juce::String::repeatedString ("wide ", 60), chordMode);
    const auto box = f.editor.markerBox (f.access.cachedNotes()[0]);
    // (0.5 - 5.0) * 40 = -180. The second requirement makes sure that the box really covers the 20
    // columns looked at below.
    REQUIRE (box.getX() == Approx (-180.0f));
    REQUIRE (box.getRight() > 20.0f);

    const auto image = f.render();

    // A chord's bar lies outside the window here, so its text is what has to show. The chip is
    // probed on row 37, above its text, where its plain colour is visible.
    if (chordMode)
        CHECK (anyPixelDiffers (image, { 0, 32, 20, 76 }, background));
    else
        CHECK (sameColour (image.getPixelAt (30, 37), noteChip));

    // Entirely left of the window: nothing at all.
    f.access.viewStartBeat() = 500.0;
    // The marker still counts as present, so the expected lane has no hint: just the background
    // and the ruler band.
    CHECK (firstDifference (f.render(), []
                            {
        auto lane = blankImage (900, 140);
        juce::Graphics g (lane);
        g.fillAll (background);
        g.setColour (rulerBand);
        g.fillRect (0, 0, 900, 26);
        return lane; }(),
                            { 0, 0, 900, 140 })
           == "");
}
