#include "listening/ChordAnalysis.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// A block that starts further than this from where the previous one ended
// was a jump (hosts round their positions, and tempo ramps within a block
// move its end a little).
constexpr double jumpTolerance = 0.05;

// The loudness that no chord is judged against falls to a tenth over about 70 beats.
constexpr float loudnessMemory = 0.967f;

// The loudest beats of late that do not count for it: a burst of up to five
// beats (about a second at 200 BPM) leaves the beats after it their level.
constexpr size_t loudestBeatsPassedOver = 5;

// A chord is written only where the position advanced over this much of it,
// in beats: a scrub or a stretch between jumps hears no chord whole.
constexpr double leastHeardBeats = 0.95;

constexpr double farthestHeardBeat = 1.0e9;
constexpr double fastestHeardTempo = 10000.0;
constexpr int largestHeardMeter = 128;

// A tone of the chord other than its root is the bass when it sounds this
// much more than the root over the chord's span, and most on its first beat
// (a walking bass passes through the chord's tones, from its root).
constexpr float slashBassLead = 1.5f;

const juce::String noChordSymbol ("N.C.");
} // namespace

ChordAnalyser::BeatGrid ChordAnalyser::BeatGrid::of (int numerator, int denominator, double origin)
{
    BeatGrid grid;
    grid.numerator = numerator;
    grid.denominator = denominator;
    grid.origin = origin;

    const auto unit = 4.0 / denominator;
    const auto compound = denominator >= 8 && numerator > 3 && numerator % 3 == 0;
    grid.beatLength = compound ? 3.0 * unit : unit;
    grid.beatsPerBar = compound ? numerator / 3 : numerator;
    return grid;
}

long long ChordAnalyser::BeatGrid::beatAt (double ppq) const noexcept
{
    // A hair of slack, so that a position a rounding error short of a beat
    // counts as on it.
    return (long long) std::floor ((ppq - origin) / beatLength + 1.0e-9);
}

BeatPlace ChordAnalyser::BeatGrid::placeOf (long long beat) const noexcept
{
    const auto inBar = (int) (((beat % beatsPerBar) + beatsPerBar) % beatsPerBar);

    if (inBar == 0)
        return BeatPlace::barLine;

    if (beatsPerBar % 2 == 0 && inBar == beatsPerBar / 2)
        return BeatPlace::halfBar;

    return BeatPlace::otherBeat;
}

float ChordAnalyser::RecentLoudness::add (float level) noexcept
{
    for (size_t i = 0; i < count; ++i)
        levels[i] *= loudnessMemory;

    levels[next] = level;
    next = (next + 1) % levels.size();
    count = std::min (count + 1, levels.size());

    auto ranked = levels;
    const auto rank = std::min (count, loudestBeatsPassedOver + 1);
    const auto end = ranked.begin() + (std::ptrdiff_t) count;
    std::nth_element (ranked.begin(), ranked.begin() + (std::ptrdiff_t) (rank - 1), end, std::greater<float>());
    return ranked[rank - 1];
}

//==============================================================================
bool ChordAnalyser::canHear (double ppq, double bpm, int numerator, int denominator) noexcept
{
    // Each comparison is false for a number that is not one.
    return std::abs (ppq) <= farthestHeardBeat
           && bpm > 0.0 && bpm <= fastestHeardTempo
           && numerator >= 1 && numerator <= largestHeardMeter
           && denominator >= 1 && denominator <= largestHeardMeter;
}

ChordAnalyser::ChordAnalyser (double rate)
    : sampleRate (rate)
    , features (rate)
{
    frames.reserve (64);
    settledBeats.reserve (64);
}

void ChordAnalyser::analyse (const float* samples, int numSamples, double ppqOfFirstSample, double bpm, int numerator, int denominator)
{
    if (numSamples <= 0 || ! canHear (ppqOfFirstSample, bpm, numerator, denominator))
        return;

    followClock (ppqOfFirstSample, numerator, denominator);

    const auto ppqPerSample = bpm / (60.0 * sampleRate);
    features.push (samples, numSamples, ppqOfFirstSample, ppqPerSample, frames);
    expectedPpq = ppqOfFirstSample + numSamples * ppqPerSample;
    takeFrames();
}

