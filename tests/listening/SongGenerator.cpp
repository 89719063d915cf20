/*
 * Builds a MIDI song from a SongPlan together with the list of chords it contains. generate()
 * parses the progression into spans, has a SongWriter turn them into chord, bass, melody and drum
 * tracks, and derives the chord list from the same spans, so notes and truth share their timing.
 * Times are in quarter notes until note() and finish() convert them to ticks. One random
 * generator, seeded from the plan's name, serves all the parts, so the order of the draws is part
 * of the result. TempoMap converts between beats and seconds, and finish() writes its changes into
 * the file.
 */
#include "listening/SongGenerator.h"

#include "interchange/ChordSymbols.h"

#include <algorithm>

namespace SongGenerator
{
namespace
{
// Divisible by three, so a swung eighth at 2/3 of a beat falls on tick 640 exactly.
constexpr int ticksPerQuarterNote = 960;

// MIDI channels, counted from 1 as the framework does; 10 is the drum kit.
constexpr int chordChannel = 1;
constexpr int bassChannel = 2;
constexpr int melodyChannel = 3;
constexpr int drumChannel = 10;

constexpr int volumeController = 7;

constexpr int kick = 36;
constexpr int snare = 38;
constexpr int closedHiHat = 42;
constexpr int crash = 49;

/** One item of the progression: a chord, or a stretch without one. */
struct Span
{
    // Start and length count quarter notes from the start of the song, whatever the meter.
    double start = 0.0;
    double length = 0.0;
    juce::String symbol;
    // False for rests and for drums alone; root, bass and pitchClasses then hold nothing of use.
    bool isChord = false;
    bool drumsAlone = false;
    int root = 0;
    int bass = 0;
    // In the order of the chord table, root first, once a slash chord's leading bass has been
    // taken off. The walking bass relies on this order.
    std::vector<int> pitchClasses;
};

// The note must not be negative, as % would then give a negative result.
int pitchClassOf (int note)
{
    return note % 12;
}

/** The note of a pitch class in the octave that starts at low. */
int noteInOctave (int pitchClass, int low)
{
    // The result lies from low to low + 11. The extra + 12 makes up for the negative remainder of
    // C++: for pitch class 0 and low 55, -55 % 12 is -7, which becomes 5 and gives 60.
    return low + ((pitchClass - low) % 12 + 12) % 12;
}

/** The symbol with its root and bass moved by the semitones, spelt with sharps and flats as is commonest. */
juce::String transpose (const juce::String& symbol, int semitones)
{
    // The plan's own spelling survives here. Past this point names come from the table, so a Db
    // moved by an octave would return as C#.
    if (semitones == 0)
        return symbol;

    static const juce::StringArray names { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    const auto moveNote = [&] (const juce::String& text)
    {
        // The accidental belongs to the note name: "Bb7" splits into "Bb" and "7", "Bm" into "B"
        // and "m".
        const auto length = text.length() > 1 && (text[1] == '#' || text[1] == 'b') ? 2 : 1;
        const auto pitchClass = pitchClassOf (chordSymbolNotes (text.substring (0, length)).front());
        // Adding 12 keeps the index from going negative when moving down: C by -1 is (0 - 1 + 12)
        // % 12 = 11, a B.
        return names[(pitchClass + semitones % 12 + 12) % 12] + text.substring (length);
    };

    const auto slash = symbol.indexOfChar ('/');

    if (slash < 0)
        return moveNote (symbol);

    // Both sides move by the same interval: G/B up 2 becomes A/C#.
    return moveNote (symbol.substring (0, slash)) + "/" + moveNote (symbol.substring (slash + 1));
}

// Reads items such as "C:4", a symbol and its length in quarter notes, into spans that follow each
// other without gaps. The start runs on through the repeats, so a second pass of 16 beats begins
// at beat 16.
std::vector<Span> readProgression (const SongPlan& plan)
{
    std::vector<Span> spans;
    auto start = 0.0;
    const auto items = juce::StringArray::fromTokens (plan.progression, " ", "");

    for (int repeat = 0; repeat < plan.repeats; ++repeat)
    {
        for (const auto& item : items)
        {
            Span span;
            span.start = start;
            span.length = item.fromLastOccurrenceOf (":", false, false).getDoubleValue();
            span.symbol = item.upToLastOccurrenceOf (":", false, false);
            start += span.length;

            // Handled before transposing and the chord lookup, because neither word is a chord
            // symbol. Both become "N.C." in the truth, and drumsAlone keeps them apart for the
            // writer.
            if (span.symbol == "rest" || span.symbol == "drums")
            {
                span.drumsAlone = span.symbol == "drums";
                span.symbol = "N.C.";
                spans.push_back (span);
                continue;
            }

            span.symbol = transpose (span.symbol, plan.transposition);

            // The chord table of the MIDI export gives the chord's notes,
            // a slash chord's bass first.
            auto notes = chordSymbolNotes (span.symbol);
            jassert (! notes.empty());
            const auto slash = span.symbol.containsChar ('/');
            // The bass must be read before the erase below and the root after it: D/F# gives bass
            // 6 and root 2. Without a slash both come from the same note.
            span.bass = pitchClassOf (notes.front());

            if (slash)
                notes.erase (notes.begin());

            span.isChord = true;
            span.root = pitchClassOf (notes.front());

            for (const auto note : notes)
                span.pitchClasses.push_back (pitchClassOf (note));

            spans.push_back (span);
        }
    }

    return spans;
}

/** Writes notes into the tracks of one song. */
class SongWriter
{
public:
    // Bar and beat lengths are in quarter notes. 6/8 has a bar of 3 and, being compound, a beat of
    // 1.5; 12/8 has 6 and 1.5. 7/8 is not divisible by three, so its bar is 3.5 and its beat 0.5.
    // 3/8 does not count as compound either.
    SongWriter (const SongPlan& songPlan, juce::Random& randomness)
        : plan (songPlan)
        , random (randomness)
        , barLength (plan.numerator * 4.0 / plan.denominator)
        , compound (plan.denominator >= 8 && plan.numerator > 3 && plan.numerator % 3 == 0)
        , beatLength (compound ? 3.0 * 4.0 / plan.denominator : 4.0 / plan.denominator)
    {
        const auto& arrangement = plan.arrangement;
        // Program and volume events stand at tick 0 and are added before any note, so the first
        // note already sounds with them.
        chords.addEvent (juce::MidiMessage::programChange (chordChannel, arrangement.chordProgram));
        chords.addEvent (juce::MidiMessage::controllerEvent (chordChannel, volumeController, arrangement.chordVolume));
        bass.addEvent (juce::MidiMessage::programChange (bassChannel, arrangement.bassProgram));

        // A negative program means that the song has no melody; write() makes the same test.
        if (arrangement.melodyProgram >= 0)
        {
            melody.addEvent (juce::MidiMessage::programChange (melodyChannel, arrangement.melodyProgram));
            melody.addEvent (juce::MidiMessage::controllerEvent (melodyChannel, volumeController, arrangement.melodyVolume));
        }
    }

    void write (const std::vector<Span>& spans)
    {
        for (size_t i = 0; i < spans.size(); ++i)
        {
            const auto& span = spans[i];
            // Null at the end of the song and before a span without a chord, so the walking bass
            // has no chord to lead into there.
            const auto* next = i + 1 < spans.size() && spans[i + 1].isChord ? &spans[i + 1] : nullptr;

            if (span.isChord)
            {
                // Comping, bass, melody and drums draw from the same random generator in turn.
                // Reordering these calls, or adding a draw to one of them, changes the velocities
                // and melody notes of everything after it.
                writeComping (span);
                writeBass (span, next);

                if (plan.arrangement.melodyProgram >= 0)
                    writeMelody (span);
            }

            // A rest gets no drums and stays silent. The crash at the start of the song is written
            // only when the first span has drums.
            if (plan.arrangement.drums && (span.isChord || span.drumsAlone))
                writeDrums (span, i == 0);
        }
    }

    juce::MidiFile finish (double lengthInBeats) const
    {
        juce::MidiMessageSequence conductor;
        conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (plan.numerator, plan.denominator));

        const TempoMap tempo (plan);

        for (const auto& change : tempo.getChanges())
            conductor.addEvent (juce::MidiMessage::tempoMetaEvent (change.microsecondsPerQuarterNote), change.beat * ticksPerQuarterNote);

        // The end of every track is where the song ends, so the rendering
        // lasts as long as the truth.
        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarterNote);

        // The loop works on copies, which lets this const method append the end events without
        // touching the writer's own tracks. The conductor track, with meter and tempo, goes first.
        for (auto track : { conductor, chords, bass, melody, drums })
        {
            track.addEvent (juce::MidiMessage::endOfTrack(), lengthInBeats * ticksPerQuarterNote);
            track.updateMatchedPairs();
            file.addTrack (track);
        }

        return file;
    }

private:
    /** A swung beat's offbeat eighth comes a third of a beat late, and
        everything between moves with it. */
    double swung (double beat) const
    {
        if (! plan.arrangement.swing)
            return beat;

        // Whole beats stay where they are, 0.25 moves to 1/3, 0.5 to 2/3 and 0.75 to 5/6. The two
        // halves meet at 2/3 and the mapping only rises, so notes keep their order.
        const auto whole = std::floor (beat);
        const auto fraction = beat - whole;
        return whole + (fraction < 0.5 ? fraction * 4.0 / 3.0 : 2.0 / 3.0 + (fraction - 0.5) * 2.0 / 3.0);
    }

