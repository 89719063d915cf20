/*
 * Feeds synthetic chords to the chord analyser and checks which symbols it settles on and at which
 * beats. Most tests describe a song as stretches of notes with lengths in beats, render it to
 * samples, play it block by block while collecting settled chords, then finish, which settles the
 * chord still open. Some call the analyser directly, to control the position of a block or the
 * moment when chords are taken. The last two tests need no audio: they check the chord vocabulary
 * and the spelling of roots against the parser of chord symbols and a table.
 */
#include "listening/ChordAnalysis.h"
#include "listening/ChordVocabulary.h"
#include "listening/KeySpelling.h"
#include "interchange/ChordSymbols.h"
#include "listening/ToneSongs.h"

#include <catch2/catch.hpp>

#include <set>

using namespace ToneSongs;
using Items = std::vector<std::string>;

namespace
{
constexpr double rate = 48000.0;
constexpr double tempo = 120.0;

// MIDI note numbers, the bass first: 48 is a C, 55 a G, 57 an A and 53 an F.
const auto cMajor = chord (48, { 60, 64, 67 });
const auto gMajor = chord (55, { 55, 59, 62 });
const auto aMinor = chord (57, { 57, 60, 64 });
const auto fMajor = chord (53, { 57, 60, 65 });

/** C, G, Am and F, a bar each, twice. */
std::vector<Stretch> fourChords()
{
    std::vector<Stretch> song;

    for (int pass = 0; pass < 2; ++pass)
        for (const auto& notes : { cMajor, gMajor, aMinor, fMajor })
            song.push_back ({ notes, 4.0 });

    return song;
}

const Items fourChordsHeard { "0.00 C", "4.00 G", "8.00 Am", "12.00 F", "16.00 C", "20.00 G", "24.00 Am", "28.00 F" };

// A new analyser for each call, so nothing heard in one song carries over to the next. Without
// finish the last chord would be missing, as no later chord comes to end it.
std::vector<Settled> listen (const std::vector<Stretch>& song, double sampleRate = rate, const std::vector<int>& blockSizes = { 512 }, int numerator = 4, int denominator = 4)
{
    ChordAnalyser analyser (sampleRate);
    std::vector<Settled> settled;
    play (analyser, render (song, tempo, sampleRate), sampleRate, tempo, 0.0, settled, blockSizes, numerator, denominator);
    finish (analyser, settled, 0.0);
    return settled;
}
} // namespace

TEST_CASE ("A chord held for two bars is settled once, on the beat where it starts", "[listening]")
{
    // Some of these share their notes with another chord: D, G and A make Dsus4 or Gsus2, and A,
    // C, E and G make Am7 or C6. The name expected is the one whose root is in the bass, except
    // for the two slash chords, where the bass is the third of the triad.
    const auto [notes, symbol] = GENERATE (table<std::vector<int>, std::string> ({
        { chord (48, { 60, 64, 67 }), "C" },
        { chord (57, { 57, 60, 64, 67 }), "Am7" },
        { chord (55, { 55, 59, 62, 65 }), "G7" },
        { chord (53, { 53, 57, 60, 64 }), "Fmaj7" },
        { chord (52, { 55, 59, 62, 64 }), "Em7" },
        { chord (59, { 59, 62, 65, 69 }), "Bm7b5" },
        { chord (59, { 59, 62, 65 }), "Bdim" },
        { chord (48, { 60, 64, 68 }), "Caug" },
        { chord (50, { 62, 67, 69 }), "Dsus4" },
        { chord (57, { 57, 59, 64 }), "Asus2" },
        { chord (52, { 60, 64, 67 }), "C/E" },
        { chord (54, { 62, 66, 69 }), "D/F#" },
    }));

    CAPTURE (symbol);
    CHECK (describe (listen ({ { notes, 8.0 } })) == Items { "0.00 " + symbol });
}

TEST_CASE ("Four chords at 120 BPM are settled at their bar lines", "[listening]")
{
    CHECK (describe (listen (fourChords())) == fourChordsHeard);
}

