#include "editor/LanePalette.h"
#include "editor/StageView.h"

#include "support/EditorFixture.h"

#include <catch2/catch.hpp>

#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

namespace Catch
{
template <>
struct StringMaker<juce::Rectangle<int>>
{
    static std::string convert (const juce::Rectangle<int>& area) { return "(" + area.toString().toStdString() + ")"; }
};
} // namespace Catch

namespace
{
juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

/** What the renderer makes of a colour painted over the background. */
juce::Colour onBackground (juce::Colour colour)
{
    auto image = blankImage (1, 1);
    juce::Graphics g (image);
    g.fillAll (LanePalette::background);
    g.setColour (colour);
    g.fillRect (0, 0, 1, 1);
    return image.getPixelAt (0, 0);
}

// Pixels that a text covers whole, one colour for each kind of text.
const auto chordNowInk = onBackground (LanePalette::currentChordText);
const auto otherChordInk = onBackground (LanePalette::otherChordText);
const auto countdownInk = onBackground (LanePalette::barNumber); // and the position
const auto barLabelInk = onBackground (LanePalette::hint);

bool same (juce::Colour a, juce::Colour b)
{
    return a.getARGB() == b.getARGB();
}

float brightness (juce::Colour colour)
{
    return colour.getPerceivedBrightness();
}

/** A song in which, at beat 17.25 in 4/4, Am7 sounds in the chorus and G7
    comes in 3 beats, a quarter of the way from Am7. */
const std::vector<Note> song {
    { 0.0, "Intro", false },
    { 16.0, "Chorus", false },
    { 8.0, "F", true },
    { 16.0, "Am7", true },
    { 20.0, "G7", true },
    { 24.0, "C", true },
    { 28.0, "F", true },
    { 32.0, "Dm7/G", true },
};

StageContent contentAt (const std::vector<Note>& markers, double playhead)
{
    return stageContentAt (markers, indicesInBeatOrder (markers, false), indicesInBeatOrder (markers, true), playhead, { 120.0, 4, 4 });
}

StageContent chorus()
{
    return contentAt (song, 17.25);
}

/** Every text far too long for any band. */
StageContent longTexts()
{
    const auto longText = [] (const juce::String& start)
    { return start + juce::String::repeatedString (" and then some more", 20); };

    StageContent content;
    content.section = longText ("Chorus");
    content.chordNow = longText ("Cmaj7#11/G");
    content.nextChord = longText ("Dm7b5");
    content.countdownBeats = 123456789012;
    content.progressToNext = 0.5;
    content.chordsAfter = { { longText ("E7"), 123456789 }, { longText ("Am"), 123456790 }, { longText ("F#dim7"), 123456791 } };
    content.barBeat = "Bar 123456789 Beat 3";
    return content;
}

/** The view at its size, painted straight into an image with a margin of
    transparent pixels around it that only painting outside the band fills. */
struct RenderedView
{
    RenderedView (int width, int height, const StageContent& content)
    {
        view.setSize (width, height);
        view.show (content);
        layout = StageView::layoutFor (view.getLocalBounds().toFloat());

        image = blankImage (width + 2 * margin, height + 2 * margin);
        juce::Graphics g (image);
        g.setOrigin (margin, margin);
        view.paint (g);
    }

    juce::Colour at (int x, int y) const { return image.getPixelAt (x + margin, y + margin); }

    /** The smallest rectangle that holds every pixel of the colour within the area. */
    juce::Rectangle<int> boundsOf (juce::Colour colour, juce::Rectangle<int> area) const
    {
        juce::Rectangle<int> found;
        area = area.getIntersection (view.getLocalBounds());

        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                if (same (at (x, y), colour))
                    found = found.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : found.getUnion ({ x, y, 1, 1 });

        return found;
    }

    juce::Rectangle<int> boundsOf (juce::Colour colour) const { return boundsOf (colour, view.getLocalBounds()); }

    bool holds (juce::Colour colour, juce::Rectangle<float> area) const
    {
        return ! boundsOf (colour, area.getSmallestIntegerContainer()).isEmpty();
    }

    struct Run
    {
        int start, end;
        float peak;
    };

