#include "interchange/MidiFileFormat.h"

#include <iostream>

// Writes the MIDI export of a few known markers at 90 BPM in 3/4 to the file
// given, for readers other than our own to check (read_export_with_mido.py).
int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: CuetrailMidiExportSample <file to write>\n";
        return 2;
    }

    const std::vector<Note> markers {
        { 9.0, juce::String::fromUTF8 ("Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"), false },
        { 0.0, "Intro", false },
        { 4.0, "Am", true },
        { 6.5, "Fmaj7/A", true },
        { 12.0, "N.C.", true },
        { 14.0, "G7", true },
        { 16.0, "", false },
    };

    const auto bytes = writeMidiFile (markers, { 90.0, 3, 4 });
    return juce::File (argv[1]).replaceWithData (bytes.getData(), bytes.getSize()) ? 0 : 1;
}