TEST_CASE ("Blocks of any size, changing from one to the next, give the same chords", "[listening]")
{
    // Single samples, a mix of odd sizes, and blocks of 8192 samples, which last about a third of
    // a beat here. The beats must not depend on where a block happens to end.
    const auto blockSizes = GENERATE (std::vector<int> { 1 }, std::vector<int> { 1, 7, 64, 333, 1024, 4096, 2 }, std::vector<int> { 8192 });
    CAPTURE (blockSizes);
    CHECK (describe (listen (fourChords(), rate, blockSizes)) == fourChordsHeard);
}

TEST_CASE ("Every sample rate from 44.1 to 192 kHz gives the same chords", "[listening]")
{
    const auto sampleRate = GENERATE (44100.0, 88200.0, 96000.0, 192000.0);
    CAPTURE (sampleRate);
    CHECK (describe (listen (fourChords(), sampleRate)) == fourChordsHeard);
}

TEST_CASE ("Every chord is settled within two bars of its start", "[listening]")
{
    ChordAnalyser analyser (rate);
    std::vector<Settled> settled;
    // No finish follows, so the chords collected are those that the analyser settled by itself
    // during the song.
    play (analyser, render (fourChords(), tempo, rate), rate, tempo, 0.0, settled);

    // All but the last are settled while the song plays.
    REQUIRE (settled.size() >= fourChordsHeard.size() - 1);

    for (const auto& chord : settled)
    {
        CAPTURE (chord.beat, chord.symbol);
        // Eight beats are two bars of 4/4.
        CHECK (chord.reached <= chord.beat + 8.0);
    }
}

TEST_CASE ("The chord being heard shows before it is settled", "[listening]")
{
    ChordAnalyser analyser (rate);
    std::vector<Settled> settled;
    // G starts at beat 8 and the audio stops at 9.5, which is long enough for it to be heard and
    // too short for it to be settled.
    play (analyser, render ({ { cMajor, 8.0 }, { gMajor, 1.5 } }, tempo, rate), rate, tempo, 0.0, settled);

    CHECK (describe (settled) == Items { "0.00 C" });
    const auto heard = analyser.chordBeingHeard();
    REQUIRE (heard.has_value());
    CHECK (heard->beat == 8.0);
    CHECK (heard->symbol == "G");

    // Finishing settles the G that was pending and also clears it, so the same chord is not shown
    // as heard and as settled at once.
    finish (analyser, settled, 9.5);
    CHECK (describe (settled) == Items { "0.00 C", "8.00 G" });
    CHECK_FALSE (analyser.chordBeingHeard().has_value());
}

TEST_CASE ("No chord is settled after a bar of silence, and a shorter gap leaves the chord standing", "[listening]")
{
    // A gap of exactly one bar already counts: silence from 8 to 12 gives N.C. at 8. With two
    // beats the C stands through the gap, and the next marker is G at 10, where it starts.
    const auto [gap, heard] = GENERATE (table<double, Items> ({
        { 4.0, { "0.00 C", "8.00 N.C.", "12.00 G" } },
        { 6.0, { "0.00 C", "8.00 N.C.", "14.00 G" } },
        { 2.0, { "0.00 C", "10.00 G" } },
    }));

    CAPTURE (gap);
    CHECK (describe (listen ({ { cMajor, 8.0 }, { {}, gap }, { gMajor, 8.0 } })) == heard);
}

TEST_CASE ("Silence at the start or the end of a stretch gives no chord marker", "[listening]")
{
    // The two bars in front would be long enough for N.C. between two chords, but there is no
    // chord before them to end.
    CHECK (describe (listen ({ { {}, 8.0 }, { aMinor, 8.0 }, { {}, 2.0 } })) == Items { "8.00 Am" });
}

