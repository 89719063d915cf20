/*
 * Compares the editor's import with a second, plainly written reader over thousands of random
 * lines. ReadingRule is that reader, built on string functions; the generators below it put lines
 * together from valid and nearly valid pieces. The one test case feeds the same text to both,
 * first as a whole file and then line by line through parseNoteLine, for six time signatures
 * including invalid ones. A change to the import's rules has to be made in ReadingRule as well, or
 * the two disagree.
 */
#include "core/DecimalText.h"
#include "interchange/InterchangeFixture.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <limits>

// The import reads each line as ranges of bytes rather than with the
// framework's string functions. Here it is held to those functions, applied
// to the line as the import's description gives them, over lines made of the
// pieces that its rules turn on.

namespace
{
struct ReadingRule
{
    int numerator;
    int denominator;

    // Reads like strtol but takes only ASCII digits: whitespace is skipped, one sign is allowed,
    // and reading stops at the first other character. So "2.7" gives 2, and "two" or an empty
    // field gives 0.
    static int barNumber (const juce::String& field)
    {
        // One more than the largest int, so that the smallest int can be reached with a minus
        // sign. Capping at each digit keeps the 64-bit product from overflowing however long the
        // number is: "99999999999" stops at 2147483648 and is returned as 2147483647.
        constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
        auto p = field.getCharPointer().findEndOfWhitespace();
        const auto negative = *p == '-';

        if (negative || *p == '+')
            ++p;

        juce::int64 magnitude = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
            magnitude = juce::jmin (magnitude * 10 + (juce::int64) (*p - '0'), limit);

        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), negative ? -magnitude : magnitude);
    }

    // The outputs may already be written when this returns false, so callers must look at them
    // only after true.
    bool parse (const juce::String& line, double& position, juce::String& text) const
    {
        juce::String positionText;

        if (line.startsWithChar ('['))
        {
            const auto close = line.indexOfChar (']');
            const auto open = line.lastIndexOfIgnoreCase ("(Bar ");

            // A missing "(Bar " gives open = -1, which the second test catches, as close is at
            // least 0 there. That test also refuses a "]" that comes after the position.
            if (close < 0 || open <= close || ! line.endsWithChar (')'))
                return false;

            text = line.substring (close + 1, open).trim();
            // Drops the opening and the closing parenthesis. For "[]x(Bar 2 Beat 1)", close is 1
            // and open is 3, which leaves the text "x" and the position "Bar 2 Beat 1".
            positionText = line.substring (open + 1, line.length() - 1);
        }
        else if (line.startsWithIgnoreCase ("Bar ") && line.contains (" - "))
        {
            // The first separator splits the line, so later ones stay in the text: "Bar 1 Beat 1 -
            // a - b" has the text "a - b". A minus sign as in "Bar -1" has no space after it and
            // doesn't split.
            const auto dash = line.indexOf (" - ");
            positionText = line.substring (0, dash);
            text = line.substring (dash + 3).trim();
        }
        else
        {
            return false;
        }

        juce::StringArray fields;
        // Two spaces in a row give an empty field, which shifts the ones after it. The words
        // themselves aren't checked; only fields 1 and 3 are read, and extra fields are ignored.
        fields.addTokens (positionText, " ", "");

        if (fields.size() < 4 || text.isEmpty())
            return false;

        const auto beatUnit = 4.0 / (double) (denominator > 0 ? denominator : 4);
        // In 6/8 the beat unit is 0.5, so Bar 2 Beat 3 is 1 * 6 * 0.5 + 2 * 0.5 = 4. A numerator
        // of zero or below is used as it stands.
        position = ((double) barNumber (fields[1]) - 1.0) * (double) numerator * beatUnit + (readDecimal (fields[3]) - 1.0) * beatUnit;
        return std::isfinite (position);
    }

    std::vector<Marker> import (const juce::String& fileText) const
    {
        std::vector<Marker> markers;

        for (const auto& line : juce::StringArray::fromLines (fileText))
        {
            double position = 0.0;
            juce::String text;

            if (! parse (line.trim(), position, text))
                continue;

            // The text is already trimmed, so something other than whitespace must follow the
            // prefix, and a chord never ends up with empty text.
            const auto chord = text.startsWith ("CHORD ");
            markers.push_back ({ position, (chord ? text.substring (6).trim() : text).toStdString(), chord });
        }

        return markers;
    }
};

template <size_t n>
std::string pick (juce::Random& random, const char* const (&choices)[n])
{
    // nextInt leaves out its upper bound, so the index stays within the array. An entry listed
    // twice is picked twice as often.
    return choices[random.nextInt ((int) n)];
}

std::string pieces (juce::Random& random, int maximum)
{
    static const char* const choices[] = {
        "[",
        "]",
        "(Bar ",
        "(bar ",
        "Bar ",
        " - ",
        " ",
        "  ",
        "\t",
        ")",
        "(",
        "Beat",
        "1",
        "2.5",
        "-1",
        "CHORD ",
        "CHORD",
        "chord ",
        "Dm7",
        "x",
        "Caf\xc3\xa9",
        "\xe6\x97\xa5\xe6\x9c\xac",
        "\xf0\x9f\x8e\xb5",
        "\xc2\xa0",
        "\xe3\x80\x80",
        "\xe2\x80\xa8",
        "\xd9\xa2",
        "\xf0\x90\x80\xb2",
        "\x0b",
        "\x1c",
        "\xe2\x80\x83"
    };

    std::string text;

    // Gives from none up to maximum pieces, as the bound of nextInt is exclusive.
    for (int i = random.nextInt (maximum + 1); --i >= 0;)
        text += pick (random, choices);

    return text;
}

