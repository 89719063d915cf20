/*
 * Fixes the text of the export piece by piece, then as whole files. The clock, the position and
 * the header line are checked through their own functions with exact strings. The file tests then
 * put markers into a fixture, let ExportRun export and read them back, and compare the bytes after
 * a header built by the same header function. What a header looks like therefore rests on the
 * tests of that function alone.
 */
#include "interchange/ExportFormat.h"
#include "interchange/InterchangeFixture.h"

#include <catch2/catch.hpp>

namespace
{
/** Runs the export and reads the file back. The header names the minute of
    the export, which may tick over meanwhile, so either side's is accepted. */
struct ExportRun
{
    explicit ExportRun (InterchangeFixture& f, const juce::String& name = "export.txt")
        : target (f.file (name))
    {
        const auto& transport = f.access.cachedTransport();
        // Both candidate headers use the transport that the fixture has cached, so the time is
        // their one difference.
        const auto headerAt = [&transport] (juce::Time t)
        { return exportHeaderLine (t, transport.tempoAndMeter()).toStdString(); };

        const auto before = juce::Time::getCurrentTime();
        f.editor.exportNotesToFile (target);
        const auto after = juce::Time::getCurrentTime();

        bytes = readBytes (target);
        // Searching backwards from position 0 can match at the start only, so this asks whether
        // the file begins with the earlier header. If neither header fits, the later one is kept
        // and the comparison in the test fails.
        header = bytes.rfind (headerAt (before), 0) == 0 ? headerAt (before) : headerAt (after);
    }

    juce::File target;
    std::string bytes;
    std::string header;
};
} // namespace

TEST_CASE ("The clock time is written as m:ss.t, or h:mm:ss.t from an hour on", "[export]")
{
    // Rounding to tenths comes before the split into fields: 59.96 seconds become 600 tenths and
    // so 1:00.0, where splitting first would give 60 seconds. In the same way 3599.96 carries into
    // the hour. Negative times are written as zero.
    const auto [seconds, expected] = GENERATE (table<double, std::string> ({
        { 0.0, "0:00.0" },
        { 3.0, "0:03.0" },
        { 727.5, "12:07.5" },
        { 3725.0, "1:02:05.0" },
        { 1.25, "0:01.3" }, // halves round away from zero
        { 65.25, "1:05.3" },
        { 59.96, "1:00.0" },
        { 3599.96, "1:00:00.0" },
        { 36000.0, "10:00:00.0" },
        { -4.0, "0:00.0" },
    }));

    CAPTURE (seconds);
    CHECK (formatClockTime (seconds).toStdString() == expected);
}

TEST_CASE ("The position names the nearest whole beat of the time signature", "[export]")
{
    // Beats are stored in quarter notes and counted in the unit of the denominator. In 6/8, beat
    // 4.0 is 8 eighths: 8 / 6 gives bar 2 and the remainder 2 gives beat 3. Rounding comes first,
    // so 7.75 in 3/4 counts as 8, which is Bar 3 Beat 3. A numerator below 1 counts as 1.
    const auto [numerator, denominator, beat, expected] = GENERATE (table<int, int, double, std::string> ({
        { 4, 4, 0.0, "Bar 1 Beat 1" },
        { 4, 4, 2.5, "Bar 1 Beat 4" },
        { 4, 4, 6.0, "Bar 2 Beat 3" },
        { 4, 4, 130.5, "Bar 33 Beat 4" },
        { 3, 4, 7.75, "Bar 3 Beat 3" },
        { 6, 8, 4.0, "Bar 2 Beat 3" },
        { 2, 2, 3.0, "Bar 2 Beat 1" },
        { 0, 4, 5.0, "Bar 6 Beat 1" },
        { -3, 4, 5.0, "Bar 6 Beat 1" },
        { 4, 4, -3.0, "Bar 1 Beat 1" },
    }));

    InterchangeFixture f;
    f.setTransport (120.0, numerator, denominator);

    CAPTURE (numerator, denominator, beat);
    CHECK (f.editor.formatBarBeat (beat).toStdString() == expected);
}

TEST_CASE ("The header line carries the local time, the tempo and the time signature", "[export]")
{
    // juce::Time counts months from 0, so 2 is March. The hour has no leading zero, the seconds
    // are dropped, and a tempo of 0 is shown as it is.
    const auto [time, bpm, numerator, denominator, expected] = GENERATE (table<juce::Time, double, int, int, std::string> ({
        { juce::Time (2025, 2, 3, 14, 5), 120.0, 4, 4, "# Cuetrail export - 3 Mar 2025 14:05 - 120.00 BPM, 4/4" },
        { juce::Time (2024, 11, 25, 0, 7, 59), 0.0, 6, 8, "# Cuetrail export - 25 Dec 2024 0:07 - 0.00 BPM, 6/8" },
        { juce::Time (2031, 0, 1, 23, 59), 133.333, 0, 0, "# Cuetrail export - 1 Jan 2031 23:59 - 133.33 BPM, 0/0" },
        { juce::Time (2026, 6, 14, 9, 0), 97.5, 7, 16, "# Cuetrail export - 14 Jul 2026 9:00 - 97.50 BPM, 7/16" },
    }));

    CHECK (exportHeaderLine (time, { bpm, numerator, denominator }).toStdString() == expected);
}

