#pragma once

#include "listening/ChordAnalysis.h"

#include <cmath>
#include <complex>
#include <vector>

/** Songs of additive tones for the chord analysis: each chord a bass note
    and its tones above, every tone with a few overtones falling off, so the
    signals are made in the test and no file is kept. */
namespace ToneSongs
{
/** A stretch of a song: the MIDI notes that sound (none is silence) for a
    number of quarter notes. */
struct Stretch
{
    std::vector<int> notes;
    double quarterNotes = 4.0;
};

/** The notes of a chord: its bass an octave below the root's octave from
    C3, then the tones. */
inline std::vector<int> chord (int bass, std::vector<int> tones)
{
    tones.insert (tones.begin(), bass - 12);
    return tones;
}

/** Renders the stretches at the tempo and sample rate; every note's pitch is
    scaled by tuningRatio (1 is A = 440 Hz). */
inline std::vector<float> render (const std::vector<Stretch>& stretches, double bpm, double sampleRate, double tuningRatio = 1.0)
{
    constexpr int overtones = 4;
    std::vector<float> audio;

    for (const auto& stretch : stretches)
    {
        const auto length = (size_t) std::llround (stretch.quarterNotes * 60.0 / bpm * sampleRate);
        const auto start = audio.size();
        audio.resize (start + length, 0.0f);

        // Each partial turns by a fixed phasor per sample, which costs far
        // less than a sine per sample at 192 kHz.
        for (const auto note : stretch.notes)
        {
            const auto frequency = tuningRatio * 440.0 * std::pow (2.0, (note - 69) / 12.0);

            for (int overtone = 1; overtone <= overtones; ++overtone)
            {
                const auto step = std::polar (1.0, 6.283185307179586 * frequency * overtone / sampleRate);
                const auto amplitude = 0.08 / overtone;
                std::complex<double> phase (0.0, 1.0);

                for (size_t i = 0; i < length; ++i)
                {
                    // A short fade at either end, as a player's attack and release.
                    const auto fade = std::min (1.0, (double) std::min (i, length - 1 - i) / (0.01 * sampleRate));
                    audio[start + i] += (float) (amplitude * fade * phase.imag());
                    phase *= step;
                }
            }
        }
    }

    return audio;
}

/** A chord that the analyser settled, with the position that the audio had
    reached when it came out. */
struct Settled
{
    double beat = 0.0;
    juce::String symbol;
    double reached = 0.0;
};

/** Plays audio into the analyser from startPpq in blocks whose sizes cycle
    through blockSizes, collecting the chords it settles. */
inline void play (ChordAnalyser& analyser,
                  const std::vector<float>& audio,
                  double sampleRate,
                  double bpm,
                  double startPpq,
                  std::vector<Settled>& settled,
                  const std::vector<int>& blockSizes = { 512 },
                  int numerator = 4,
                  int denominator = 4)
{
    const auto ppqPerSample = bpm / 60.0 / sampleRate;
    size_t position = 0;

    for (size_t block = 0; position < audio.size(); ++block)
    {
        const auto size = std::min ((size_t) blockSizes[block % blockSizes.size()], audio.size() - position);
        analyser.analyse (audio.data() + position, (int) size, startPpq + (double) position * ppqPerSample, bpm, numerator, denominator);
        position += size;

        for (const auto& chord : analyser.takeSettledChords())
            settled.push_back ({ chord.beat, chord.symbol, startPpq + (double) position * ppqPerSample });
    }
}

/** Takes what finishing the stretch settles. */
inline void finish (ChordAnalyser& analyser, std::vector<Settled>& settled, double reached)
{
    analyser.finishStretch();

    for (const auto& chord : analyser.takeSettledChords())
        settled.push_back ({ chord.beat, chord.symbol, reached });
}

/** The chords as "beat symbol" items, for comparisons that print well. */
inline std::vector<std::string> describe (const std::vector<Settled>& settled)
{
    std::vector<std::string> items;

    for (const auto& chord : settled)
        items.push_back ((juce::String (chord.beat, 2) + " " + chord.symbol).toStdString());

    return items;
}
} // namespace ToneSongs
