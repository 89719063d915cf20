#include "editor/CuetrailEditor.h"
#include "editor/LanePalette.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
namespace LaneColours = LanePalette;

constexpr float barNumberFontHeight = 12.0f;
constexpr float noteTextFontHeight = 12.5f;
constexpr float noteMeasureFontHeight = 13.0f;
constexpr float hintFontHeight = 13.0f;
constexpr float maxNoteChipWidth = 220.0f;
constexpr float chordBarWidth = 3.0f;
constexpr float chordTextIndent = 9.0f;
constexpr float barNumberIndent = 3.0f;
constexpr float barNumberBoxWidth = 40.0f;

// Grid lines closer together than this would fill every column and bury the
// lane under a wash of lines and overlapping bar numbers; such a level of the
// grid is left out instead. It also bounds every grid loop by the width.
constexpr double minGridSpacingPixels = 1.0;

// Keeps a beat line from being added just before the next bar by rounding.
constexpr double beatLineMargin = 0.001;

// A chord counts as sounding this much before its beat, so that a position a
// hair short of the chord through rounding already shows it.
constexpr double currentChordTolerance = 0.000001;

const juce::String noteModeHint ("Click the lane to drop a note   |   ctrl+scroll to zoom   |   scroll to pan");
const juce::String chordModeHint ("Click the lane to drop a chord (Dm, Fmaj7, G#dim...)   |   ctrl+scroll to zoom   |   scroll to pan");

juce::Font plainFont (float height)
{
    return juce::Font (juce::FontOptions ("", height, juce::Font::plain));
}

float chordFontHeightFor (int editorHeight)
{
    const auto bandHeight = (float) (editorHeight - CuetrailEditor::rulerHeight - CuetrailEditor::toolbarHeight);
    return juce::jmax (bandHeight * 0.55f, 18.0f);
}

juce::Font chordFontFor (int editorHeight)
{
    return juce::Font (juce::FontOptions ("", chordFontHeightFor (editorHeight), juce::Font::plain).withStyle ("Bold"));
}

/** A marker's box at x for a text of the given width. It grows with the
    width, so a bound on the width gives a box that holds the marker's. */
juce::Rectangle<float> boxAt (float x, float textWidth, bool chordMode, int editorHeight)
{
    if (chordMode)
        return { x, 32.0f, juce::jmax (textWidth + 12.0f + 16.0f, 40.0f), (float) (editorHeight - 64) };

    return { x, 36.0f, juce::jlimit (40.0f, maxNoteChipWidth, textWidth + 12.0f), 20.0f };
}

/** Bars count from 1 at beat 0. The index is held inside the integer range,
    which only a position far beyond any song could leave. */
juce::String barNumberText (double barIndex)
{
    constexpr double largestIndex = 9.0e18;
    return juce::String ((juce::int64) juce::jlimit (-largestIndex, largestIndex, std::round (barIndex)) + 1);
}

/** A vertical line at x truncated toward zero. Columns outside the window
    would draw nothing; leaving them out also keeps a far-off x from
    overflowing the integer column. */
void drawLineAtColumn (juce::Graphics& g, float x, float top, float bottom, int width)
{
    const auto column = std::trunc (x);

    if (column >= 0.0f && column < (float) width)
        g.drawVerticalLine ((int) column, top, bottom);
}
} // namespace

//==============================================================================
float CuetrailEditor::measuringFontHeight() const
{
    return chordMode ? chordFontHeightFor (getHeight()) : noteMeasureFontHeight;
}

juce::Rectangle<float> CuetrailEditor::markerBox (const Note& note) const
{
    const auto textWidth = textWidths.width (shownTextOf (note), measuringFontHeight(), chordMode, cachedNotes.size());
    return boxAt ((float) beatToX (note.beat), textWidth, chordMode, getHeight());
}

juce::Rectangle<float> CuetrailEditor::markerReach (const Note& note) const
{
    // A note chip has a widest size; a chord box has none, so its text is bounded.
    const auto textWidth = chordMode ? textWidths.widthBound (shownTextOf (note), measuringFontHeight(), true) : maxNoteChipWidth;
    return boxAt ((float) beatToX (note.beat), textWidth, chordMode, getHeight());
}

