#include "listening/KeySpelling.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// How much each beat's pitch classes fade per beat: a memory of about 32 beats.
constexpr float keyMemory = 0.97f;

// The major and minor key profiles of Krumhansl and Kessler's listening
// experiments, from the tonic up.
constexpr float majorProfile[12] = { 6.35f, 2.23f, 3.48f, 2.33f, 4.38f, 4.09f, 2.52f, 5.19f, 2.39f, 3.66f, 2.29f, 2.88f };
constexpr float minorProfile[12] = { 6.33f, 2.68f, 3.52f, 5.38f, 2.60f, 3.53f, 2.54f, 4.75f, 3.98f, 2.69f, 3.34f, 3.17f };

constexpr const char* letters = "CDEFGAB";
constexpr int naturalPitchClasses[7] = { 0, 2, 4, 5, 7, 9, 11 };

// Tonics on the black keys are spelt as the key with fewer accidentals
// (Db major, C# minor); F# major and Eb minor, level with Gb and D#, as the
// commoner names.
constexpr int majorTonicLetters[12] = { 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 };
constexpr int minorTonicLetters[12] = { 0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6 };

// The letter steps above the tonic of each semitone above it: the lowered
// second, third, sixth and seventh and the raised fourth, as chromatic
// chords are usually written (bIII, bVI, bVII; #iv).
constexpr int degreeOfSemitone[12] = { 0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 };

// Keys whose signatures hold flats: major on F, Bb, Eb, Ab, Db; minor on D, G, C, F, Bb, Eb.
constexpr bool majorUsesFlats[12] = { false, true, false, true, false, true, false, false, true, false, true, false };
constexpr bool minorUsesFlats[12] = { true, false, true, true, false, true, false, true, false, false, true, false };

float correlation (const PitchClassProfile& profile, const float* keyProfile, int tonic)
{
    const auto profileMean = std::accumulate (profile.begin(), profile.end(), 0.0f) / 12.0f;
    const auto keyMean = std::accumulate (keyProfile, keyProfile + 12, 0.0f) / 12.0f;
    auto product = 0.0f, profileSquares = 0.0f, keySquares = 0.0f;

    for (int i = 0; i < 12; ++i)
    {
        const auto a = profile[(size_t) ((tonic + i) % 12)] - profileMean;
        const auto b = keyProfile[i] - keyMean;
        product += a * b;
        profileSquares += a * a;
        keySquares += b * b;
    }

    return profileSquares > 0.0f ? product / std::sqrt (profileSquares * keySquares) : 0.0f;
}

juce::String letterWithAccidental (int letter, int accidental)
{
    return juce::String::charToString ((juce::juce_wchar) letters[letter]) + (accidental > 0 ? "#" : accidental < 0 ? "b"
                                                                                                                    : "");
}
} // namespace

void KeyFinder::add (const PitchClassProfile& pitchClasses) noexcept
{
    const auto total = std::accumulate (pitchClasses.begin(), pitchClasses.end(), 0.0f);

    if (total <= 0.0f)
        return;

    for (size_t i = 0; i < 12; ++i)
        profile[i] = keyMemory * profile[i] + pitchClasses[i] / total;
}

MusicalKey KeyFinder::getKey() const noexcept
{
    MusicalKey best;
    auto bestFit = 0.0f;

    for (int tonic = 0; tonic < 12; ++tonic)
    {
        for (const auto minor : { false, true })
        {
            const auto fit = correlation (profile, minor ? minorProfile : majorProfile, tonic);

            if (fit > bestFit)
            {
                bestFit = fit;
                best = { tonic, minor };
            }
        }
    }

    return best;
}

juce::String spellPitchClass (int pitchClass, MusicalKey key)
{
    const auto tonicLetter = key.minor ? minorTonicLetters[key.tonic] : majorTonicLetters[key.tonic];
    const auto semitones = (pitchClass - key.tonic + 12) % 12;
    const auto letter = (tonicLetter + degreeOfSemitone[semitones]) % 7;
    const auto offset = (pitchClass - naturalPitchClasses[letter] + 12) % 12;

    // A name with one sharp or flat at most, and none of Cb, Fb, E# and B#,
    // which only the keys of six or seven accidentals call for.
    const auto cOrF = letter == 0 || letter == 3;
    const auto eOrB = letter == 2 || letter == 6;

    if (offset == 0 || (offset == 1 && ! eOrB) || (offset == 11 && ! cOrF))
        return letterWithAccidental (letter, offset == 1 ? 1 : offset == 11 ? -1
                                                                            : 0);

    // Otherwise the white key's own name, or the black key's by the side of
    // the key's signature.
    const auto* natural = std::find (naturalPitchClasses, naturalPitchClasses + 7, pitchClass);

    if (natural != naturalPitchClasses + 7)
        return letterWithAccidental ((int) (natural - naturalPitchClasses), 0);

    const auto flats = key.minor ? minorUsesFlats[key.tonic] : majorUsesFlats[key.tonic];
    const auto* neighbour = std::find (naturalPitchClasses, naturalPitchClasses + 7, (pitchClass + (flats ? 1 : 11)) % 12);
    return letterWithAccidental ((int) (neighbour - naturalPitchClasses), flats ? -1 : 1);
}