    void note (juce::MidiMessageSequence& track, int channel, int pitch, double start, double length, int velocity)
    {
        // Start and end are swung separately, so an eighth from 0.5 to 1.0 sounds from 2/3 to 1.0.
        // The minimum length of 0.05 beats keeps the note-off behind the note-on when a caller's
        // subtraction leaves little or nothing.
        const auto on = swung (start) * ticksPerQuarterNote;
        const auto off = swung (start + std::max (0.05, length)) * ticksPerQuarterNote;
        // The lower limit is 1 because a note-on with velocity 0 counts as a note-off in MIDI.
        track.addEvent (juce::MidiMessage::noteOn (channel, pitch, (juce::uint8) std::clamp (velocity, 1, 127)), on);
        track.addEvent (juce::MidiMessage::noteOff (channel, pitch), off);
    }

    int velocity (int around)
    {
        // nextInt (17) gives 0 to 16, so the result is within 8 of the centre: 80 gives 72 to 88.
        // Each call uses up one draw.
        return around - 8 + random.nextInt (17);
    }

    /** The chord's tones in the octave from G3, lowest first. */
    std::vector<int> voicing (const Span& span) const
    {
        std::vector<int> notes;

        // Every tone lands between 55 and 66, so the root is often not the lowest: C major becomes
        // 55, 60, 64. The bass note of the chord is left to the other parts.
        for (const auto pitchClass : span.pitchClasses)
            notes.push_back (noteInOctave (pitchClass, 55));

        std::sort (notes.begin(), notes.end());
        return notes;
    }

