/*
 * Pins down how marker lines are read back, first one line at a time through parseNoteLine and
 * then as whole files through importNotesFromFile. The single-line cases compare ParsedLine
 * values; the file cases write raw bytes into the fixture's folder, import them and compare the
 * processor's markers. Between them they cover the two line forms, time signatures, numbers out of
 * range, text encodings, line ends and files that hold nothing. The last two cases go through a
 * real export, so they depend on how the exporter rounds and orders markers as well.
 */
#include "interchange/InterchangeFixture.h"

#include <catch2/catch.hpp>

namespace
{
struct ParsedLine
{
    bool accepted;
    double position;
    std::string text;

    // Two rejected lines are equal whatever their position and text hold, so a parser that wrote
    // to its outputs before it gave up still matches the rejected constant. Accepted positions
    // must match exactly, without a tolerance.
    bool operator== (const ParsedLine& other) const
    {
        return accepted == other.accepted && (! accepted || (juce::exactlyEqual (position, other.position) && text == other.text));
    }
};

std::ostream& operator<< (std::ostream& out, const ParsedLine& parsed)
{
    return parsed.accepted ? out << "accepted at " << parsed.position << ": \"" << parsed.text << "\""
                           : out << "rejected";
}

const ParsedLine rejected { false, 0.0, {} };

// Runs one line through the fixture's editor, so the result depends on the time signature set with
// setTransport beforehand. The text comes back as UTF-8, to compare with the byte strings in the
// tables.
ParsedLine parse (InterchangeFixture& f, const std::string& line)
{
    double position = 0.0;
    juce::String text;
    const auto accepted = f.editor.parseNoteLine (juce::String::fromUTF8 (line.c_str()), position, text);
    return { accepted, position, text.toStdString() };
}

// The line end goes between lines and not after the last one: "a" and "b" with "\n" give "a\nb".
// Files built this way therefore also test a last line that nothing terminates.
std::string utf8Lines (const std::vector<std::string>& lines, const std::string& lineEnd)
{
    std::string joined;

    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i > 0 ? lineEnd : std::string()) + lines[i];

    return joined;
}

std::string utf16WithOrderMark (const std::string& utf8, bool bigEndian)
{
    // The order mark is U+FEFF written in the file's own byte order, which is how a reader tells
    // the two orders apart.
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";

    // The UTF-16 copy lives as long as the string that makes it.
    const auto text = juce::String::fromUTF8 (utf8.c_str());

    // Each 16-bit unit is split by hand, so the result doesn't depend on the byte order of the
    // machine: U+00E9 becomes 00 E9 in big-endian and E9 00 in little-endian. The loop ends at the
    // terminating zero unit.
    for (auto* p = text.toUTF16().getAddress(); *p != 0; ++p)
    {
        const auto high = (char) (*p >> 8), low = (char) (*p & 0xff);
        // The braces matter: they make a string of these two characters, where parentheses would
        // ask for a repeat count and a character.
        bytes += bigEndian ? std::string { high, low } : std::string { low, high };
    }

    return bytes;
}
} // namespace

