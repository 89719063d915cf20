/*
 * Takes the text format through its free functions: the writer puts a header and the markers into
 * a stream, and the reader turns lines back into markers by a given tempo and meter. Exports are
 * compared as whole strings, so line ends and the missing one after the last marker count too. A
 * stream that refuses a chosen write shows that the writer reports the failure.
 */
#include "interchange/ExportFormat.h"
#include "interchange/ImportParser.h"
#include "interchange/InterchangeFixture.h"

#include <catch2/catch.hpp>

// The text format on its own: markers, a tempo and a time signature in,
// bytes out, and back, with no editor to ask.

namespace
{
/** Refuses one of its writes, counted from 1, and takes all the others, as
    a disk that was full for a moment would. */
class StreamRefusingOneWrite final : public juce::OutputStream
{
public:
    explicit StreamRefusingOneWrite (int refused)
        : refusedWrite (refused)
    {
    }

    bool write (const void*, size_t numBytes) override
    {
        // Counted before the comparison, so the first write is number 1 and a refused number of 0
        // matches none.
        if (++numWrites == refusedWrite)
            return false;

        position += (juce::int64) numBytes;
        return true;
    }

    void flush() override {}
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    int numWrites = 0;

private:
    const int refusedWrite;
    juce::int64 position = 0;
};

std::string exportedBytes (const std::vector<Note>& markers, double bpm, int numerator, int denominator, juce::Time time)
{
    juce::MemoryOutputStream out;
    REQUIRE (writeTextExport (out, markers, { bpm, numerator, denominator }, time));
    return out.toString().toStdString();
}
} // namespace

TEST_CASE ("The text export of the worked example is written byte for byte, header and all", "[export]")
{
    // Out of order on purpose, with an empty marker that gets no line. At 120 BPM beat 130.5 is
    // 65.25 seconds, written 1:05.3; it lies 2.5 beats into bar 33, which rounds to Beat 4. Months
    // in juce::Time count from 0, so the 2 below is March.
    const std::vector<Note> markers { { 6.0, "Dm7", true }, { 0.0, "Intro", false }, { 12.0, "", false }, { 130.5, "Drop", false } };

    CHECK (exportedBytes (markers, 120.0, 4, 4, juce::Time (2025, 2, 3, 14, 5))
           == "# Cuetrail export - 3 Mar 2025 14:05 - 120.00 BPM, 4/4\r\n"
              "\r\n"
              "[0:00.0] Intro (Bar 1 Beat 1)\r\n"
              "[0:03.0] CHORD Dm7 (Bar 2 Beat 3)\r\n"
              "[1:05.3] Drop (Bar 33 Beat 4)");
    CHECK (exportedBytes ({}, 90.0, 3, 4, juce::Time (2025, 2, 3, 14, 5))
           == "# Cuetrail export - 3 Mar 2025 14:05 - 90.00 BPM, 3/4\r\n");
    CHECK (formatBarBeatPosition (7.75, { 120.0, 3, 4 }) == "Bar 3 Beat 3");
}

TEST_CASE ("A text export that the stream refuses fails, wherever the refusal comes", "[export]")
{
    // About 3 MB of lines, which go to the stream a megabyte at a time.
    std::vector<Note> markers;

    for (int i = 0; i < 3000; ++i)
        markers.push_back ({ (double) i, juce::String::repeatedString ("x", 1000), false });

    // Refuses nothing and only counts. The count has to stay 3 for the numbers generated below to
    // reach the first, a middle and the last write.
    StreamRefusingOneWrite counting (0);
    REQUIRE (writeTextExport (counting, markers, { 120.0, 4, 4 }, juce::Time()));
    REQUIRE (counting.numWrites == 3);

    const auto refused = GENERATE (1, 2, 3);

    StreamRefusingOneWrite out (refused);
    CAPTURE (refused);
    CHECK_FALSE (writeTextExport (out, markers, { 120.0, 4, 4 }, juce::Time()));
}

TEST_CASE ("The text import hands over the marker of each line that parses, in order", "[import]")
{
    const auto text = juce::String::fromUTF8 ("# Cuetrail export - 3 Mar 2025 14:05 - 120.00 BPM, 4/4\r\n"
                                              "\r\n"
                                              "[0:03.0] CHORD Dm7 (Bar 2 Beat 3)\r"
                                              "  Bar 1 Beat 2 -  Intro  \n"
                                              "not a marker\n"
                                              "Bar 3 Beat 1 - CHORD   G");

    std::vector<Note> markers;
    readTextImport (text, { 120.0, 3, 4 }, [&markers] (const Note& marker)
                    { markers.push_back (marker); });

    // In the file's order, not by beat. In 3/4, Bar 2 Beat 3 is 3 + 2 = 5.0; the line's own time,
    // 3 seconds, would have given 6.0, so the bar and beat decide.
    CHECK (markersOf (markers) == std::vector<Marker> { { 5.0, "Dm7", true }, { 1.0, "Intro", false }, { 6.0, "G", true } });

    double position = 0.0;
    juce::String lineText;
    CHECK (parseTextImportLine ("Bar 2 Beat 1 - CHORD Am", { 120.0, 6, 8 }, position, lineText));
    // A bar of 6/8 lasts three quarter notes, so bar 2 starts at 3.0.
    CHECK (position == 3.0);
    CHECK (lineText == "CHORD Am");
}
