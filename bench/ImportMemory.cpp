#include "editor/CuetrailEditor.h"
#include "interchange/MidiFileFormat.h"

#include <sys/resource.h>

#include <iostream>

// The resident peak of a process that imports one file and does nothing
// else (the table of import memory in docs/benchmarks.md): through the editor, as a user
// imports it, or with --reader through the MIDI reader alone, the file read
// into memory and its markers returned.

namespace
{
long peakKilobytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

size_t importThroughTheEditor (const juce::File& file)
{
    juce::ScopedJuceInitialiser_GUI juce;
    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    editor.importNotesFromFile (file);
    return processor.copyNotes().size();
}

size_t readWithTheMidiReader (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return readMidiFile (bytes.getData(), bytes.getSize(), 120.0).size();
}
} // namespace

int main (int argc, char* argv[])
{
    const auto readerAlone = argc == 3 && juce::String (argv[1]) == "--reader";

    if (argc != 2 && ! readerAlone)
    {
        std::cerr << "usage: CuetrailImportMemory [--reader] FILE\n";
        return 2;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[argc - 1]);
    const auto count = readerAlone ? readWithTheMidiReader (file) : importThroughTheEditor (file);

    std::cout << count << " markers, resident peak " << peakKilobytes() / 1024 << " MiB\n";
    return 0;
}