void ChordAnalyser::followClock (double ppq, int numerator, int denominator)
{
    const auto jumped = heardBefore && std::abs (ppq - expectedPpq) > jumpTolerance;

    // A change of signature that was waiting for its bar line is no longer
    // where the new position is.
    if (jumped)
    {
        endStretch();
        nextGrid.reset();
    }

    const auto sameSignature = grid.numerator == numerator && grid.denominator == denominator;
    const auto pending = nextGrid.has_value() && nextGrid->numerator == numerator && nextGrid->denominator == denominator;

    if (! sameSignature && ! pending)
    {
        // Hosts change the signature on a bar line, and the new bars count
        // from there; after a jump, or at the start, nothing shows where the
        // bars lie but the song's start.
        if (heardBefore && ! jumped)
        {
            const auto unit = 4.0 / denominator;
            nextGrid = BeatGrid::of (numerator, denominator, std::round (ppq / unit) * unit);
        }
        else
        {
            grid = BeatGrid::of (numerator, denominator, 0.0);
            nextGrid.reset();
        }
    }

    if (! heardBefore)
        stretchStart = ppq;

    heardBefore = true;
}

void ChordAnalyser::endStretch()
{
    features.flush (frames);
    takeFrames();
    closeBeat();
    smoothing.settleAll (settledBeats);
    writeMarkers();

    markedState.reset();
    markedSlashBass = -1;
    bassHeldLastBar = false;
    runUpChord.reset();
    noChordBeats = 0;
    heardBefore = false;
}

void ChordAnalyser::finishStretch()
{
    endStretch();
}

void ChordAnalyser::takeFrames()
{
    for (const auto& frame : frames)
        addFrame (frame);

    frames.clear();
}

void ChordAnalyser::addFrame (const ChromaFrame& frame)
{
    if (nextGrid && frame.ppq >= nextGrid->origin)
    {
        closeBeat();
        grid = *nextGrid;
        nextGrid.reset();
    }

    const auto index = grid.beatAt (frame.ppq);

    if (openBeat && index > openBeat->index)
        closeBeat();

    if (! openBeat)
    {
        openBeat = OpenBeat();
        openBeat->index = index;
    }

    // A frame counts for the share of its window that lies in its beat, so
    // one that straddles a change counts for less.
    const auto start = grid.startOf (openBeat->index);
    const auto end = start + grid.beatLength;
    const auto inside = std::min (end, frame.ppq + frame.halfWidth) - std::max (start, frame.ppq - frame.halfWidth);
    const auto weight = frame.halfWidth > 0.0 ? std::clamp (inside / (2.0 * frame.halfWidth), 0.05, 1.0) : 1.0;

    for (size_t i = 0; i < 12; ++i)
    {
        openBeat->treble[i] += (float) weight * frame.treble[i];
        openBeat->bass[i] += (float) weight * frame.bass[i];
    }

    openBeat->weight += weight;
    openBeat->level += weight * frame.level;
    openBeat->explained += weight * frame.explained;
    openBeat->silent += frame.level > 0.0f ? 0.0 : weight;
}

void ChordAnalyser::closeBeat()
{
    if (! openBeat)
        return;

    BeatChroma chroma;
    chroma.treble = openBeat->treble;
    chroma.bass = openBeat->bass;
    chroma.level = (float) (openBeat->level / openBeat->weight);
    chroma.explained = (float) (openBeat->explained / openBeat->weight);
    chroma.silentShare = (float) (openBeat->silent / openBeat->weight);

    const auto loudLately = recentLoudness.add (chroma.level);
    chroma.relativeLevel = chroma.level <= 0.0f ? 0.0f : chroma.level < loudLately ? chroma.level / loudLately
                                                                                   : 1.0f;

    const auto explainedLately = recentExplained.add (chroma.explained);
    chroma.relativeExplained = explainedLately > 0.0f ? std::min (1.0f, chroma.explained / explainedLately) : 1.0f;

    PitchClassProfile heard;

    for (size_t i = 0; i < 12; ++i)
        heard[i] = chroma.treble[i] + chroma.bass[i];

    keyFinder.add (heard);

    ScoredBeat beat;
    beat.ppq = grid.startOf (openBeat->index);
    beat.heard = std::clamp ((std::min (beat.ppq + grid.beatLength, expectedPpq) - std::max (beat.ppq, stretchStart)) / grid.beatLength, 0.0, 1.0);
    beat.place = grid.placeOf (openBeat->index);
    beat.beatsPerBar = grid.beatsPerBar;
    beat.scores = scoreChords (chroma);
    beat.bass = chroma.bass;

    openBeat.reset();
    smoothing.add (beat, settledBeats);
    writeMarkers();
}

