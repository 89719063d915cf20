/*
 * Translates between the chord table's quality spellings and MusicXML's form of a kind with
 * degrees, using one table that is searched in both directions. A search by quality compares the
 * spelling exactly. A search by kind also needs the same degrees, in whatever order they stand:
 * "dominant" alone gives "7", while "dominant" with an added 9 lowered by one gives "7b9". A
 * second list serves only spellingOfKind, once the table has no answer.
 */
#include "interchange/MusicXmlChordKinds.h"

#include <algorithm>
#include <tuple>

namespace
{
// No two rows share both kind and degrees. A new row that repeated such a pair would never be
// found by qualityOfHarmony, which takes the first match.
struct TableRow
{
    const char* quality;
    const char* kind;
    std::vector<HarmonyDegree> degrees;
};

// Degrees added count from a dominant chord (a 7 is the minor seventh);
// degrees altered from the kind's own.
const TableRow kindTable[] = {
    { "", "major", {} },
    { "m", "minor", {} },
    { "dim", "diminished", {} },
    { "aug", "augmented", {} },
    { "sus2", "suspended-second", {} },
    { "sus4", "suspended-fourth", {} },
    { "5", "power", {} },
    { "6", "major-sixth", {} },
    { "6/9", "major-sixth", { { 9, 0, "add" } } },
    { "m6", "minor-sixth", {} },
    { "7", "dominant", {} },
    { "7sus4", "suspended-fourth", { { 7, 0, "add" } } },
    { "7b5", "dominant", { { 5, -1, "alter" } } },
    { "maj7", "major-seventh", {} },
    { "m7", "minor-seventh", {} },
    { "m(maj7)", "major-minor", {} },
    { "m7b5", "half-diminished", {} },
    { "dim7", "diminished-seventh", {} },
    { "9", "dominant-ninth", {} },
    { "maj9", "major-ninth", {} },
    { "m9", "minor-ninth", {} },
    { "m11", "minor-11th", {} },
    { "add9", "major", { { 9, 0, "add" } } },
    { "11", "dominant-11th", {} },
    { "13", "dominant-13th", {} },
    { "7b9", "dominant", { { 9, -1, "add" } } },
    { "7#9", "dominant", { { 9, 1, "add" } } },
    { "7#11", "dominant", { { 11, 1, "add" } } },
    { "7b13", "dominant", { { 13, -1, "add" } } },
};

// The kinds that no quality of the table names by itself.
const std::pair<const char*, const char*> otherKindSpellings[] = {
    { "augmented-seventh", "7#5" },
    { "major-11th", "maj11" },
    { "major-13th", "maj13" },
    { "minor-13th", "m13" },
    { "pedal", "ped" },
    { "Neapolitan", "N6" },
    { "Italian", "It+6" },
    { "French", "Fr+6" },
    { "German", "Ger+6" },
    { "Tristan", "Tristan" },
};

// Takes copies, since the sorting must not reorder the constant table's lists. A degree given
// twice does not match one given once.
bool sameDegrees (std::vector<HarmonyDegree> a, std::vector<HarmonyDegree> b)
{
    const auto order = [] (const HarmonyDegree& x, const HarmonyDegree& y)
    { return std::tie (x.value, x.alter, x.type) < std::tie (y.value, y.alter, y.type); };
    std::sort (a.begin(), a.end(), order);
    std::sort (b.begin(), b.end(), order);
    return a == b;
}
} // namespace

std::optional<HarmonyKind> harmonyKindOf (const juce::String& canonicalQuality)
{
    for (const auto& row : kindTable)
        if (canonicalQuality == row.quality)
            return HarmonyKind { row.kind, row.degrees };

    return std::nullopt;
}

std::optional<juce::String> qualityOfHarmony (const HarmonyKind& harmony)
{
    for (const auto& row : kindTable)
        if (harmony.kind == row.kind && sameDegrees (harmony.degrees, row.degrees))
            return juce::String (row.quality);

    return std::nullopt;
}

juce::String spellingOfKind (const juce::String& kind)
{
    // Asked without degrees, so only a row without degrees can answer: "suspended-fourth" gives
    // "sus4", not "7sus4".
    if (const auto quality = qualityOfHarmony ({ kind, {} }))
        return *quality;

    for (const auto& [name, spelling] : otherKindSpellings)
        if (kind == name)
            return spelling;

    // An unlisted kind gives the same empty text as "major".
    return {};
}
