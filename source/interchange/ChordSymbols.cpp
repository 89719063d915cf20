/*
 * Reads a chord symbol by splitting it into root, quality and bass, and looks the quality up in
 * one fixed table. parseChordSymbol does the splitting with readNote and findQuality, and
 * chordSymbolNotes turns its result into MIDI notes. Text that does not match completely gives no
 * symbol, and so no notes.
 */
#include "interchange/ChordSymbols.h"

namespace
{
/** One quality: every way of writing it after the root, and its intervals in
    semitones above the root. */
struct ChordQuality
{
    juce::StringArray spellings;
    std::vector<int> intervals;
};

// These signs have to stay above the table, which is initialised from them in order of definition.
const juce::String triangleSign (juce::CharPointer_UTF8 ("\xe2\x96\xb3"));
const juce::String deltaSign (juce::CharPointer_UTF8 ("\xce\x94"));
const juce::String halfDiminishedSign (juce::CharPointer_UTF8 ("\xc3\xb8"));
const juce::String diminishedSign (juce::CharPointer_UTF8 ("\xc2\xb0"));
const juce::String sharpSign (juce::CharPointer_UTF8 ("\xe2\x99\xaf"));
const juce::String flatSign (juce::CharPointer_UTF8 ("\xe2\x99\xad"));

// The first spelling of a row is its canonical one, and the row order is that of
// canonicalChordQualities. Spellings take # and b, never the signs, because findQuality replaces
// those before it compares. Intervals ascend, which keeps chordSymbolNotes lowest first; those
// above 12 lie past the octave, such as 14 for a ninth.
const ChordQuality chordQualities[] = {
    { { "", "maj", "M" }, { 0, 4, 7 } },
    { { "m", "min", "-" }, { 0, 3, 7 } },
    { { "dim", diminishedSign }, { 0, 3, 6 } },
    { { "aug", "+" }, { 0, 4, 8 } },
    { { "sus2" }, { 0, 2, 7 } },
    { { "sus4", "sus" }, { 0, 5, 7 } },
    { { "5" }, { 0, 7 } },
    { { "6" }, { 0, 4, 7, 9 } },
    { { "6/9" }, { 0, 4, 7, 9, 14 } },
    { { "m6" }, { 0, 3, 7, 9 } },
    { { "7" }, { 0, 4, 7, 10 } },
    { { "7sus4" }, { 0, 5, 7, 10 } },
    { { "7b5" }, { 0, 4, 6, 10 } },
    { { "maj7", "M7", "ma7", triangleSign, deltaSign, deltaSign + "7" }, { 0, 4, 7, 11 } },
    { { "m7", "min7", "-7", "mi7" }, { 0, 3, 7, 10 } },
    { { "m(maj7)", "mMaj7" }, { 0, 3, 7, 11 } },
    { { "m7b5", halfDiminishedSign }, { 0, 3, 6, 10 } },
    { { "dim7", diminishedSign + "7" }, { 0, 3, 6, 9 } },
    { { "9" }, { 0, 4, 7, 10, 14 } },
    { { "maj9" }, { 0, 4, 7, 11, 14 } },
    { { "m9" }, { 0, 3, 7, 10, 14 } },
    { { "m11" }, { 0, 3, 7, 10, 14, 17 } },
    { { "add9" }, { 0, 4, 7, 14 } },
    { { "11" }, { 0, 4, 7, 10, 14, 17 } },
    { { "13" }, { 0, 4, 7, 10, 14, 21 } },
    { { "7b9" }, { 0, 4, 7, 10, 13 } },
    { { "7#9" }, { 0, 4, 7, 10, 15 } },
    { { "7#11" }, { 0, 4, 7, 10, 18 } },
    { { "7b13" }, { 0, 4, 7, 10, 20 } },
};

constexpr int rootOctaveStart = 48; // C3
constexpr int bassOctaveStart = 36; // C2

/** Reads a note name with an optional accidental at the index of the text. */
std::optional<SpelledNote> readNote (const juce::String& text, int start)
{
    // The index may equal the text's length: the terminating null read there is no letter, so an
    // empty text or a slash with nothing after it gives no note.
    const auto letter = text[start];

    if (letter < 'A' || letter > 'G')
        return std::nullopt;

    SpelledNote note { letter, 0, false, start, 1 };
    const auto accidental = text[start + 1];

    if (accidental == '#' || accidental == sharpSign[0])
        note.alter = 1;
    else if (accidental == 'b' || accidental == flatSign[0])
        note.alter = -1;

    if (note.alter != 0)
    {
        note.withSign = accidental == sharpSign[0] || accidental == flatSign[0];
        note.length = 2;
    }

    return note;
}

// The signs read like the letters, in the quality as in the notes.
const ChordQuality* findQuality (const juce::String& written)
{
    const auto spelling = written.replace (sharpSign, "#").replace (flatSign, "b");

    // The comparison minds case, which keeps M7 apart from m7. An empty spelling matches the first
    // row, so a bare root is a major chord.
    for (const auto& quality : chordQualities)
        if (quality.spellings.contains (spelling))
            return &quality;

    return nullptr;
}
} // namespace