//==============================================================================
void CuetrailEditor::paint (juce::Graphics& g)
{
    g.fillAll (LaneColours::background);

    g.setColour (LaneColours::rulerBand);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) rulerHeight));

    drawGrid (g);

    if (chordMode)
    {
        drawChordLabels (g);
        drawChordBeingHeard (g);
    }
    else
    {
        drawNoteChips (g);
    }

    drawSelectionOutline (g);
    drawPlayhead (g);

    if (! laneHoldsCurrentKind())
        drawHint (g);
}

// Over the children: the toolbar's focus outline surrounds a button, and
// files hovering colour the whole lane.
void CuetrailEditor::paintOverChildren (juce::Graphics& g)
{
    keyboardFocus.paintOutline (g);
    fileDropping.paintHover (g);
}

float CuetrailEditor::laneBottom() const
{
    return (float) (getHeight() - toolbarHeight);
}

//==============================================================================
void CuetrailEditor::drawGrid (juce::Graphics& g) const
{
    // A time signature below 1/1 has no meaningful bar: zero gives a zero or
    // infinite length and a negative one would walk away from the right edge.
    // Rather than invent a meter the host does not have, the lane shows none.
    const auto meter = cachedTransport.tempoAndMeter();

    if (! meter.hasBars())
        return;

    const auto beatUnit = meter.beatUnit();
    const auto barLength = meter.barLength();

    if (barLength * pixelsPerBeat < minGridSpacingPixels)
        return;

    const auto endBeat = getWidth() / pixelsPerBeat + viewStartBeat;

    // Far from the song start a bar's length can vanish in the rounding of its
    // start; the count of bars that fit the width still ends the loop there.
    auto barsLeft = (int) (getWidth() / (barLength * pixelsPerBeat)) + 3;

    for (auto bar = barLength * std::floor (viewStartBeat / barLength); bar < endBeat && barsLeft > 0; --barsLeft)
    {
        drawBar (g, bar, barLength, beatUnit);

        // Where the step vanishes, the next bar would be this one drawn again.
        const auto nextBar = bar + barLength;

        if (nextBar <= bar)
            break;

        bar = nextBar;
    }
}

void CuetrailEditor::drawBar (juce::Graphics& g, double barStart, double barLength, double beatUnit) const
{
    const auto x = (float) beatToX (barStart);

    g.setColour (LaneColours::barLine);
    drawLineAtColumn (g, x, 0.0f, laneBottom(), getWidth());

    const auto numberLeft = std::trunc (x) + barNumberIndent;

    // A number whose box lies a box width or more left of the window shows
    // nothing; leaving it out keeps a far-off x out of the text layout.
    if (numberLeft + 2.0f * barNumberBoxWidth > 0.0f)
    {
        g.setColour (LaneColours::barNumber);
        g.setFont (plainFont (barNumberFontHeight));
        g.drawText (barNumberText (barStart / barLength), juce::Rectangle<float> (numberLeft, 2.0f, barNumberBoxWidth, 22.0f), juce::Justification::left, true);
    }

    if (beatUnit * pixelsPerBeat >= minGridSpacingPixels)
        drawBeatLines (g, barStart, barLength, beatUnit);
}

void CuetrailEditor::drawBeatLines (juce::Graphics& g, double barStart, double barLength, double beatUnit) const
{
    // Only the bar at the left edge starts before the window, and with a long
    // bar most of its beats can lie there: start a step before the first one
    // that can reach column 0, and stop at the right edge, where the rest of
    // the bar's lines would be clipped.
    const auto firstVisible = std::floor ((viewStartBeat - 1.0 / pixelsPerBeat - barStart) / beatUnit);
    const auto firstStep = (juce::int64) juce::jlimit (1.0, barLength / beatUnit, firstVisible - 1.0);
    const auto barEnd = barStart + barLength - beatLineMargin;

    // From that step on, no more lines than fit the width. Far from the song
    // start a beat can round to the one before it; the loop stops there rather
    // than draw one column again for every step that the rounding swallows.
    auto linesLeft = (juce::int64) (getWidth() / (beatUnit * pixelsPerBeat)) + 5;
    auto previousBeat = -std::numeric_limits<double>::infinity();

    g.setColour (LaneColours::beatLine);

    for (auto step = firstStep; linesLeft > 0; ++step, --linesLeft)
    {
        const auto beat = barStart + (double) step * beatUnit;
        const auto x = (float) beatToX (beat);

        if (beat >= barEnd || x >= (float) getWidth() || beat <= previousBeat)
            break;

        drawLineAtColumn (g, x, 0.0f, laneBottom(), getWidth());
        previousBeat = beat;
    }
}