    /** The runs of columns of the area in which something is drawn over the
        background, each with its lightest pixel: every kind of text has a
        lightest shade, that of the pixels it covers whole. */
    std::vector<Run> inkRuns (juce::Rectangle<float> area) const
    {
        const auto columns = area.getSmallestIntegerContainer().getIntersection (view.getLocalBounds());
        std::vector<Run> runs;

        for (auto x = columns.getX(); x < columns.getRight(); ++x)
        {
            auto peak = -1.0f;

            for (auto y = columns.getY(); y < columns.getBottom(); ++y)
                if (const auto pixel = at (x, y); ! same (pixel, LanePalette::background))
                    peak = juce::jmax (peak, brightness (pixel));

            if (peak < 0.0f)
                continue;

            if (! runs.empty() && runs.back().end == x)
                runs.back() = { runs.back().start, x + 1, juce::jmax (runs.back().peak, peak) };
            else
                runs.push_back ({ x, x + 1, peak });
        }

        return runs;
    }

    juce::Colour darkestIn (juce::Rectangle<int> area) const
    {
        auto darkest = juce::Colours::white;

        for (auto y = area.getY(); y < area.getBottom(); ++y)
            for (auto x = area.getX(); x < area.getRight(); ++x)
                if (brightness (at (x, y)) < brightness (darkest))
                    darkest = at (x, y);

        return darkest;
    }

    static constexpr int margin = 12;
    StageView view;
    StageView::Layout layout;
    juce::Image image;
};

/** Where two renderings of one size first differ outside the area, as "x,y"
    in the images, or empty. Reads the pixels' bytes: a band of 4000 x 348
    pixel by pixel takes long in a debug build. */
std::string firstDifferenceOutside (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (a.getWidth() * pixelsA.pixelStride);

    for (auto y = 0; y < a.getHeight(); ++y)
    {
        const auto* rowA = pixelsA.getLinePointer (y);
        const auto* rowB = pixelsB.getLinePointer (y);

        if (std::memcmp (rowA, rowB, rowBytes) == 0)
            continue;

        for (auto x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (rowA + x * pixelsA.pixelStride, rowB + x * pixelsB.pixelStride, (size_t) pixelsA.pixelStride) != 0
                && ! area.contains (x, y))
                return std::to_string (x) + "," + std::to_string (y);
    }

    return {};
}

struct BandSize
{
    int width, height;
};

// The smallest and largest bands that the window gives, and the one of the
// picture in docs/using.md; then a tall narrow band, a long flat one and one between.
const std::vector<BandSize> namedSizes { { 400, 48 }, { 900, 88 }, { 4000, 348 } };
const std::vector<BandSize> otherSizes { { 400, 348 }, { 4000, 48 }, { 640, 200 } };
} // namespace

TEST_CASE ("The chord now is drawn in type at least half the band's height", "[stage]")
{
    const auto size = GENERATE (from_range (namedSizes));
    INFO ("band " << size.width << " x " << size.height);
    const RenderedView rendered (size.width, size.height, chorus());

    const auto ink = rendered.boundsOf (chordNowInk);
    CHECK (ink.getHeight() >= size.height / 2);
    CHECK (rendered.layout.chordNow.getSmallestIntegerContainer().contains (ink));
}

TEST_CASE ("The chord now is drawn as large as its area lets it, in any band", "[stage]")
{
    const auto size = GENERATE (from_range (namedSizes), from_range (otherSizes));
    const auto chord = GENERATE (as<const char*>(), "C", "Am7", "F#m7b5");
    INFO ("band " << size.width << " x " << size.height << ", chord " << chord);

    auto content = chorus();
    content.chordNow = chord;
    const RenderedView rendered (size.width, size.height, content);

    // Whole pixels of the ink are a pixel or so inside its outline on each side.
    const auto area = rendered.layout.chordNow;
    const auto ink = rendered.boundsOf (chordNowInk).toFloat();
    CHECK ((ink.getHeight() >= area.getHeight() - 3.0f || ink.getWidth() >= area.getWidth() - 3.0f));
    CHECK (area.getSmallestIntegerContainer().toFloat().contains (ink));
}

