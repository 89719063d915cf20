#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What a measure of a score says about the order in which it is played:
    repeat signs, the endings it belongs to, and the jumps of a da capo or a
    dal segno with their segno, coda and fine. */
struct MeasureRepeats
{
    bool forwardRepeat = false; // at its start
    int backwardRepeatTimes = 0; // at its end, the section played so many times; 0 without one
    juce::Array<int> endingNumbers; // the passes that play it, where it lies in an ending
    bool endsEnding = false; // the last measure of its ending

    juce::StringArray segnos, codas; // the names of the marks at its start
    bool daCapo = false; // jumps to the start after it
    juce::String dalSegno; // jumps to that segno after it; empty for none
    bool hasDalSegno = false;
    juce::String toCoda; // after a jump, goes on at that coda after it
    bool hasToCoda = false;
    bool fine = false; // after a jump, the music ends with it
};

/** The measures in the order they are played, as indices, at most maxPlayed
    of them: each section between repeat signs played as often as its
    backward repeat says (twice unless told), each ending on the passes that
    its numbers name, and a backward repeat within an ending taken while
    that ending or a later one awaits the next pass. A da capo or a dal segno is taken once,
    and after it the repeats are not: the music then ends at a fine, goes on
    at the coda from a to coda, and passes over the endings that lead back. */
std::vector<int> playedMeasureOrder (const std::vector<MeasureRepeats>&, size_t maxPlayed);