    /** The starts of the pieces that a span is cut into, each on the grid of step. */
    static std::vector<double> hits (const Span& span, double step)
    {
        // The span's start is always a hit, even off the grid. The rest follow a grid counted from
        // beat 0: a span from 3 to 6 with a step of 2 is struck at 3 and 4. The small margin keeps
        // rounding from adding a hit at the span's end, which belongs to the next one.
        std::vector<double> starts { span.start };

        for (auto t = (std::floor (span.start / step) + 1.0) * step; t < span.start + span.length - 1.0e-6; t += step)
            starts.push_back (t);

        return starts;
    }

    void writeComping (const Span& span)
    {
        const auto notes = voicing (span);
        const auto end = span.start + span.length;

        switch (plan.arrangement.comping)
        {
            case Comping::blockChords:
            {
                // Struck twice a bar: a chord of one 4/4 bar sounds on its first and third beats.
                const auto starts = hits (span, barLength / 2.0);

                for (size_t i = 0; i < starts.size(); ++i)
                {
                    const auto until = i + 1 < starts.size() ? starts[i + 1] : end;
                    // Drawn once per strike, so all tones of the chord are equally loud. The notes
                    // stop 0.05 beats before the next strike, so that a repeated pitch is released
                    // before it is struck again.
                    const auto strength = velocity (80);

                    for (const auto pitch : notes)
                        note (chords, chordChannel, pitch, starts[i], until - starts[i] - 0.05, strength);
                }

                break;
            }

            case Comping::arpeggio:
            {
                // Up and down the chord from its bass note below it, each
                // note left to ring for a beat.
                std::vector<int> cycle { noteInOctave (span.bass, 43) };
                cycle.insert (cycle.end(), notes.begin(), notes.end());
                cycle.push_back (notes.front() + 12);

                for (auto i = (int) notes.size(); i > 0; --i)
                    cycle.push_back (notes[(size_t) i - 1]);

                auto position = 0;

                // A C major span runs 48, 55, 60, 64, 67, 64, 60 and then starts again from 48, as
                // the modulus stops short of the last entry. The position starts from zero in each
                // span, so a chord opens with its bass. Cutting the length at the end of the span
                // keeps tones from ringing into the next chord.
                for (const auto start : hits (span, 0.5))
                    note (chords, chordChannel, cycle[(size_t) (position++) % (cycle.size() - 1)], start, std::min (1.0, end - start), velocity (74));

                break;
            }

            case Comping::strum:
            {
                // The bass string lies between 40 and 51, below the voicing, and the lowest chord
                // tone is doubled an octave up on top: C major gives 48, 55, 60, 64, 67.
                std::vector<int> strings { noteInOctave (span.bass, 40) };
                strings.insert (strings.end(), notes.begin(), notes.end());
                strings.push_back (notes.front() + 12);

                const auto starts = hits (span, beatLength);

                for (size_t i = 0; i < starts.size(); ++i)
                {
                    const auto until = i + 1 < starts.size() ? starts[i + 1] : end;
                    const auto downStroke = i % 2 == 0;
                    const auto strength = velocity (downStroke ? 82 : 66);

                    for (size_t string = 0; string < strings.size(); ++string)
                    {
                        // A down stroke reaches the lowest string first, an up stroke the highest.
                        const auto order = downStroke ? string : strings.size() - 1 - string;
                        // Scaling by the tempo keeps the strum equally quick in seconds: 0.025
                        // beats at 120 BPM and 0.0125 beats at 60 BPM are both 12.5 ms from string
                        // to string. The offset is taken off the length again below, so the
                        // strings stop together.
                        const auto offset = 0.025 * (double) order * plan.bpm / 120.0;
                        note (chords, chordChannel, strings[string], starts[i] + offset, until - starts[i] - offset - 0.05, strength);
                    }
                }

                break;
            }

            case Comping::pad:
                // Held through the whole span without a new strike; here every tone draws its own
                // velocity.
                for (const auto pitch : notes)
                    note (chords, chordChannel, pitch, span.start, span.length - 0.05, velocity (76));

                break;

            case Comping::stabs:
                for (const auto start : hits (span, 2.0))
                {
                    // Stabs fall on the hit and one and a half beats later, so a span of four
                    // beats has them at 0, 1.5, 2 and 3.5. One that would start within 0.1 beats
                    // of the end, or after it, is left out.
                    for (const auto offset : { 0.0, 1.5 })
                        if (start + offset < end - 0.1)
                            for (const auto pitch : notes)
                                note (chords, chordChannel, pitch, start + offset, 0.3, velocity (88));
                }

                break;
        }
    }

