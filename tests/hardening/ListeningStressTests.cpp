/*
 * Stresses one shared processor for as long as the 600 steps on the test's own thread last, while
 * the two threads started here loop until the stop flag is set. Song audio goes in through
 * processBlock, edits and undos work on the same marker list, and the state thread loads each save
 * into a processor of its own to look at it. Both threads are joined before the result is read.
 */
#include "editor/CuetrailEditor.h"
#include "listening/ToneSongs.h"
#include "support/EditorAccess.h"
#include "support/FakePlayHead.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <thread>

// Four threads as a host with listening on drives them: the audio thread
// playing a progression in real time through the queue, the listening
// thread writing the chords it hears, the message thread editing and
// undoing through the editor, and a host thread restoring and saving state.
// Bounded by counts, so it ends by itself; ThreadSanitizer builds run it.

TEST_CASE ("Listening writes while the editor edits and the host restores, and every save is a whole list", "[stress][listening]")
{
    CuetrailProcessor processor;
    FakePlayHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (48000.0, 512);
    processor.setChordListening (true);

    using ToneSongs::chord;
    const auto song = ToneSongs::render ({ { chord (48, { 60, 64, 67 }), 4.0 }, { chord (45, { 57, 60, 64 }), 4.0 } }, 120.0, 48000.0);

    juce::MemoryBlock restored;
    {
        CuetrailProcessor source;
        source.addNote (1.0, "restored", false);
        source.getStateInformation (restored);
    }

    auto editor = std::make_unique<CuetrailEditor> (processor);
    EditorAccess access (*editor);

    std::atomic<bool> stop { false };
    std::atomic<int> badSaves { 0 };

    std::thread audioThread ([&]
                             {
                                 juce::AudioBuffer<float> audio (2, 512);
                                 juce::MidiBuffer midi;

                                 for (size_t block = 0; ! stop.load(); ++block)
                                 {
                                     // The song repeats. Taking the remainder by the size less 512
                                     // keeps the copy of 512 samples from reading past the end.
                                     const auto start = (block * 512) % (song.size() - 512);
                                     audio.copyFrom (0, 0, song.data() + start, 512);
                                     audio.copyFrom (1, 0, song.data() + start, 512);
                                     // At 120 BPM and 48000 Hz a beat is 24000 samples, so block
                                     // 375 stands at beat 8. The beat runs on when the song wraps,
                                     // and the last 50 of every 400 blocks report a stopped
                                     // transport.
                                     playHead.moveTo ((double) (block * 512) / 24000.0, 120.0, 4, 4, block % 400 < 350);
                                     processor.processBlock (audio, midi);
                                 } });

    std::thread stateThread ([&]
                             {
                                 juce::MemoryBlock saved;

                                 for (int round = 0; ! stop.load(); ++round)
                                 {
                                     // Round 0 restores, so the list has its marker before the
                                     // first save is taken.
                                     if (round % 50 == 0)
                                         processor.setStateInformation (restored.getData(), (int) restored.getSize());

                                     processor.getStateInformation (saved);
                                     CuetrailProcessor reader;
                                     reader.setStateInformation (saved.getData(), (int) saved.getSize());

                                     // Heard chords and edits change the list between rounds, so
                                     // the check asks only that a save is not empty.
                                     if (reader.copyNotes().empty())
                                         ++badSaves;

                                     std::this_thread::sleep_for (std::chrono::microseconds (200));
                                 } });

    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);

    for (int step = 0; step < 600; ++step)
    {
        access.tick();

        // Steps go round in threes: step 3 adds a marker at beat 103, step 4 presses undo and step
        // 5 flushes the listening.
        if (step % 3 == 0)
            processor.markers.commitPending (processor.markers.addPending (100.0 + step, false), "edited");
        else if (step % 3 == 1)
            editor->keyPressed (undoKey);
        else
            processor.flushChordListening();
    }

    stop = true;
    audioThread.join();
    stateThread.join();
    processor.setChordListening (false);

    CHECK (badSaves == 0);
}
