#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** How the host should drive the plug-in, as given on the command line. */
struct PreviewOptions
{
    juce::File bundle;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    double startBeat = 0.0;
    bool playing = true;
    double sampleRate = 48000.0;
    int blockSize = 512;

    /** Zero runs until the window is closed. */
    double seconds = 0.0;
    juce::File snapshot;
};

/** Either the options or the reason they could not be read. */
struct ParsedOptions
{
    std::optional<PreviewOptions> options;
    juce::String error;
    bool helpRequested = false;
};

ParsedOptions parsePreviewOptions (const juce::StringArray& arguments);

juce::String previewUsage();
