/*
 * Pushes beats, times, tempos and time signatures past their sensible ranges and checks that the
 * export still writes well-formed text. The first two tests call the formatting directly, and the
 * others export a file and read it back. The last one also imports that file into a second
 * fixture, to show that both directions count beats alike.
 */
#include "interchange/ExportFormat.h"
#include "interchange/InterchangeFixture.h"

#include <catch2/catch.hpp>

#include <limits>
#include <regex>

// Beats as large as a double holds come from the import ("Bar 1 Beat 1e300")
// and from saved state, and hosts report odd time signatures.

namespace
{
constexpr auto infinity = std::numeric_limits<double>::infinity();
constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string> markerLines (const std::string& exported)
{
    // Marker lines start after the blank line, four characters past the first of the two line
    // breaks. The last line has no line break, so its end is clamped to the size and the next
    // start lies beyond it. A file that did end in CR LF would give one more, empty line, and the
    // count of lines would show it.
    std::vector<std::string> lines;
    auto start = exported.find ("\r\n\r\n");
    REQUIRE (start != std::string::npos);

    for (start += 4; start <= exported.size();)
    {
        const auto end = std::min (exported.find ("\r\n", start), exported.size());
        lines.push_back (exported.substr (start, end - start));
        start = end + 2;
    }

    return lines;
}
} // namespace

TEST_CASE ("A clock time too large for 64 bits of tenths saturates", "[export]")
{
    // 9.2e17 seconds are 9.2e18 tenths, which still fit. 1.5e18 seconds would be 1.5e19, so the
    // count stops at 9223372036854775806, whose remainder after whole hours is 33 minutes and 6
    // tenths. Not-a-number and negative infinity count as zero.
    const auto [seconds, expected] = GENERATE (table<double, std::string> ({
        { 9.2e17, "255555555555555:33:20.0" },
        { 1.5e18, "256204778801521:33:00.6" },
        { 1.0e300, "256204778801521:33:00.6" },
        { infinity, "256204778801521:33:00.6" },
        { notANumber, "0:00.0" },
        { -infinity, "0:00.0" },
    }));

    CAPTURE (seconds);
    CHECK (formatClockTime (seconds).toStdString() == expected);
}

TEST_CASE ("A position too large for 64 bits of beats saturates", "[export]")
{
    // The beat index stops one below the 64-bit maximum, which leaves room for the 1 added to make
    // a bar number: with one beat to the bar, 9223372036854775806 becomes bar 9223372036854775807.
    const auto [numerator, beat, expected] = GENERATE (table<int, double, std::string> ({
        { 4, 3.0e18, "Bar 750000000000000001 Beat 1" },
        { 4, 1.0e300, "Bar 2305843009213693952 Beat 3" },
        { 1, 1.0e300, "Bar 9223372036854775807 Beat 1" },
        { 4, infinity, "Bar 2305843009213693952 Beat 3" },
        { 4, notANumber, "Bar 1 Beat 1" },
        { 4, -infinity, "Bar 1 Beat 1" },
    }));

    InterchangeFixture f;
    f.setTransport (120.0, numerator, 4);

    CAPTURE (numerator, beat);
    CHECK (f.editor.formatBarBeat (beat).toStdString() == expected);
}

TEST_CASE ("No field of a marker line is negative or malformed, whatever the beat and tempo", "[export]")
{
    const auto bpm = GENERATE (120.0, 0.0, 1.0e-300, 1.0e300, notANumber);

    InterchangeFixture f;
    f.setTransport (bpm, 4, 4);
    // Beat 3.0e18 fits as a position, but at 120 BPM its time is 1.5e19 tenths, which does not.
    // The clock and the position therefore saturate separately.
    f.add ({ { 3.0e18, "a", false }, { 9.3e18, "b", true }, { 1.0e300, "c", false }, { std::numeric_limits<double>::max(), "d", false }, { -1.0e300, "e", true }, { 5.0, "f", false } });

    f.editor.exportNotesToFile (f.file ("export.txt"));

    const std::regex wellFormed (R"(\[(\d+:\d\d|\d+):\d\d\.\d\] (CHORD )?[a-f] \(Bar [1-9]\d* Beat [1-4]\))");
    const auto lines = markerLines (readBytes (f.file ("export.txt")));
    CHECK (lines.size() == 6);

    for (const auto& line : lines)
    {
        CAPTURE (bpm, line);
        CHECK (std::regex_match (line, wellFormed));
    }
}

TEST_CASE ("A denominator that is not positive counts the position in quarter notes, as the import does", "[export][import]")
{
    const auto [numerator, denominator] = GENERATE (table<int, int> ({ { 4, 0 }, { 4, -4 }, { 3, -8 }, { 0, 0 } }));

    InterchangeFixture f;
    f.setTransport (120.0, numerator, denominator);
    f.add ({ { 0.0, "one", false }, { 6.0, "two", true }, { 13.4, "three", false } });

    CAPTURE (numerator, denominator);

    // A numerator below 1 counts as one beat to the bar. Beat 6 is thus Bar 2 Beat 3 with a
    // numerator of 4, and Bar 7 Beat 1 with 0.
    const auto beatsPerBar = std::max (numerator, 1);
    CHECK (f.editor.formatBarBeat (6.0) == "Bar " + juce::String (6 / beatsPerBar + 1) + " Beat " + juce::String (6 % beatsPerBar + 1));

    // The header still shows the host's values; the markers come back at
    // the whole quarter notes they were rounded to.
    f.editor.exportNotesToFile (f.file ("export.txt"));
    CHECK (readBytes (f.file ("export.txt")).find (" BPM, " + std::to_string (numerator) + "/" + std::to_string (denominator) + "\r\n") != std::string::npos);

    InterchangeFixture again;
    again.setTransport (120.0, beatsPerBar, denominator);
    again.editor.importNotesFromFile (f.file ("export.txt"));
    // 13.4 comes back as 13.0, so the import takes the place from the bar and beat and not from
    // the clock time, which would have kept the fraction.
    CHECK (again.markers() == std::vector<Marker> { { 0.0, "one", false }, { 6.0, "two", true }, { 13.0, "three", false } });
}
