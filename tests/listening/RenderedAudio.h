#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Audio rendered from MIDI files by Debian's fluidsynth with the FluidR3 GM
    soundfont, for listening tests and benchmarks. The audio is made where
    it is needed and never kept in the repository. */
namespace RenderedAudio
{
/** Whether fluidsynth and the soundfont are installed. */
bool canRender();

/** Renders the MIDI file into rawFile (32-bit float stereo) at the sample
    rate; returns whether fluidsynth succeeded. */
bool render (const juce::File& midiFile, const juce::File& rawFile, double sampleRate);

/** The rendered file's samples, mixed to mono as the plug-in's caller mixes them. */
std::vector<float> readMono (const juce::File& rawFile);
} // namespace RenderedAudio
