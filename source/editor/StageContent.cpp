#include "editor/StageContent.h"

#include "editor/BeatOrder.h"
#include "interchange/ExportFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using Order = std::vector<int>;

// The lane's own conventions, which the stage must share to show what the
// lane highlights: a chord counts as sounding this much before its beat, and
// a marker without text shows as an ellipsis.
constexpr double currentChordTolerance = 0.000001;
const juce::String emptyMarkerText ("...");

constexpr size_t chordsAfterShown = 3;

// Far beyond any count that a song reaches; keeps a count of an endless gap
// inside the integer range.
constexpr double largestCount = 9.0e18;

const juce::String& shownTextOf (const Note& note)
{
    return note.text.isEmpty() ? emptyMarkerText : note.text;
}

/** The first place in [from, to) whose marker lies after the beat: every
    marker before it is at or before the beat. */
Order::const_iterator firstAfter (const std::vector<Note>& markers, Order::const_iterator from, Order::const_iterator to, double beat)
{
    return std::partition_point (from, to, [&markers, beat] (int index)
                                 { return markers[(size_t) index].beat <= beat; });
}

/** The count of whole time-signature beats that the export writes for a
    beat: the nearest, halves away from zero, 0 below zero, saturating past
    the integer range. Written out again here because the bar numbers of the
    stage must agree with the export's bar and beat of the same position. */
juce::int64 exportBeatIndex (double beat, const TempoAndMeter& meter)
{
    constexpr auto largest = std::numeric_limits<juce::int64>::max() - 1;
    constexpr auto firstPastRange = 9223372036854775808.0; // 2^63
    const auto count = beat / meter.countingBeatUnit();

    if (! (count > 0.0))
        return 0;

    if (count >= firstPastRange)
        return largest;

    return juce::jmin ((juce::int64) std::llround (count), largest);
}

juce::int64 barNumberAt (double beat, const TempoAndMeter& meter)
{
    return exportBeatIndex (beat, meter) / juce::jmax (meter.numerator, 1) + 1;
}

/** The time-signature beats left until a change, rounded up, so that the
    count runs 3, 2, 1 as each beat passes; never 0 while a change is ahead. */
juce::int64 countdownFor (double quarterNotesLeft, const TempoAndMeter& meter)
{
    const auto beatsLeft = quarterNotesLeft / meter.countingBeatUnit();
    return (juce::int64) juce::jlimit (1.0, largestCount, std::ceil (beatsLeft - currentChordTolerance));
}

double progressBetween (double from, double to, double position)
{
    const auto span = to - from;
    return span > 0.0 ? juce::jlimit (0.0, 1.0, (position - from) / span) : 0.0;
}

/** The chords on one beat: where they start in the order and where the
    next beat's start. The last of them is the one that sounds. */
struct ChordChange
{
    Order::const_iterator begin, end;

    const Note& sounding (const std::vector<Note>& markers) const { return markers[(size_t) * (end - 1)]; }
};

/** The end of the run of markers on the beat of the one at `begin`. The
    markers on one beat are few: a search that gallops from the run's start
    takes a step or two where one over the rest of the song would take a
    step for every doubling of its length. */
Order::const_iterator endOfBeat (const std::vector<Note>& markers, Order::const_iterator begin, Order::const_iterator orderEnd)
{
    const auto beat = markers[(size_t) *begin].beat;
    auto low = begin + 1;
    std::ptrdiff_t step = 1;

    // Everything before low lies on the beat; the run ends within [low, low + step).
    while (orderEnd - low > step && markers[(size_t) * (low + step - 1)].beat <= beat)
    {
        low += step;
        step *= 2;
    }

    return firstAfter (markers, low, low + juce::jmin (step, orderEnd - low), beat);
}

ChordChange changeStartingAt (const std::vector<Note>& markers, Order::const_iterator begin, Order::const_iterator orderEnd)
{
    return { begin, endOfBeat (markers, begin, orderEnd) };
}

bool endsWithPunctuation (const juce::String& text)
{
    constexpr juce::juce_wchar ellipsis = 0x2026;
    const auto last = text.getLastCharacter();
    return last == ellipsis || juce::String (".!?:;").containsChar (last);
}
} // namespace

