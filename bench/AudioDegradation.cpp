#include "AudioDegradation.h"

#include "listening/RenderedAudio.h"

#include <cmath>
#include <numeric>

namespace AudioDegradation
{
namespace
{
// Below the song's mean power, in decibels.
constexpr double noiseBelowSignal = 15.0;

// LAME's encoder and the decoder behind sox delay the audio by this many
// samples between them; the round trip takes them off again.
constexpr int mp3Delay = 1105;

bool runSox (const juce::StringArray& arguments)
{
    // Repeatable random numbers, no dither, and a guard that lowers the
    // gain where an effect would clip.
    juce::StringArray command { "sox", "-R", "-G", "-D" };
    command.addArray (arguments);
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    process.readAllProcessOutput();
    return process.waitForProcessToFinish (600000) && process.getExitCode() == 0;
}

double rmsOf (const std::vector<float>& samples)
{
    const auto energy = std::inner_product (samples.begin(), samples.end(), samples.begin(), 0.0);
    return samples.empty() ? 0.0 : std::sqrt (energy / (double) samples.size());
}

/** The detuning in cents, 20 to 40, sharp or flat. */
double centsOf (juce::int64 seed)
{
    const auto value = (juce::uint64) seed;
    return (20.0 + (double) (value % 21)) * ((value >> 8) % 2 == 0 ? 1.0 : -1.0);
}

bool addPinkNoise (const juce::File& original, const juce::File& copy)
{
    const auto signal = RenderedAudio::readMono (original);
    const auto noiseFile = copy.getSiblingFile (copy.getFileNameWithoutExtension() + ".noise.wav");
    const auto seconds = juce::String ((double) signal.size() / 48000.0 + 1.0, 3);

    if (signal.empty() || ! runSox ({ "-n", "-r", "48000", "-c", "1", "-b", "16", noiseFile.getFullPathName(), "synth", seconds, "pinknoise", "vol", "0.5" }))
        return false;

    const auto noiseLevel = rmsOf (RenderedAudio::readMono (noiseFile));
    const auto gain = noiseLevel > 0.0 ? rmsOf (signal) / noiseLevel * std::pow (10.0, -noiseBelowSignal / 20.0) : 0.0;
    const auto mixed = runSox ({ "-m", "-v", "1", original.getFullPathName(), "-v", juce::String (gain, 6), noiseFile.getFullPathName(), "-b", "16", copy.getFullPathName(), "channels", "1", "trim", "0", juce::String ((juce::int64) signal.size()) + "s" });
    noiseFile.deleteFile();
    return mixed;
}
} // namespace

juce::String nameOf (Degradation degradation)
{
    switch (degradation)
    {
        case Degradation::none:
            return "clean";
        case Degradation::hallReverb:
            return "hall";
        case Degradation::roomReverb:
            return "room";
        case Degradation::detuned:
            return "detuned";
        case Degradation::pinkNoise:
            return "noise";
        case Degradation::telephoneBand:
            return "telephone";
        case Degradation::compressed:
            return "compressed";
        case Degradation::mp3:
            return "mp3";
    }

    return {};
}

bool canDegrade()
{
    juce::ChildProcess process;

    if (! process.start ("sox -h", juce::ChildProcess::wantStdOut))
        return false;

    const auto help = process.readAllProcessOutput();
    return help.contains ("AUDIO FILE FORMATS") && help.fromFirstOccurrenceOf ("AUDIO FILE FORMATS", false, false).upToFirstOccurrenceOf ("\n", false, false).contains (" mp3");
}

double speedOf (Degradation degradation, juce::int64 seed)
{
    return degradation == Degradation::detuned ? std::pow (2.0, centsOf (seed) / 1200.0) : 1.0;
}

bool degrade (const juce::File& original, const juce::File& copy, Degradation degradation, juce::int64 seed)
{
    const auto in = original.getFullPathName();
    const auto out = copy.getFullPathName();
    const juce::StringArray mono { "channels", "1" };

    const auto withEffects = [&] (juce::StringArray effects)
    {
        juce::StringArray arguments { in, "-b", "16", out };
        arguments.addArray (effects);
        arguments.addArray (mono);
        return runSox (arguments);
    };

    switch (degradation)
    {
        case Degradation::none:
            return withEffects ({});

        // Reverberance, damping of the highs, room size and stereo depth
        // in percent, and the pre-delay in milliseconds.
        case Degradation::hallReverb:
            return withEffects ({ "reverb", "85", "40", "100", "100", "40" });

        case Degradation::roomReverb:
            return withEffects ({ "reverb", "45", "60", "30", "60", "5" });

        // Faster and higher together, as a tape or a sampler plays it; back
        // at the original rate.
        case Degradation::detuned:
            return withEffects ({ "speed", juce::String (speedOf (degradation, seed), 8), "rate", "-v", "48000" });

        case Degradation::pinkNoise:
            return addPinkNoise (original, copy);

        case Degradation::telephoneBand:
            return withEffects ({ "sinc", "300-3400" });

        // Fast attack and release, 60 dB of input squeezed into about 12,
        // and the result brought up to full scale.
        case Degradation::compressed:
            return withEffects ({ "compand", "0.003,0.08", "6:-70,-70,-60,-20,-40,-12,-20,-9,0,-6", "0", "-90", "0.005", "gain", "-n", "-1" });

        case Degradation::mp3:
        {
            const auto encoded = copy.getSiblingFile (copy.getFileNameWithoutExtension() + ".mp3");
            const auto done = runSox ({ in, "-C", "64", encoded.getFullPathName(), "channels", "1" })
                              && runSox ({ encoded.getFullPathName(), "-b", "16", out, "rate", "48000", "trim", juce::String (mp3Delay) + "s" });
            encoded.deleteFile();
            return done;
        }
    }

    return false;
}
} // namespace AudioDegradation
