#define CATCH_CONFIG_RUNNER
#include <catch2/catch.hpp>

#include <juce_audio_processors/juce_audio_processors.h>

// The framework's plug-in hosting runs on its message thread, and the editor
// needs a display: the test command runs this suite under Xvfb.
int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    return Catch::Session().run (argc, argv);
}
