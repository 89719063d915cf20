#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Audio rendered from MIDI files by Debian's synthesizers, for listening
    tests and benchmarks: fluidsynth with the FluidR3 GM, TimGM6mb and OPL-3
    FM soundfonts, and timidity with the freepats patches. The audio is made
    where it is needed and never kept in the repository. */
namespace RenderedAudio
{
enum class SoundSource
{
    fluidR3, // fluidsynth, FluidR3_GM.sf2 (fluid-soundfont-gm)
    timGm6mb, // fluidsynth, TimGM6mb.sf2 (timgm6mb-soundfont)
    opl3, // fluidsynth, OPL-3_FM_128M.sf2 (opl3-soundfont): FM synthesis
    freepats // timidity with freepats
};

constexpr SoundSource allSoundSources[] = { SoundSource::fluidR3, SoundSource::timGm6mb, SoundSource::opl3, SoundSource::freepats };

/** A short name for rows and folders: "fluidr3", "timgm6mb", "opl3", "freepats". */
juce::String nameOf (SoundSource);

/** What rendering with the source needs installed, for a message that says why it skipped. */
juce::String requirementOf (SoundSource);

/** Whether the source's synthesizer and sounds are installed. */
bool canRender (SoundSource = SoundSource::fluidR3);

/** Renders the MIDI file into a stereo WAV file at the sample rate; returns
    whether the synthesizer succeeded. */
bool render (const juce::File& midiFile, const juce::File& wavFile, double sampleRate, SoundSource = SoundSource::fluidR3);

/** A WAV file's samples, mixed to mono as the plug-in's caller mixes them;
    empty when it cannot be read. */
std::vector<float> readMono (const juce::File& wavFile);
} // namespace RenderedAudio
