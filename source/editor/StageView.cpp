#include "editor/StageView.h"

#include "editor/LanePalette.h"

#include <cmath>

namespace
{
// Shown in place of a chord where none sounds, as chord charts write it.
const juce::String noChordText ("N.C.");

// No glyph of a text is narrower than this share of its type's height, nor
// is type shrunk below a fraction of its size (shrinkLimit): a text is cut
// to the characters that its width could show before it is laid out, whose
// cost grows with the square of the text's length in the framework.
constexpr float narrowestGlyph = 0.15f;

// Type below this fraction of its size is cut with an ellipsis rather than
// shrunk further, but not below the size at which small type stays legible.
constexpr float shrinkLimit = 0.75f;
constexpr float legibleHeight = 9.0f;

// The chord now is laid out at this size and scaled to its area.
constexpr float referenceHeight = 100.0f;

juce::Font plainFont (float height)
{
    return juce::Font (juce::FontOptions ("", height, juce::Font::plain));
}

juce::Font boldFont (float height)
{
    return juce::Font (juce::FontOptions ("", height, juce::Font::plain).withStyle ("Bold"));
}

/** A marker's text as one line, cut with an ellipsis past the characters
    that type of the height given could show in the width. */
juce::String shownLine (const juce::String& text, float width, float typeHeight)
{
    // Where no height is known (a band too small for any type), a bound all the same.
    constexpr float mostWithoutHeight = 10000.0f;
    const auto fitting = typeHeight > 0.0f ? std::ceil (width / (narrowestGlyph * typeHeight)) : mostWithoutHeight;
    const auto most = (int) juce::jlimit (1.0f, mostWithoutHeight, fitting);

    const auto line = text.substring (0, most).replaceCharacters ("\r\n\t", "   ");
    return line.length() < text.length() ? line + juce::String::charToString (0x2026) : line;
}

/** Whether the two differ in nothing that is drawn but the progress bar. */
bool sameDrawnTexts (const StageContent& a, const StageContent& b)
{
    return a.section == b.section
           && a.chordNow == b.chordNow
           && a.nextChord == b.nextChord
           && a.countdownBeats == b.countdownBeats
           && a.chordsAfter == b.chordsAfter
           && a.barBeat == b.barBeat;
}

// Wide enough for any text at the reference size: no cut.
constexpr float uncut = 1.0e10f;

/** The text's outline at the reference size, cut with an ellipsis to the width. */
juce::Path outlineOf (const juce::String& text, float maximumWidth)
{
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (boldFont (referenceHeight), text, 0.0f, 0.0f, maximumWidth, true);

    juce::Path outline;
    glyphs.createPath (outline);
    return outline;
}

/** The text in the largest type whose ink fits the area, centred in its
    height; where that type would be smaller than the minimum height, the
    text is set at the minimum and cut with an ellipsis to the width. */
juce::Path largestFitting (const juce::String& text, juce::Rectangle<float> area, float minimumHeight)
{
    auto outline = outlineOf (text, uncut);
    auto ink = outline.getBounds();

    if (ink.isEmpty() || area.isEmpty())
        return {};

    auto scale = juce::jmin (area.getHeight() / ink.getHeight(), area.getWidth() / ink.getWidth());

    if (scale * ink.getHeight() < minimumHeight)
    {
        scale = juce::jmin (minimumHeight, area.getHeight()) / ink.getHeight();
        outline = outlineOf (text, area.getWidth() / scale);
        ink = outline.getBounds();

        if (ink.isEmpty())
            return {};

        // The cut goes by the glyphs' advances, which can leave the ink a hair wider.
        scale = juce::jmin (scale, area.getWidth() / ink.getWidth());
    }

    outline.applyTransform (juce::AffineTransform::translation (-ink.getX(), -ink.getY())
                                .scaled (scale)
                                .translated (area.getX(), area.getCentreY() - 0.5f * scale * ink.getHeight()));
    return outline;
}

/** The font at its height, or smaller so that the text fits the width, but
    no smaller than the shrink limit allows. */
juce::Font shrunkToFit (const juce::Font& font, const juce::String& text, float width)
{
    const auto textWidth = juce::GlyphArrangement::getStringWidth (font, text);

    if (textWidth <= width || ! (textWidth > 0.0f))
        return font;

    const auto smallest = juce::jmin (font.getHeight(), juce::jmax (font.getHeight() * shrinkLimit, legibleHeight));
    return font.withHeight (juce::jmax (smallest, font.getHeight() * width / textWidth));
}

/** The baseline that centres a line of the font in the area's height. */
float centredBaseline (const juce::Font& font, juce::Rectangle<float> area)
{
    return area.getCentreY() + 0.5f * (font.getAscent() - font.getDescent());
}

/** "bar 12" where the width holds it beside the chord, else the number
    alone; and nothing where the number alone would cut a chord that the
    width holds whole: the player reads the chord first. */
juce::String barLabel (const StageContent::Upcoming& upcoming, const juce::Font& chordFont, const juce::Font& barFont, float width)
{
    const auto number = juce::String (upcoming.bar);
    const auto longLabel = "bar " + number;
    const auto chord = shownLine (upcoming.chord, width, chordFont.getHeight());
    const auto chordWidth = juce::GlyphArrangement::getStringWidth (chordFont, chord);

    if (chordWidth + juce::GlyphArrangement::getStringWidth (barFont, longLabel) <= width)
        return longLabel;

    const auto fitsWhole = [&chord, &chordFont] (float room)
    { return juce::GlyphArrangement::getStringWidth (shrunkToFit (chordFont, chord, room), chord) <= room; };

    const auto numberCutsChord = ! fitsWhole (width - juce::GlyphArrangement::getStringWidth (barFont, number)) && fitsWhole (width);
    return numberCutsChord ? juce::String() : number;
}

/** The margins, gaps and small type of a band, which follow its height. */
struct Spacing
{
    float margin, gap, rowHeight, barWidth;

