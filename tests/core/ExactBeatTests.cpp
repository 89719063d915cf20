#include "core/DecimalText.h"
#include "support/StateBlob.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// A beat is saved as a decimal text and read back from it: the double that
// comes back must be the one that was saved, bit for bit, whatever its size,
// and so a second save must give the same bytes as the first.

namespace
{
juce::uint64 bitsOf (double value)
{
    juce::uint64 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

double fromBits (juce::uint64 bits)
{
    double value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

std::string hexOf (double value)
{
    return juce::String::toHexString ((juce::int64) bitsOf (value)).toStdString();
}

/** Every finite double is as likely as any other: all exponents, both signs,
    denormals and the largest values among them. */
double randomFiniteDouble (juce::Random& random)
{
    for (;;)
    {
        const auto value = fromBits ((juce::uint64) random.nextInt64());

        if (std::isfinite (value))
            return value;
    }
}

std::vector<Note> notesAt (const std::vector<double>& beats)
{
    std::vector<Note> notes;

    for (const auto beat : beats)
        notes.push_back ({ beat, "", false });

    return notes;
}

std::vector<double> beatsRestoredFrom (const std::string& blob)
{
    CuetrailProcessor processor;
    restoreState (processor, blob);

    std::vector<double> beats;

    for (const auto& note : processor.copyNotes())
        beats.push_back (note.beat);

    return beats;
}

std::string savedBlob (const std::vector<double>& beats)
{
    CuetrailProcessor processor;
    processor.markers.replaceAll (notesAt (beats));
    return saveState (processor);
}

std::string ppqOf (double beat)
{
    const auto blob = savedBlob ({ beat });
    const auto start = blob.find ("ppq=\"") + 5;
    return blob.substr (start, blob.find ('"', start) - start);
}
} // namespace

TEST_CASE ("A restored beat is the very double that was saved, for doubles of every size", "[state][exact]")
{
    juce::Random random (20261230);
    std::vector<double> beats { 7.1900124472615577e-05,
                                0.1 + 0.2,
                                1234567.8901234567,
                                -0.0,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::lowest(),
                                9.0e-309,
                                1.0e-5,
                                std::nextafter (1.0e-5, 1.0),
                                std::nextafter (1.0e-3, 0.0),
                                std::nextafter (1.0e6, 0.0),
                                1.0e6 };

    for (int i = 0; i < 4000; ++i)
        beats.push_back (randomFiniteDouble (random));

    // Beats as a song has them: up to a few thousand quarter notes, with all
    // the digits that arithmetic on them leaves.
    for (int i = 0; i < 4000; ++i)
        beats.push_back (random.nextDouble() * std::pow (10.0, random.nextInt (12) - 6));

    const auto first = savedBlob (beats);
    const auto restored = beatsRestoredFrom (first);
    REQUIRE (restored.size() == beats.size());

    for (size_t i = 0; i < beats.size(); ++i)
    {
        CAPTURE (i, beats[i], ppqOf (beats[i]));
        CHECK (hexOf (restored[i]) == hexOf (beats[i]));
    }

    CHECK (savedBlob (restored) == first);
}

TEST_CASE ("A beat is written as the framework writes it, with one digit more where that text cannot hold it", "[state][exact]")
{
    const auto [beat, expected] = GENERATE (table<double, std::string> ({
        { 0.1 + 0.2, "0.30000000000000004" },
        { 1234567.8901234567, "1.2345678901234567e6" },
        { 9.0e-309, "9.000000000000002e-309" },
        { 7.1900124472615577e-05, "0.00007190012447261558" },
        { std::numeric_limits<double>::denorm_min(), "4.940656458412465e-324" },
        { 4.0, "4.0" },
        { 1.0 / 3.0, "0.3333333333333333" },
    }));

    CAPTURE (beat);
    CHECK (ppqOf (beat) == expected);
    CHECK (exactDecimalText (beat) == juce::String (expected));
}

namespace
{
// The framework's decimal places for 16 significant digits in the decade of
// a magnitude that it writes in fixed notation.
int frameworkDecimalPlaces (double magnitude)
{
    auto places = 20;

    for (const auto decade : { 1.0e-4, 1.0e-3, 1.0e-2, 1.0e-1, 1.0, 1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5 })
        if (magnitude >= decade)
            --places;

    return places;
}

/** The text made by the framework's own writers: its double text where that
    reads back, else its JSON writer with one decimal place more. */
juce::String frameworkWrittenText (double beat)
{
    const auto text = juce::var (beat).toString();

    if (hexOf (readDecimal (text)) == hexOf (beat))
        return text;

    const auto magnitude = std::abs (beat);
    const auto places = magnitude >= 1.0e6 || magnitude <= 1.0e-5 ? 16 : frameworkDecimalPlaces (magnitude) + 1;
    return juce::JSON::toString (juce::var (beat), juce::JSON::FormatOptions {}.withMaxDecimalPlaces (places).withSpacing (juce::JSON::Spacing::none));
}

/** Doubles next to the places where the layout changes: the decades, the
    bounds of the exponent form and of the whole numbers, and the ends of the
    range. */
std::vector<double> layoutBoundaries()
{
    std::vector<double> beats;

    for (auto exponent = -330; exponent <= 310; ++exponent)
    {
        auto beat = std::pow (10.0, exponent);

        for (int step = 0; step < 3; ++step)
            beat = std::nextafter (beat, 0.0);

        for (int step = 0; step < 6; ++step, beat = std::nextafter (beat, std::numeric_limits<double>::infinity()))
            for (const auto sign : { 1.0, -1.0 })
                beats.push_back (sign * beat);
    }

    for (const auto whole : { 999999.0, 1000000.0, 2147483647.0, 2147483648.0, 0.5, 9.5, 99.95 })
        for (auto beat = std::nextafter (whole, 0.0); beat <= std::nextafter (whole, 1.0e300); beat = std::nextafter (beat, 1.0e300))
            beats.push_back (beat);

    return beats;
}
} // namespace

TEST_CASE ("A beat's text is the framework writers' own, digit for digit, for doubles of every size", "[state][exact]")
{
    juce::Random random (20270103);
    auto beats = layoutBoundaries();

    for (const auto special : { 0.0, -0.0, std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
        beats.push_back (special);

    for (int i = 0; i < 20000; ++i)
    {
        beats.push_back (randomFiniteDouble (random));
        beats.push_back (random.nextDouble() * std::pow (10.0, random.nextInt (12) - 6));
        beats.push_back ((double) random.nextInt (2000001) / std::pow (2.0, random.nextInt (12)));
    }

    for (const auto beat : beats)
    {
        CAPTURE (hexOf (beat));
        CHECK (exactDecimalText (beat) == frameworkWrittenText (beat));
    }
}

TEST_CASE ("A decimal text reads as the nearest double", "[state][exact]")
{
    const auto [text, expected] = GENERATE (table<std::string, double> ({
        // The framework keeps 18 digits, counting the zeros after the point.
        { "0.00007190012447261499", 0x1.2d922bb95b0b7p-14 },
        { "0.000071900124472615577", 0x1.2d922bb95b0e2p-14 },
        // Halfway between two doubles: to even, and up with any digit beyond.
        { "9007199254740993", 0x1.0p+53 },
        { "9007199254740993.0000000000000000000001", 0x1.0000000000001p+53 },
        { "9007199254740995", 0x1.0000000000002p+53 },
        { "2.2250738585072011e-308", 0x0.fffffffffffffp-1022 },
        { "2.4703282292062327e-324", 0.0 },
        { "2.4703282292062328e-324", 0x0.0000000000001p-1022 },
        { "1.7976931348623157e308", 0x1.fffffffffffffp+1023 },
        { "1.7976931348623159e308", std::numeric_limits<double>::infinity() },
        // Exponents that the digits before them bring back in range, or not.
        { "1e-320", 0x0.00000000007e8p-1022 },
        { "0.001e310", 0x1.c7b1f3cac7433p+1019 },
        { "1000e-310", 0x1.1fa182c40c60dp-1020 },
        { "1e-400", 0.0 },
        { "-1e99999999999", -std::numeric_limits<double>::infinity() },
        { "0e99999999999", 0.0 },
        // A thousand digits and a thousand zeros.
        { "1" + std::string (1000, '0') + "e-1000", 1.0 },
        { "0." + std::string (1000, '0') + "1e1001", 1.0 },
        { "0." + std::string (1000, '3'), 1.0 / 3.0 },
        // What the framework's reading takes as a number, and the rest.
        { " \t-12.5 beats", -12.5 },
        { "+.5", 0.5 },
        { "5.", 5.0 },
        { "1e", 1.0 },
        { "1e+", 1.0 },
        { "2E-1x", 0.2 },
        { "1.2.3", 1.2 },
        { "-0", -0.0 },
        { ".", 0.0 },
        { "x1", 0.0 },
        { "-n", 0.0 },
        { "", 0.0 },
    }));

    CAPTURE (text);
    const auto value = readDecimal (juce::String (text));
    CHECK (hexOf (value) == hexOf (expected));
}

TEST_CASE ("Not a number and infinity read as the framework reads them", "[state][exact]")
{
    CHECK (std::isnan (readDecimal (juce::String ("NaN"))));
    CHECK (std::isnan (readDecimal (juce::String ("-nan(1)"))));
    CHECK (readDecimal (juce::String ("-Infinity")) == -std::numeric_limits<double>::infinity());
    CHECK (readDecimal (juce::String ("inf")) == std::numeric_limits<double>::infinity());
}
