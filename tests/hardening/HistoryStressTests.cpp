#include "editor/CuetrailEditor.h"
#include "support/EditorAccess.h"
#include "support/FakePlayHead.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <thread>

// The three threads of a host again, with the message thread making, undoing
// and redoing steps while the host restores state under it. A step recorded
// against one list and applied to another would take out or change markers
// of a restored set; the checks look for exactly that. Bounded by iteration
// counts; ThreadSanitizer builds run it to find races.

namespace
{
const juce::String uiText ("added on the message thread");

std::vector<juce::String> textsNamed (const char* prefix, int count)
{
    std::vector<juce::String> texts;

    for (auto i = 1; i <= count; ++i)
        texts.push_back (prefix + juce::String (i));

    return texts;
}

juce::MemoryBlock stateWith (const std::vector<juce::String>& texts)
{
    CuetrailProcessor source;
    double beat = 0.0;

    for (const auto& text : texts)
        source.addNote (beat += 1.0, text, false);

    juce::MemoryBlock blob;
    source.getStateInformation (blob);
    return blob;
}

// One whole restored set, followed only by markers that the message thread
// added. Beats are not compared: a drag may move whatever marker it finds.
bool isWholeSetAndAdditions (const std::vector<Note>& notes, const std::vector<juce::String>& a, const std::vector<juce::String>& b)
{
    for (const auto* set : { &a, &b })
    {
        if (notes.size() < set->size())
            continue;

        auto matches = true;

        for (size_t i = 0; i < notes.size() && matches; ++i)
            matches = notes[i].text == (i < set->size() ? (*set)[i] : uiText);

        if (matches)
            return true;
    }

    return false;
}

enum class Action
{
    add,
    move,
    undo,
    redo,
    undoAndRedoAll
};

// Steps grow a little faster than they are undone, so the history fills;
// now and then every step is undone and redone, down to the oldest.
constexpr Action pattern[] = { Action::add, Action::add, Action::move, Action::undo, Action::undo, Action::redo, Action::add, Action::move, Action::undo, Action::redo, Action::undoAndRedoAll };
} // namespace

TEST_CASE ("Steps made, undone and redone while the host restores state never touch a restored set", "[stress][history]")
{
    CuetrailProcessor processor;
    FakePlayHead playHead;
    playHead.moveTo (0.0, 120.0, 4, 4, true);
    processor.setPlayHead (&playHead);

    // A short set and a long one: a step left over from the short one would
    // land among the markers of the long one.
    const auto setA = textsNamed ("a", 3);
    const auto setB = textsNamed ("b", 40);
    const auto blobA = stateWith (setA);
    const auto blobB = stateWith (setB);
    processor.setStateInformation (blobA.getData(), (int) blobA.getSize());

    auto editor = std::make_unique<CuetrailEditor> (processor);
    EditorAccess access (*editor);
    auto& store = processor.markers;

    std::atomic<bool> stop { false };
    std::atomic<int> badSaves { 0 };

    std::thread audioThread ([&]
                             {
                                 juce::AudioBuffer<float> audio (2, 64);
                                 juce::MidiBuffer midi;
                                 audio.clear();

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
                                     const auto& blob = round % 2 == 0 ? blobB : blobA;
                                     processor.setStateInformation (blob.getData(), (int) blob.getSize());
                                     processor.getStateInformation (saved);

                                     CuetrailProcessor reader;
                                     reader.setStateInformation (saved.getData(), (int) saved.getSize());

                                     if (! isWholeSetAndAdditions (reader.copyNotes(), setA, setB))
                                         ++badSaves;

                                     // Leaves the message thread time to build up steps between restores.
                                     std::this_thread::sleep_for (std::chrono::microseconds (300));
                                 } });

    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress redoKey ('y', juce::ModifierKeys::commandModifier, 0);
    int badLists = 0;

    const auto checkList = [&]
    {
        if (! isWholeSetAndAdditions (processor.copyNotes(), setA, setB))
            ++badLists;
    };

    for (int i = 0; i < 12000; ++i)
    {
        switch (pattern[(size_t) i % std::size (pattern)])
        {
            case Action::add:
            {
                auto run = store.startRun (MarkerChange::Kind::import);
                store.addToRun (run, { 100.0, uiText, false });
                store.finishRun (run);
                break;
            }

            case Action::move:
            {
                MarkerSnapshot copy;
                store.copyIfChanged (copy);

                if (! copy.ids.empty())
                    store.move (copy.ids.back(), 50.0 + i);

                break;
            }

            case Action::undo:
                editor->keyPressed (undoKey);
                break;

            case Action::redo:
                editor->keyPressed (redoKey);
                break;

            case Action::undoAndRedoAll:
                while (store.undo())
                    checkList();

                while (store.redo())
                    checkList();

                break;
        }

        access.tick();
        checkList();
    }

    stop = true;
    audioThread.join();
    stateThread.join();

    CHECK (badLists == 0);
    CHECK (badSaves == 0);
}