    static Spacing forHeight (float height)
    {
        return { juce::jlimit (3.0f, 18.0f, 0.06f * height),
                 juce::jlimit (2.0f, 12.0f, 0.04f * height),
                 juce::jmax (11.0f, 0.13f * height),
                 juce::jmax (3.0f, std::round (0.015f * height)) };
    }
};

// The ink of a chord symbol such as "Am7" is about three times as wide as it
// is high: the layout that gives such a symbol the larger type is taken.
constexpr float typicalChordAspect = 3.0f;

// The chord now may be set smaller than half the band where its area is too
// narrow, but never so small that the longest common symbols (F#m7b5,
// Cmaj7#11, whose ink is about six times as wide as high) do not fit whole:
// below that size a text is cut with an ellipsis.
constexpr float longChordAspect = 6.5f;

float typicalChordHeight (const StageView::Layout& layout)
{
    return juce::jmin (layout.chordNow.getHeight(), layout.chordNow.getWidth() / typicalChordAspect);
}

juce::Rectangle<float> pixelAligned (juce::Rectangle<float> area)
{
    return area.toNearestIntEdges().toFloat();
}

/** A line one pixel wide down the middle of the strip, on a whole column. */
juce::Rectangle<float> verticalLineIn (juce::Rectangle<float> strip)
{
    return { std::floor (strip.getCentreX()), strip.getY(), 1.0f, strip.getHeight() };
}

/** A line one pixel high across the middle of the strip, on a whole row. */
juce::Rectangle<float> horizontalLineIn (juce::Rectangle<float> strip)
{
    return { strip.getX(), std::floor (strip.getCentreY()), strip.getWidth(), 1.0f };
}

/** The chord now in the area that the panel leaves, with its bar at the left. */
void placeChordNow (StageView::Layout& layout, juce::Rectangle<float> area, float bandHeight, const Spacing& spacing)
{
    layout.chordNowBar = pixelAligned (area.removeFromLeft (spacing.barWidth));
    area.removeFromLeft (2.0f * spacing.gap);
    layout.chordNow = area;
    layout.minimumChordHeight = juce::jmin (0.5f * bandHeight, area.getHeight(), area.getWidth() / longChordAspect);
}

/** The next chord and its countdown, the progress bar, the chords after. */
void placePanel (StageView::Layout& layout, juce::Rectangle<float> panel, const Spacing& spacing)
{
    const auto panelHeight = panel.getHeight();
    layout.nextChord = panel.removeFromTop (0.45f * panelHeight);
    panel.removeFromTop (spacing.gap);
    layout.progress = pixelAligned (panel.removeFromTop (juce::jmax (2.0f, 0.08f * panelHeight)));
    panel.removeFromTop (spacing.gap);
    layout.chordsAfter = panel;
}

/** The chord now at the left, the panel at the right: for wide bands. */
StageView::Layout layoutBeside (juce::Rectangle<float> band, const Spacing& spacing)
{
    StageView::Layout layout;
    auto inner = band.reduced (spacing.margin);
    auto topRow = inner.removeFromTop (spacing.rowHeight);
    inner.removeFromTop (spacing.gap);

    // The panel's type follows the height, and so does the width it needs.
    const auto panelWidth = juce::jmin (0.5f * inner.getWidth(), 5.0f * band.getHeight());
    placePanel (layout, inner.removeFromRight (panelWidth), spacing);
    layout.divider = verticalLineIn (inner.removeFromRight (2.0f * spacing.gap));

    layout.topRow = topRow;
    placeChordNow (layout, inner, band.getHeight(), spacing);
    return layout;
}

/** The panel below the chord now: for bands too narrow for both side by side. */
StageView::Layout layoutBelow (juce::Rectangle<float> band, const Spacing& spacing)
{
    StageView::Layout layout;
    auto inner = band.reduced (spacing.margin);
    auto topRow = inner.removeFromTop (spacing.rowHeight);
    inner.removeFromTop (spacing.gap);

    placePanel (layout, inner.removeFromBottom (juce::jmax (3.0f * spacing.rowHeight, 0.3f * band.getHeight())), spacing);
    layout.divider = horizontalLineIn (inner.removeFromBottom (2.0f * spacing.gap));

    layout.topRow = topRow;
    placeChordNow (layout, inner, band.getHeight(), spacing);
    return layout;
}
} // namespace

