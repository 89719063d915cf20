#include "core/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

// The digits are the C++ library's: std::from_chars rounds a decimal of any
// length to the nearest double, and std::to_chars writes a double with so
// many digits as printf does, correctly rounded, in every locale. What is
// this file's own is which characters make a number, as the framework reads
// them, and the layout in which the framework writes one.

namespace
{
constexpr auto infinity = std::numeric_limits<double>::infinity();

bool isSign (juce::juce_wchar c)
{
    return c == '+' || c == '-';
}

// White space and letter case as the C locale has them, which is what the
// framework's own functions give in a process that never sets another one.
bool isAsciiWhiteSpace (juce::juce_wchar c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

bool startsWithIgnoringCase (juce::CharPointer_UTF8 text, const char* lowerCaseWord)
{
    for (; *lowerCaseWord != 0; ++lowerCaseWord, ++text)
    {
        const auto c = *text;

        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != (juce::juce_wchar) *lowerCaseWord)
            return false;
    }

    return true;
}

/*  The significant digits of a decimal and the place of its first one, put
    down as the text that std::from_chars takes: the digits, then the
    exponent of the last one. Past 800 digits, more than the 767 that the
    longest value halfway between two doubles has, a last 1 stands for
    whatever nonzero digits were dropped, which rounds as they would. */
class SignificantDigits
{
public:
    void addDigit (int digit)
    {
        if (numDigits == 0 && digit == 0)
        {
            --pointPosition;
            return;
        }

        if (numDigits < maxDigits)
            text[numDigits++] = (char) ('0' + digit);
        else if (digit != 0)
            truncated = true;
    }

    /** Counts a digit that lies left of the decimal point. */
    void moveDecimalPointRight() { pointPosition = std::min (pointPosition + 1, largePosition); }

    void scaleByPowerOfTen (int64_t exponent)
    {
        pointPosition = std::clamp (pointPosition + std::clamp (exponent, -largePosition, largePosition), -largePosition, largePosition);
    }

    double toDouble (bool negative)
    {
        const auto magnitude = magnitudeAsDouble();
        return negative ? -magnitude : magnitude;
    }

private:
    static constexpr int maxDigits = 800;
    static constexpr int64_t largePosition = int64_t (1) << 40;

    double magnitudeAsDouble()
    {
        if (numDigits == 0)
            return 0.0;

        // 10^310 lies beyond the largest double and 10^-330 below half the
        // smallest denormal; between them the exponent is a small number.
        if (pointPosition > 310)
            return infinity;

        if (pointPosition < -330)
            return 0.0;

        auto length = numDigits;

        if (truncated)
            text[length++] = '1';

        const auto exponent = pointPosition - length;
        text[length++] = 'e';
        const auto end = std::to_chars (text + length, std::end (text), exponent).ptr;

        auto value = 0.0;

        if (std::from_chars (text, end, value).ec == std::errc::result_out_of_range)
            return pointPosition > 0 ? infinity : 0.0;

        return value;
    }

    // The digits, and room after them for the last 1, an 'e' and an exponent.
    char text[maxDigits + 24];
    int numDigits = 0;
    int64_t pointPosition = 0; // the first digit stands for the place 10^(pointPosition - 1)
    bool truncated = false;
};

int64_t readExponent (juce::CharPointer_UTF8& p)
{
    const auto negative = *p == '-';

    if (isSign (*p))
        ++p;

    constexpr int64_t saturation = int64_t (1) << 40;
    int64_t exponent = 0;

    for (; p.isDigit(); ++p)
        exponent = std::min (exponent * 10 + (*p - '0'), saturation);

    return negative ? -exponent : exponent;
}
} // namespace

double readDecimal (const juce::String& text)
{
    return readDecimal (text.getCharPointer());
}