TEST_CASE ("parseNoteLine reads both line forms in the cached time signature", "[import]")
{
    // Positions count quarter notes: (bar - 1) * numerator * 4 / denominator + (beat - 1) * 4 /
    // denominator. Bar 2 Beat 2 in 2/2 is 1 * 2 * 2 + 1 * 2 = 6. Fields are split at each single
    // space, so "Bar  2 Beat 1" has an empty bar field and "Beat" where the beat number belongs;
    // both read as 0, which gives -4 - 1 = -5. A saturated bar gives (2147483647 - 1) * 4 =
    // 8589934584, while wrapping would turn 4294967298 into bar 2.
    const auto [line, numerator, denominator, expected] = GENERATE (table<std::string, int, int, ParsedLine> ({
        { "[0:03.0] CHORD Dm7 (Bar 2 Beat 3)", 4, 4, { true, 6.0, "CHORD Dm7" } },
        { "Bar 2 Beat 3 - CHORD Dm7", 4, 4, { true, 6.0, "CHORD Dm7" } },
        { "[0:00.0] Intro (bar 2 beat 1)", 4, 4, { true, 4.0, "Intro" } },
        { "BAR 2 Beat 1 - x", 4, 4, { true, 4.0, "x" } },
        { "[0:00.0] chord Dm (Bar 1 Beat 1)", 4, 4, { true, 0.0, "chord Dm" } },
        { "[0:00.0] CHORD (Bar 1 Beat 1)", 4, 4, { true, 0.0, "CHORD" } },
        { "[0:01.0] see (Bar 2 Beat 1) (Bar 5 Beat 1)", 4, 4, { true, 16.0, "see (Bar 2 Beat 1)" } },
        { "[0:00.0] x (bAR 2 Beat 1) (BAR 3 Beat 1)", 4, 4, { true, 8.0, "x (bAR 2 Beat 1)" } },
        { "[0:00.0] Intro (Bar 2 Beat 2.5)", 4, 4, { true, 5.5, "Intro" } },
        { "[0:00.0] x (Bar 2.7 Beat 1)", 4, 4, { true, 4.0, "x" } },
        { "[0:00.0] x (Bar  2 Beat 1)", 4, 4, { true, -5.0, "x" } },
        { "[0:00.0] x (Bar 0 Beat 1)", 4, 4, { true, -4.0, "x" } },
        { "[0:00.0] x (Bar 1 Beat 0)", 4, 4, { true, -1.0, "x" } },
        { "[0:00.0] x (Bar two Beat one)", 4, 4, { true, -5.0, "x" } },
        { "[0:00.0] x (Bar -1 Beat 1)", 4, 4, { true, -8.0, "x" } },
        { "[0:00.0] x (Bar 2 Beat 1 and more)", 4, 4, { true, 4.0, "x" } },
        { "[]x(Bar 2 Beat 1)", 4, 4, { true, 4.0, "x" } },
        { "[0:00.0] Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac (Bar 2 Beat 1)", 4, 4, { true, 4.0, "Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac" } },
        { "Bar 1 Beat 1 - a - b", 4, 4, { true, 0.0, "a - b" } },
        { "Bar 3 Beat 2 - CHORD G", 4, 4, { true, 9.0, "CHORD G" } },
        { "Bar 3 Beat 2 -  spaced  ", 4, 4, { true, 9.0, "spaced" } },

        // The bar's length comes from the editor's time signature, not the file.
        { "[0:00.0] x (Bar 2 Beat 1)", 3, 4, { true, 3.0, "x" } },
        { "[0:00.0] x (Bar 2 Beat 1)", 6, 8, { true, 3.0, "x" } },
        { "[0:00.0] x (Bar 2 Beat 2)", 2, 2, { true, 6.0, "x" } },
        { "[0:00.0] x (Bar 3 Beat 2)", 0, 4, { true, 1.0, "x" } },

        // Not a time signature: read in quarter notes rather than as infinity.
        { "[0:00.0] x (Bar 2 Beat 2)", 4, 0, { true, 5.0, "x" } },
        { "[0:00.0] x (Bar 2 Beat 2)", 4, -8, { true, 5.0, "x" } },

        // Bar numbers beyond 32 bits saturate like strtol instead of wrapping.
        { "Bar 99999999999 Beat 1 - x", 4, 4, { true, 8589934584.0, "x" } },
        { "Bar 4294967298 Beat 1 - x", 4, 4, { true, 8589934584.0, "x" } },
        { "Bar -99999999999 Beat 1 - x", 4, 4, { true, -8589934596.0, "x" } },
        { "Bar 2147483647 Beat 1 - x", 4, 4, { true, 8589934584.0, "x" } },
        { "Bar +2 Beat 1 - x", 4, 4, { true, 4.0, "x" } },

        { "[0:00.0] x (Bar 2)", 4, 4, rejected },
        { "[0:00.0] x (Bar 2 Beat)", 4, 4, rejected },
        { "Bar 2 - x", 4, 4, rejected },
        { "[0:00.0]    (Bar 1 Beat 1)", 4, 4, rejected },
        { "Bar 1 Beat 1 -    ", 4, 4, rejected },
        { "Bar 1 Beat 1 -x", 4, 4, rejected },
        { "Bar 1 Beat 1 x", 4, 4, rejected },
        { "[0:00.0 x (Bar 1 Beat 1)", 4, 4, rejected },
        { "[0:00.0 (Bar 1 Beat 1) ] x)", 4, 4, rejected },
        { "[0:00.0] x (Bar 1 Beat 1", 4, 4, rejected },
        { "[0:00.0] x (Bar 1 Beat 1) y", 4, 4, rejected },
        { "[0:00.0] x (Bar1 Beat 1)", 4, 4, rejected },
        { "x [0:00.0] x (Bar 1 Beat 1)", 4, 4, rejected },
        { "Barn 1 Beat 1 - x", 4, 4, rejected },
        { "# Cuetrail export - 3 Mar 2025 14:05 - 120.00 BPM, 4/4", 4, 4, rejected },
        { "", 4, 4, rejected },

        // The framework reads these as numbers; a marker has to sit somewhere.
        { "Bar 1 Beat nan - x", 4, 4, rejected },
        { "Bar 1 Beat inf - x", 4, 4, rejected },
        { "Bar 1 Beat -Infinity - x", 4, 4, rejected },
        { "Bar 1 Beat 1e999 - x", 4, 4, rejected },
        { "Bar 1 Beat 1e9999999999 - x", 4, 4, rejected },

        // An exponent too long to count still reads as the number it gives:
        // tiny, or zero times any power of ten.
        { "Bar 1 Beat 0e+04294967297 - x", 4, 4, { true, -1.0, "x" } },
        { "Bar 2 Beat 1e-9999999999 - x", 4, 4, { true, 3.0, "x" } },
    }));

    InterchangeFixture f;
    // The time signature has to be in the editor's cached transport before the line is parsed. The
    // tempo is the same for all rows, since positions are read from bar and beat and not from the
    // time in brackets.
    f.setTransport (120.0, numerator, denominator);

    CAPTURE (line, numerator, denominator);
    CHECK (parse (f, line) == expected);
}

