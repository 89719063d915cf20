/*
 * Feeds in five markers more than the bound, by text file, MIDI file and state blob, and checks
 * the number kept and the message announced. The helpers build the large inputs in memory, in the
 * layout that each reader takes. Catch2 runs the test case anew for each section, so each starts
 * with a new processor and editor.
 */
#include "editor/CuetrailEditor.h"
#include "support/EditorAccess.h"

#include <catch2/catch.hpp>

#include <string>

// The most markers that one instance holds: an import, a MIDI import and a
// restore that would pass the bound keep the markers that fit, and say so.

namespace
{
constexpr size_t bound = MarkerStore::maxMarkers;
constexpr size_t beyond = 5;

std::string repeated (const std::string& piece, size_t times)
{
    std::string text;
    text.reserve (piece.size() * times);

    for (size_t i = 0; i < times; ++i)
        text += piece;

    return text;
}

// Most significant byte first: 960 in two bytes becomes 0x03, 0xc0.
void appendBigEndian (std::string& bytes, juce::uint32 value, int numBytes)
{
    for (auto shift = 8 * (numBytes - 1); shift >= 0; shift -= 8)
        bytes += (char) ((value >> shift) & 0xff);
}

/** A format 0 file of one track with a one-letter lyric on every tick. */
std::string midiFileOfLyrics (size_t count)
{
    // The second literal needs its length given, because it begins with a zero byte that would
    // otherwise end it at once. Each lyric takes five bytes, its delta time of 1 included, so the
    // track is 5 * 1000005 + 4 bytes long.
    const auto events = repeated (std::string ("\x01\xff\x05\x01x", 5), count) + std::string ("\x00\xff\x2f\x00", 4);
    std::string bytes = "MThd";
    appendBigEndian (bytes, 6, 4);
    appendBigEndian (bytes, 0, 2);
    appendBigEndian (bytes, 1, 2);
    appendBigEndian (bytes, 960, 2);
    bytes += "MTrk";
    appendBigEndian (bytes, (juce::uint32) events.size(), 4);
    return bytes + events;
}

std::string stateBlobOf (size_t count)
{
    const auto xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <CuetrailState>"
                     + repeated ("<Note ppq=\"1.0\" text=\"x\" chord=\"0\"/>", count) + "</CuetrailState>";
    std::string blob = "VC2!";

    // The length goes in least significant byte first, unlike in the MIDI file, and leaves out the
    // zero byte that ends the blob.
    for (auto shift = 0; shift < 32; shift += 8)
        blob += (char) ((xml.size() >> shift) & 0xff);

    return blob + xml + '\0';
}
} // namespace

TEST_CASE ("An import, a MIDI import and a restore past the bound on markers keep the first that fit and say so", "[hardening][bound]")
{
    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    const auto file = juce::File::createTempFile ("bound");

    SECTION ("A text import")
    {
        // This marker takes one of the 1000000 places, so 999999 of the 1000005 lines fit and 6
        // are left over.
        processor.addNote (0.0, "there before", false);
        REQUIRE (file.replaceWithText (repeated ("Bar 1 Beat 1 - x\n", bound + beyond)));
        access.importChosenFile (file);

        CHECK (processor.copyNotes().size() == bound);
        CHECK (access.lastAnnouncement() == "Imported 999999 markers; 6 more do not fit, past 1000000 markers");
    }

    SECTION ("A MIDI import")
    {
        const auto bytes = midiFileOfLyrics (bound + beyond);
        REQUIRE (file.replaceWithData (bytes.data(), bytes.size()));
        access.importChosenFile (file);

        CHECK (processor.copyNotes().size() == bound);
        CHECK (access.lastAnnouncement() == "Imported 1000000 markers; 5 more do not fit, past 1000000 markers");
    }

    SECTION ("A restore")
    {
        const auto blob = stateBlobOf (bound + beyond);
        processor.setStateInformation (blob.data(), (int) blob.size());
        // The restore went straight to the processor, so the editor gets a tick before its
        // announcement is read.
        access.tick();

        CHECK (processor.copyNotes().size() == bound);
        CHECK (access.lastAnnouncement() == "Restored the first 1000000 markers; 5 more do not fit, past 1000000 markers");

        // Nothing more goes in by hand, and what is there saves whole.
        processor.addNote (2.0, "one too many", false);
        CHECK (processor.copyNotes().size() == bound);
    }

    file.deleteFile();
}