TEST_CASE ("The countdown, the progress bar and the chords after with their bars are drawn in their places", "[stage]")
{
    const auto size = GENERATE (from_range (namedSizes), from_range (otherSizes));
    INFO ("band " << size.width << " x " << size.height);
    const RenderedView rendered (size.width, size.height, chorus());
    const auto& layout = rendered.layout;

    SECTION ("the next chord at the left, its countdown at the right")
    {
        const auto runs = rendered.inkRuns (layout.nextChord);
        REQUIRE (runs.size() >= 2);
        CHECK (runs.front().start < layout.nextChord.getX() + 0.3f * layout.nextChord.getWidth());
        CHECK (runs.back().end > layout.nextChord.getRight() - 0.25f * layout.nextChord.getHeight());
        CHECK (runs.back().peak <= brightness (countdownInk));
    }

    SECTION ("the progress bar filled as far as the playhead has come from Am7 to G7")
    {
        const auto bar = layout.progress.getSmallestIntegerContainer();
        const auto row = bar.getCentreY();
        auto filled = 0;

        for (auto x = bar.getX(); x < bar.getRight(); ++x)
        {
            const auto pixel = rendered.at (x, row);
            INFO ("column " << x);
            REQUIRE ((same (pixel, LanePalette::currentChordBar) || same (pixel, LanePalette::rulerBand)));
            filled += same (pixel, LanePalette::currentChordBar) ? 1 : 0;
        }

        CHECK (std::abs (filled - 0.3125 * bar.getWidth()) <= 1.0);
    }

    SECTION ("three chords after it, each with its bar's number after it in the hint's colour")
    {
        const auto row = layout.chordsAfter;
        const auto third = row.getWidth() / 3.0f;

        for (auto slot = 0; slot < 3; ++slot)
        {
            INFO ("slot " << slot);
            const auto runs = rendered.inkRuns (row.withX (row.getX() + (float) slot * third).withWidth (third));
            REQUIRE (runs.size() >= 2);
            CHECK (runs.front().peak > brightness (barLabelInk));
            CHECK (runs.back().peak <= brightness (barLabelInk));
        }
    }

    SECTION ("the section on its chip at the left of the top row, the position at its right")
    {
        const auto top = layout.topRow;
        const auto chip = rendered.boundsOf (LanePalette::noteChip, top.getSmallestIntegerContainer());
        CHECK (chip.getX() <= (int) top.getX() + 1);
        CHECK (chip.getWidth() < top.getWidth() / 2);
        CHECK (rendered.darkestIn (chip).getPerceivedBrightness() < 0.2f);

        const auto runs = rendered.inkRuns (top.withTrimmedLeft (0.5f * top.getWidth()));
        REQUIRE (! runs.empty());
        CHECK (runs.back().end > top.getRight() - 0.25f * top.getHeight());
        CHECK (runs.back().peak <= brightness (countdownInk));
    }
}

TEST_CASE ("Where no chord sounds the stage says N.C. in the hint's colour, and without a next chord it draws no progress", "[stage]")
{
    const auto size = GENERATE (from_range (namedSizes));
    INFO ("band " << size.width << " x " << size.height);

    StageContent content;
    content.barBeat = "Bar 1 Beat 1";
    const RenderedView rendered (size.width, size.height, content);

    CHECK (rendered.boundsOf (chordNowInk).isEmpty());
    CHECK (rendered.holds (barLabelInk, rendered.layout.chordNow));
    CHECK (rendered.boundsOf (LanePalette::rulerBand).isEmpty());
    CHECK (rendered.boundsOf (LanePalette::currentChordBar).isEmpty());
}

TEST_CASE ("A chord after the next is drawn whole where the band holds it, before its bar's number", "[stage]")
{
    StageContent content;
    content.chordNow = "C";
    content.nextChord = "G";
    content.chordsAfter = { { "N.C.", 5 }, { "Am", 6 }, { "N.C.", 7 } };
    content.barBeat = "Bar 1 Beat 2";
    const RenderedView rendered (400, 100, content);

    // The slots as the row divides them: three, with gaps between.
    const auto row = rendered.layout.chordsAfter;
    const auto gap = 0.6f * row.getHeight();
    const auto slotWidth = (row.getWidth() - 2.0f * gap) / 3.0f;
    const auto slot = [&] (int i)
    { return row.withX (row.getX() + (float) i * (slotWidth + gap)).withWidth (slotWidth); };

    // N.C. would be cut to make room for its number: the number gives way.
    // Am, narrower, keeps its number.
    CHECK_FALSE (rendered.holds (barLabelInk, slot (0)));
    CHECK (rendered.holds (barLabelInk, slot (1)));
}