// The framework's number reading, character for character, but for the
// value: it keeps 18 digits, counting the zeros after the point, and gives
// zero or infinity for an exponent past +-308 whatever the digits before it
// say, so that "0.0000719001244726149" loses its last digits and "1e-320"
// reads as 0. Here every digit counts, and the exact value is rounded once.
double readDecimal (juce::CharPointer_UTF8 text)
{
    auto p = text;

    while (isAsciiWhiteSpace (*p))
        ++p;

    const auto negative = *p == '-';

    if (isSign (*p))
        ++p;

    if (startsWithIgnoringCase (p, "nan"))
        return std::numeric_limits<double>::quiet_NaN();

    if (startsWithIgnoringCase (p, "inf"))
        return negative ? -infinity : infinity;

    SignificantDigits number;
    auto anyDigit = false;

    for (auto pointSeen = false;; ++p)
    {
        if (p.isDigit())
        {
            anyDigit = true;
            number.addDigit ((int) (*p - '0'));

            if (! pointSeen)
                number.moveDecimalPointRight();
        }
        else if (*p == '.' && ! pointSeen)
        {
            pointSeen = true;
        }
        else
        {
            break;
        }
    }

    if (! anyDigit)
        return 0.0;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        number.scaleByPowerOfTen (readExponent (p));
    }

    return number.toDouble (negative);
}

//==============================================================================
namespace
{
bool holdsExactly (const DecimalChars& text, double value)
{
    auto readBack = 0.0;
    const auto [end, error] = std::from_chars (text.chars.data(), text.chars.data() + text.length, readBack);
    return error == std::errc() && std::memcmp (&readBack, &value, sizeof (value)) == 0;
}

// The decimal places that the framework gives a double of this size outside
// its exponent range: 16 significant digits in every decade.
int frameworkDecimalPlaces (double magnitude)
{
    constexpr double decades[] = { 1.0e-4, 1.0e-3, 1.0e-2, 1.0e-1, 1.0, 1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5 };
    auto places = 20;

    for (const auto decade : decades)
        if (magnitude >= decade)
            --places;

    return places;
}

// The zeros that end the digits after the point go, but for the first one.
char* withoutTrailingZeros (char* end)
{
    while (end[-1] == '0' && end[-2] != '.')
        --end;

    return end;
}

// printf's exponent form with its trailing zeros removed, as the framework
// trims it: "1.500e+06" as "1.5e6", "1.0e-05" as "1.0e-5", and an exponent
// of zero not at all.
char* writeExponentForm (char* start, char* end, double value, int places)
{
    const auto written = std::to_chars (start, end, value, std::chars_format::scientific, places).ptr;
    const auto mark = std::find (start, written, 'e');
    const auto negativeExponent = mark[1] == '-';
    auto digits = mark + 2;

    while (digits + 1 < written && *digits == '0')
        ++digits;

    auto out = withoutTrailingZeros (mark);

    if (*digits == '0')
        return out;

    *out++ = 'e';

    if (negativeExponent)
        *out++ = '-';

    return std::copy (digits, written, out);
}

/** The framework's text for a finite double (its serialiseDouble), with
    16 significant digits and so many more: the exponent form of the
    magnitudes that it writes so, a whole number with one decimal, and any
    other number in fixed notation with the places that its decade takes,
    trailing zeros removed. */
DecimalChars frameworkLayout (double value, int extraDigits)
{
    DecimalChars text;
    const auto start = text.chars.data();
    const auto end = start + text.chars.size();
    const auto magnitude = std::abs (value);
    char* written = nullptr;

    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
        written = writeExponentForm (start, end, value, 15 + extraDigits);
    else if (juce::exactlyEqual ((double) (int) value, value))
        written = std::to_chars (start, end, value, std::chars_format::fixed, 1).ptr;
    else
        written = withoutTrailingZeros (std::to_chars (start, end, value, std::chars_format::fixed, frameworkDecimalPlaces (magnitude) + extraDigits).ptr);

    text.length = (size_t) (written - start);
    return text;
}

DecimalChars charsOf (const juce::String& text)
{
    DecimalChars chars;
    chars.length = std::min (text.getNumBytesAsUTF8(), chars.chars.size());
    std::memcpy (chars.chars.data(), text.toRawUTF8(), chars.length);
    return chars;
}
} // namespace

DecimalChars exactDecimalChars (double value)
{
    if (! std::isfinite (value))
        return charsOf (juce::var (value).toString());

    if (const auto text = frameworkLayout (value, 0); holdsExactly (text, value))
        return text;

    return frameworkLayout (value, 1);
}

juce::String exactDecimalText (double value)
{
    const auto text = exactDecimalChars (value);
    return juce::String (juce::CharPointer_UTF8 (text.chars.data()), text.length);
}
