#include "interchange/ChordTransposition.h"

#include "interchange/ChordSymbols.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::String sharpSign (juce::CharPointer_UTF8 ("\xe2\x99\xaf"));
const juce::String flatSign (juce::CharPointer_UTF8 ("\xe2\x99\xad"));

// A chord counts half as much to the key of a chord this many beats away:
// the key of a chord is heard from a few bars either side of it.
constexpr double keyHalfDistance = 16.0;

// A chord counts by how long it lasts, up to two bars of 4/4: a long last
// chord does not outweigh the song.
constexpr double longestWeighedChord = 8.0;
constexpr double lastChordLength = 4.0;

int wrapped (int pitchClass)
{
    return ((pitchClass % 12) + 12) % 12;
}

juce::String spelled (const SpelledNote& note, int semitones, MusicalKey key)
{
    auto name = spellPitchClass (wrapped (note.pitchClass() + semitones), key);

    if (note.withSign)
        name = name.replace ("#", sharpSign).replace ("b", flatSign);

    return name;
}

struct PlacedChord
{
    size_t index; // in the markers
    double beat;
    ChordSymbol symbol;
};

/** The chord symbols among the markers, in beat order. */
std::vector<PlacedChord> chordsInBeatOrder (const std::vector<Note>& markers)
{
    std::vector<PlacedChord> chords;

    for (size_t i = 0; i < markers.size(); ++i)
        if (markers[i].chord && std::isfinite (markers[i].beat))
            if (auto symbol = parseChordSymbol (markers[i].text))
                chords.push_back ({ i, markers[i].beat, std::move (*symbol) });

    std::stable_sort (chords.begin(), chords.end(), [] (const PlacedChord& a, const PlacedChord& b)
                      { return a.beat < b.beat; });
    return chords;
}

/** The pitch classes that a chord sounds, weighed by how long it lasts. */
PitchClassProfile soundedPitchClasses (const ChordSymbol& symbol, double length)
{
    PitchClassProfile profile {};
    const auto weight = (float) juce::jlimit (0.0, longestWeighedChord, length);

    for (const auto interval : symbol.intervals)
        profile[(size_t) wrapped (symbol.root.pitchClass() + interval)] += weight;

    if (symbol.bass)
        profile[(size_t) symbol.bass->pitchClass()] += weight;

    return profile;
}

PitchClassProfile scaled (PitchClassProfile profile, double factor)
{
    for (auto& value : profile)
        value *= (float) factor;

    return profile;
}

PitchClassProfile operator+ (PitchClassProfile a, const PitchClassProfile& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];

    return a;
}

double fadeOver (double beats)
{
    return std::exp2 (-std::abs (beats) / keyHalfDistance);
}

/** The key of each chord, from the pitch classes of all the chords faded by
    their distance from it: one pass forwards and one backwards. */
std::vector<MusicalKey> keysOf (const std::vector<PlacedChord>& chords)
{
    const auto count = chords.size();
    std::vector<PitchClassProfile> own (count), before (count), after (count);

    for (size_t i = 0; i < count; ++i)
    {
        const auto length = i + 1 < count ? chords[i + 1].beat - chords[i].beat : lastChordLength;
        own[i] = soundedPitchClasses (chords[i].symbol, length);
    }

    for (size_t i = 0; i < count; ++i)
        before[i] = i == 0 ? own[i] : own[i] + scaled (before[i - 1], fadeOver (chords[i].beat - chords[i - 1].beat));

    for (size_t i = count; i-- > 0;)
        after[i] = i + 1 == count ? own[i] : own[i] + scaled (after[i + 1], fadeOver (chords[i + 1].beat - chords[i].beat));

    std::vector<MusicalKey> keys;
    keys.reserve (count);

    for (size_t i = 0; i < count; ++i)
    {
        KeyFinder finder;
        finder.add (before[i] + after[i] + scaled (own[i], -1.0));
        keys.push_back (finder.getKey());
    }

    return keys;
}
} // namespace

juce::String transposeChordSymbol (const juce::String& text, int semitones, MusicalKey newKey)
{
    const auto symbol = parseChordSymbol (text);

    if (! symbol)
        return text;

    const auto& root = symbol->root;
    const auto rootEnd = root.start + root.length;
    auto result = text.substring (0, root.start) + spelled (root, semitones, newKey);

    if (! symbol->bass)
        return result + text.substring (rootEnd);

    const auto& bass = *symbol->bass;
    return result + text.substring (rootEnd, bass.start) + spelled (bass, semitones, newKey) + text.substring (bass.start + bass.length);
}

std::vector<juce::String> transposedTexts (const std::vector<Note>& markers, int semitones)
{
    std::vector<juce::String> texts;
    texts.reserve (markers.size());

    for (const auto& marker : markers)
        texts.push_back (marker.text);

    const auto chords = chordsInBeatOrder (markers);
    const auto keys = keysOf (chords);

    for (size_t i = 0; i < chords.size(); ++i)
    {
        const MusicalKey newKey { wrapped (keys[i].tonic + semitones), keys[i].minor };
        texts[chords[i].index] = transposeChordSymbol (markers[chords[i].index].text, semitones, newKey);
    }

    return texts;
}
