#pragma once

#include "listening/ChordSmoothing.h"
#include "listening/ChromaFeatures.h"
#include "listening/KeySpelling.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

/** A chord that the analysis heard, from its beat until the next one's. */
struct HeardChord
{
    double beat = 0.0; // where the chord starts, in quarter notes from the song start
    juce::String symbol; // "C", "Am", "G7", "Fmaj7", "Em7", "Bm7b5", "Bdim", "Caug", "Dsus4", "Asus2", "C/E", or "N.C."
};

/** Listens to the audio of a song as it plays and names its chords, on the
    beats of the host's grid.

    Every block comes with the host's position, so each beat of the grid
    sums the chroma of exactly the audio in it: nothing is guessed about the
    tempo or the bar lines. A beat's chord is settled about a bar after the
    beat, once the beats after it have shown whether a change there was one;
    a chord is settled at the beat where it starts. A stretch of no chord
    (silence, drums alone) of a bar or more after a chord is settled as
    "N.C."; a shorter one leaves the chord before it standing.

    Memory stays the same however long the song, and so does the work per
    second of audio. Not for the audio thread: it allocates as it settles
    chords, and takes about 2 ms of one core for each second of 48 kHz audio
    (a Release build). */
class ChordAnalyser
{
public:
    /** Allocates everything it needs up front for this sample rate (44.1 to 192 kHz). */
    explicit ChordAnalyser (double sampleRate);

    /** One block of mono samples with the host's position of its first
        sample (quarter notes), tempo (quarter notes per minute) and time
        signature. Blocks have any size, from 1 sample up, and sizes change.
        A block that canHear refuses is passed over. A block whose position
        does not follow on from the previous one (a loop, a locate) ends the
        chord being heard at the jump, and analysis goes on from the new
        position.

        Any samples may come: numbers that are not finite, denormals and
        samples beyond +80 dBFS are heard as silence, so that they cost
        no more than the beats they fall in. What plays before beat 0 is
        heard as the run-up to the first bar: a chord that sounds there
        and on into the song is settled at beat 0, and nothing before it. */
    void analyse (const float* samples, int numSamples, double ppqOfFirstSample, double bpm, int numerator, int denominator);

    /** Whether a block at this position, tempo and time signature can be
        heard: a finite position no further than a billion quarter notes
        from the song's start either way, a tempo above 0 and up to 10,000
        BPM, and a time signature from 1/1 up to 128/128. Beyond them lie
        no songs, only numbers that would overflow the beats' count or
        make the smoothing's bar without end. */
    static bool canHear (double ppq, double bpm, int numerator, int denominator) noexcept;

    /** The chords settled since the last call, in beat order. */
    std::vector<HeardChord> takeSettledChords();

    /** The chord heard at the latest position that is not settled yet, if any (shown dimmed). */
    std::optional<HeardChord> chordBeingHeard() const;

    /** Settles everything heard so far: the end of a pass (transport stopped or listening switched off). */
    void finishStretch();

private:
    /** The beats of a time signature: simple meters beat in their
        denominator, compound ones (6/8, 9/8, 12/8) in dotted beats, and bars
        are counted from origin. */
    struct BeatGrid
    {
        int numerator = 4;
        int denominator = 4;
        double origin = 0.0;
        double beatLength = 1.0;
        int beatsPerBar = 4;

        static BeatGrid of (int numerator, int denominator, double origin);
        long long beatAt (double ppq) const noexcept;
        double startOf (long long beat) const noexcept { return origin + (double) beat * beatLength; }
        BeatPlace placeOf (long long beat) const noexcept;
    };

    /** The frames summed into the beat being heard. */
    struct OpenBeat
    {
        long long index = 0;
        PitchClassProfile treble {}, bass {};
        double weight = 0.0;
        double level = 0.0;
        double explained = 0.0;
        double silent = 0.0;
    };

    /** The level of the loudest beats of late, which a beat's own level is
        judged against: the sixth loudest of the latest 64 beats, each
        fading to a tenth over about 70 beats. A burst of a few beats (a
        spike, a feedback loop's howl) never sets it, so the beats after
        one are not taken for quiet ones. */
    class RecentLoudness
    {
    public:
        /** Adds a beat's level; returns the level of the loudest of late, with it. */
        float add (float level) noexcept;

    private:
        std::array<float, 64> levels {};
        size_t count = 0, next = 0;
    };

    void followClock (double ppq, int numerator, int denominator);
    void endStretch();
    void takeFrames();
    void addFrame (const ChromaFrame& frame);
    void closeBeat();
    void writeMarkers();
    void mark (double ppq, const juce::String& symbol, int state, double heardBeats);
    void settleRunUpChord (const SettledBeat& firstInSong);
    juce::String symbolOf (const SettledBeat& beat) const;
    int slashBassOf (const SettledBeat& beat) const;

    const double sampleRate;
    ChromaFeatures features;
    ChordSmoothing smoothing;
    KeyFinder keyFinder;
    std::vector<ChromaFrame> frames;
    std::vector<SettledBeat> settledBeats;
    std::vector<HeardChord> settledChords;

    BeatGrid grid;
    std::optional<BeatGrid> nextGrid;
    std::optional<OpenBeat> openBeat;
    RecentLoudness recentLoudness;
    RecentLoudness recentExplained; // how well the notes explained the clearest beats of late, followed as the loudness is

    bool heardBefore = false;
    double expectedPpq = 0.0;
    double stretchStart = 0.0; // where the position last started to advance without a jump

    // What the markers written in this stretch say: the state of the latest
    // one, and how long the settled beats have held no chord since.
    std::optional<int> markedState;
    int markedSlashBass = -1; // the pitch class after the latest chord's slash, or -1
    bool bassHeldLastBar = false; // whether the bass held one note over the latest bar of a chord
    std::optional<juce::String> runUpChord; // a chord begun before beat 0, written there if it sounds on at 0
    int noChordBeats = 0;
    double noChordStart = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordAnalyser)
};
