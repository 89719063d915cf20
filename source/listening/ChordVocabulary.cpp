#include "listening/ChordVocabulary.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
struct QualityShape
{
    const char* suffix;
    std::vector<int> intervals;

    // What the quality costs before any evidence, in the scores' units: the
    // triads are the commonest, sevenths next, the colour chords rarest, so
    // a plain triad with a passing note does not read as a four-note chord.
    float prior;
};

const QualityShape qualityShapes[ChordVocabulary::numQualities] = {
    { "", { 0, 4, 7 }, 0.0f },
    { "m", { 0, 3, 7 }, 0.0f },
    { "7", { 0, 4, 7, 10 }, -0.3f },
    { "maj7", { 0, 4, 7, 11 }, -0.3f },
    { "m7", { 0, 3, 7, 10 }, -0.3f },
    { "m7b5", { 0, 3, 6, 10 }, -0.8f },
    { "dim", { 0, 3, 6 }, -0.8f },
    { "aug", { 0, 4, 8 }, -1.0f },
    { "sus4", { 0, 5, 7 }, -0.8f },
    { "sus2", { 0, 2, 7 }, -0.8f },
};

// The weights of the evidence: how the notes above the bass match the
// chord's tones, and whether the bass plays its root (or, less strongly,
// another of its tones).
constexpr float trebleWeight = 10.0f;
constexpr float bassWeight = 3.0f;

// The notes below the treble's range count for the match too, a little: a
// bass note's overtones take over the energy of the chord's root an octave
// or two above it, which the notes above the bass then seem to lack.
constexpr float bassInTrebleMatch = 0.3f;
constexpr float invertedBassShare = 0.8f;

// No chord wins where no chord matches the notes better than this...
constexpr float noChordMatch = 0.55f;

// ... and, more and more, where the beat is much quieter than the music
// around it: a reverb tail or the last of a decaying stab.
constexpr float quietBeat = 0.1f;
constexpr float quietnessWeight = 6.0f;

// ... and where the notes explain the beat's spectrum much less well than
// they did the music of late: drums alone, noise, a room's wash.
constexpr float explainedLikeMusic = 0.8f;
constexpr float unexplainedWeight = 10.0f;

// A silent beat is no chord for certain, and one that is silent for the
// most part likely none: the chord's sound in it is the edge of one before
// or after it.
constexpr float silenceScore = 100.0f;
constexpr float partlySilentWeight = 10.0f;

float magnitude (const PitchClassProfile& profile)
{
    return std::sqrt (std::inner_product (profile.begin(), profile.end(), profile.begin(), 0.0f));
}
} // namespace

const std::vector<int>& ChordVocabulary::intervalsOf (ChordQuality quality)
{
    return qualityShapes[(int) quality].intervals;
}

const char* ChordVocabulary::suffixOf (ChordQuality quality)
{
    return qualityShapes[(int) quality].suffix;
}

bool ChordVocabulary::isChordTone (int state, int pitchClass)
{
    if (state == noChord)
        return false;

    const auto& intervals = intervalsOf (qualityOf (state));
    const auto interval = (pitchClass - rootOf (state) + 12) % 12;
    return std::find (intervals.begin(), intervals.end(), interval) != intervals.end();
}

ChordScores scoreChords (const BeatChroma& beat)
{
    using namespace ChordVocabulary;

    ChordScores scores {};
    auto treble = beat.treble;

    for (size_t i = 0; i < 12; ++i)
        treble[i] += bassInTrebleMatch * beat.bass[i];

    const auto trebleSize = magnitude (treble);
    const auto loudestBass = *std::max_element (beat.bass.begin(), beat.bass.end());

    if (beat.level <= 0.0f || trebleSize <= 0.0f)
    {
        scores[(size_t) noChord] = silenceScore;
        return scores;
    }

    // The bass counts for as much as it sounds against the notes above it.
    const auto bassTotal = std::accumulate (beat.bass.begin(), beat.bass.end(), 0.0f);
    const auto trebleTotal = std::accumulate (beat.treble.begin(), beat.treble.end(), 0.0f);
    const auto bassPresence = std::min (1.0f, 3.0f * bassTotal / (bassTotal + trebleTotal));

    for (int root = 0; root < 12; ++root)
    {
        for (int q = 0; q < numQualities; ++q)
        {
            const auto& shape = qualityShapes[q];
            auto match = 0.0f;
            auto bassOnTone = 0.0f;

            for (const auto interval : shape.intervals)
            {
                const auto pitchClass = (size_t) ((root + interval) % 12);
                match += treble[pitchClass];

                if (loudestBass > 0.0f)
                {
                    const auto share = beat.bass[pitchClass] / loudestBass;
                    bassOnTone = std::max (bassOnTone, interval == 0 ? share : invertedBassShare * share);
                }
            }

            const auto similarity = match / (trebleSize * std::sqrt ((float) shape.intervals.size()));
            scores[(size_t) (root * numQualities + q)] = trebleWeight * similarity + bassWeight * bassPresence * bassOnTone + shape.prior;
        }
    }

    const auto quietness = std::max (0.0f, std::log10 (quietBeat / std::max (beat.relativeLevel, 1.0e-6f)));
    const auto unexplained = std::max (0.0f, 1.0f - beat.relativeExplained / explainedLikeMusic);
    scores[(size_t) noChord] = trebleWeight * noChordMatch + bassWeight * bassPresence * 0.5f + quietnessWeight * quietness
                               + partlySilentWeight * beat.silentShare + unexplainedWeight * unexplained;
    return scores;
}
