/*
 * Runs a small plug-in host as a JUCE application: it reads the options, lists the bundle's
 * factory, instantiates the first plug-in found, feeds it audio from a player thread and shows its
 * editor in a window. A failure at any of the loading steps ends the run through fail. A started
 * run ends in finishRun, reached from the timer or from a request to quit, which writes the
 * snapshot, stops the audio and reports on it. shutdown then takes the objects apart in the order
 * their dependencies need.
 */
#include "FactoryListing.h"
#include "PreviewOptions.h"
#include "SimulatedTransport.h"
#include "WindowSnapshot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
class EditorWindow final : public juce::DocumentWindow
{
public:
    EditorWindow (juce::AudioProcessorEditor* editor, const juce::String& title)
        : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        // Without a window manager (under Xvfb) a native window has no frame,
        // so the window's pixels are the editor's alone.
        setUsingNativeTitleBar (true);
        // The window takes ownership of the editor and, with true, adopts its size. Deleting the
        // window therefore deletes the editor, which has to happen while the plug-in still exists.
        setContentOwned (editor, true);
        setResizable (editor->isResizable(), false);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }

    void closeButtonPressed() override
    {
        // Closing takes the same route as any other request to quit, so the snapshot and the audio
        // report are not skipped. The window itself lives on until shutdown.
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
    }
};

juce::String describeTransport (const PreviewOptions& options)
{
    return "Transport: " + juce::String (options.bpm) + " BPM, "
           + juce::String (options.numerator) + "/" + juce::String (options.denominator) + ", "
           + (options.playing ? "playing from beat " : "stopped at beat ") + juce::String (options.startBeat)
           + " (" + juce::String (options.sampleRate) + " Hz, blocks of " + juce::String (options.blockSize) + " samples)";
}

juce::String describePlugin (const juce::PluginDescription& description)
{
    // The ID is padded to eight digits, so 0x1a2b prints as 0x00001a2b.
    return "Loading " + description.name + " by " + description.manufacturerName
           + ", version " + description.version + ", category " + description.category
           + ", unique ID 0x" + juce::String::toHexString (description.uniqueId).paddedLeft ('0', 8);
}

juce::String describeBuses (const juce::AudioPluginInstance& plugin)
{
    return "Buses: " + juce::String (plugin.getTotalNumInputChannels()) + " input and "
           + juce::String (plugin.getTotalNumOutputChannels()) + " output channels";
}
} // namespace

// Owns the plug-in, its player and its window, and decides the exit code: it stays 0 unless fail,
// a missing snapshot or altered audio sets it to 1.
class PreviewApplication final : public juce::JUCEApplication
    , private juce::Timer
{
public:
    const juce::String getApplicationName() override { return JUCE_APPLICATION_NAME_STRING; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        auto parsed = parsePreviewOptions (getCommandLineParameterArray());

        if (parsed.helpRequested)
        {
            std::cout << previewUsage() << std::flush;
            quit();
            return;
        }

        if (! parsed.options.has_value())
        {
            fail (parsed.error + "\n\n" + previewUsage());
            return;
        }

        options = *parsed.options;

        // Both steps report their own failure through fail, so nothing is left to do here when one
        // returns false. The plug-in is not instantiated if the factory listing failed.
        if (listFactoryClasses() && loadPlugin())
            startPreview();
    }

    void shutdown() override
    {
        // The player goes first because its thread calls into the plug-in and its destructor
        // detaches the play head. The window follows, taking the editor with it, and the plug-in
        // goes last. After a failed start these pointers can still be null.
        player.reset();
        window.reset();

        if (plugin != nullptr)
            plugin->releaseResources();

        plugin.reset();
    }

    void systemRequestedQuit() override
    {
        finishRun();
    }

private:
    bool listFactoryClasses()
    {
        std::string error;

        if (printFactoryClasses (options.bundle.getFullPathName().toStdString(), error))
            return true;

        fail ("Cannot load " + options.bundle.getFullPathName() + ": " + juce::String (error));
        return false;
    }

    bool loadPlugin()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, options.bundle.getFullPathName());

        if (types.isEmpty())
        {
            fail ("JUCE finds no plug-in in " + options.bundle.getFullPathName());
            return false;
        }

        std::cout << describePlugin (*types.getFirst()) << std::endl;

        juce::String error;
        plugin = format.createInstanceFromDescription (*types.getFirst(), options.sampleRate, options.blockSize, error);

        if (plugin == nullptr)
        {
            fail ("Cannot instantiate the plug-in: " + error);
            return false;
        }

        // Enabling buses can change the channel counts, so it comes before prepareToPlay and
        // before TransportPlayer sizes its buffers from those counts.
        plugin->enableAllBuses();
        plugin->prepareToPlay (options.sampleRate, options.blockSize);
        std::cout << describeBuses (*plugin) << std::endl;
        return true;
    }

    void startPreview()
    {
        player = std::make_unique<TransportPlayer> (*plugin, options);
        player->start();
        std::cout << describeTransport (options) << std::endl;

        if (auto* editor = plugin->createEditorIfNeeded())
            window = std::make_unique<EditorWindow> (editor, plugin->getName() + " - Cuetrail preview");
        else
            std::cout << "The plug-in has no editor" << std::endl;

        // Zero means no time limit and starts no timer; 2.5 seconds become 2500 ms.
        if (options.seconds > 0.0)
            startTimer (juce::roundToInt (options.seconds * 1000.0));
    }

    void timerCallback() override
    {
        // JUCE timers repeat until stopped, and one tick is all that is wanted.
        stopTimer();
        finishRun();
    }

    void finishRun()
    {
        // The timer and a closing window can both lead here; only the first call does the work.
        if (std::exchange (finished, true))
            return;

        // The snapshot is taken while the player still runs, so a playing transport is still
        // moving when the editor is captured. A default File means that none was asked for.
        if (options.snapshot != juce::File())
            writeSnapshot();

        if (player != nullptr)
        {
            // Stop the thread before reading its counters, so that the block count, the beat and
            // the altered count describe the same moment.
            player->stop();
            reportAudio();
        }

        quit();
    }

    void reportAudio()
    {
        auto altered = player->blocksAltered();
        std::cout << "Processed " << player->blocksProcessed() << " blocks in real time, transport now at beat "
                  << juce::String (player->currentBeat(), 3) << "; "
                  << (altered == 0 ? juce::String ("audio passed through unchanged")
                                   : juce::String (altered) + " blocks came out changed")
                  << std::endl;

        if (altered != 0)
            setApplicationReturnValue (1);
    }

    void writeSnapshot()
    {
        // Without an editor there is no window, and a requested snapshot then counts as failed,
        // just like one that could not be written.
        if (window != nullptr && writeWindowSnapshot (*window, options.snapshot))
        {
            std::cout << "Editor snapshot: " << options.snapshot.getFullPathName() << std::endl;
            return;
        }

        std::cerr << "Could not write the editor snapshot to " << options.snapshot.getFullPathName() << std::endl;
        setApplicationReturnValue (1);
    }

    // Only asks the message loop to end, so callers have to return right after it. shutdown still
    // runs and cleans up what was already created.
    void fail (const juce::String& message)
    {
        std::cerr << message << std::endl;
        setApplicationReturnValue (1);
        quit();
    }

    PreviewOptions options;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<TransportPlayer> player;
    std::unique_ptr<EditorWindow> window;
    bool finished = false;
};

START_JUCE_APPLICATION (PreviewApplication)