//==============================================================================
float CuetrailEditor::widestChordReach() const
{
    const auto textBound = textWidths.widestChordTextBound (cached, chordFontHeightFor (getHeight()));
    return boxAt (0.0f, textBound, true, getHeight()).getWidth();
}

std::vector<int> CuetrailEditor::markersReachingWindow() const
{
    const auto& order = cached.beatOrder (chordMode);
    const auto widest = chordMode ? widestChordReach() : maxNoteChipWidth;

    // Wide enough that a box which the exact tests below would keep is never
    // left out by the rounding of beats to pixels, hit margins included.
    constexpr float slack = 4.0f;
    const auto fromBeat = xToBeat (-(double) (widest + slack));
    const auto toBeat = xToBeat ((double) getWidth() + slack);

    const auto first = std::lower_bound (order.begin(), order.end(), fromBeat, [] (const BeatOrderEntry& entry, double beat)
                                         { return entry.beat < beat; });

    std::vector<int> found;

    for (auto entry = first; entry != order.end() && entry->beat <= toBeat; ++entry)
    {
        const auto index = cached.indexOfEntry (*entry);

        if (index < 0 || index == dragIndex)
            continue;

        // A chord left of the window whose own text keeps it from reaching
        // the window is passed over before its text is measured.
        if (chordMode && (float) beatToX (entry->beat) < 0.0f && markerReach (cachedNotes[(size_t) index]).getRight() + slack < 0.0f)
            continue;

        found.push_back (index);
    }

    // The dragged marker's entry still holds the beat of the latest copy.
    if (juce::isPositiveAndBelow (dragIndex, (int) cachedNotes.size()) && cachedNotes[(size_t) dragIndex].chord == chordMode)
        found.push_back (dragIndex);

    std::sort (found.begin(), found.end());
    return found;
}

int CuetrailEditor::findCurrentChord() const
{
    const auto latestStart = cachedTransport.ppqPosition + currentChordTolerance;

    if (std::isnan (latestStart))
        return -1;

    const auto& order = cached.beatOrder (true);

    // The last chord in beat order that has started: markers on one beat come
    // in list order, so the one added last wins. Beats that are no number
    // sort last and never start.
    const auto after = std::upper_bound (order.begin(), order.end(), latestStart, [] (double beat, const BeatOrderEntry& entry)
                                         { return std::isnan (entry.beat) || beat < entry.beat; });

    auto current = -1;

    for (auto entry = after; entry != order.begin();)
    {
        --entry;

        if (const auto index = cached.indexOfEntry (*entry); index >= 0 && index != dragIndex)
        {
            current = index;
            break;
        }
    }

    // The dragged chord counts at the beat it has now.
    if (juce::isPositiveAndBelow (dragIndex, (int) cachedNotes.size()))
    {
        const auto& dragged = cachedNotes[(size_t) dragIndex];

        if (dragged.chord && dragged.beat <= latestStart
            && (current < 0 || dragged.beat > cachedNotes[(size_t) current].beat
                || (juce::exactlyEqual (dragged.beat, cachedNotes[(size_t) current].beat) && dragIndex > current)))
            current = dragIndex;
    }

    return current;
}

void CuetrailEditor::drawChordLabels (juce::Graphics& g) const
{
    const auto current = findCurrentChord();
    const auto width = (float) getWidth();
    const auto font = chordFontFor (getHeight());

    for (const auto i : markersReachingWindow())
    {
        const auto& note = cachedNotes[(size_t) i];

        if (i == editIndex)
            continue;

        // Right of the window needs no measuring; a chord box has no upper width.
        if ((float) beatToX (note.beat) > width)
            continue;

        // Nor does a chord left of it that could not reach it whatever its text.
        if (markerReach (note).getRight() < 0.0f)
            continue;

        const auto box = markerBox (note);

        if (box.getRight() < 0.0f || box.getX() > width)
            continue;

        const auto isDragged = i == dragIndex;
        const auto isCurrent = i == current;

        g.setColour (isDragged ? LaneColours::dragged : isCurrent ? LaneColours::currentChordBar
                                                                  : LaneColours::otherChordBar);
        g.fillRect (box.withWidth (chordBarWidth));

        g.setFont (font);
        g.setColour (isDragged ? LaneColours::dragged : isCurrent ? LaneColours::currentChordText
                                                                  : LaneColours::otherChordText);
        const auto textLeft = box.getX() + chordTextIndent;
        const juce::Rectangle<float> textArea (textLeft, box.getY(), juce::jmax (box.getRight() - textLeft, 0.0f), box.getHeight());
        g.drawText (shownTextOf (note), textArea, juce::Justification::centredLeft, false);
    }
}

