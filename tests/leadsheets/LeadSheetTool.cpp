#include "interchange/ChordProFormat.h"
#include "interchange/MusicXmlFormat.h"
#include "leadsheets/LeadSheetSong.h"

#include <iostream>

// The checks with other programs drive the formats through this: it writes
// the song's lead sheet and chord chart, and prints the markers that a
// MusicXML file gives, one a line: the beat, "chord" or "note", the text.
int main (int argc, char* argv[])
{
    const juce::String command (argc > 1 ? argv[1] : "");
    const juce::File file (argc > 2 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]) : juce::File());

    if (command == "write-musicxml" && argc == 3)
    {
        writeMusicXmlExportFile (file, LeadSheetSong::markers(), LeadSheetSong::meter);
        return file.existsAsFile() ? 0 : 1;
    }

    if (command == "write-chordpro" && argc == 3)
    {
        writeChordProExportFile (file, LeadSheetSong::markers(), LeadSheetSong::meter);
        return file.existsAsFile() ? 0 : 1;
    }

    if (command == "read" && argc == 3)
    {
        const auto read = readMusicXmlFile (file, 1000000);

        if (! read.succeeded())
        {
            std::cerr << read.problem << '\n';
            return 1;
        }

        for (const auto& marker : read.markers)
            std::cout << juce::String (marker.beat, 6) << '\t' << (marker.chord ? "chord" : "note") << '\t' << marker.text << '\n';

        return 0;
    }

    std::cerr << "usage: CuetrailLeadSheetTool write-musicxml FILE | write-chordpro FILE | read FILE\n";
    return 2;
}