int SpelledNote::pitchClass() const
{
    constexpr int naturals[] = { 9, 11, 0, 2, 4, 5, 7 }; // A to G
    // Adding 12 keeps the sum from going below zero: Cb is 0 - 1 + 12 = 11, and B# is 11 + 1 + 12
    // = 24, which wraps to 0.
    return (naturals[letter - 'A'] + alter + 12) % 12;
}

std::optional<ChordSymbol> parseChordSymbol (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Positions are kept relative to the untrimmed text, so that a caller can replace the notes in
    // place.
    const auto lead = text.length() - text.trimStart().length();
    const auto root = readNote (text, lead);

    if (trimmed.isEmpty() || ! root)
        return std::nullopt;

    // The whole rest as a quality first, for the one with a slash of its own
    // (6/9); else a slash chord's bass after the last slash.
    const auto rest = trimmed.substring (root->length);
    // C6/9 is a quality as it stands, while C6/9/E is split at its last slash into 6/9 and E.
    const auto slash = findQuality (rest) != nullptr ? -1 : rest.lastIndexOfChar ('/');
    const auto written = slash < 0 ? rest : rest.substring (0, slash);
    const auto* quality = findQuality (written);

    if (quality == nullptr)
        return std::nullopt;

    // C-7 keeps "-7" as its written quality and gets "m7" as the canonical one.
    ChordSymbol symbol { *root, std::nullopt, written, quality->spellings[0], quality->intervals };

    if (slash >= 0)
    {
        const auto bassStart = lead + root->length + slash + 1;
        symbol.bass = readNote (text, bassStart);

        // The bass has to end where the trimmed text ends. In " Am7/G" it starts at 1 + 1 + 2 + 1
        // = 5 and ends at 6, the white space and the five characters; Am7/Gx is refused.
        if (! symbol.bass || bassStart + symbol.bass->length != lead + trimmed.length())
            return std::nullopt;
    }

    return symbol;
}

juce::StringArray canonicalChordQualities()
{
    juce::StringArray qualities;

    for (const auto& quality : chordQualities)
        qualities.add (quality.spellings[0]);

    return qualities;
}

std::vector<int> chordSymbolNotes (const juce::String& text)
{
    const auto symbol = parseChordSymbol (text);

    if (! symbol)
        return {};

    std::vector<int> notes;

    if (symbol->bass)
        notes.push_back (bassOctaveStart + symbol->bass->pitchClass());

    // Am7/G gives 43 for the bass, then 57, 60, 64 and 67. The bass is 47 at most and the root 48
    // at least, so putting the bass first keeps the order.
    for (const auto interval : symbol->intervals)
        notes.push_back (rootOctaveStart + symbol->root.pitchClass() + interval);

    return notes;
}