void CuetrailEditor::drawNoteChips (juce::Graphics& g) const
{
    const auto width = (float) getWidth();
    const auto font = plainFont (noteTextFontHeight);

    for (const auto i : markersReachingWindow())
    {
        const auto& note = cachedNotes[(size_t) i];

        if (i == editIndex)
            continue;

        // No chip is wider than its limit, so one that could not reach the
        // window even at that width is skipped before its text is measured.
        const auto x = (float) beatToX (note.beat);

        if (x + maxNoteChipWidth < 0.0f || x > width)
            continue;

        const auto chip = markerBox (note);

        if (chip.getRight() < 0.0f || chip.getX() > width)
            continue;

        g.setColour (i == dragIndex ? LaneColours::dragged : LaneColours::noteChip);
        g.fillRoundedRectangle (chip, 4.0f);

        g.setColour (LaneColours::noteStem);
        drawLineAtColumn (g, chip.getX(), chip.getY(), laneBottom(), getWidth());

        g.setColour (LaneColours::noteText);
        g.setFont (font);
        const juce::Rectangle<float> textArea (chip.getX() + 6.0f,
                                               chip.getY() + 2.0f,
                                               juce::jmax (chip.getWidth() - 12.0f, 0.0f),
                                               juce::jmax (chip.getHeight() - 4.0f, 0.0f));
        g.drawText (shownTextOf (note), textArea, juce::Justification::centredLeft, true);
    }
}

// While listening, the chord that the analysis hears at the playhead shows
// there, dimmed, until it is written as a marker.
void CuetrailEditor::drawChordBeingHeard (juce::Graphics& g) const
{
    if (! cachedTransport.isPlaying || ! processorRef.isChordListening())
        return;

    const auto heard = processorRef.chordBeingHeard();

    if (! heard.has_value())
        return;

    const auto x = (float) beatToX (cachedTransport.ppqPosition);
    const auto box = boxAt (x, juce::GlyphArrangement::getStringWidth (chordFontFor (getHeight()), heard->symbol), true, getHeight());

    if (box.getRight() < 0.0f || box.getX() > (float) getWidth())
        return;

    g.setColour (LaneColours::heardChordBar);
    g.fillRect (box.withWidth (chordBarWidth));
    g.setFont (chordFontFor (getHeight()));
    g.setColour (LaneColours::heardChordText);
    const auto textLeft = box.getX() + chordTextIndent;
    g.drawText (heard->symbol, juce::Rectangle<float> (textLeft, box.getY(), juce::jmax (box.getRight() - textLeft, 0.0f), box.getHeight()), juce::Justification::centredLeft, false);
}

void CuetrailEditor::drawSelectionOutline (juce::Graphics& g) const
{
    // The text editor of an edit covers the marker.
    if (const auto selected = keyboardNavigation.selectedMarker(); selected >= 0 && selected != editIndex)
        keyboardNavigation.paintOutline (g, markerBox (cachedNotes[(size_t) selected]));
}

//==============================================================================
void CuetrailEditor::drawPlayhead (juce::Graphics& g) const
{
    const auto x = (float) beatToX (cachedTransport.ppqPosition);

    if (! (x >= 0.0f && x <= (float) getWidth()))
        return;

    g.setColour (LaneColours::playhead);
    drawLineAtColumn (g, x, 0.0f, laneBottom(), getWidth());

    juce::Path triangle;
    triangle.addTriangle (x - 5.0f, 0.0f, x + 5.0f, 0.0f, x, 8.0f);
    g.fillPath (triangle);
}

bool CuetrailEditor::laneHoldsCurrentKind() const
{
    return ! cached.beatOrder (chordMode).empty();
}

void CuetrailEditor::drawHint (juce::Graphics& g) const
{
    const auto height = getHeight();
    const juce::Rectangle<float> area (0.0f,
                                       (float) juce::jmin (height - toolbarHeight, rulerHeight),
                                       (float) getWidth(),
                                       (float) juce::jmax (height - toolbarHeight - rulerHeight, 0));

    g.setColour (LaneColours::hint);
    g.setFont (plainFont (hintFontHeight));
    g.drawText (chordMode ? chordModeHint : noteModeHint, area, juce::Justification::centred, true);
}
