#include "ChordScoring.h"

#include <algorithm>
#include <optional>

namespace ChordScoring
{
namespace
{
/** A symbol as a root and the set of its intervals, or no chord. Inversions
    are dropped: neither vocabulary scores the bass. */
struct Reading
{
    bool noChord = true;
    int root = 0;
    int intervals = 0; // one bit per semitone above the root
};

int bitsOf (std::initializer_list<int> intervals)
{
    auto bits = 0;

    for (const auto interval : intervals)
        bits |= 1 << interval;

    return bits;
}

const int major = bitsOf ({ 0, 4, 7 });
const int minor = bitsOf ({ 0, 3, 7 });
const int sevenths[] = { major, minor, bitsOf ({ 0, 4, 7, 10 }), bitsOf ({ 0, 4, 7, 11 }), bitsOf ({ 0, 3, 7, 10 }) };

Reading read (const juce::String& symbol)
{
    if (symbol == "N.C.")
        return {};

    constexpr int naturals[] = { 9, 11, 0, 2, 4, 5, 7 };
    Reading reading;
    reading.noChord = false;
    reading.root = naturals[symbol[0] - 'A'];
    auto rest = symbol.substring (1).upToFirstOccurrenceOf ("/", false, false);

    if (rest.startsWith ("#") || rest.startsWith ("b"))
    {
        reading.root += rest.startsWith ("#") ? 1 : 11;
        rest = rest.substring (1);
    }

    reading.root %= 12;

    const std::pair<const char*, int> qualities[] = {
        { "", major },
        { "m", minor },
        { "7", bitsOf ({ 0, 4, 7, 10 }) },
        { "maj7", bitsOf ({ 0, 4, 7, 11 }) },
        { "m7", bitsOf ({ 0, 3, 7, 10 }) },
        { "m7b5", bitsOf ({ 0, 3, 6, 10 }) },
        { "dim", bitsOf ({ 0, 3, 6 }) },
        { "aug", bitsOf ({ 0, 4, 8 }) },
        { "sus4", bitsOf ({ 0, 5, 7 }) },
        { "sus2", bitsOf ({ 0, 2, 7 }) },
        { "5", bitsOf ({ 0, 7 }) },
        { "add9", bitsOf ({ 0, 2, 4, 7 }) },
    };

    for (const auto& [suffix, intervals] : qualities)
        if (rest == suffix)
            reading.intervals = intervals;

    jassert (reading.intervals != 0);
    return reading;
}

/** The majmin vocabulary compares the intervals up to the fifth; the truth
    counts only where it is a major or minor triad (or no chord). */
std::optional<bool> majminMatch (const Reading& truth, const Reading& estimate)
{
    if (truth.noChord)
        return estimate.noChord;

    const auto triad = truth.intervals & 0xff;

    if (triad != major && triad != minor)
        return std::nullopt;

    return ! estimate.noChord && estimate.root == truth.root && (estimate.intervals & 0xff) == triad;
}

/** The sevenths vocabulary compares all intervals; the truth counts only
    where it is a triad, a seventh, major seventh or minor seventh chord. */
std::optional<bool> seventhsMatch (const Reading& truth, const Reading& estimate)
{
    if (truth.noChord)
        return estimate.noChord;

    if (std::find (std::begin (sevenths), std::end (sevenths), truth.intervals) == std::end (sevenths))
        return std::nullopt;

    return ! estimate.noChord && estimate.root == truth.root && estimate.intervals == truth.intervals;
}

/** How much of the first segmentation's length is not covered by the
    largest overlapping piece of the second, over the whole length. */
double directionalHammingDistance (const std::vector<Segment>& from, const std::vector<Segment>& to)
{
    auto uncovered = 0.0;

    for (const auto& segment : from)
    {
        auto largest = 0.0;

        for (const auto& other : to)
            largest = std::max (largest, std::min (segment.end, other.end) - std::max (segment.start, other.start));

        uncovered += (segment.end - segment.start) - largest;
    }

    return uncovered / (from.back().end - from.front().start);
}
} // namespace

std::vector<Segment> segmentsOf (const std::vector<SongGenerator::TimedChord>& chords, double end)
{
    std::vector<Segment> segments { { 0.0, end, "N.C." } };

    for (const auto& chord : chords)
    {
        if (chord.beat >= end || chord.symbol == segments.back().symbol)
            continue;

        if (chord.beat <= segments.back().start)
        {
            segments.back().symbol = chord.symbol;
            continue;
        }

        segments.back().end = chord.beat;
        segments.push_back ({ chord.beat, end, chord.symbol });
    }

    return segments;
}

SongScore score (const std::vector<Segment>& truth, const std::vector<Segment>& estimate)
{
    SongScore result;

    for (const auto& reference : truth)
    {
        const auto truthReading = read (reference.symbol);

        for (const auto& guess : estimate)
        {
            const auto overlap = std::min (reference.end, guess.end) - std::max (reference.start, guess.start);

            if (overlap <= 0.0)
                continue;

            const auto guessReading = read (guess.symbol);

            if (const auto match = majminMatch (truthReading, guessReading))
            {
                result.majminCounted += overlap;
                result.majminCorrect += *match ? overlap : 0.0;
            }

            if (const auto match = seventhsMatch (truthReading, guessReading))
            {
                result.seventhsCounted += overlap;
                result.seventhsCorrect += *match ? overlap : 0.0;
            }
        }
    }

    result.overSegmentation = directionalHammingDistance (truth, estimate);
    result.underSegmentation = directionalHammingDistance (estimate, truth);
    return result;
}
} // namespace ChordScoring
