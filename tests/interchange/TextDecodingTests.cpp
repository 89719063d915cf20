/*
 * Checks how the bytes of a text file become text: UTF-16 after a byte-order mark, UTF-8 where the
 * bytes are well formed, Windows-1252 for the rest. The first tests give the decoder short byte
 * strings and compare the result as UTF-8. The later ones go through files: an editor imports one,
 * and in some tests exports its markers for a second fixture to import again.
 */
#include "core/CuetrailProcessor.h"
#include "core/Utf8.h"
#include "interchange/InterchangeFixture.h"
#include "interchange/TextDecoding.h"
#include "support/StateBlob.h"

#include <catch2/catch.hpp>

using namespace std::string_literals;

namespace
{
// The length goes along with the pointer, so a zero byte inside the string reaches the decoder
// instead of ending its input.
std::string decoded (const std::string& bytes)
{
    return decodeTextFile (bytes.data(), bytes.size()).toStdString();
}

bool isUtf8 (const std::string& bytes)
{
    return isWellFormedUtf8 (bytes.data(), bytes.size());
}

/** UTF-16 bytes of the given code units, after the byte-order mark. */
std::string utf16 (const std::vector<juce::uint16>& units, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";

    for (const auto unit : units)
    {
        const auto high = (char) (unit >> 8), low = (char) (unit & 0xff);
        // The braces make a string of exactly two chars, so a zero half is kept: 'a' is 00 61 in
        // big-endian order and 61 00 in little-endian.
        bytes += bigEndian ? std::string { high, low } : std::string { low, high };
    }

    return bytes;
}

const std::string musicalNote = "\xf0\x9f\x8e\xb5"; // U+1F3B5
const std::string replacement = "\xef\xbf\xbd"; // U+FFFD
const std::string cafe = "Caf\xc3\xa9";
} // namespace

TEST_CASE ("UTF-16 is read with its surrogate pairs joined and lone halves as U+FFFD", "[import][decoding]")
{
    const auto bigEndian = GENERATE (false, true);

    // Each row runs under both byte orders. For the joined pair, 0xd83c leaves 0x3c and 0xdfb5
    // leaves 0x3b5 once their bases are taken off, and 0x10000 + (0x3c << 10) + 0x3b5 is U+1F3B5.
    // Where one high half follows another, just the first turns into U+FFFD and the second still
    // joins its low half.
    const auto [units, expected] = GENERATE_COPY (table<std::vector<juce::uint16>, std::string> ({
        { { 'C', 'a', 'f', 0xe9 }, cafe },
        { { 'a', 0xd83c, 0xdfb5, 'b' }, "a" + musicalNote + "b" },
        { { 0xdbff, 0xdfff }, "\xf4\x8f\xbf\xbf" },
        { { 'a', 0xd83c, 'b' }, "a" + replacement + "b" },
        { { 'a', 0xdfb5, 'b' }, "a" + replacement + "b" },
        { { 0xdfb5, 0xd83c }, replacement + replacement },
        { { 'a', 0xd83c }, "a" + replacement },
        { { 0xd83c, 0xd83c, 0xdfb5 }, replacement + musicalNote },
        { { 0xfffe, 0xffff, 0x20ac }, "\xef\xbf\xbe\xef\xbf\xbf\xe2\x82\xac" },
        { { 'a', 0, 'b' }, "ab" },
        { std::vector<juce::uint16> {}, "" },
    }));

    const auto bytes = utf16 (units, bigEndian);

    CAPTURE (bigEndian, units);
    CHECK (decoded (bytes) == expected);
    CHECK (decoded (bytes + "x") == expected); // an odd last byte is dropped
}

