// Writes the picture of the stage view in docs/. Hidden from the normal run:
//   CUETRAIL_SOURCE_DIR=$PWD scripts/desktop build/test/tests/CuetrailTests "[.screenshots]"

#include "editor/StageView.h"

#include <catch2/catch.hpp>

TEST_CASE ("Screenshot of the stage view in the band of a 900 x 140 window", "[.screenshots]")
{
    const std::vector<Note> song {
        { 0.0, "Intro", false },
        { 16.0, "Chorus", false },
        { 0.0, "C", true },
        { 8.0, "F", true },
        { 16.0, "Am7", true },
        { 20.0, "G7", true },
        { 24.0, "C", true },
        { 28.0, "F", true },
        { 32.0, "Dm7/G", true },
    };

    StageView view;
    // Taking 26 twice from the height of 140 leaves a band of 900 x 88.
    view.setSize (900, 140 - 26 - 26);
    // The playhead is 1.25 beats past Am7 at 16, of the 4 beats to G7 at 20, so the picture shows
    // the progress at 0.3125.
    view.show (stageContentAt (song, indicesInBeatOrder (song, false), indicesInBeatOrder (song, true), 17.25, { 120.0, 4, 4 }));

    const auto sourceDir = juce::SystemStats::getEnvironmentVariable ("CUETRAIL_SOURCE_DIR", {});
    // Stops the case before the old picture is deleted.
    REQUIRE (sourceDir.isNotEmpty());

    const auto file = juce::File (sourceDir).getChildFile ("docs").getChildFile ("stage-view.png");
    // A FileOutputStream on an existing file writes after its last byte, so the old picture has to
    // go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    REQUIRE (out.openedOk());

    juce::PNGImageFormat png;
    REQUIRE (png.writeImageToStream (view.createComponentSnapshot (view.getLocalBounds()), out));
}