    void writeBass (const Span& span, const Span* next)
    {
        const auto end = span.start + span.length;
        const auto low = 28; // E1
        const auto bassNote = noteInOctave (span.bass, low);
        // Counted from the root, not from a slash bass, and placed in the same octave from 28, so
        // it can lie below the bass note: over C the bass is 36 and the fifth 31.
        const auto fifth = noteInOctave ((span.root + 7) % 12, low);

        switch (plan.arrangement.bass)
        {
            case BassLine::none:
                break;

            case BassLine::roots:
            case BassLine::rootFifth:
            {
                const auto starts = hits (span, barLength / 2.0);

                for (size_t i = 0; i < starts.size(); ++i)
                {
                    const auto until = i + 1 < starts.size() ? starts[i + 1] : end;
                    // Hits are counted from the start of the span, so a chord always opens on its
                    // bass note and the fifth takes every second hit.
                    const auto pitch = plan.arrangement.bass == BassLine::rootFifth && i % 2 == 1 ? fifth : bassNote;
                    note (bass, bassChannel, pitch, starts[i], until - starts[i] - 0.1, velocity (90));
                }

                break;
            }

            case BassLine::walking:
            {
                const auto starts = hits (span, 1.0);
                // A power chord has no third: its walk goes root, fifth, octave.
                const auto& tones = span.pitchClasses;
                // Needs at least two pitch classes. The tones are stacked upward from the bass: A7
                // gives 33, 37 and 40.
                const auto third = noteInOctave (tones[1], bassNote);
                const auto fifthAbove = tones.size() > 2 ? noteInOctave (tones[2], third) : bassNote + 12;

                for (size_t i = 0; i < starts.size(); ++i)
                {
                    // After the opening bass note the steps go third, fifth, fifth and repeat:
                    // over A7 that is 33, 37, 40, 40, 37. The leading note below replaces the last
                    // of them: before D7, whose bass is 38, it is 37 or 39. A span with a single
                    // step keeps its bass note, so the chord is still heard over it.
                    auto pitch = i == 0 ? bassNote : i % 3 == 1 ? third
                                                                : fifthAbove;

                    // The last step leads a semitone into the next chord's bass.
                    if (i > 0 && i + 1 == starts.size() && next != nullptr)
                        pitch = noteInOctave (next->bass, low) + (random.nextBool() ? 1 : -1);

                    note (bass, bassChannel, pitch, starts[i], std::min (0.95, end - starts[i]), velocity (92));
                }

                break;
            }

            case BassLine::stabs:
                for (const auto start : hits (span, barLength))
                {
                    note (bass, bassChannel, bassNote, start, 0.3, velocity (96));

                    // The answering stab, an octave higher, is dropped when the span ends first.
                    if (start + 2.5 < end)
                        note (bass, bassChannel, bassNote + 12, start + 2.5, 0.25, velocity (84));
                }

                break;
        }
    }