void ChordAnalyser::writeMarkers()
{
    for (const auto& beat : settledBeats)
    {
        if (runUpChord.has_value() && beat.ppq >= 0.0)
            settleRunUpChord (beat);

        if (beat.state == ChordVocabulary::noChord)
        {
            if (noChordBeats == 0)
                noChordStart = beat.ppq;

            // No chord is written once it holds a bar, counting the beats
            // that the best path holds it for after this one.
            const auto afterChord = markedState.has_value() && *markedState != ChordVocabulary::noChord;

            if (afterChord && noChordBeats + beat.beatsHeld >= beat.beatsPerBar)
                mark (noChordStart, noChordSymbol, ChordVocabulary::noChord, beat.heardBeats);

            ++noChordBeats;
            continue;
        }

        noChordBeats = 0;

        // The same chord over a bass that moves from one held note to
        // another of its tones and holds there for a bar is written again
        // from the bar line, as its inversion (G, then G/B); a bass that
        // walks through the chord's tones leaves it as it is.
        auto bassMoved = false;

        if (beat.place == BeatPlace::barLine)
        {
            const auto heldForTheBar = beat.bassHeld && beat.beatsHeld >= beat.beatsPerBar;
            bassMoved = heldForTheBar && bassHeldLastBar && slashBassOf (beat) != markedSlashBass;
            bassHeldLastBar = heldForTheBar;
        }

        if (markedState != beat.state || bassMoved)
        {
            markedSlashBass = slashBassOf (beat);
            mark (beat.ppq, symbolOf (beat), beat.state, beat.heardBeats);
        }
    }

    settledBeats.clear();
}

void ChordAnalyser::mark (double ppq, const juce::String& symbol, int state, double heardBeats)
{
    markedState = state;

    if (state != ChordVocabulary::noChord && heardBeats < leastHeardBeats)
        return;

    // Before the song's start only a chord that goes on into it counts, and
    // it is written where the song starts.
    if (ppq < 0.0)
    {
        if (state != ChordVocabulary::noChord)
            runUpChord = symbol;

        return;
    }

    settledChords.push_back ({ ppq, symbol });
}

void ChordAnalyser::settleRunUpChord (const SettledBeat& firstInSong)
{
    if (firstInSong.state == markedState)
        settledChords.push_back ({ 0.0, *runUpChord });

    runUpChord.reset();
}

int ChordAnalyser::slashBassOf (const SettledBeat& beat) const
{
    using namespace ChordVocabulary;

    const auto root = rootOf (beat.state);
    const auto& bass = beat.segmentBass;
    const auto lowest = (int) (std::max_element (bass.begin(), bass.end()) - bass.begin());
    const auto lowestFirst = (int) (std::max_element (beat.bass.begin(), beat.bass.end()) - beat.bass.begin());

    if (lowest != root && lowest == lowestFirst && isChordTone (beat.state, lowest) && bass[(size_t) lowest] > slashBassLead * bass[(size_t) root])
        return lowest;

    return -1;
}

juce::String ChordAnalyser::symbolOf (const SettledBeat& beat) const
{
    using namespace ChordVocabulary;

    const auto key = keyFinder.getKey();
    auto symbol = spellPitchClass (rootOf (beat.state), key) + suffixOf (qualityOf (beat.state));

    if (const auto slashBass = slashBassOf (beat); slashBass >= 0)
        symbol << "/" << spellPitchClass (slashBass, key);

    return symbol;
}

std::vector<HeardChord> ChordAnalyser::takeSettledChords()
{
    // A loop or a locate between two calls gives chords of two stretches.
    std::stable_sort (settledChords.begin(), settledChords.end(), [] (const HeardChord& a, const HeardChord& b)
                      { return a.beat < b.beat; });

    std::vector<HeardChord> taken;
    taken.swap (settledChords);
    return taken;
}

std::optional<HeardChord> ChordAnalyser::chordBeingHeard() const
{
    const auto held = smoothing.latestUnsettled();

    if (! held)
        return std::nullopt;

    if (held->followsSettled && held->state == markedState)
    {
        if (runUpChord.has_value())
            return HeardChord { 0.0, *runUpChord };

        return std::nullopt;
    }

    if (held->state == ChordVocabulary::noChord)
    {
        const auto afterChord = markedState.has_value() && *markedState != ChordVocabulary::noChord;
        const auto beatsOfNoChord = held->beatsHeld + (held->followsSettled ? noChordBeats : 0);

        if (! afterChord || beatsOfNoChord < grid.beatsPerBar)
            return std::nullopt;

        return HeardChord { std::max (0.0, held->followsSettled ? noChordStart : held->ppq), noChordSymbol };
    }

    SettledBeat beat;
    beat.state = held->state;
    return HeardChord { std::max (0.0, held->ppq), symbolOf (beat) };
}