TEST_CASE ("The worked example is written byte for byte", "[export]")
{
    InterchangeFixture f;

    // Straight into the processor: the export reads its list, not the editor's
    // copy, and no refresh tick has run, so 120 BPM and 4/4 apply.
    f.add ({ { 6.0, "Dm7", true }, { 0.0, "Intro", false }, { 12.0, "", false }, { 130.5, "Drop", false } });

    const ExportRun run (f);

    CHECK (exportHeaderLine (juce::Time (2025, 2, 3, 14, 5), { 120.0, 4, 4 })
           == "# Cuetrail export - 3 Mar 2025 14:05 - 120.00 BPM, 4/4");
    // The markers go in unsorted and come out by beat, and the empty text gets no line. At 120 BPM
    // beat 130.5 is 65.25 seconds, written as 1:05.3. No line break follows the last marker.
    CHECK (run.bytes
           == run.header + "\r\n"
                           "\r\n"
                           "[0:00.0] Intro (Bar 1 Beat 1)\r\n"
                           "[0:03.0] CHORD Dm7 (Bar 2 Beat 3)\r\n"
                           "[1:05.3] Drop (Bar 33 Beat 4)");
    // The empty marker is skipped in the file but stays in the processor's list.
    CHECK (f.markers().size() == 4);
}

TEST_CASE ("Each marker line uses the cached tempo and time signature", "[export]")
{
    // The time uses the unrounded beat while the position rounds it: beat 2.5 is 1.25 seconds, but
    // Beat 4. Tempos below 1 count as 1 BPM, so 10 beats take 600 seconds. The tempo counts
    // quarter notes even in 6/8, where beat 4.0 lies at 2 seconds.
    const auto [bpm, numerator, denominator, marker, line] = GENERATE (table<double, int, int, Marker, std::string> ({
        { 120.0, 4, 4, { 2.5, "x", false }, "[0:01.3] x (Bar 1 Beat 4)" },
        { 60.0, 4, 4, { 3725.0, "x", false }, "[1:02:05.0] x (Bar 932 Beat 2)" },
        { 0.0, 4, 4, { 10.0, "Am", true }, "[10:00.0] CHORD Am (Bar 3 Beat 3)" },
        { 0.5, 4, 4, { 1.0, "x", false }, "[1:00.0] x (Bar 1 Beat 2)" },
        { 90.0, 3, 4, { 7.75, "x", false }, "[0:05.2] x (Bar 3 Beat 3)" },
        { 120.0, 0, 4, { 5.0, "x", false }, "[0:02.5] x (Bar 6 Beat 1)" },
        { 120.0, 4, 4, { -2.0, "x", false }, "[0:00.0] x (Bar 1 Beat 1)" },
        { 120.0, 6, 8, { 4.0, "x", false }, "[0:02.0] x (Bar 2 Beat 3)" },
    }));

    InterchangeFixture f;
    f.setTransport (bpm, numerator, denominator);
    f.add ({ marker });

    const ExportRun run (f);

    CAPTURE (bpm, numerator, denominator, marker);
    CHECK (run.bytes == run.header + "\r\n\r\n" + line);
}

TEST_CASE ("Texts are written exactly as stored, line feeds as CR LF", "[export]")
{
    // A text of spaces is not empty and gets a line. A CR LF already in the text stays a single
    // pair instead of gaining a second CR, and brackets are not escaped.
    const auto [text, line] = GENERATE (table<std::string, std::string> ({
        { "   ", "[0:00.0]     (Bar 1 Beat 1)" },
        { "  padded  ", "[0:00.0]   padded   (Bar 1 Beat 1)" },
        { "two\nlines", "[0:00.0] two\r\nlines (Bar 1 Beat 1)" },
        { "two\r\nlines", "[0:00.0] two\r\nlines (Bar 1 Beat 1)" },
        { "(Bar 9 Beat 9) ] [", "[0:00.0] (Bar 9 Beat 9) ] [ (Bar 1 Beat 1)" },
        { "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac", "[0:00.0] Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac (Bar 1 Beat 1)" },
    }));

    InterchangeFixture f;
    f.add ({ { 0.0, text, false } });

    const ExportRun run (f);

    CHECK (run.bytes == run.header + "\r\n\r\n" + line);
}

TEST_CASE ("A file without marker lines is the header and one CR LF", "[export]")
{
    InterchangeFixture f;

    // Catch runs the test case once for each section, so both cases reach the same check below.
    SECTION ("no markers") {}
    SECTION ("only empty texts")
    {
        f.add ({ { 1.0, "", false }, { 2.0, "", true } });
    }

    const ExportRun run (f);

    CHECK (run.bytes == run.header + "\r\n");
}

TEST_CASE ("Exporting over an existing file replaces its whole content", "[export]")
{
    InterchangeFixture f;
    // The old content is longer than the new, so a write that did not truncate would leave a tail
    // of it behind.
    writeBytes (f.file ("export.txt"), std::string (5000, 'x') + "\r\n[0:00.0] Old (Bar 1 Beat 1)");
    f.add ({ { 4.0, "New", false } });

    const ExportRun run (f);

    CHECK (run.bytes == run.header + "\r\n\r\n[0:02.0] New (Bar 2 Beat 1)");
    // A single entry in the folder shows that no temporary file is left over.
    CHECK (f.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 1);
}

TEST_CASE ("An export that cannot be written changes nothing", "[export]")
{
    InterchangeFixture f;
    f.add ({ { 4.0, "Kept", false } });
    // The parent folder does not exist, and the export must not create it.
    const auto target = f.file ("missing folder").getChildFile ("export.txt");

    f.editor.exportNotesToFile (target);

    CHECK_FALSE (target.exists());
    CHECK (f.markers() == std::vector<Marker> { { 4.0, "Kept", false } });
}
