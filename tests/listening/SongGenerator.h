#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Songs for listening to: chord progressions played by General MIDI
    instruments, written as MIDI files with the chords they play beside
    them, so that the analysis of their rendered audio can be scored. */
namespace SongGenerator
{
/** How the chord instrument plays each chord. */
enum class Comping
{
    blockChords, // struck on every half bar and held
    arpeggio, // broken into eighth notes
    strum, // a guitar's strokes on every beat, the strings a few milliseconds apart
    pad, // held for the chord's whole span
    stabs // short chords on the first beat and an offbeat
};

/** How the bass plays under each chord. */
enum class BassLine
{
    none,
    roots, // the chord's bass note on every half bar
    rootFifth, // root and fifth
    walking, // quarter notes through the chord, leading into the next
    stabs // sparse short notes
};

struct Arrangement
{
    int chordProgram = 0; // General MIDI program of the chord instrument
    Comping comping = Comping::blockChords;
    int bassProgram = 33;
    BassLine bass = BassLine::roots;
    bool drums = true;
    int melodyProgram = -1; // none when negative

    /** Eighth notes played long-short, the offbeat a third of a beat late. */
    bool swing = false;

    // The channels' volumes (MIDI controller 7; General MIDI starts at 100),
    // so that a lead can sound over quiet chords.
    int chordVolume = 100;
    int melodyVolume = 100;
};

/** One song: its tempo and meter, its arrangement, and its chords as
    space-separated "symbol:quarter-notes" items, where the symbol "rest"
    is silence and "drums" is the drums alone. */
struct SongPlan
{
    juce::String name;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    Arrangement arrangement;
    juce::String progression;
    int repeats = 1;

    /** What kind of song it is, for the benchmark's rows per style. */
    juce::String style {};

    /** Changes of tempo after the start, as space-separated
        "quarter-note:bpm" items in order. */
    juce::String tempoChanges {};

    /** Semitones by which every chord is moved, for a set of songs that
        differs from the benchmark's in every note. */
    int transposition = 0;
};

/** Where the song's beats fall in time: its tempo from the start and its
    changes, as the MIDI file holds them (a whole number of microseconds per
    quarter note). */
class TempoMap
{
public:
    explicit TempoMap (const SongPlan& plan);

    /** The quarter note reached after the seconds. */
    double beatAt (double seconds) const;

    /** The tempo at the seconds, in quarter notes per minute. */
    double bpmAt (double seconds) const;

    /** The seconds at which the quarter note is reached. */
    double secondsAt (double beat) const;

    /** The MIDI file's tempo events' microseconds per quarter note, from each change's beat. */
    struct Change
    {
        double beat = 0.0;
        int microsecondsPerQuarterNote = 500000;
        double seconds = 0.0;
    };

    const std::vector<Change>& getChanges() const { return changes; }

private:
    const Change& changeAtSeconds (double seconds) const;
    std::vector<Change> changes;
};

/** A chord of the truth: its symbol ("N.C." for none) from its beat. */
struct TimedChord
{
    double beat = 0.0;
    juce::String symbol;
};

struct Song
{
    SongPlan plan;
    juce::MidiFile midi;
    std::vector<TimedChord> chords; // what the song plays, in beat order
    double lengthInBeats = 0.0; // in quarter notes
};

/** Makes the song; the same plan always gives the same notes. */
Song generate (const SongPlan& plan);

/** The benchmark's songs: pop, blues, jazz, minor keys, waltzes and 6/8,
    5/4 and 7/8, half-bar changes and a chord on every beat, slash, sus,
    power and add9 chords, melodies with passing notes and a lead louder
    than the chords, swing, tempo changes, sparse bass stabs, and stretches
    of drums alone and of silence, on piano, guitars, organ, strings and
    electric piano, at 70 to 160 BPM. */
std::vector<SongPlan> benchmarkSongs();

/** The songs moved by the semitones, each under a name of its own. */
std::vector<SongPlan> transposed (std::vector<SongPlan> plans, int semitones);

/** Writes the truth as one "beat<TAB>symbol" line per chord. */
juce::String truthText (const Song& song);
} // namespace SongGenerator