StageView::StageView()
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    updateTitle();
}

//==============================================================================
StageView::Layout StageView::layoutFor (juce::Rectangle<float> band)
{
    const auto spacing = Spacing::forHeight (band.getHeight());
    const auto beside = layoutBeside (band, spacing);
    const auto below = layoutBelow (band, spacing);

    return typicalChordHeight (below) > typicalChordHeight (beside) ? below : beside;
}

//==============================================================================
void StageView::show (const StageContent& newContent)
{
    if (newContent == content)
        return;

    const auto textsStay = sameDrawnTexts (newContent, content);
    const auto filledBefore = filledProgressWidth();
    content = newContent;
    updateTitle();

    if (! textsStay)
    {
        textsArranged = false;
        repaint();
    }
    else if (textsArranged && filledProgressWidth() != filledBefore)
    {
        repaint (layout.progress.getSmallestIntegerContainer());
    }
}

// The texts are laid out when they are next painted: a view that is not
// shown, or shown and resized before it paints, lays them out once or never.
void StageView::resized()
{
    layout = layoutFor (getLocalBounds().toFloat());
    textsArranged = false;
}

void StageView::updateTitle()
{
    const auto sentence = stageSentence (content);

    if (sentence == getTitle())
        return;

    setTitle (sentence);

    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::titleChanged);
}

std::unique_ptr<juce::AccessibilityHandler> StageView::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::label);
}

//==============================================================================
void StageView::arrangeTexts()
{
    texts.clear();

    arrangeTopRow();
    arrangeChordNow();
    arrangeNextChord();
    arrangeChordsAfter();
    textsArranged = true;
}

void StageView::arrangeTopRow()
{
    // The position is short and always there: it takes the width it needs,
    // up to a limit, and the section the rest.
    auto row = layout.topRow;
    const auto positionFont = plainFont (0.85f * row.getHeight());
    const auto positionWidth = juce::GlyphArrangement::getStringWidth (positionFont, content.barBeat);
    const auto positionArea = row.removeFromRight (juce::jmin (positionWidth, 0.6f * row.getWidth()));
    row.removeFromRight (row.getHeight());

    placeText (content.barBeat, positionFont, positionArea, LanePalette::barNumber, true);
    arrangeSection (row);
}

void StageView::arrangeSection (juce::Rectangle<float> row)
{
    sectionChip = {};

    if (content.section.isEmpty() || row.isEmpty())
        return;

    // A chip like the lane's note chips, as wide as its text needs.
    const auto padding = 0.4f * row.getHeight();
    const auto nominal = plainFont (0.85f * row.getHeight());
    const auto line = shownLine (content.section, row.getWidth(), nominal.getHeight());
    const auto font = shrunkToFit (nominal, line, row.getWidth() - 2.0f * padding);
    const auto textWidth = juce::GlyphArrangement::getStringWidth (font, line);

    sectionChip = row.withWidth (juce::jmin (row.getWidth(), textWidth + 2.0f * padding));
    placeText (content.section, font, sectionChip.reduced (padding, 0.0f), LanePalette::noteText, false);
}

void StageView::arrangeChordNow()
{
    const auto sounding = content.chordNow.isNotEmpty();
    chordNowColour = sounding ? LanePalette::currentChordText : LanePalette::hint;
    const auto& area = layout.chordNow;
    chordNowGlyphs = largestFitting (shownLine (sounding ? content.chordNow : noChordText, area.getWidth(), layout.minimumChordHeight), area, layout.minimumChordHeight);
}

