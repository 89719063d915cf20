#pragma once

#include "listening/ChordVocabulary.h"

#include <deque>
#include <optional>
#include <vector>

/** Where a beat lies in its bar, which is what a chord change on it costs. */
enum class BeatPlace
{
    barLine,
    halfBar,
    otherBeat
};

/** One beat of the host's grid with its evidence. */
struct ScoredBeat
{
    double ppq = 0.0;
    BeatPlace place = BeatPlace::otherBeat;
    int beatsPerBar = 4;
    ChordScores scores {};
    PitchClassProfile bass {};
    double heard = 1.0; // how much of the beat the position advanced over, in beats
};

/** A beat whose state is decided, with the bass summed over the span that
    its state holds from it on, as far as the beats heard show. */
struct SettledBeat
{
    double ppq = 0.0;
    int state = ChordVocabulary::noChord;
    BeatPlace place = BeatPlace::otherBeat;
    int beatsPerBar = 4;
    PitchClassProfile segmentBass {};
    PitchClassProfile bass {}; // this beat's own

    /** Whether one pitch class is the loudest of the bass on every beat of
        that span: a held bass note, not a line walking through the chord. */
    bool bassHeld = true;

    /** How many beats from this one on the best path holds the state, as
        far as the beats heard show. */
    int beatsHeld = 1;

    /** How much of those beats the position advanced over, in beats. */
    double heardBeats = 1.0;
};

/** The state that the best path holds at the latest beat. */
struct HeldState
{
    double ppq = 0.0; // the first beat not settled yet from which the path holds it
    int state = ChordVocabulary::noChord;
    int beatsHeld = 1;
    bool followsSettled = false; // whether the path holds it from the last settled beat on
};

/** The likeliest chord of every beat, found by Viterbi decoding of a hidden
    Markov model over a window of beats: a chord holds for one beat at least,
    and a change costs least on a bar line, more on the half bar and most on
    any other beat.

    A beat is settled once the beats after it fill the window (a bar less a
    beat), and its chord is then final: the decoding of the beats after it
    starts from it. So memory and time per beat stay bounded whatever the
    length of the song. */
class ChordSmoothing
{
public:
    /** Adds the next beat, and appends the beats that it settles. */
    void add (const ScoredBeat& beat, std::vector<SettledBeat>& settled);

    /** Settles every beat held, and starts afresh: the next beat follows no chord. */
    void settleAll (std::vector<SettledBeat>& settled);

    /** The state of the latest beat on the best path, if any beat is not settled yet. */
    std::optional<HeldState> latestUnsettled() const;

private:
    void decode();
    void settleFirst (std::vector<SettledBeat>& settled);

    std::deque<ScoredBeat> window;
    std::vector<int> path;
    std::vector<ChordScores> best;
    std::vector<std::array<int, (size_t) ChordVocabulary::numStates>> cameFrom;
    std::optional<int> settledState;
};