std::string number (juce::Random& random)
{
    static const char* const choices[] = { "1", "2", "12", "2.5", "2.7", "-1", "+3", "0", "007", "", "two", "99999999999", "-99999999999", "1e3", "1e-9999999999", "1e999", ".5", "5.", "e", "nan", "inf", "-Infinity", "\xd9\xa2", "\xf0\x90\x80\xb2", "\t2", " 3", "4x", "1,5" };
    return pick (random, choices);
}

std::string position (juce::Random& random)
{
    static const char* const words[] = { "Bar", "Beat", "bar", "", "x" };
    static const char* const gaps[] = { " ", " ", " ", "  ", "\t", "" };

    // Built outwards from the bar number: up to three words with gaps go in front, then a word and
    // the beat number follow. One position in four gets loose pieces at its end.
    auto text = number (random);

    for (int i = random.nextInt (4); --i >= 0;)
        text = pick (random, words) + pick (random, gaps) + text;

    return text + pick (random, gaps) + pick (random, words) + pick (random, gaps) + number (random) + (random.nextInt (4) == 0 ? pieces (random, 2) : "");
}

// Mostly lines close to the two forms, with a piece out of place here and
// there; some made of loose pieces.
std::string randomLine (juce::Random& random)
{
    // Repeated entries favour the valid form, while near misses such as "(Bar" without its space
    // test each rule's edge. The margins matter in two ways: the file import trims them, but
    // parseNoteLine gets them as they are.
    static const char* const barWords[] = { "(Bar ", "(bar ", "(BAR ", "(bAr ", "(Bar", "(Bxr ", "( Bar " };
    static const char* const shortStarts[] = { "Bar ", "bar ", "BAR ", "Bar", "Barn ", " Bar " };
    static const char* const dashes[] = { " - ", " - ", " -", "- ", " -  ", " \xe2\x80\x93 " };
    static const char* const ends[] = { ")", ")", ")", ") ", ")\t", ") x", "", "))" };
    static const char* const margins[] = { "", "", " ", "\t", "\xe3\x80\x80", "\xc2\xa0" };

    std::string line;

    switch (random.nextInt (3))
    {
        case 0:
            line = "[" + pieces (random, 2) + "]" + pieces (random, 4) + pick (random, barWords) + position (random) + pick (random, ends);
            break;
        case 1:
            line = pick (random, shortStarts) + position (random) + pick (random, dashes) + pieces (random, 4);
            break;
        default:
            line = pieces (random, 12);
            break;
    }

    return pick (random, margins) + line + pick (random, margins);
}
} // namespace

TEST_CASE ("The import reads every line as the framework's string functions do", "[import]")
{
    const auto [numerator, denominator] = GENERATE (table<int, int> ({ { 4, 4 }, { 3, 4 }, { 6, 8 }, { 0, 4 }, { 4, 0 }, { -2, -8 } }));

    // A fixed seed for each time signature. The order in which the operands of + call the
    // generator is up to the compiler, so the lines can differ between builds; both readers still
    // get the same ones.
    juce::Random random (numerator * 1000 + denominator);
    static const char* const lineEnds[] = { "\n", "\r\n", "\r", "\n\n" };
    std::string file;

    for (int i = 0; i < 4000; ++i)
        file += randomLine (random) + lineEnds[random.nextInt ((int) std::size (lineEnds))];

    InterchangeFixture f;
    f.setTransport (120.0, numerator, denominator);
    writeBytes (f.file ("lines.txt"), file);

    const ReadingRule rule { numerator, denominator };
    const auto expected = rule.import (juce::String::fromUTF8 (file.data(), (int) file.size()));
    // Guards against an empty comparison: if the generators hardly made a valid line, the check
    // below would prove little.
    REQUIRE (expected.size() > 100);

    f.editor.importNotesFromFile (f.file ("lines.txt"));
    CHECK (f.markers() == expected);

    // And one line at a time through parseNoteLine, untrimmed as it comes.
    for (int i = 0; i < 4000; ++i)
    {
        // The generator runs on from the file above, so these are new lines and not the same 4000
        // again.
        const auto line = juce::String::fromUTF8 (randomLine (random).c_str());
        double position = 0.0, expectedPosition = 0.0;
        juce::String text, expectedText;

        const auto accepted = f.editor.parseNoteLine (line, position, text);

        CAPTURE (line);
        // Stops at the first disagreement, with the line captured. Position and text are compared
        // only for accepted lines, where they are finite and fully written.
        REQUIRE (accepted == rule.parse (line, expectedPosition, expectedText));

        if (accepted)
        {
            CHECK (position == expectedPosition);
            CHECK (text == expectedText);
        }
    }
}