TEST_CASE ("Each text draws within its own place, however long it is", "[stage]")
{
    const auto size = GENERATE (from_range (namedSizes), from_range (otherSizes));
    const auto base = GENERATE (chorus(), longTexts());
    INFO ("band " << size.width << " x " << size.height << ", chord " << base.chordNow.substring (0, 20));
    const RenderedView before (size.width, size.height, base);
    const auto& layout = before.layout;

    using Change = std::function<void (StageContent&)>;
    const auto longer = [] (juce::String& text)
    { text += juce::String::repeatedString (" plus", 80); };

    const std::vector<std::tuple<const char*, Change, juce::Rectangle<float>>> pieces {
        { "section", [&] (StageContent& c)
          { longer (c.section); },
          layout.topRow },
        { "position", [] (StageContent& c)
          { c.barBeat = "Bar 987654321987 Beat 12"; },
          layout.topRow },
        { "chord now", [&] (StageContent& c)
          { longer (c.chordNow); },
          layout.chordNow },
        { "next chord", [&] (StageContent& c)
          { longer (c.nextChord); },
          layout.nextChord },
        { "countdown", [] (StageContent& c)
          { c.countdownBeats = 987654321987654321; },
          layout.nextChord },
        { "chords after", [&] (StageContent& c)
          { for (auto& u : c.chordsAfter) { longer (u.chord); u.bar = 987654321987654321; } },
          layout.chordsAfter },
    };

    // Each piece made longer in turn: every pixel that changes lies in its place.
    for (const auto& [piece, change, place] : pieces)
    {
        INFO ("a longer " << piece);
        auto changed = base;
        change (changed);
        const RenderedView after (size.width, size.height, changed);

        CHECK (firstDifferenceOutside (before.image, after.image, place.getSmallestIntegerContainer() + juce::Point<int> (RenderedView::margin, RenderedView::margin)) == "");
    }
}

TEST_CASE ("The places of the pieces lie inside the band and apart, at every size that the window gives", "[stage]")
{
    for (auto width = 400; width <= 4000; width += 300)
    {
        for (auto height = 48; height <= 348; height += 20)
        {
            INFO ("band " << width << " x " << height);
            const juce::Rectangle<float> band (0.0f, 0.0f, (float) width, (float) height);
            const auto layout = StageView::layoutFor (band);
            const std::vector<juce::Rectangle<float>> pieces { layout.topRow, layout.chordNowBar, layout.chordNow, layout.divider, layout.nextChord, layout.progress, layout.chordsAfter };

            for (size_t i = 0; i < pieces.size(); ++i)
            {
                INFO ("piece " << i);
                CHECK (band.contains (pieces[i]));
                CHECK (! pieces[i].isEmpty());

                for (auto j = i + 1; j < pieces.size(); ++j)
                    CHECK_FALSE (pieces[i].intersects (pieces[j]));
            }

            // Half the band's height, or the whole width where the band is too
            // narrow for that beside the panel.
            CHECK (layout.minimumChordHeight <= layout.chordNow.getHeight());
            CHECK ((layout.chordNow.getHeight() >= 0.5f * (float) height || layout.chordNow.getRight() >= 0.95f * (float) width));
        }
    }
}

TEST_CASE ("Nothing is drawn outside the band, whatever its size", "[stage]")
{
    const auto [width, height] = GENERATE (table<int, int> ({ { 0, 0 }, { 1, 1 }, { 30, 10 }, { 400, 10 }, { 10, 348 }, { 400, 48 }, { 900, 88 }, { 4000, 348 }, { 400, 348 } }));
    const auto content = GENERATE (chorus(), longTexts(), StageContent());
    INFO ("band " << width << " x " << height);
    const RenderedView rendered (width, height, content);

    const auto band = rendered.view.getBounds() + juce::Point<int> (RenderedView::margin, RenderedView::margin);

    for (auto y = 0; y < rendered.image.getHeight(); ++y)
        for (auto x = 0; x < rendered.image.getWidth(); ++x)
            if (! band.contains (x, y) && rendered.image.getPixelAt (x, y).getAlpha() != 0)
                FAIL ("drawn at " << x - RenderedView::margin << "," << y - RenderedView::margin);
}

TEST_CASE ("The stage leaves clicks and drags to the window around it", "[stage]")
{
    StageView view;
    bool clicks = true, childClicks = true;
    view.getInterceptsMouseClicks (clicks, childClicks);
    CHECK_FALSE (clicks);
    CHECK_FALSE (childClicks);
    CHECK_FALSE (view.getWantsKeyboardFocus());
}

