#pragma once

#include "listening/SongGenerator.h"

#include <vector>

/** The standard scores of chord recognition, on a song's timeline in
    quarter notes: weighted chord symbol recall after reducing the truth and
    the estimate to the MIREX "majmin" and "sevenths" vocabularies, and the
    segmentation score from the directional Hamming distance. */
namespace ChordScoring
{
struct Segment
{
    double start = 0.0;
    double end = 0.0;
    juce::String symbol;
};

/** The chords as segments from 0 to end, no chord before the first; equal
    neighbours are merged. */
std::vector<Segment> segmentsOf (const std::vector<SongGenerator::TimedChord>& chords, double end);

struct SongScore
{
    double majminCorrect = 0.0, majminCounted = 0.0; // beats
    double seventhsCorrect = 0.0, seventhsCounted = 0.0; // beats
    double overSegmentation = 0.0; // directional Hamming distance of the truth to the estimate, over its length
    double underSegmentation = 0.0; // of the estimate to the truth

    double segmentation() const { return 1.0 - std::max (overSegmentation, underSegmentation); }
};

SongScore score (const std::vector<Segment>& truth, const std::vector<Segment>& estimate);
} // namespace ChordScoring
