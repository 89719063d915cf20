#include "interchange/InterchangeFixture.h"

#include <catch2/catch.hpp>

// The files go where the user's dialog points, and on Windows that path is
// UTF-16 text: a folder named in Latin, CJK and a character beyond the Basic
// Multilingual Plane, which UTF-16 holds as a surrogate pair, must be the
// folder that the export writes into and the import reads from.

TEST_CASE ("A text file and a MIDI file export to and import from a folder whose name is not ASCII", "[export][import][midi]")
{
    InterchangeFixture exporting;
    exporting.setTransport (100.0, 3, 4);
    exporting.add ({ { 0.0, "Intro", false }, { 3.0, "Caf\xc3\xa9", false }, { 5.0, "Dm7", true } });

    const auto folder = exporting.file (juce::String::fromUTF8 ("Caf\xc3\xa9 \xe5\x92\x8c\xe5\xbc\xa6 \xf0\x9d\x84\x9e"));
    REQUIRE (folder.createDirectory());

    const auto text = folder.getChildFile ("cuetrail.txt");
    const auto midi = folder.getChildFile ("cuetrail.mid");
    exporting.editor.exportNotesToFile (text);
    exporting.editor.exportNotesToMidiFile (midi);

    // Exactly the two files, under the names given.
    CHECK (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 2);

    for (const auto& file : { text, midi })
    {
        CAPTURE (file.getFullPathName());
        REQUIRE (file.existsAsFile());

        InterchangeFixture importing;
        importing.setTransport (100.0, 3, 4);
        importing.editor.importNotesFromFile (file);
        CHECK (importing.markers() == exporting.markers());
    }
}