namespace
{
/** Stands in for the cache of a component's image, which the framework tells
    of every area of the component that is to be repainted, and keeps a list
    of them instead of passing them on to a window. */
struct RepaintRecorder final : juce::CachedComponentImage
{
    explicit RepaintRecorder (std::vector<juce::Rectangle<int>>& areasToFill)
        : areas (areasToFill)
    {
    }

    void paint (juce::Graphics&) override {}
    void releaseResources() override {}

    bool invalidateAll() override
    {
        areas.push_back (wholeComponent);
        return false;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }

    // Stands for a repaint of the whole component, whatever its size.
    static inline const juce::Rectangle<int> wholeComponent { -1, -1, -1, -1 };

    std::vector<juce::Rectangle<int>>& areas;
};

/** A visible view with the repaints that it asks for. */
struct RecordedStage
{
    RecordedStage()
    {
        view.setBounds (50, 100, 900, 88);
        view.setVisible (true);
        view.show (chorus());

        // Painted once, as a window does when it shows the view.
        auto image = blankImage (view.getWidth(), view.getHeight());
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);

        // Taking a cache in repaints: what the tests look at comes after.
        view.setCachedComponentImage (new RepaintRecorder (repaints));
        repaints.clear();
    }

    StageView view;
    std::vector<juce::Rectangle<int>> repaints;
};
} // namespace

TEST_CASE ("The stage repaints what a new content changes and nothing else", "[stage]")
{
    RecordedStage stage;
    auto content = chorus();
    const auto progressBar = StageView::layoutFor ({ 0.0f, 0.0f, 900.0f, 88.0f }).progress.getSmallestIntegerContainer();

    SECTION ("the same content again: no repaint")
    {
        stage.view.show (content);
        CHECK (stage.repaints.empty());
    }

    SECTION ("the playhead moved less than a pixel of the progress bar: no repaint")
    {
        content.progressToNext += 1.0e-5;
        content.beatsUntilNext -= 4.0e-5;
        stage.view.show (content);
        CHECK (stage.repaints.empty());
    }

    SECTION ("the progress moved: the progress bar alone")
    {
        content.progressToNext = 0.5;
        content.beatsUntilNext = 2.0;
        stage.view.show (content);
        CHECK (stage.repaints == std::vector { progressBar });
    }

    SECTION ("a new chord, countdown, section, position or chord after: the whole band")
    {
        using Change = std::function<void (StageContent&)>;
        const auto change = GENERATE (
            as<Change>(),
            [] (StageContent& c)
            { c.chordNow = "Dm"; },
            [] (StageContent& c)
            { c.countdownBeats = 2; },
            [] (StageContent& c)
            { c.section = "Bridge"; },
            [] (StageContent& c)
            { c.barBeat = "Bar 5 Beat 3"; },
            [] (StageContent& c)
            { c.chordsAfter.pop_back(); });
        change (content);
        stage.view.show (content);
        CHECK (stage.repaints == std::vector { RepaintRecorder::wholeComponent });
    }

    SECTION ("a new size: the whole band")
    {
        stage.view.setBounds (50, 100, 960, 120);
        CHECK (stage.repaints == std::vector { RepaintRecorder::wholeComponent });
    }
}

namespace
{
/** The view in a window of its own, where the framework makes its
    accessibility handler as it does for a screen reader. */
struct StageOnDesktop
{
    StageOnDesktop()
    {
        view.setBounds (100, 100, 900, 88);
        view.show (chorus());
        view.addToDesktop (0);
        view.setVisible (true);
    }

    ~StageOnDesktop()
    {
        view.removeFromDesktop();
    }

    const ScopedXErrorsIgnored xErrors;
    StageView view;
};
} // namespace

// A window of its own takes the display's keyboard focus from the windows of
// other tests: [focus] runs this one at a time with those.
TEST_CASE ("A screen reader reads the stage as one label that says its content", "[stage][focus]")
{
    StageOnDesktop stage;
    auto* handler = stage.view.getAccessibilityHandler();
    REQUIRE (handler != nullptr);

    CHECK (handler->getRole() == juce::AccessibilityRole::label);
    CHECK (handler->getTitle() == "Chorus. Am7, next G7 in 3 beats, then C, F, Dm7/G");
    CHECK (handler->getChildren().empty());

    stage.view.show (contentAt (song, 33.0));
    CHECK (handler->getTitle() == "Chorus. Dm7/G, the last chord");

    stage.view.show (StageContent());
    CHECK (handler->getTitle() == "No chord");
}
