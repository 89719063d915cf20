#include "interchange/ChordTransposition.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

namespace
{
using Texts = std::vector<std::string>;

/** The chords of a song a bar apart, transposed. */
Texts transposed (const Texts& chords, int semitones)
{
    std::vector<Note> markers;

    for (size_t i = 0; i < chords.size(); ++i)
        markers.push_back ({ 4.0 * (double) i, juce::String::fromUTF8 (chords[i].c_str()), true });

    Texts result;

    for (const auto& text : transposedTexts (markers, semitones))
        result.push_back (text.toStdString());

    return result;
}
} // namespace

TEST_CASE ("A song's chords move by semitones and are spelt in the key they move to", "[transposition][chords]")
{
    const auto [song, semitones, expected] = GENERATE (table<Texts, int, Texts> ({
        // Bb major up a tone is C major: no B#, E# or D#.
        { { "Bb", "Eb", "F7", "Gm", "Cm7", "F7", "Bb" }, 2, { "C", "F", "G7", "Am", "Dm7", "G7", "C" } },
        // C major down a semitone is B major, up one Db major.
        { { "C", "Am", "F", "G7", "C" }, -1, { "B", "G#m", "E", "F#7", "B" } },
        { { "C", "Am", "F", "G7", "C" }, 1, { "Db", "Bbm", "Gb", "Ab7", "Db" } },
        // Slash basses move with their chords.
        { { "G", "D/F#", "Em", "C/E", "D7", "G" }, 3, { "Bb", "F/A", "Gm", "Eb/G", "F7", "Bb" } },
        // A minor up a fourth is D minor; its borrowed chords stay flat.
        { { "Am", "Dm", "E7", "Am", "F", "G", "Am" }, 5, { "Dm", "Gm", "A7", "Dm", "Bb", "C", "Dm" } },
        // A tritone from F# major, level between sharps and flats, is C.
        { { "F#", "B", "C#7", "F#" }, 6, { "C", "F", "G7", "C" } },
        // The qualities stay as written, signs and all.
        { { "Cmaj7", "Am7", "Dm7b5", "G7b9", "C6/9" }, 2, { "Dmaj7", "Bm7", "Em7b5", "A7b9", "D6/9" } },
        { { "B\xe2\x99\xad"
            "m7",
            "E\xe2\x99\xad"
            "7",
            "A\xe2\x99\xad"
            "\xce\x94" },
          2,
          { "Cm7", "F7", "B\xe2\x99\xad"
                         "\xce\x94" } },
        // Texts that are no chord symbols keep their text.
        { { "C", "N.C.", "Coda", "G", "C" }, 7, { "G", "N.C.", "Coda", "D", "G" } },
        { { " Am ", "E7" }, 12, { " Am ", "E7" } },
    }));
    CAPTURE (song, semitones);

    CHECK (transposed (song, semitones) == expected);
}

TEST_CASE ("A song that changes key is spelt in each of its keys", "[transposition][chords]")
{
    // Eight bars in C, then eight in Eb: up a tone, D major and then F major.
    const Texts inC { "C", "F", "G7", "C", "Am", "Dm", "G7", "C" };
    const Texts inEb { "Eb", "Ab", "Bb7", "Eb", "Cm", "Fm", "Bb7", "Eb" };
    Texts song (inC);
    song.insert (song.end(), inEb.begin(), inEb.end());

    const auto result = transposed (song, 2);

    CHECK (Texts (result.begin(), result.begin() + 8) == Texts { "D", "G", "A7", "D", "Bm", "Em", "A7", "D" });
    CHECK (Texts (result.begin() + 9, result.end()) == Texts { "Bb", "C7", "F", "Dm", "Gm", "C7", "F" });
}

TEST_CASE ("Notes, and chords in the list's own order, keep their places", "[transposition][chords]")
{
    const std::vector<Note> markers { { 8.0, "G", true }, { 0.0, "Intro: C", false }, { 0.0, "C", true }, { 4.0, "F", true } };
    const auto texts = transposedTexts (markers, 2);

    CHECK (texts == std::vector<juce::String> { "A", "Intro: C", "D", "G" });
}

TEST_CASE ("One symbol is spelt in the key that it is given", "[transposition][chords]")
{
    CHECK (transposeChordSymbol ("A#m7/G#", 2, { 0, true }) == "Cm7/Bb");
    CHECK (transposeChordSymbol ("Bb", 0, { 10, false }) == "Bb");
    CHECK (transposeChordSymbol ("Verse", 3, { 0, false }) == "Verse");
}