    void writeMelody (const Span& span)
    {
        // A chord tone on every beat; on half the offbeats a passing note a
        // step away that is not in the chord.
        for (const auto start : hits (span, 1.0))
        {
            const auto tone = span.pitchClasses[(size_t) random.nextInt ((int) span.pitchClasses.size())];
            // The melody stays between 67 and 78, and the voicing below it ends at 66.
            const auto pitch = noteInOctave (tone, 67);
            // The coin is tossed before the room is checked, so a draw is used even where the span
            // has no space for an offbeat.
            const auto passing = random.nextBool() && start + 0.5 < span.start + span.length;
            note (melody, melodyChannel, pitch, start, passing ? 0.45 : 0.95, velocity (84));

            if (! passing)
                continue;

            for (const auto step : { 2, -2, 1, -1 })
            {
                // Whole tones are tried before semitones, each with a random direction, until one
                // is outside the chord. The same side may come up twice; if all four tries hit
                // chord tones, no passing note is written and the offbeat stays empty.
                const auto candidate = pitch + (random.nextBool() ? step : -step);

                if (std::find (span.pitchClasses.begin(), span.pitchClasses.end(), pitchClassOf (candidate)) == span.pitchClasses.end())
                {
                    note (melody, melodyChannel, candidate, start + 0.5, 0.45, velocity (76));
                    break;
                }
            }
        }
    }

    void writeDrums (const Span& span, bool songStart)
    {
        const auto end = span.start + span.length;

        if (songStart)
            note (drums, drumChannel, crash, span.start, 1.0, 90);

        // Begins at the first half beat at or after the start: 10.5 stays 10.5 and 5.25 gives 5.5.
        // Without the margin, a start a hair above a grid point would skip that point.
        for (auto t = std::ceil (span.start / 0.5 - 1.0e-6) * 0.5; t < end - 1.0e-6; t += 0.5)
        {
            // Bars are counted from beat 0 of the song, not from the span, so a chord change in
            // mid-bar leaves the drum pattern in step.
            const auto inBar = std::fmod (t, barLength);
            const auto onBeat = std::abs (std::fmod (inBar, beatLength)) < 1.0e-6;
            const auto beatInBar = (int) std::lround (inBar / beatLength);
            const auto hiHatStrength = velocity (onBeat ? 70 : 52);
            note (drums, drumChannel, closedHiHat, t, 0.2, hiHatStrength);

            if (! onBeat)
                continue;

            const auto beatsPerBar = (int) std::lround (barLength / beatLength);
            // In 3/4 the snare takes the second and third beats, otherwise every second one: beats
            // 2 and 4 in 4/4, and the second dotted quarter in 6/8.
            const auto backBeat = beatsPerBar == 3 ? beatInBar > 0 : beatInBar % 2 == 1;
            note (drums, drumChannel, backBeat ? snare : kick, t, 0.2, velocity (backBeat ? 88 : 100));
        }
    }

    // The plan and the generator are only referred to, so both must outlive the writer.
    const SongPlan& plan;
    juce::Random& random;
    const double barLength;
    // Must stay declared before beatLength, whose initialiser reads it; members are initialised in
    // the order of declaration.
    const bool compound;
    const double beatLength;
    juce::MidiMessageSequence chords, bass, melody, drums;
};
} // namespace

TempoMap::TempoMap (const SongPlan& plan)
{
    // Rounded to whole microseconds because finish() writes this same number into the file: 112
    // BPM becomes 535714. Seconds worked out from it follow the file's tempo, not the plan's exact
    // one.
    const auto microseconds = [] (double bpm)
    { return (int) std::lround (60.0e6 / bpm); };

    // The entry at beat 0 means that changes is never empty, which the lookups below rely on.
    changes.push_back ({ 0.0, microseconds (plan.bpm), 0.0 });

    for (const auto& item : juce::StringArray::fromTokens (plan.tempoChanges, " ", ""))
    {
        Change change;
        change.beat = item.upToFirstOccurrenceOf (":", false, false).getDoubleValue();
        change.microsecondsPerQuarterNote = microseconds (item.fromFirstOccurrenceOf (":", false, false).getDoubleValue());
        const auto& previous = changes.back();
        // The changes must be listed in rising order, each after beat 0, since the lookups walk
        // forward and stop at the first later entry.
        jassert (change.beat > previous.beat);
        // Adds the time spent at the previous tempo: 16 beats at 96 BPM are 16 * 0.625 = 10
        // seconds. This has to come before the push_back, which may move the entry that previous
        // refers to.
        change.seconds = previous.seconds + (change.beat - previous.beat) * previous.microsecondsPerQuarterNote * 1.0e-6;
        changes.push_back (change);
    }
}

