// Writes the pictures of the lane in docs/. Hidden from the normal run:
//   CUETRAIL_SOURCE_DIR=$PWD xvfb-run -a build/test/tests/CuetrailTests "[.screenshots]"

#include "support/EditorAccess.h"

#include <catch2/catch.hpp>

namespace
{
void writeSnapshot (CuetrailEditor& editor, const juce::String& fileName)
{
    const auto sourceDir = juce::SystemStats::getEnvironmentVariable ("CUETRAIL_SOURCE_DIR", {});
    REQUIRE (sourceDir.isNotEmpty());

    const auto file = juce::File (sourceDir).getChildFile ("docs").getChildFile (fileName);
    // A FileOutputStream opened on an existing file writes at its end, so the old picture has to
    // go first; otherwise the new PNG's bytes would follow the old ones.
    file.deleteFile();
    juce::FileOutputStream out (file);
    REQUIRE (out.openedOk());

    juce::PNGImageFormat png;
    REQUIRE (png.writeImageToStream (editor.createComponentSnapshot (editor.getLocalBounds()), out));
}
} // namespace

TEST_CASE ("Screenshots of the lane in note and chord mode", "[.screenshots]")
{
    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);

    // The state goes straight into the editor's own copies, and this test calls no tick that would
    // renew them from the processor, which holds no markers. The view then runs from beat 6 over
    // 22.5 beats (900 pixels at 40 per beat), to 28.5, which takes in the markers from 6.5 to 24.
    access.cachedTransport() = { 13.5, 120.0, 4, 4, true };
    access.viewStartBeat() = 6.0;
    access.cachedNotes() = {
        { 6.5, "Intro ends", false },
        { 9.0, "Verse 1: softer", false },
        { 13.0, "", false },
        { 16.0, "Guitar enters, watch the tempo", false },
        { 22.0, "Pre-chorus", false },
        { 8.0, "Dm", true },
        { 12.0, "Fmaj7", true },
        { 16.0, "G#dim", true },
        { 20.0, "Am", true },
        { 24.0, "C/E", true },
    };

    writeSnapshot (editor, "lane-notes.png");

    access.chordsButton().onClick();
    access.viewStartBeat() = 7.0;
    // At 50 pixels per beat the window spans 18 beats, 7 to 25, so the chords at 8 and 24 start at
    // x 50 and x 850.
    access.pixelsPerBeat() = 50.0;
    writeSnapshot (editor, "lane-chords.png");
}

TEST_CASE ("Screenshot of the lane with one marker dragged and another edited", "[.screenshots]")
{
    CuetrailProcessor processor;
    processor.addNote (5.0, "Intro ends", false);
    processor.addNote (8.5, "Verse 1: softer", false);
    processor.addNote (14.0, "Chorus", false);
    processor.addNote (19.0, "Break", false);
    processor.transport = { 10.5, 120.0, 4, 4, true };

    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    access.tick();

    // Indexes follow the order of the addNote calls: 1 is "Verse 1: softer", 2 is "Chorus". The
    // tick above has to come first, as it fills the copy they point into.
    access.dragIndex() = 1;
    editor.beginEdit (2, false);
    REQUIRE (access.textEditor() != nullptr);
    access.textEditor()->setText ("Chorus: full band", false);

    writeSnapshot (editor, "lane-editing.png");
}

TEST_CASE ("Screenshots of the Drag MIDI handle and of files hovering over the lane", "[.screenshots]")
{
    CuetrailProcessor processor;
    processor.addNote (4.0, "Verse", false);
    processor.addNote (4.0, "Am", true);
    processor.addNote (8.0, "F", true);
    processor.addNote (12.0, "C/E", true);
    processor.addNote (16.0, "G7", true);
    processor.transport = { 9.0, 120.0, 4, 4, true };

    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    access.tick();
    access.chordsButton().onClick();
    // Set after the tick, because a tick places a followed view from the position of a playing
    // transport.
    access.viewStartBeat() = 2.0;

    writeSnapshot (editor, "drag-midi.png");

    editor.fileDragEnter ({ "/tmp/song.mid" }, 450, 70);
    writeSnapshot (editor, "file-drop.png");
}