TEST_CASE ("Each accepted line of a file appends one marker", "[import]")
{
    // The file import does more than parseNoteLine: it trims each line first and turns a leading
    // "CHORD " into the chord flag. The space is part of that prefix, so "CHORDDm" and a bare
    // "CHORD" stay notes. In "(Bar 1 Beat 1) )" only the last parenthesis is taken off, and the
    // beat field "1)" still reads as 1.
    const auto [line, expected] = GENERATE (table<std::string, std::vector<Marker>> ({
        { "[0:03.0] CHORD Dm7 (Bar 2 Beat 3)", { { 6.0, "Dm7", true } } },
        { "[0:00.0] CHORD   Dm7  (Bar 1 Beat 1)", { { 0.0, "Dm7", true } } },
        { "[0:00.0] chord Dm (Bar 1 Beat 1)", { { 0.0, "chord Dm", false } } },
        { "[0:00.0] CHORD (Bar 1 Beat 1)", { { 0.0, "CHORD", false } } },
        { "[0:00.0] CHORDDm (Bar 1 Beat 1)", { { 0.0, "CHORDDm", false } } },
        { "Bar 3 Beat 2 - CHORD G", { { 9.0, "G", true } } },
        { "\t  [0:00.0] x (Bar 1 Beat 1)   \t", { { 0.0, "x", false } } },
        { "   Bar 1 Beat 1 - x   ", { { 0.0, "x", false } } },
        { "[0:00.0] x (Bar 1 Beat 1) ) ", { { 0.0, "x", false } } },
        { "[0:00.0]    (Bar 1 Beat 1)", {} },
        { "[0:00.0] x (Bar 2)", {} },
        { "Bar 1 Beat 1 -x", {} },
        { "just text", {} },
    }));

    InterchangeFixture f;
    // A marker far beyond the imported positions shows that the import appends: sorting by beat
    // would move it behind the new ones.
    f.add ({ { 100.0, "already there", false } });
    writeBytes (f.file ("in.txt"), line);

    f.editor.importNotesFromFile (f.file ("in.txt"));

    auto all = expected;
    // The old marker goes in front of the expected ones; for a rejected line it is the whole list.
    all.insert (all.begin(), { 100.0, "already there", false });
    CAPTURE (line);
    CHECK (f.markers() == all);
}

