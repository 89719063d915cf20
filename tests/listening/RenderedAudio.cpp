/*
 * Turns a MIDI file into audio by running a synthesizer as a child process, then reads the WAV
 * file back as mono samples. The SoundSource decides the path: freepats goes to timidity with a
 * configuration file written for the run, and the others go to fluidsynth with a soundfont. A
 * caller asks canRender first, then calls render and hands the same WAV file to readMono. Failures
 * come back as false or as an empty vector.
 */
#include "listening/RenderedAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace RenderedAudio
{
namespace
{
const juce::File soundFonts ("/usr/share/sounds/sf2");
const juce::File freepatsConfig ("/etc/timidity/freepats.cfg");

// The General MIDI programs that freepats lacks and the benchmark's songs
// play, each given the nearest patch it has, so that no part falls silent.
constexpr const char* freepatsStandIns = "bank 0\n"
                                         " 11 Tone_000/013_Xylophone.pat\n" // vibraphone
                                         " 18 Tone_000/016_Hammond_Organ.pat\n" // rock organ
                                         " 49 Tone_000/048_String_Ensemble_1_Marcato.pat\n"; // slow strings

// Freepats has no soundfont and would get FluidR3 here, so callers branch off to timidity before
// they ask.
juce::File soundFontOf (SoundSource source)
{
    switch (source)
    {
        case SoundSource::timGm6mb:
            return soundFonts.getChildFile ("TimGM6mb.sf2");
        case SoundSource::opl3:
            return soundFonts.getChildFile ("OPL-3_FM_128M.sf2");
        case SoundSource::fluidR3:
        case SoundSource::freepats:
            break;
    }

    return soundFonts.getChildFile ("FluidR3_GM.sf2");
}

bool run (const juce::StringArray& command, int timeoutMilliseconds)
{
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    // Reading the output to its end comes before the wait, since a child that writes much would
    // block on a full pipe and not exit.
    process.readAllProcessOutput();
    return process.waitForProcessToFinish (timeoutMilliseconds) && process.getExitCode() == 0;
}
} // namespace

juce::String nameOf (SoundSource source)
{
    switch (source)
    {
        case SoundSource::fluidR3:
            return "fluidr3";
        case SoundSource::timGm6mb:
            return "timgm6mb";
        case SoundSource::opl3:
            return "opl3";
        case SoundSource::freepats:
            return "freepats";
    }

    return {};
}

juce::String requirementOf (SoundSource source)
{
    if (source == SoundSource::freepats)
        return "timidity and " + freepatsConfig.getFullPathName();

    return "fluidsynth and " + soundFontOf (source).getFullPathName();
}

bool canRender (SoundSource source)
{
    // The file check comes first, so no process is started when the sounds are absent.
    if (source == SoundSource::freepats)
        return freepatsConfig.existsAsFile() && run ({ "timidity", "--version" }, 10000);

    return soundFontOf (source).existsAsFile() && run ({ "fluidsynth", "--version" }, 10000);
}

bool render (const juce::File& midiFile, const juce::File& wavFile, double sampleRate, SoundSource source)
{
    // The command line takes the rate as text: 48000.0 becomes "48000".
    const auto rate = juce::String (sampleRate, 0);

    if (source == SoundSource::freepats)
    {
        // Named after the WAV file, so songs rendered into one folder under different names have
        // separate configurations: a.wav gets a.timidity.cfg.
        const auto config = wavFile.getSiblingFile (wavFile.getFileNameWithoutExtension() + ".timidity.cfg");

        if (! config.replaceWithText ("source " + freepatsConfig.getFullPathName() + "\n" + freepatsStandIns))
            return false;

        // 24-bit stereo, no interface, as fast as it goes.
        const auto rendered = run ({ "timidity", "-c", config.getFullPathName(), "-idq", "-s", rate, "-Ow2S", "-o", wavFile.getFullPathName(), midiFile.getFullPathName() }, 600000);
        // Timidity has ended by now, and the file goes whether or not it succeeded.
        config.deleteFile();
        return rendered && wavFile.existsAsFile();
    }

    // No shell, no MIDI input: render the file as fast as it goes.
    return run ({ "fluidsynth", "-n", "-i", "-q", "-g", "0.5", "-r", rate, "-F", wavFile.getFullPathName(), "-T", "wav", "-O", "float", soundFontOf (source).getFullPathName(), midiFile.getFullPathName() }, 600000)
           && wavFile.existsAsFile();
}

std::vector<float> readMono (const juce::File& wavFile)
{
    juce::WavAudioFormat format;
    // The reader takes over the stream; the true has the stream deleted if no reader can be made.
    const std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wavFile.createInputStream().release(), true));

    if (reader == nullptr || reader->numChannels < 1)
        return {};

    const auto numChannels = (int) reader->numChannels;
    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> buffer (numChannels, length);

    if (! reader->read (&buffer, 0, length, 0, true, true))
        return {};

    std::vector<float> mono ((size_t) length, 0.0f);

    // Each channel is weighted by one over their number, so the result is their average: 0.5 and
    // 0.1 give 0.3, and full scale in both channels stays at full scale.
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::addWithMultiply (mono.data(), buffer.getReadPointer (channel), 1.0f / (float) numChannels, length);

    return mono;
}
} // namespace RenderedAudio
