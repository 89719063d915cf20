#include "editor/CuetrailEditor.h"
#include "support/EditorAccess.h"
#include "support/FakePlayHead.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <thread>

// Three threads as a host drives them: the audio thread processing blocks,
// the message thread running the editor's refresh tick and marker edits, and
// a host thread saving and restoring state. Bounded by iteration counts, so it
// ends by itself; ThreadSanitizer builds run it to find races.

namespace
{
const juce::String uiText ("edited on the message thread");

juce::MemoryBlock stateWith (std::initializer_list<const char*> texts)
{
    CuetrailProcessor source;
    double beat = 0.0;

    for (const auto* text : texts)
        source.addNote (beat += 1.0, text, false);

    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    return blob;
}

std::vector<juce::String> textsOf (const std::vector<Note>& notes)
{
    std::vector<juce::String> texts;

    for (const auto& note : notes)
        texts.push_back (note.text);

    return texts;
}

// A list the message thread may see: one whole restored set, followed only by
// markers the message thread added itself.
bool isWholeRestoredSet (const std::vector<Note>& notes,
                         const std::vector<juce::String>& a,
                         const std::vector<juce::String>& b)
{
    const auto texts = textsOf (notes);

    for (const auto* set : { &a, &b })
    {
        if (texts.size() < set->size() || ! std::equal (set->begin(), set->end(), texts.begin()))
            continue;

        if (std::all_of (texts.begin() + (std::ptrdiff_t) set->size(), texts.end(), [] (const auto& t)
                         { return t == uiText; }))
            return true;
    }

    return false;
}
} // namespace

TEST_CASE ("Audio, message and state threads never see a half-restored marker list", "[stress]")
{
    CuetrailProcessor processor;
    FakePlayHead playHead;
    playHead.moveTo (0.0, 120.0, 4, 4, true);
    processor.setPlayHead (&playHead);

    const auto blobA = stateWith ({ "a1", "a2", "a3" });
    const auto blobB = stateWith ({ "b1", "b2", "b3", "b4", "b5" });
    const std::vector<juce::String> setA { "a1", "a2", "a3" };
    const std::vector<juce::String> setB { "b1", "b2", "b3", "b4", "b5" };
    processor.setStateInformation (blobA.getData(), (int) blobA.getSize());

    auto editor = std::make_unique<CuetrailEditor> (processor);
    EditorAccess access (*editor);

    std::atomic<bool> stop { false };
    std::atomic<int> badSaves { 0 };

    std::thread audioThread ([&]
                             {
                                 juce::AudioBuffer<float> audio (2, 64);
                                 juce::MidiBuffer midi;
                                 audio.clear();

                                 // The play head is only touched here, so moving it needs no lock.
                                 for (int block = 0; ! stop.load(); ++block)
                                 {
                                     playHead.moveTo (block * 0.0625, 120.0, 4, 4, true);
                                     processor.processBlock (audio, midi);
                                 } });

    std::thread stateThread ([&]
                             {
                                 juce::MemoryBlock saved;

                                 for (int round = 0; ! stop.load(); ++round)
                                 {
                                     const auto& blob = round % 2 == 0 ? blobA : blobB;
                                     processor.setStateInformation (blob.getData(), (int) blob.getSize());
                                     processor.getStateInformation (saved);

                                     CuetrailProcessor reader;
                                     reader.setStateInformation (saved.getData(), (int) saved.getSize());

                                     if (! isWholeRestoredSet (reader.copyNotes(), setA, setB))
                                         ++badSaves;
                                 } });

    int badCopies = 0;

    for (int tick = 0; tick < 10000; ++tick)
    {
        access.tick();

        if (! isWholeRestoredSet (access.cachedNotes(), setA, setB))
            ++badCopies;

        // Edits race with restores: each one either lands in the list it saw or
        // is replaced along with it.
        if (tick % 2 == 0)
            processor.addNote (100.0, uiText, false);
        else
            processor.setNoteBeat (0, 2.0);
    }

    stop = true;
    audioThread.join();
    stateThread.join();

    CHECK (badCopies == 0);
    CHECK (badSaves == 0);
    CHECK (access.cachedTransport().isPlaying);
}
