#include "interchange/ChordSymbols.h"

#include <optional>

namespace
{
/** One quality: every way of writing it after the root, and its intervals in
    semitones above the root. */
struct ChordQuality
{
    juce::StringArray spellings;
    std::vector<int> intervals;
};

const juce::String triangleSign (juce::CharPointer_UTF8 ("\xe2\x96\xb3"));
const juce::String deltaSign (juce::CharPointer_UTF8 ("\xce\x94"));
const juce::String halfDiminishedSign (juce::CharPointer_UTF8 ("\xc3\xb8"));
const juce::String diminishedSign (juce::CharPointer_UTF8 ("\xc2\xb0"));
const juce::String sharpSign (juce::CharPointer_UTF8 ("\xe2\x99\xaf"));
const juce::String flatSign (juce::CharPointer_UTF8 ("\xe2\x99\xad"));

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

/** Reads a note name with an optional accidental from the start of the text
    as a pitch class from 0 (C) to 11 (B), and says how many characters it took. */
std::optional<int> readPitchClass (const juce::String& text, int& length)
{
    constexpr int naturals[] = { 9, 11, 0, 2, 4, 5, 7 }; // A to G

    const auto letter = text[0];

    if (letter < 'A' || letter > 'G')
        return std::nullopt;

    auto pitchClass = naturals[letter - 'A'];
    length = 1;

    if (text[1] == '#')
    {
        ++pitchClass;
        ++length;
    }
    else if (text[1] == 'b')
    {
        pitchClass += 11;
        ++length;
    }

    return pitchClass % 12;
}

const ChordQuality* findQuality (const juce::String& spelling)
{
    for (const auto& quality : chordQualities)
        if (quality.spellings.contains (spelling))
            return &quality;

    return nullptr;
}

std::optional<int> readBass (const juce::String& text)
{
    auto length = 0;
    const auto pitchClass = readPitchClass (text, length);

    if (! pitchClass || length != text.length())
        return std::nullopt;

    return pitchClass;
}
} // namespace

std::vector<int> chordSymbolNotes (const juce::String& symbol)
{
    // The signs read like the letters, in the quality as in the notes.
    const auto text = symbol.trim().replace (sharpSign, "#").replace (flatSign, "b");

    auto rootLength = 0;
    const auto root = readPitchClass (text, rootLength);

    if (! root)
        return {};

    // The whole rest as a quality first, for the one with a slash of its own
    // (6/9); else a slash chord's bass after the last slash.
    const auto rest = text.substring (rootLength);
    const auto slash = findQuality (rest) != nullptr ? -1 : rest.lastIndexOfChar ('/');
    const auto* quality = findQuality (slash < 0 ? rest : rest.substring (0, slash));

    if (quality == nullptr)
        return {};

    std::vector<int> notes;

    if (slash >= 0)
    {
        const auto bass = readBass (rest.substring (slash + 1));

        if (! bass)
            return {};

        notes.push_back (bassOctaveStart + *bass);
    }

    for (const auto interval : quality->intervals)
        notes.push_back (rootOctaveStart + *root + interval);

    return notes;
}
