/*
 * Feeds chord symbols to the parser as UTF-8 and compares the MIDI notes that come back, in order,
 * lowest first. The first table varies the quality on one root, the second varies roots and
 * basses, and the last holds texts that must give an empty list. GENERATE runs a test body once
 * for each row, and CAPTURE names the symbol when a row fails.
 */
#include "interchange/ChordSymbols.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using Notes = std::vector<int>;

namespace
{
// The tables write signs such as the flat or the degree as UTF-8 bytes, so the text is decoded
// explicitly instead of being taken as plain ASCII.
Notes notesOf (const std::string& symbol)
{
    return chordSymbolNotes (juce::String::fromUTF8 (symbol.c_str()));
}
} // namespace

// Notes are the root plus the intervals in semitones: C7 is 48 plus 0, 4, 7 and 10, so 48, 52, 55,
// 58. C13 leaves out the eleventh, 65. Case matters, as CM is major and Cm minor. Some literals
// are split before a digit because a hex escape would otherwise swallow it.
TEST_CASE ("Every quality of the chord table sounds its intervals above a root from C3", "[chords]")
{
    // Each row of the table in every spelling, on C (MIDI note 48).
    const auto [symbol, notes] = GENERATE (table<std::string, Notes> ({
        { "C", { 48, 52, 55 } },
        { "Cmaj", { 48, 52, 55 } },
        { "CM", { 48, 52, 55 } },
        { "Cm", { 48, 51, 55 } },
        { "Cmin", { 48, 51, 55 } },
        { "C-", { 48, 51, 55 } },
        { "Cdim", { 48, 51, 54 } },
        { "Caug", { 48, 52, 56 } },
        { "C+", { 48, 52, 56 } },
        { "Csus2", { 48, 50, 55 } },
        { "Csus4", { 48, 53, 55 } },
        { "Csus", { 48, 53, 55 } },
        { "C5", { 48, 55 } },
        { "C6", { 48, 52, 55, 57 } },
        { "Cm6", { 48, 51, 55, 57 } },
        { "C7", { 48, 52, 55, 58 } },
        { "Cmaj7", { 48, 52, 55, 59 } },
        { "CM7", { 48, 52, 55, 59 } },
        { "C\xe2\x96\xb3", { 48, 52, 55, 59 } },
        { "Cm7", { 48, 51, 55, 58 } },
        { "Cmin7", { 48, 51, 55, 58 } },
        { "C-7", { 48, 51, 55, 58 } },
        { "Cm7b5", { 48, 51, 54, 58 } },
        { "C\xc3\xb8", { 48, 51, 54, 58 } },
        { "Cdim7", { 48, 51, 54, 57 } },
        { "C9", { 48, 52, 55, 58, 62 } },
        { "Cmaj9", { 48, 52, 55, 59, 62 } },
        { "Cm9", { 48, 51, 55, 58, 62 } },
        { "Cadd9", { 48, 52, 55, 62 } },
        { "C11", { 48, 52, 55, 58, 62, 65 } },
        { "C13", { 48, 52, 55, 58, 62, 69 } },
        { "C7b9", { 48, 52, 55, 58, 61 } },
        { "C7#9", { 48, 52, 55, 58, 63 } },
        { "C7#11", { 48, 52, 55, 58, 66 } },
        { "C7b13", { 48, 52, 55, 58, 68 } },
        { "C7sus4", { 48, 53, 55, 58 } },
        { "Cm11", { 48, 51, 55, 58, 62, 65 } },
        { "C7b5", { 48, 52, 54, 58 } },
        { "C\xc2\xb0", { 48, 51, 54 } },
        { "C\xc2\xb0"
          "7",
          { 48, 51, 54, 57 } },
        { "C6/9", { 48, 52, 55, 57, 62 } },
        { "Cmi7", { 48, 51, 55, 58 } },
        { "Cma7", { 48, 52, 55, 59 } },
        { "C\xce\x94", { 48, 52, 55, 59 } },
        { "C\xce\x94"
          "7",
          { 48, 52, 55, 59 } },
        { "Cm(maj7)", { 48, 51, 55, 59 } },
        { "CmMaj7", { 48, 51, 55, 59 } },
    }));

    CAPTURE (symbol);
    CHECK (notesOf (symbol) == notes);
}

TEST_CASE ("Roots with accidentals stay between C3 and B3, a slash bass sounds an octave lower", "[chords]")
{
    // Roots wrap within the octave 48 to 59, so Cb is 59 and B# is 48. The bass falls in 36 to 47
    // and comes first, even when the chord already has that note: C/E adds 40 and keeps 52. In
    // C6/9/E the first slash belongs to the quality and the second starts the bass. Spaces around
    // a symbol are ignored.
    const auto [symbol, notes] = GENERATE (table<std::string, Notes> ({
        { "A", { 57, 61, 64 } },
        { "B", { 59, 63, 66 } },
        { "Dm7", { 50, 53, 57, 60 } },
        { "G#dim", { 56, 59, 62 } },
        { "Bb7", { 58, 62, 65, 68 } },
        { "F\xe2\x99\xaf", { 54, 58, 61 } },
        { "E\xe2\x99\xad", { 51, 55, 58 } },
        { "Cb", { 59, 63, 66 } },
        { "B#", { 48, 52, 55 } },
        { "C/E", { 40, 48, 52, 55 } },
        { "Am7/G", { 43, 57, 60, 64, 67 } },
        { "D/F#", { 42, 50, 54, 57 } },
        { "Ab/Bb", { 46, 56, 60, 63 } },
        { "C/C", { 36, 48, 52, 55 } },
        { "B7/D\xe2\x99\xaf", { 39, 59, 63, 66, 69 } },
        { "E7\xe2\x99\xad"
          "9",
          { 52, 56, 59, 62, 65 } },
        { "  Fmaj7  ", { 53, 57, 60, 64 } },
        { "C6/9/E", { 40, 48, 52, 55, 57, 62 } },
    }));

    CAPTURE (symbol);
    CHECK (notesOf (symbol) == notes);
}

TEST_CASE ("A text that is no chord symbol has no notes", "[chords]")
{
    // Near misses mark the limits of the grammar: a lower-case root, a double accidental, a space
    // inside, an unclosed bracket, or text after the bass. CMaj7 fails although CmMaj7 in the
    // first table is accepted.
    const auto symbol = GENERATE (as<std::string> {},
                                  "",
                                  "   ",
                                  "N.C.",
                                  "H",
                                  "c",
                                  "dm7",
                                  "Cmaj8",
                                  "Cm7b",
                                  "CMaj7",
                                  "C6/9/H",
                                  "C6/10",
                                  "Cm(maj7",
                                  "C/",
                                  "C/H",
                                  "C/Eb5",
                                  "C/E/G",
                                  "Intro",
                                  "C##",
                                  "Cbb",
                                  "C 7",
                                  "#C");

    CAPTURE (symbol);
    CHECK (notesOf (symbol).empty());
}
