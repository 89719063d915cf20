#include "core/Utf8.h"
#include "editor/CuetrailEditor.h"

#include <cmath>
#include <cstdlib>

// Any file a user picks for import: decoding, line splitting and parsing must
// never crash, only ever append, never store a position that is not a finite
// number nor a text that UTF-8 cannot carry, and the export of what it read
// must be UTF-8.

namespace
{
struct ImportTarget
{
    ImportTarget()
        : file (juce::File::createTempFile (".txt"))
        , exported (juce::File::createTempFile (".txt"))
    {
    }

    ~ImportTarget()
    {
        file.deleteFile();
        exported.deleteFile();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    CuetrailProcessor processor;
    CuetrailEditor editor { processor };
    juce::File file, exported;
};

bool isUtf8 (const juce::String& text)
{
    return isWellFormedUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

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

    t.processor.markers.replaceAll ({ { 2.0, "already there", true } });

    if (! t.file.replaceWithData (data, size))
        return 0;

    t.editor.importNotesFromFile (t.file);

    const auto notes = t.processor.copyNotes();

    if (notes.empty() || notes.front().text != "already there")
        std::abort();

    for (const auto& note : notes)
        if (! std::isfinite (note.beat) || note.text.isEmpty() || note.text != note.text.trim() || ! isUtf8 (note.text))
            std::abort();

    t.editor.exportNotesToFile (t.exported);
    juce::MemoryBlock exported;

    if (! t.exported.loadFileAsData (exported) || ! isWellFormedUtf8 (exported.getData(), exported.getSize()))
        std::abort();

    return 0;
}