bool operator== (const StageContent::Upcoming& a, const StageContent::Upcoming& b)
{
    return a.chord == b.chord && a.bar == b.bar;
}

bool operator== (const StageContent& a, const StageContent& b)
{
    return a.section == b.section
           && a.chordNow == b.chordNow
           && a.nextChord == b.nextChord
           && juce::exactlyEqual (a.beatsUntilNext, b.beatsUntilNext)
           && a.countdownBeats == b.countdownBeats
           && juce::exactlyEqual (a.progressToNext, b.progressToNext)
           && a.chordsAfter == b.chordsAfter
           && a.barBeat == b.barBeat;
}

bool operator!= (const StageContent& a, const StageContent& b)
{
    return ! (a == b);
}

std::vector<int> indicesInBeatOrder (const std::vector<Note>& markers, bool chord)
{
    std::vector<int> order;

    for (int i = 0; i < (int) markers.size(); ++i)
        if (markers[(size_t) i].chord == chord)
            order.push_back (i);

    std::sort (order.begin(), order.end(), [&markers] (int a, int b)
               { return BeatOrder::comesBefore (markers[(size_t) a].beat, a, markers[(size_t) b].beat, b); });

    return order;
}

StageContent stageContentAt (const std::vector<Note>& markers,
                             const std::vector<int>& notesInBeatOrder,
                             const std::vector<int>& chordsInBeatOrder,
                             double playheadBeat,
                             const TempoAndMeter& meter)
{
    StageContent content;
    content.barBeat = formatBarBeatPosition (playheadBeat, meter);

    // A position that is not a number lies nowhere: the lane highlights no chord there either.
    if (std::isnan (playheadBeat))
        return content;

    const auto latestStart = playheadBeat + currentChordTolerance;

    if (const auto afterSection = firstAfter (markers, notesInBeatOrder.begin(), notesInBeatOrder.end(), latestStart);
        afterSection != notesInBeatOrder.begin())
        content.section = shownTextOf (markers[(size_t) * (afterSection - 1)]);

    const auto chordsEnd = chordsInBeatOrder.end();
    const auto afterNow = firstAfter (markers, chordsInBeatOrder.begin(), chordsEnd, latestStart);
    auto changeStart = 0.0;

    if (afterNow != chordsInBeatOrder.begin())
    {
        const auto& now = markers[(size_t) * (afterNow - 1)];
        content.chordNow = shownTextOf (now);
        changeStart = now.beat;
    }

    if (afterNow == chordsEnd)
        return content;

    const auto next = changeStartingAt (markers, afterNow, chordsEnd);
    const auto& nextChord = next.sounding (markers);
    content.nextChord = shownTextOf (nextChord);
    content.beatsUntilNext = nextChord.beat - playheadBeat;
    content.countdownBeats = countdownFor (content.beatsUntilNext, meter);
    content.progressToNext = progressBetween (changeStart, nextChord.beat, playheadBeat);

    for (auto place = next.end; place != chordsEnd && content.chordsAfter.size() < chordsAfterShown;)
    {
        const auto change = changeStartingAt (markers, place, chordsEnd);
        const auto& chord = change.sounding (markers);
        content.chordsAfter.push_back ({ shownTextOf (chord), barNumberAt (chord.beat, meter) });
        place = change.end;
    }

    return content;
}

juce::String countdownText (const StageContent& content)
{
    return content.nextChord.isEmpty() ? juce::String() : "in " + juce::String (content.countdownBeats);
}

juce::String stageSentence (const StageContent& content)
{
    juce::String sentence;

    if (content.section.isNotEmpty())
        sentence << content.section << (endsWithPunctuation (content.section) ? " " : ". ");

    sentence << (content.chordNow.isNotEmpty() ? content.chordNow : juce::String ("No chord"));

    if (content.nextChord.isNotEmpty())
        sentence << ", next " << content.nextChord << " in " << content.countdownBeats << (content.countdownBeats == 1 ? " beat" : " beats");
    else if (content.chordNow.isNotEmpty())
        sentence << ", the last chord";

    if (! content.chordsAfter.empty())
    {
        juce::StringArray after;

        for (const auto& upcoming : content.chordsAfter)
            after.add (upcoming.chord);

        sentence << ", then " << after.joinIntoString (", ");
    }

    return sentence;
}