const TempoMap::Change& TempoMap::changeAtSeconds (double seconds) const
{
    auto change = changes.begin();

    // A time exactly on a change already belongs to the new tempo. Times before 0 get the first
    // entry, times past the last change the last one.
    while (std::next (change) != changes.end() && std::next (change)->seconds <= seconds)
        ++change;

    return *change;
}

double TempoMap::beatAt (double seconds) const
{
    const auto& change = changeAtSeconds (seconds);
    // With 96 BPM and a change to 112 at beat 16, second 12 is 2 seconds past the change and gives
    // about beat 19.73. Negative times extend the first tempo backwards.
    return change.beat + (seconds - change.seconds) / (change.microsecondsPerQuarterNote * 1.0e-6);
}

double TempoMap::bpmAt (double seconds) const
{
    return 60.0e6 / changeAtSeconds (seconds).microsecondsPerQuarterNote;
}

double TempoMap::secondsAt (double beat) const
{
    auto change = changes.begin();

    // The same walk as in changeAtSeconds, but by beat, which makes this the inverse of beatAt.
    while (std::next (change) != changes.end() && std::next (change)->beat <= beat)
        ++change;

    return change->seconds + (beat - change->beat) * change->microsecondsPerQuarterNote * 1.0e-6;
}

Song generate (const SongPlan& plan)
{
    // The same plan gives the same song on each run, while renaming it changes velocities and any
    // melody.
    juce::Random random (plan.name.hashCode64());
    const auto spans = readProgression (plan);

    Song song;
    song.plan = plan;
    song.lengthInBeats = spans.empty() ? 0.0 : spans.back().start + spans.back().length;

    SongWriter writer (plan, random);
    writer.write (spans);
    song.midi = writer.finish (song.lengthInBeats);

    // Neighbouring spans with the same symbol become one entry, as nothing changes between them: a
    // rest followed by drums is a single "N.C.", and a repeat that opens with the chord the last
    // pass ended on adds nothing. D and D/F# remain two entries.
    for (const auto& span : spans)
        if (song.chords.empty() || song.chords.back().symbol != span.symbol)
            song.chords.push_back ({ span.start, span.symbol });

    return song;
}

// Works on its own copy of the plans. The new name, such as "pop-piano-up-3", also changes the
// random seed, so velocities and melody differ from the untransposed song by more than the shift.
std::vector<SongPlan> transposed (std::vector<SongPlan> plans, int semitones)
{
    for (auto& plan : plans)
    {
        plan.transposition = semitones;
        plan.name << (semitones < 0 ? "-down-" : "-up-") << std::abs (semitones);
    }

    return plans;
}

juce::String truthText (const Song& song)
{
    juce::String text;

    // One line per chord, the beat with three decimals, a tab and the symbol: 16 and Am give
    // "16.000", a tab and "Am".
    for (const auto& chord : song.chords)
        text << juce::String (chord.beat, 3) << "\t" << chord.symbol << "\n";

    return text;
}

