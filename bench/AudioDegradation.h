#pragma once

#include <juce_core/juce_core.h>

/** Worse copies of rendered songs, made with sox: the rooms, detuned
    instruments, noise, narrow bands, compression and codecs that recordings
    bring to the analysis. Every copy is mono 16-bit WAV at the original's
    rate, and the same input always gives the same copy. */
namespace AudioDegradation
{
enum class Degradation
{
    none,
    hallReverb, // a large hall's reverb
    roomReverb, // a small room's
    detuned, // the whole band 20 to 40 cents sharp or flat, played faster or slower by as much
    pinkNoise, // pink noise at 15 dB below the song's level
    telephoneBand, // only 300 to 3400 Hz
    compressed, // heavy compression of its dynamics
    mp3 // an MP3 round trip at 64 kbps
};

constexpr Degradation allDegradations[] = { Degradation::none,
                                            Degradation::hallReverb,
                                            Degradation::roomReverb,
                                            Degradation::detuned,
                                            Degradation::pinkNoise,
                                            Degradation::telephoneBand,
                                            Degradation::compressed,
                                            Degradation::mp3 };

/** A short name for rows and folders: "clean", "hall", "room", "detuned", ... */
juce::String nameOf (Degradation);

/** Whether sox, with MP3 support, is installed. */
bool canDegrade();

/** How much faster than the original the copy plays: a detuned band's
    tempo changes with its pitch, by a ratio that the seed chooses. */
double speedOf (Degradation, juce::int64 seed);

/** Writes the copy of the WAV file; returns whether sox succeeded. */
bool degrade (const juce::File& original, const juce::File& copy, Degradation, juce::int64 seed);
} // namespace AudioDegradation