TEST_CASE ("A jump of the position ends the chord at the jump and goes on from the new position", "[listening]")
{
    ChordAnalyser analyser (rate);
    std::vector<Settled> settled;
    // Two beats of C are too few to settle, so that whatever comes out next must be due to the
    // jump.
    play (analyser, render ({ { cMajor, 2.0 } }, tempo, rate), rate, tempo, 0.0, settled);
    REQUIRE (settled.empty());

    // A locate forward: the first block at the new position settles what
    // was heard before the jump.
    const auto gAudio = render ({ { gMajor, 8.0 } }, tempo, rate);
    // Playing on would have continued at beat 2.0. Coming in at 32.0 instead, one block is enough
    // to close the C, which keeps its own start at beat 0.
    analyser.analyse (gAudio.data(), 512, 32.0, tempo, 4, 4);
    const auto atJump = analyser.takeSettledChords();
    REQUIRE (atJump.size() == 1);
    CHECK (atJump[0].beat == 0.0);
    CHECK (atJump[0].symbol == "C");

    // The rest of G, then a loop back to the song's start with A minor.
    std::vector<Settled> afterJump;
    // Starts where the block above ended: 512 samples at 120 BPM and 48 kHz are about 0.0213
    // beats, so this goes on from 32.0213. Starting at 32.0 again would be a second jump.
    play (analyser, std::vector<float> (gAudio.begin() + 512, gAudio.end()), rate, tempo, 32.0 + 512 * tempo / 60.0 / rate, afterJump);
    play (analyser, render ({ { aMinor, 8.0 } }, tempo, rate), rate, tempo, 0.0, afterJump);
    finish (analyser, afterJump, 0.0);
    // In the order heard, not in beat order, because play takes the chords as it goes and G was
    // taken before A minor was settled.
    CHECK (describe (afterJump) == Items { "32.00 G", "0.00 Am" });
}

TEST_CASE ("Chords settled across a loop come out in beat order", "[listening]")
{
    ChordAnalyser analyser (rate);
    const auto gAudio = render ({ { gMajor, 8.0 } }, tempo, rate);
    const auto cAudio = render ({ { cMajor, 8.0 } }, tempo, rate);
    const auto ppqPerSample = tempo / 60.0 / rate;

    // Calls the analyser itself and takes nothing between the blocks, so that both chords are
    // waiting when they are taken together below. The G heard first, at beat 16, must then come
    // after the C at beat 0.
    for (size_t position = 0; position + 512 <= gAudio.size(); position += 512)
        analyser.analyse (gAudio.data() + position, 512, 16.0 + (double) position * ppqPerSample, tempo, 4, 4);

    for (size_t position = 0; position + 512 <= cAudio.size(); position += 512)
        analyser.analyse (cAudio.data() + position, 512, (double) position * ppqPerSample, tempo, 4, 4);

    analyser.finishStretch();
    const auto taken = analyser.takeSettledChords();
    REQUIRE (taken.size() == 2);
    CHECK (taken[0].beat == 0.0);
    CHECK (taken[0].symbol == "C");
    CHECK (taken[1].beat == 16.0);
    CHECK (taken[1].symbol == "G");
}

TEST_CASE ("Chords change on the bar lines of waltzes and of 6/8", "[listening]")
{
    // The bar is given in quarter notes, numerator * 4 / denominator: 6/8 gives 3.0 and 2/2 gives
    // 4.0.
    const auto [numerator, denominator, bar] = GENERATE (table<int, int, double> ({ { 3, 4, 3.0 }, { 6, 8, 3.0 }, { 2, 2, 4.0 } }));
    CAPTURE (numerator, denominator);

    std::vector<Stretch> song;

    for (const auto& notes : { cMajor, aMinor, fMajor, gMajor })
        song.push_back ({ notes, 2.0 * bar });

    const auto heard = listen (song, rate, { 512 }, numerator, denominator);
    // Turns a count of bars into the text of a beat with two decimals, as in the descriptions: bar
    // 2 is "6.00" in 3/4 and "8.00" in 2/2.
    const auto b = [bar] (double bars)
    { return juce::String (bars * bar, 2).toStdString(); };
    CHECK (describe (heard) == Items { b (0) + " C", b (2) + " Am", b (4) + " F", b (6) + " G" });
}

TEST_CASE ("A band tuned a third of a semitone sharp is heard in its own tuning", "[listening]")
{
    // Sharp and flat by 33 cents. The first ratio is about 1.019, which takes an A of 440 Hz to
    // some 448.5 Hz.
    const auto ratio = GENERATE (std::pow (2.0, 0.33 / 12.0), std::pow (2.0, -0.33 / 12.0));
    CAPTURE (ratio);

    ChordAnalyser analyser (rate);
    std::vector<Settled> settled;
    play (analyser, render (fourChords(), tempo, rate, ratio), rate, tempo, 0.0, settled);
    finish (analyser, settled, 0.0);
    CHECK (describe (settled) == fourChordsHeard);
}