TEST_CASE ("Every encoding and line end reads the same markers", "[import]")
{
    // The header and the blank line must give no marker. The other three lines cover both line
    // forms and hold characters outside ASCII, so a wrong guess at the encoding shows up in the
    // text.
    const std::vector<std::string> lines { "# Cuetrail export - 3 Mar 2025 14:05 - 120.00 BPM, 4/4",
                                           "",
                                           "[0:00.0] Caf\xc3\xa9 (Bar 1 Beat 1)",
                                           "Bar 2 Beat 1 - CHORD D\xc3\xbcr",
                                           "[0:03.0] \xce\xa9 (Bar 2 Beat 3)" };
    const auto crlf = utf8Lines (lines, "\r\n");

    // GENERATE_COPY is needed because the rows use the local variables lines and crlf, which plain
    // GENERATE can't capture.
    const auto [name, bytes] = GENERATE_COPY (table<std::string, std::string> ({
        { "LF", utf8Lines (lines, "\n") },
        { "CR LF", crlf },
        { "CR", utf8Lines (lines, "\r") },
        { "mixed", lines[0] + "\n" + lines[1] + "\r" + lines[2] + "\r\n" + lines[3] + "\n" + lines[4] + "\r\n" },
        { "UTF-8 with BOM", "\xef\xbb\xbf" + crlf },
        { "UTF-16 LE with BOM", utf16WithOrderMark (crlf, false) },
        { "UTF-16 BE with BOM", utf16WithOrderMark (utf8Lines (lines, "\n"), true) },
    }));

    InterchangeFixture f;
    writeBytes (f.file ("in.txt"), bytes);

    f.editor.importNotesFromFile (f.file ("in.txt"));

    // Only the row's name is printed on failure, as the bytes of the UTF-16 rows would not be
    // legible.
    CAPTURE (name);
    CHECK (f.markers() == std::vector<Marker> { { 0.0, "Caf\xc3\xa9", false }, { 4.0, "D\xc3\xbcr", true }, { 6.0, "\xce\xa9", false } });
}

TEST_CASE ("Bytes that are not UTF-8 are read as Windows-1252", "[import]")
{
    InterchangeFixture f;
    // The bytes 0x80, 0x93 and 0x94 tell Windows-1252 from Latin-1, where they are control codes:
    // here they have to become a euro sign and a pair of curly quotes.
    writeBytes (f.file ("in.txt"), "[0:00.0] Caf\xe9 \x80 (Bar 1 Beat 1)\r\nBar 2 Beat 1 - \x93quoted\x94");

    f.editor.importNotesFromFile (f.file ("in.txt"));

    CHECK (f.markers() == std::vector<Marker> { { 0.0, "Caf\xc3\xa9 \xe2\x82\xac", false }, { 4.0, "\xe2\x80\x9cquoted\xe2\x80\x9d", false } });
}

TEST_CASE ("Malformed UTF-8 sequences are read as Windows-1252, not decoded past the line end", "[import]")
{
    // 0xE9 announces a three-byte sequence, but a CR and a control byte follow:
    // a lenient decoder swallows the line end, and at the end of the text it
    // reads past the buffer.
    InterchangeFixture f;
    // The CR ends the first line, and the control byte is then alone on a line that gives no
    // marker. The second 0xE9 is the last byte of the file, so nothing follows that could complete
    // its sequence.
    writeBytes (f.file ("in.txt"), "Bar 1 Beat 1 - A\xe9\r\x0e\nBar 2 Beat 1 - B\xe9");

    f.editor.importNotesFromFile (f.file ("in.txt"));

    CHECK (f.markers() == std::vector<Marker> { { 0.0, "A\xc3\xa9", false }, { 4.0, "B\xc3\xa9", false } });
}

TEST_CASE ("An empty, missing or unreadable file adds nothing but renews the editor's copy", "[import]")
{
    InterchangeFixture f;
    f.add ({ { 1.0, "kept", false } });
    writeBytes (f.file ("empty.txt"), "");

    const auto source = GENERATE (as<std::string> {}, "empty.txt", "missing.txt", "");
    // An empty source stands for the folder itself, a path that exists but can't be read as a
    // file. The missing file is simply never written.
    const auto chosen = source.empty() ? f.folder : f.file (source);
    // The editor's copy has to start empty although the processor already has a marker; otherwise
    // the last check could pass without the import renewing anything.
    REQUIRE (f.access.cachedNotes().empty());

    f.editor.importNotesFromFile (chosen);

    CAPTURE (source);
    CHECK (f.markers() == std::vector<Marker> { { 1.0, "kept", false } });
    CHECK (markersOf (f.access.cachedNotes()) == f.markers());
}

