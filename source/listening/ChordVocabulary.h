#pragma once

#include "listening/ChromaFeatures.h"

#include <array>
#include <vector>

/** The kinds of chord that the analysis tells apart, on each of the 12 roots. */
enum class ChordQuality
{
    major,
    minor,
    dominantSeventh,
    majorSeventh,
    minorSeventh,
    halfDiminished,
    diminished,
    augmented,
    suspendedFourth,
    suspendedSecond
};

/** The states that a beat can be in: a chord, numbered root * numQualities
    + quality, or no chord, numbered numChords. */
namespace ChordVocabulary
{
constexpr int numQualities = 10;
constexpr int numChords = 12 * numQualities;
constexpr int noChord = numChords;
constexpr int numStates = numChords + 1;

constexpr int stateOf (int root, ChordQuality quality)
{
    return root * numQualities + (int) quality;
}
constexpr int rootOf (int state)
{
    return state / numQualities;
}
constexpr ChordQuality qualityOf (int state)
{
    return (ChordQuality) (state % numQualities);
}

/** The quality's pitch classes above the root, the root first. */
const std::vector<int>& intervalsOf (ChordQuality quality);

/** How the quality is written after the root ("", "m", "7", "maj7", ...). */
const char* suffixOf (ChordQuality quality);

/** Whether the pitch class is one of the chord's tones. */
bool isChordTone (int state, int pitchClass);
} // namespace ChordVocabulary

/** What one beat of the host's grid heard, summed over the frames in it. */
struct BeatChroma
{
    PitchClassProfile treble {};
    PitchClassProfile bass {};
    float level = 0.0f; // the frames' mean RMS; 0 when all were silent
    float relativeLevel = 0.0f; // against the loudest beats of late, 0 to 1
    float explained = 0.0f; // how much of the spectrum notes explain, 0 to 1
    float relativeExplained = 1.0f; // against the best explained beats of late, 0 to 1
    float silentShare = 0.0f; // how much of the beat's frames were silent, 0 to 1
};

/** How well each state explains a beat, as a log-likelihood up to a
    constant: the higher, the likelier. */
using ChordScores = std::array<float, (size_t) ChordVocabulary::numStates>;

ChordScores scoreChords (const BeatChroma& beat);
