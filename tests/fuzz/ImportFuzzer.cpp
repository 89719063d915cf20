#include "editor/CuetrailEditor.h"

#include <cmath>
#include <cstdlib>

// Any file a user picks for import: decoding, line splitting and parsing must
// never crash, only ever append, and never store a position that is not a
// finite number.

namespace
{
struct ImportTarget
{
    ImportTarget()
        : file (juce::File::createTempFile (".txt"))
    {
    }

    ~ImportTarget() { file.deleteFile(); }

    juce::ScopedJuceInitialiser_GUI juce;
    CuetrailProcessor processor;
    CuetrailEditor editor { processor };
    juce::File file;
};

ImportTarget& target()
{
    static ImportTarget instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& t = target();

    {
        const juce::ScopedLock lock (t.processor.notesLock);
        t.processor.notes.clear();
        t.processor.notes.push_back ({ 2.0, "already there", true });
    }

    if (! t.file.replaceWithData (data, size))
        return 0;

    t.editor.importNotesFromFile (t.file);

    const auto notes = t.processor.copyNotes();

    if (notes.empty() || notes.front().text != "already there")
        std::abort();

    for (const auto& note : notes)
        if (! std::isfinite (note.beat) || note.text.isEmpty() || note.text != note.text.trim())
            std::abort();

    return 0;
}