void StageView::arrangeNextChord()
{
    if (content.nextChord.isEmpty())
        return;

    // The countdown is measured first, so that a long chord gives way to it.
    auto line = layout.nextChord;
    const auto countdown = countdownText (content);
    const auto countdownFont = plainFont (0.75f * line.getHeight());
    const auto countdownWidth = juce::jmin (0.4f * line.getWidth(), juce::GlyphArrangement::getStringWidth (countdownFont, countdown));
    const auto gap = 0.3f * line.getHeight();

    const auto countdownArea = line.removeFromRight (countdownWidth);
    line.removeFromRight (gap);

    placeText (content.nextChord, boldFont (line.getHeight()), line, LanePalette::otherChordText, false);
    placeText (countdown, countdownFont, countdownArea.withHeight (line.getHeight()), LanePalette::barNumber, true);
}

void StageView::arrangeChordsAfter()
{
    const auto row = layout.chordsAfter;
    const auto gap = 0.6f * row.getHeight();
    const auto slotWidth = (row.getWidth() - 2.0f * gap) / 3.0f;

    const auto chordFont = boldFont (row.getHeight());
    const auto barFont = plainFont (juce::jmax (0.75f * row.getHeight(), juce::jmin (row.getHeight(), legibleHeight)));

    for (size_t i = 0; i < content.chordsAfter.size(); ++i)
    {
        const auto& upcoming = content.chordsAfter[i];
        const auto slot = row.withX (row.getX() + (float) i * (slotWidth + gap)).withWidth (slotWidth);

        const auto space = 0.25f * row.getHeight();
        const auto label = barLabel (upcoming, chordFont, barFont, slotWidth - space);
        const auto labelWidth = juce::jmin (slotWidth, juce::GlyphArrangement::getStringWidth (barFont, label));

        const auto chordArea = slot.withTrimmedRight (labelWidth + space);
        const auto fitted = placeText (upcoming.chord, chordFont, chordArea, LanePalette::otherChordText, false);

        // The bar's number right after the chord's last glyph, on its baseline.
        const auto& chordGlyphs = texts.back().glyphs;
        const auto chordRight = chordGlyphs.getNumGlyphs() > 0 ? chordGlyphs.getBoundingBox (0, -1, true).getRight() : slot.getX();
        const auto labelArea = slot.withLeft (juce::jmin (chordRight + space, slot.getRight() - labelWidth)).withWidth (labelWidth);

        PlacedText placed { {}, LanePalette::hint, labelArea };
        placed.glyphs.addCurtailedLineOfText (barFont, label, labelArea.getX(), centredBaseline (fitted, chordArea), labelArea.getWidth(), true);
        texts.push_back (std::move (placed));
    }
}

juce::Font StageView::placeText (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area, juce::Colour colour, bool alignRight)
{
    const auto line = shownLine (text, area.getWidth(), font.getHeight());
    const auto fitted = shrunkToFit (font, line, area.getWidth());

    PlacedText placed { {}, colour, area };
    placed.glyphs.addCurtailedLineOfText (fitted, line, area.getX(), centredBaseline (fitted, area), area.getWidth(), true);

    if (alignRight && placed.glyphs.getNumGlyphs() > 0)
        placed.glyphs.moveRangeOfGlyphs (0, -1, area.getRight() - placed.glyphs.getBoundingBox (0, -1, true).getRight(), 0.0f);

    texts.push_back (std::move (placed));
    return fitted;
}

//==============================================================================
int StageView::filledProgressWidth() const
{
    return juce::roundToInt (content.progressToNext * layout.progress.getWidth());
}

void StageView::paint (juce::Graphics& g)
{
    // Only the band, even where a caller paints the view without clipping it
    // and the band is too small for the margins.
    g.reduceClipRegion (getLocalBounds());
    g.fillAll (LanePalette::background);

    if (! textsArranged)
        arrangeTexts();

    if (! sectionChip.isEmpty())
    {
        g.setColour (LanePalette::noteChip);
        g.fillRoundedRectangle (sectionChip, 0.2f * sectionChip.getHeight());
    }

    g.setColour (content.chordNow.isNotEmpty() ? LanePalette::currentChordBar : LanePalette::otherChordBar);
    g.fillRect (layout.chordNowBar);

    g.setColour (LanePalette::barLine);
    g.fillRect (layout.divider);

    g.setColour (chordNowColour);
    g.fillPath (chordNowGlyphs);

    for (const auto& text : texts)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (text.area.getSmallestIntegerContainer());
        g.setColour (text.colour);
        text.glyphs.draw (g);
    }

    paintProgress (g);
}

void StageView::paintProgress (juce::Graphics& g) const
{
    if (content.nextChord.isEmpty())
        return;

    const auto track = layout.progress;
    g.setColour (LanePalette::rulerBand);
    g.fillRect (track);

    g.setColour (LanePalette::currentChordBar);
    g.fillRect (track.withWidth ((float) filledProgressWidth()));
}