std::vector<SongPlan> benchmarkSongs()
{
    // General MIDI programs, counted from 0.
    constexpr int piano = 0, electricPiano = 4, organ = 16, rockOrgan = 18, nylonGuitar = 24, steelGuitar = 25;
    constexpr int cleanGuitar = 27, strings = 48, slowStrings = 49, acousticBass = 32, fingerBass = 33;
    constexpr int pickedBass = 34, fretlessBass = 35, flute = 73, clarinet = 71, trumpet = 56, vibraphone = 11;
    constexpr int distortionGuitar = 30, voiceOohs = 53, altoSax = 65;

    // Lengths after the colons are quarter notes, so a bar of 6/8 is 3 and one of 7/8 is 3.5. A
    // melody program of -1 leaves the melody out. Beats in the tempo lists count through all
    // repeats: "80:90" falls in the third pass of a 32-beat progression.
    return {
        { "pop-piano", 120.0, 4, 4, { piano, Comping::blockChords, fingerBass, BassLine::roots, true, -1 }, "C:4 G:4 Am:4 F:4", 4, "pop" },
        { "pop-guitar-melody", 96.0, 4, 4, { steelGuitar, Comping::strum, fingerBass, BassLine::rootFifth, true, flute }, "G:4 D:4 Em:4 C:4", 4, "melody" },
        { "blues-organ", 112.0, 4, 4, { organ, Comping::pad, acousticBass, BassLine::walking, true, -1 }, "A7:16 D7:8 A7:8 E7:4 D7:4 A7:4 E7:4", 2, "sevenths" },
        { "jazz-electric-piano", 140.0, 4, 4, { electricPiano, Comping::blockChords, acousticBass, BassLine::walking, true, -1 }, "Cm7:4 F7:4 Bbmaj7:4 Ebmaj7:4 Am7b5:4 D7:4 Gm7:8", 3, "sevenths" },
        { "minor-strings", 72.0, 4, 4, { strings, Comping::pad, fingerBass, BassLine::roots, false, -1 }, "Am:4 F:4 C:4 G:4 Am:4 Dm:4 E7:4 Am:4", 2, "pop" },
        { "waltz-piano", 150.0, 3, 4, { piano, Comping::blockChords, acousticBass, BassLine::roots, true, -1 }, "C:3 Am:3 F:3 G7:3 C:3 Em:3 Dm:3 G:3", 3, "triple and compound" },
        { "six-eight-nylon", 84.0, 6, 8, { nylonGuitar, Comping::arpeggio, fretlessBass, BassLine::roots, false, -1 }, "D:3 Bm:3 G:3 A:3 D:3 G:1.5 A:1.5 Bm:3 A:3", 3, "triple and compound" },
        { "half-bar-organ", 124.0, 4, 4, { rockOrgan, Comping::blockChords, pickedBass, BassLine::roots, true, -1 }, "C:2 G:2 Am:2 Em:2 F:2 C:2 F:2 G:2", 4, "fast changes" },
        { "slash-piano", 100.0, 4, 4, { piano, Comping::blockChords, fingerBass, BassLine::roots, false, -1 }, "C:4 G/B:4 Am:4 C/G:4 F:4 C/E:4 Dm7:4 G7:4 D:4 D/F#:4 G:4 A7:4", 2, "slash and colour" },
        { "sus-clean-guitar", 116.0, 4, 4, { cleanGuitar, Comping::strum, fingerBass, BassLine::roots, true, -1 }, "Dsus4:2 D:2 Asus4:2 A:2 Gsus2:2 G:2 Esus4:2 E:2", 4, "fast changes" },
        { "melody-electric-piano", 90.0, 4, 4, { electricPiano, Comping::arpeggio, fingerBass, BassLine::roots, true, clarinet }, "F:4 Dm:4 Bb:4 C:4 F:4 Am:4 Bb:4 C7:4", 3, "melody" },
        { "stabs-piano", 130.0, 4, 4, { piano, Comping::stabs, fingerBass, BassLine::stabs, true, -1 }, "Em:4 C:4 G:4 D:4 Em:4 Am:4 B7:8", 3, "stabs and gaps" },
        { "drums-and-silence", 104.0, 4, 4, { steelGuitar, Comping::strum, fingerBass, BassLine::roots, true, -1 }, "E:4 A:4 B:4 E:4 drums:8 C#m:4 A:4 B:8 rest:8 E:4 A:4 B:4 E:4", 2, "stabs and gaps" },
        { "minor-jazz-guitar", 160.0, 4, 4, { cleanGuitar, Comping::blockChords, acousticBass, BassLine::walking, true, -1 }, "Em7b5:4 A7:4 Dm7:8 Gm7:4 C7:4 Fmaj7:4 Bbmaj7:4 Em7b5:4 A7:4 Dm7:8", 2, "sevenths" },
        { "colour-strings", 76.0, 4, 4, { slowStrings, Comping::pad, fingerBass, BassLine::roots, false, -1 }, "C:4 Caug:4 F:4 Fm:4 C:4 C#dim:4 Dm7:4 G7:4", 2, "slash and colour" },
        { "flat-key-pop", 88.0, 4, 4, { piano, Comping::arpeggio, fingerBass, BassLine::rootFifth, true, vibraphone }, "Eb:4 Bb:4 Cm:4 Ab:4 Fm7:4 Bb7:4 Eb:8", 3, "melody" },
        { "ballad-sevenths", 70.0, 4, 4, { electricPiano, Comping::pad, fretlessBass, BassLine::roots, false, -1 }, "Cmaj7:4 Am7:4 Dm7:4 G7:4 Em7:4 A7:4 Dm7:4 G7:4", 2, "sevenths" },
        { "rock-organ-drums", 150.0, 4, 4, { rockOrgan, Comping::stabs, pickedBass, BassLine::rootFifth, true, -1 }, "E:8 A:8 drums:8 B:4 A:4 E:8 D:4 A:4 E:8", 2, "stabs and gaps" },
        { "waltz-minor-strings", 96.0, 3, 4, { strings, Comping::pad, acousticBass, BassLine::roots, false, trumpet }, "Dm:6 Gm:3 A7:3 Dm:6 Bb:3 A:3 Gm:3 C7:3 F:3 Bbmaj7:3 Em7b5:3 A7:3 Dm:6", 2, "triple and compound" },
        { "twelve-eight-blues", 80.0, 12, 8, { piano, Comping::arpeggio, acousticBass, BassLine::roots, true, -1 }, "G7:6 C7:6 G7:12 C7:12 G7:12 D7:6 C7:6 G7:6 D7:6", 1, "triple and compound" },
        { "sus2-half-bars", 132.0, 4, 4, { nylonGuitar, Comping::strum, fingerBass, BassLine::roots, false, flute }, "Asus2:2 A:2 Dsus2:2 D:2 F#m:2 Dmaj7:2 Esus4:2 E7:2", 4, "fast changes" },
        { "rests-electric-piano", 108.0, 4, 4, { electricPiano, Comping::blockChords, fingerBass, BassLine::roots, false, -1 }, "Bb:4 Gm7:4 rest:2 Eb:2 F7:4 rest:8 Bb:4 Ebmaj7:4 Cm7:4 F:4 drums:4 Bb:4", 2, "stabs and gaps" },
        { "tempo-changes-piano", 96.0, 4, 4, { piano, Comping::blockChords, fingerBass, BassLine::roots, true, -1 }, "C:4 Am:4 F:4 G:4 Em:4 Am:4 Dm7:4 G7:4", 3, "tempo changes", "16:112 24:126 32:118 36:108 40:100 44:92 48:132 64:120 72:104 80:90" },
        { "ritardando-strings", 84.0, 4, 4, { strings, Comping::pad, acousticBass, BassLine::roots, false, -1 }, "G:4 Em:4 C:4 D7:4 G:4 Bm:4 C:4 D:4", 2, "tempo changes", "8:90 12:96 16:102 20:96 24:88 28:80 32:74 36:80 40:86 48:92 56:80 60:70" },
        { "five-four-piano", 126.0, 5, 4, { piano, Comping::blockChords, fingerBass, BassLine::rootFifth, true, -1 }, "Dm:5 Bb:5 F:5 C:5 Gm:5 A7:5", 3, "odd meters" },
        { "seven-eight-guitar", 150.0, 7, 8, { nylonGuitar, Comping::arpeggio, fingerBass, BassLine::roots, true, -1 }, "Em:3.5 C:3.5 D:3.5 Bm:3.5 Am:3.5 C:3.5 D:3.5 Em:3.5", 3, "odd meters" },
        { "swing-jazz", 132.0, 4, 4, { electricPiano, Comping::arpeggio, acousticBass, BassLine::walking, true, -1, true }, "Dm7:4 G7:4 Cmaj7:8 Em7:4 A7:4 Dm7:4 G7:4", 3, "swing" },
        { "swing-shuffle-organ", 104.0, 4, 4, { organ, Comping::stabs, fingerBass, BassLine::rootFifth, true, clarinet, true }, "C7:8 F7:8 C7:8 G7:4 F7:4 C7:8", 2, "swing" },
        { "chord-every-beat", 92.0, 4, 4, { piano, Comping::blockChords, fingerBass, BassLine::roots, false, -1 }, "C:1 Am:1 F:1 G:1 Em:1 Am:1 Dm:1 G:1 C:2 F:2 G:1 E:1 Am:2", 4, "fast changes" },
        { "lead-over-chords", 100.0, 4, 4, { steelGuitar, Comping::strum, fingerBass, BassLine::roots, true, voiceOohs, false, 40, 127 }, "A:4 E:4 F#m:4 D:4 A:4 E:4 D:4 E:4", 3, "lead over chords" },
        { "lead-over-piano", 84.0, 4, 4, { piano, Comping::arpeggio, acousticBass, BassLine::roots, false, altoSax, false, 45, 127 }, "Bb:4 Gm:4 Eb:4 F:4 Cm:4 F:4 Bb:8", 3, "lead over chords" },
        { "power-chords-rock", 140.0, 4, 4, { distortionGuitar, Comping::blockChords, pickedBass, BassLine::roots, true, -1 }, "E5:4 G5:4 A5:4 C5:2 D5:2 E:4 G:4 A:4 D:4", 3, "power and add9" },
        { "add9-pop", 108.0, 4, 4, { cleanGuitar, Comping::arpeggio, fingerBass, BassLine::roots, true, -1 }, "Cadd9:4 G:4 Am:4 Fadd9:4 C:4 Gadd9:4 F:8", 3, "power and add9" },
    };
}
} // namespace SongGenerator