TEST_CASE ("Importing leaves the view and the markers already there alone", "[import]")
{
    InterchangeFixture f;
    f.add ({ { 8.0, "first", false } });
    f.access.viewStartBeat() = 12.0;
    f.access.pixelsPerBeat() = 75.0;
    f.access.followPlayhead() = false;
    f.access.chordMode() = true;
    // Both lines name the same position, and both must survive in file order: the import neither
    // merges markers on one beat nor sorts them before the 8.0 already there.
    writeBytes (f.file ("in.txt"), "Bar 1 Beat 1 - a\nBar 1 Beat 1 - CHORD b");

    f.editor.importNotesFromFile (f.file ("in.txt"));

    CHECK (markersOf (f.access.cachedNotes()) == std::vector<Marker> { { 8.0, "first", false }, { 0.0, "a", false }, { 0.0, "b", true } });
    CHECK (juce::exactlyEqual (f.access.viewStartBeat(), 12.0));
    CHECK (juce::exactlyEqual (f.access.pixelsPerBeat(), 75.0));
    CHECK_FALSE (f.access.followPlayhead());
    CHECK (f.access.chordMode());
}

TEST_CASE ("Importing an export adds every written marker again at its rounded position", "[import]")
{
    InterchangeFixture f;
    // The list is out of order on purpose and mixes plain markers with ones that don't survive a
    // round trip unchanged: empty or blank text, padding, a note that begins with the chord
    // prefix, a line break, and text that looks like a position.
    const std::vector<Marker> original { { 130.5, "Drop", false },
                                         { 6.0, "Dm7", true },
                                         { 0.0, "Intro", false },
                                         { 12.0, "", false },
                                         { 2.4, "  padded  ", false },
                                         { 3.0, "   ", false },
                                         { 9.0, "CHORD X", false },
                                         { 10.0, "two\nlines", false },
                                         { 11.0, "see (Bar 2 Beat 1)", true } };
    f.add (original);
    f.setTransport (120.0, 4, 4);
    f.editor.exportNotesToFile (f.file ("export.txt"));

    // The tempo plays no part in reading back.
    f.setTransport (90.0, 4, 4);

    // Positions come back at whole beats of the bar: 130.5 is bar 33 beat 3.5, written as beat 4,
    // so (33 - 1) * 4 + 3 = 131, and 2.4 falls back to 2. The note "CHORD X" returns as the chord
    // "X". The empty, blank and two-line texts don't return. The chord at 11 keeps its whole text,
    // because the last "(Bar " on a line is the one that counts.
    const std::vector<Marker> readBack { { 0.0, "Intro", false },
                                         { 2.0, "padded", false },
                                         { 6.0, "Dm7", true },
                                         { 9.0, "X", true },
                                         { 11.0, "see (Bar 2 Beat 1)", true },
                                         { 131.0, "Drop", false } };

    auto expected = original;
    f.editor.importNotesFromFile (f.file ("export.txt"));
    expected.insert (expected.end(), readBack.begin(), readBack.end());
    CHECK (f.markers() == expected);

    // The second import adds the same six markers once more: nothing is matched against what is
    // already there, so the list grows from 15 to 21.
    f.editor.importNotesFromFile (f.file ("export.txt"));
    expected.insert (expected.end(), readBack.begin(), readBack.end());
    CHECK (f.markers() == expected);
}

TEST_CASE ("An export in 4/4 imported in another time signature keeps bar and beat", "[import]")
{
    // The marker at 19.2 is written as Bar 5 Beat 4. In 3/4 that reads as 4 * 3 + 3 = 15, and in
    // 6/8, where a beat is half a quarter note, as 4 * 3 + 3 * 0.5 = 13.5.
    const auto [numerator, denominator, expected] = GENERATE (table<int, int, std::vector<Marker>> ({
        { 4, 4, { { 0.0, "one", false }, { 4.0, "two", false }, { 6.0, "three", true }, { 19.0, "four", false } } },
        { 3, 4, { { 0.0, "one", false }, { 3.0, "two", false }, { 5.0, "three", true }, { 15.0, "four", false } } },
        { 6, 8, { { 0.0, "one", false }, { 3.0, "two", false }, { 4.0, "three", true }, { 13.5, "four", false } } },
    }));

    // A fixture of its own, so the importing one starts without markers. It has to stay alive
    // until the import is done, because its destructor deletes the folder with the exported file.
    InterchangeFixture source;
    source.add ({ { 4.0, "two", false }, { 0.0, "one", false }, { 19.2, "four", false }, { 6.0, "three", true } });
    source.editor.exportNotesToFile (source.file ("export.txt"));

    InterchangeFixture f;
    f.setTransport (120.0, numerator, denominator);
    f.editor.importNotesFromFile (source.file ("export.txt"));

    CAPTURE (numerator, denominator);
    CHECK (f.markers() == expected);
}
