#include "interchange/ImportFileReading.h"

#include "interchange/ImportParser.h"
#include "interchange/MidiFileFormat.h"
#include "interchange/TextDecoding.h"

// Larger files are not read at all. A million-line export takes about
// 50 MB, and reading a file costs a few times its size in memory.
//
// The whole file or nothing: the read stops at the bound should the file
// grow after its size was checked.
juce::MemoryBlock readImportFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::FileInputStream in (file);
    const auto size = in.getTotalLength();

    if (! in.openedOk() || size <= 0 || size > maximumImportBytes)
        return {};

    juce::MemoryBlock data;

    if ((juce::int64) in.readIntoMemoryBlock (data, (juce::pointer_sized_int) size) != size || in.getNumBytesRemaining() > 0)
        return {};

    return data;
}

void readMarkersFromFile (const juce::File& file, const TempoAndMeter& meter, const std::function<void (const Note&)>& addMarker)
{
    auto data = readImportFile (file);

    if (startsLikeMidiFile (data.getData(), data.getSize()))
    {
        readMidiFileMarkers (data.getData(), data.getSize(), meter.bpm, addMarker);
        return;
    }

    // The file's bytes go before the lines are read: the markers are what
    // the import's memory is for.
    const auto text = decodeTextFile (data.getData(), data.getSize());
    data.reset();

    readTextImport (text, meter, addMarker);
}