TEST_CASE ("Roots are spelt with the sharps or flats of the key heard", "[listening]")
{
    // The same bass, 54, stands in two rows: under D, F# and A it is the third of D, and under C#,
    // F# and A it is the root of F# minor.
    const auto [song, heard] = GENERATE (table<std::vector<Stretch>, Items> ({
        // F major: Bb, not A#.
        { { { fMajor, 4.0 }, { chord (58, { 58, 62, 65 }), 4.0 }, { chord (48, { 60, 64, 67, 70 }), 4.0 }, { fMajor, 4.0 } },
          { "0.00 F", "4.00 Bb", "8.00 C7", "12.00 F" } },
        // D major: D/F#, not D/Gb, and never F# or F#m.
        { { { chord (50, { 62, 66, 69 }), 4.0 }, { chord (54, { 62, 66, 69 }), 4.0 }, { chord (55, { 59, 62, 67 }), 4.0 }, { chord (57, { 61, 64, 69 }), 4.0 } },
          { "0.00 D", "4.00 D/F#", "8.00 G", "12.00 A" } },
        // D major: F#m, not Gbm.
        { { { chord (50, { 62, 66, 69 }), 4.0 }, { chord (54, { 61, 66, 69 }), 4.0 }, { chord (55, { 59, 62, 67 }), 4.0 }, { chord (57, { 61, 64, 69 }), 4.0 } },
          { "0.00 D", "4.00 F#m", "8.00 G", "12.00 A" } },
    }));

    CHECK (describe (listen (song)) == heard);
}

TEST_CASE ("Every symbol the analysis can write is one that the MIDI export voices, with the chord's own notes", "[listening]")
{
    using namespace ChordVocabulary;

    // Goes through each key, each chord and each of its notes as the bass, because the spelling
    // depends on the key and an inversion is written with a slash.
    for (int tonic = 0; tonic < 12; ++tonic)
    {
        for (const auto minor : { false, true })
        {
            const MusicalKey key { tonic, minor };

            for (int state = 0; state < numChords; ++state)
            {
                // Pitch classes, without octaves. A set, because the voicing may double a note
                // without changing the chord.
                std::set<int> tones;

                for (const auto interval : intervalsOf (qualityOf (state)))
                    tones.insert ((rootOf (state) + interval) % 12);

                const auto symbol = spellPitchClass (rootOf (state), key) + suffixOf (qualityOf (state));

                for (const auto bass : tones)
                {
                    const auto written = bass == rootOf (state) ? symbol : symbol + "/" + spellPitchClass (bass, key);
                    const auto notes = chordSymbolNotes (written);
                    CAPTURE (tonic, minor, written);
                    // Stops here for a symbol that is not understood, since front() below needs at
                    // least one note.
                    REQUIRE_FALSE (notes.empty());

                    std::set<int> voiced;

                    for (const auto note : notes)
                        voiced.insert (note % 12);

                    // Equal sets mean that no chord note is missing and no foreign one is added;
                    // the first note must be the bass that was written.
                    CHECK (voiced == tones);
                    CHECK (notes.front() % 12 == bass);
                }
            }
        }
    }
}

TEST_CASE ("Pitch classes are spelt by their degree in the key", "[listening]")
{
    // Pitch classes count up from C as 0, and the degree is the distance from the tonic modulo 12.
    // In A minor, pitch class 8 is (8 - 9) mod 12 = 11, the leading note, hence G# and not Ab.
    const auto [pitchClass, tonic, minor, name] = GENERATE (table<int, int, bool, std::string> ({
        { 10, 5, false, "Bb" }, // F major
        { 6, 2, false, "F#" }, // D major
        { 3, 0, false, "Eb" }, // the flat third of C major
        { 10, 0, false, "Bb" }, // its flat seventh
        { 6, 0, false, "F#" }, // its raised fourth
        { 8, 9, true, "G#" }, // the leading note of A minor
        { 1, 2, true, "C#" }, // of D minor
        { 3, 3, false, "Eb" }, // the tonic of Eb major
        { 5, 6, false, "F" }, // E# in F# major, written as F
        { 11, 6, false, "B" }, // B in F# major
        { 11, 1, false, "B" }, // Cb in Db major, written as B
    }));

    CAPTURE (pitchClass, tonic, minor);
    CHECK (spellPitchClass (pitchClass, { tonic, minor }) == juce::String (name));
}