TEST_CASE ("A sequence is told well-formed UTF-8 or not wherever it lies among ASCII bytes", "[import][decoding]")
{
    // The lead byte limits what may follow: e0 80 spells a code point that fits in fewer bytes, ed
    // a0 falls among the surrogates and f4 90 lies past the last code point, though the later
    // bytes have the form of continuations.
    const auto [sequence, wellFormed] = GENERATE (table<std::string, bool> ({
        { "\xc3\xa9", true },
        { "\xe2\x82\xac", true },
        { "\xf0\x9f\x8e\xb5", true },
        { "\xf4\x8f\xbf\xbf", true }, // U+10FFFF
        { "\x80", false }, // a continuation byte alone
        { "\xc0\x80", false }, // overlong
        { "\xe0\x80\x80", false }, // overlong
        { "\xed\xa0\x80", false }, // a surrogate
        { "\xf4\x90\x80\x80", false }, // beyond U+10FFFF
        { "\xf5", false },
        { "\xff", false },
        { "\xe2\x82", false }, // cut short
    }));

    // Up to two runs of eight bytes before it, and a few after.
    for (size_t before = 0; before <= 17; ++before)
    {
        // A 'b' is no continuation byte, so the letters cannot complete a sequence cut short; with
        // none after it, the sequence runs into the end of the buffer instead.
        for (size_t after = 0; after <= 9; ++after)
        {
            const auto bytes = std::string (before, 'a') + sequence + std::string (after, 'b');
            CAPTURE (before, after);
            CHECK (isUtf8 (bytes) == wellFormed);
        }
    }
}

TEST_CASE ("Bytes that are not UTF-8 read as Windows-1252 as the framework maps each byte, the undefined ones as C1 codes", "[import][decoding]")
{
    // 0x80 to 0x9f keep the first byte from passing as UTF-8.
    std::string bytes;
    juce::String expected;

    // Runs past 0xff and is masked, so 0x80 to 0xff come first and 0x00 to 0x7f after them. Step
    // 0x100 is the zero byte, which must add nothing on either side of the comparison.
    for (int byte = 0x80; byte < 0x100 + 0x80; ++byte)
    {
        const auto b = (juce::uint8) (byte & 0xff);
        // Windows-1252 gives these five no character, so the expectation takes the byte's own
        // value here and the framework's table elsewhere.
        const auto isUndefined = b == 0x81 || b == 0x8d || b == 0x8f || b == 0x90 || b == 0x9d;
        bytes += (char) b;
        expected += isUndefined ? (juce::juce_wchar) b : juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage (b);
    }

    // Were the bytes well formed, they would be read as UTF-8 and the comparison would say nothing
    // of Windows-1252.
    REQUIRE_FALSE (isUtf8 (bytes));
    CHECK (decodeUtf8OrWindows1252 (bytes.data(), bytes.size()) == expected);

    // A zero byte gives no character; the text goes on after it.
    CHECK (decoded ("a\x80\0b"s) == "a\xe2\x82\xac"
                                    "b");
    CHECK (decoded ("") == "");
}

TEST_CASE ("The five bytes that Windows-1252 leaves undefined read as the C1 codes of their value", "[import][decoding]")
{
    // U+0081 takes two bytes in UTF-8, c2 81. The last two rows are defined bytes from the ends of
    // the range, so a decoder that turned the whole range into C1 codes would fail on them.
    const auto [byte, expected] = GENERATE (table<char, std::string> ({
        { '\x81', "\xc2\x81" },
        { '\x8d', "\xc2\x8d" },
        { '\x8f', "\xc2\x8f" },
        { '\x90', "\xc2\x90" },
        { '\x9d', "\xc2\x9d" },
        { '\x80', "\xe2\x82\xac" },
        { '\x9f', "\xc5\xb8" },
    }));

    CAPTURE ((int) (juce::uint8) byte);
    CHECK (decoded (std::string ("a") + byte + "b") == "a" + expected + "b");
}

TEST_CASE ("A zero byte gives nothing in any encoding, and the text goes on after it", "[import][decoding]")
{
    // The s suffix keeps the zero bytes, at which a plain literal would end when made into a
    // std::string. Some literals are split because an a or b right after a \x escape would count
    // as one more hex digit. In the UTF-16 rows the zero is a whole unit, 00 00, between the
    // letters.
    const auto [bytes, expected] = GENERATE (table<std::string, std::string> ({
        { "a\0b"s, "ab" },
        { "\xef\xbb\xbf"
          "a\0\0b"s,
          "ab" },
        { "Caf\xc3\xa9\0!"s, cafe + "!" },
        { "Caf\xe9\0!"s, cafe + "!" },
        { "\0"s, "" },
        { "\xff\xfe"
          "a\0\0\0b\0"s,
          "ab" },
        { "\xfe\xff"
          "\0a\0\0\0b"s,
          "ab" },
    }));

    CHECK (decoded (bytes) == expected);
}

