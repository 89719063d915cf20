#pragma once

#include "core/Note.h"
#include "core/TempoAndMeter.h"

#include <juce_core/juce_core.h>

#include <vector>

/** What the stage view shows at one playhead position. */
struct StageContent
{
    juce::String section; // text of the last note (chord == false) at or before the playhead; empty before the first note
    juce::String chordNow; // the chord sounding at the playhead (the last chord whose beat is <= playhead + 1e-6); empty = no chord
    juce::String nextChord; // the first chord after the playhead; empty when none
    double beatsUntilNext = 0.0; // quarter notes from the playhead to nextChord's beat
    juce::int64 countdownBeats = 0; // beatsUntilNext in beats of the time signature, rounded up, at least 1 ("in 3"); 0 when there is no next chord
    double progressToNext = 0.0; // 0..1: how far the playhead has come from chordNow's beat (or the song start) to nextChord's beat
    struct Upcoming
    {
        juce::String chord;
        juce::int64 bar = 0;
    };
    std::vector<Upcoming> chordsAfter; // up to three chords after nextChord, each with its bar number (bars count from 1 at beat 0)
    juce::String barBeat; // the playhead's bar and beat as the text export writes them
};

bool operator== (const StageContent::Upcoming&, const StageContent::Upcoming&);
bool operator== (const StageContent&, const StageContent&);
bool operator!= (const StageContent&, const StageContent&);

/** The indices of the markers of one kind, sorted by beat and, on one beat,
    by index: the order that stageContentAt takes. Worth keeping while the
    markers stay the same, since sorting costs far more than a lookup. */
std::vector<int> indicesInBeatOrder (const std::vector<Note>& markers, bool chord);

/** What the stage shows with the playhead at the beat given, in quarter
    notes, and the time signature given. Markers without text show as the
    lane shows them ("..."), so that an empty text always means none. The
    cost grows with the logarithm of the count of markers, never with the
    count itself.

    Chords on one beat are one change: the one added last sounds, as the lane
    highlights it, so the next chord and the ones after it are each the last
    of the chords on their beat. Bar numbers round a chord's beat to the
    nearest whole beat of the time signature, as the export's bar and beat
    do, and count in quarter notes where the host's denominator is not
    positive. */
StageContent stageContentAt (const std::vector<Note>& markers,
                             const std::vector<int>& notesInBeatOrder, // indices into markers of the notes, sorted by beat then index
                             const std::vector<int>& chordsInBeatOrder, // the same for the chords
                             double playheadBeat,
                             const TempoAndMeter&);

/** The countdown as the stage shows it under the next chord: "in 3". */
juce::String countdownText (const StageContent&);

/** The content as one sentence for a screen reader:
    "Chorus. Am7, next G7 in 3 beats, then C, F". */
juce::String stageSentence (const StageContent&);
