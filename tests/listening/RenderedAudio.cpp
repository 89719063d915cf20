#include "listening/RenderedAudio.h"

namespace RenderedAudio
{
namespace
{
const juce::File soundFont ("/usr/share/sounds/sf2/FluidR3_GM.sf2");

bool runFluidsynth (const juce::StringArray& arguments, int timeoutMilliseconds)
{
    juce::StringArray command { "fluidsynth" };
    command.addArray (arguments);

    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;

    process.readAllProcessOutput();
    return process.waitForProcessToFinish (timeoutMilliseconds) && process.getExitCode() == 0;
}
} // namespace

bool canRender()
{
    return soundFont.existsAsFile() && runFluidsynth ({ "--version" }, 10000);
}

bool render (const juce::File& midiFile, const juce::File& rawFile, double sampleRate)
{
    // No shell, no MIDI input: render the file as fast as it goes.
    return runFluidsynth ({ "-n", "-i", "-q", "-g", "0.5", "-r", juce::String (sampleRate, 0), "-F", rawFile.getFullPathName(), "-T", "raw", "-O", "float", "-E", "little", soundFont.getFullPathName(), midiFile.getFullPathName() },
                          600000)
           && rawFile.existsAsFile();
}

std::vector<float> readMono (const juce::File& rawFile)
{
    juce::MemoryBlock data;

    if (! rawFile.loadFileAsData (data))
        return {};

    const auto numFrames = data.getSize() / (2 * sizeof (float));
    std::vector<float> mono (numFrames);
    const auto* stereo = static_cast<const char*> (data.getData());

    for (size_t i = 0; i < numFrames; ++i)
    {
        float left, right;
        std::memcpy (&left, stereo + 8 * i, sizeof (float));
        std::memcpy (&right, stereo + 8 * i + 4, sizeof (float));
        mono[i] = 0.5f * (left + right);
    }

    return mono;
}
} // namespace RenderedAudio