TEST_CASE ("A zero byte in the middle of a text file imports every line", "[import][decoding]")
{
    InterchangeFixture f;
    // One zero byte starts the second line and another sits inside "Outro". Text cut at the first
    // would give one marker instead of four.
    writeBytes (f.file ("zero.txt"), "Bar 1 Beat 1 - Intro\n\0Bar 2 Beat 1 - Verse\nBar 3 Beat 1 - Chorus\r\nBar 4 Beat 1 - Out\0ro\n"s);

    f.editor.importNotesFromFile (f.file ("zero.txt"));

    CHECK (f.markers() == std::vector<Marker> { { 0.0, "Intro", false }, { 4.0, "Verse", false }, { 8.0, "Chorus", false }, { 12.0, "Outro", false } });
}

TEST_CASE ("Surrogate pairs survive import, export and import again", "[import][export][decoding]")
{
    // A lone surrogate among them: before, it went into the export as bytes
    // that are not UTF-8, and the whole export read back as Windows-1252.
    InterchangeFixture f;
    // The third line ends the file on a high half with nothing after it, not even a line end.
    writeBytes (f.file ("utf16.txt"), utf16 ({ 'B', 'a', 'r', ' ', '1', ' ', 'B', 'e', 'a', 't', ' ', '1', ' ', '-', ' ', 'C', 'a', 'f', 0xe9, '\n', //
                                               'B',
                                               'a',
                                               'r',
                                               ' ',
                                               '2',
                                               ' ',
                                               'B',
                                               'e',
                                               'a',
                                               't',
                                               ' ',
                                               '1',
                                               ' ',
                                               '-',
                                               ' ',
                                               0xd83c,
                                               0xdfb5,
                                               '\n', //
                                               'B',
                                               'a',
                                               'r',
                                               ' ',
                                               '3',
                                               ' ',
                                               'B',
                                               'e',
                                               'a',
                                               't',
                                               ' ',
                                               '1',
                                               ' ',
                                               '-',
                                               ' ',
                                               'x',
                                               0xd83c },
                                             false));

    const std::vector<Marker> expected { { 0.0, cafe, false }, { 4.0, musicalNote, false }, { 8.0, "x" + replacement, false } };

    f.editor.importNotesFromFile (f.file ("utf16.txt"));
    REQUIRE (f.markers() == expected);

    f.editor.exportNotesToFile (f.file ("export.txt"));
    const auto exported = readBytes (f.file ("export.txt"));
    CHECK (isUtf8 (exported));

    InterchangeFixture again;
    again.editor.importNotesFromFile (f.file ("export.txt"));
    CHECK (again.markers() == expected);
}

TEST_CASE ("A restored reference to a surrogate exports as UTF-8 and keeps the other markers' letters", "[import][export][decoding]")
{
    InterchangeFixture f;
    // The state arrives as XML, so this half of a pair reaches the markers without passing through
    // the text decoder that the test above relies on.
    restoreState (f.processor, stateBlob (xmlDeclaration + R"(<CuetrailState><Note ppq="0.0" text="Caf&#233;" chord="0"/><Note ppq="4.0" text="&#xD800;!" chord="1"/></CuetrailState>)"));

    f.editor.exportNotesToFile (f.file ("export.txt"));
    CHECK (isUtf8 (readBytes (f.file ("export.txt"))));

    InterchangeFixture again;
    again.editor.importNotesFromFile (f.file ("export.txt"));
    CHECK (again.markers() == std::vector<Marker> { { 0.0, cafe, false }, { 4.0, replacement + "!", true } });
}

TEST_CASE ("A Windows-1252 file of several megabytes imports every line", "[import][decoding]")
{
    // Decoding it once took time in proportion to the square of its length.
    constexpr int lineCount = 100000;
    std::string bytes;

    for (int i = 0; i < lineCount; ++i)
        bytes += "Bar " + std::to_string (i + 1) + " Beat 1 - Caf\xe9 \x80 " + std::to_string (i) + "\r\n";

    // A line is about 33 bytes, which makes some 3.3 million in all; a shorter line or a lower
    // count would stop the test from covering a large file.
    REQUIRE (bytes.size() > 3000000);

    InterchangeFixture f;
    writeBytes (f.file ("latin.txt"), bytes);
    f.editor.importNotesFromFile (f.file ("latin.txt"));

    const auto markers = f.markers();
    REQUIRE (markers.size() == (size_t) lineCount);
    CHECK (markers.front() == Marker { 0.0, cafe + " \xe2\x82\xac 0", false });
    CHECK (markers.back() == Marker { 4.0 * (lineCount - 1), cafe + " \xe2\x82\xac " + std::to_string (lineCount - 1), false });
}
