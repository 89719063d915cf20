#include "core/DecimalText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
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

/** A nonnegative integer of up to 3,072 bits, as much as comparing a decimal
    of 19 digits with a point halfway between two doubles takes. */
class BigUnsigned
{
public:
    explicit BigUnsigned (uint64_t value)
    {
        limbs[0] = (uint32_t) value;
        limbs[1] = (uint32_t) (value >> 32);
        size = limbs[1] != 0 ? 2 : 1;
    }

    void multiplyByPowerOfFive (int exponent)
    {
        constexpr uint32_t fiveToThe13th = 1220703125;

        for (; exponent >= 13; exponent -= 13)
            multiplyBy (fiveToThe13th);

        uint32_t rest = 1;

        for (; exponent > 0; --exponent)
            rest *= 5;

        multiplyBy (rest);
    }

    void shiftLeft (int bits)
    {
        const auto whole = (size_t) bits / 32;
        const auto part = (uint32_t) bits % 32;

        if (part != 0)
        {
            uint32_t carry = 0;

            for (size_t i = 0; i < size; ++i)
            {
                const auto shifted = ((uint64_t) limbs[i] << part) | carry;
                limbs[i] = (uint32_t) shifted;
                carry = (uint32_t) (shifted >> 32);
            }

            if (carry != 0)
                limbs[size++] = carry;
        }

        if (whole > 0)
        {
            std::memmove (limbs + whole, limbs, size * sizeof (uint32_t));
            std::fill (limbs, limbs + whole, 0u);
            size += whole;
        }
    }

    static int compare (const BigUnsigned& a, const BigUnsigned& b)
    {
        if (a.size != b.size)
            return a.size < b.size ? -1 : 1;

        for (auto i = a.size; i-- > 0;)
            if (a.limbs[i] != b.limbs[i])
                return a.limbs[i] < b.limbs[i] ? -1 : 1;

        return 0;
    }

private:
    void multiplyBy (uint32_t factor)
    {
        uint64_t carry = 0;

        for (size_t i = 0; i < size; ++i)
        {
            const auto product = (uint64_t) limbs[i] * factor + carry;
            limbs[i] = (uint32_t) product;
            carry = product >> 32;
        }

        if (carry != 0)
            limbs[size++] = (uint32_t) carry;
    }

    uint32_t limbs[96] = {};
    size_t size = 0;
};

/** A finite nonnegative double as an integer times a power of two, the power
    that its last bit stands for. */
struct BinaryParts
{
    uint64_t mantissa;
    int exponent;
};

BinaryParts binaryPartsOf (double value)
{
    uint64_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    const auto biasedExponent = (int) ((bits >> 52) & 0x7ff);
    const auto fraction = bits & ((uint64_t (1) << 52) - 1);

    if (biasedExponent == 0)
        return { fraction, -1074 };

    return { fraction | (uint64_t (1) << 52), biasedExponent - 1075 };
}

/** Compares digits * 10^exponent with (2 * mantissa + 1) * 2^(binaryExponent - 1),
    the point halfway between a double and the next one up. */
int compareWithHalfwayAbove (uint64_t digits, int exponent, BinaryParts below)
{
    BigUnsigned decimal (digits), halfway (2 * below.mantissa + 1);
    const auto halfwayExponent = below.exponent - 1;

    // digits * 5^e * 2^e against halfway * 2^h; for a negative e, both sides
    // times 5^-e.
    if (exponent >= 0)
        decimal.multiplyByPowerOfFive (exponent);
    else
        halfway.multiplyByPowerOfFive (-exponent);

    if (exponent >= halfwayExponent)
        decimal.shiftLeft (exponent - halfwayExponent);
    else
        halfway.shiftLeft (halfwayExponent - exponent);

    return BigUnsigned::compare (decimal, halfway);
}

/** The double nearest to digits * 10^exponent, for up to 19 digits: a guess
    from floating point, within a few steps of the answer, moved one double at
    a time until the value lies between the points halfway to its
    neighbours, ties going to the even one. */
double nearestDouble (uint64_t digits, int exponent)
{
    constexpr double exactPowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    // Digits and a power of ten that are both exact doubles: one multiply
    // or divide rounds correctly, as every IEEE operation does.
    if (digits <= (uint64_t (1) << 53) && exponent >= -22 && exponent <= 22)
        return exponent >= 0 ? (double) digits * exactPowersOfTen[exponent] : (double) digits / exactPowersOfTen[-exponent];

    auto guess = (double) digits;

    if (exponent >= 0 && exponent <= 22)
        guess *= exactPowersOfTen[exponent];
    else if (exponent < 0 && exponent >= -22)
        guess /= exactPowersOfTen[-exponent];
    else if (exponent < -300)
        guess = guess * 1e-300 * std::pow (10.0, (double) (exponent + 300)); // so as not to lose it all below the denormals
    else
        guess *= std::pow (10.0, (double) exponent);

    if (std::isinf (guess))
        guess = std::numeric_limits<double>::max();

    for (;;)
    {
        const auto above = compareWithHalfwayAbove (digits, exponent, binaryPartsOf (guess));
        const auto guessIsEven = (binaryPartsOf (guess).mantissa & 1) == 0;

        if (above > 0 || (above == 0 && ! guessIsEven))
        {
            guess = std::nextafter (guess, infinity);

            if (std::isinf (guess))
                return infinity;

            continue;
        }

        if (! (guess > 0.0))
            return guess;

        const auto below = std::nextafter (guess, 0.0);
        const auto belowHalfway = compareWithHalfwayAbove (digits, exponent, binaryPartsOf (below));

        if (belowHalfway < 0 || (belowHalfway == 0 && ! guessIsEven))
        {
            guess = below;
            continue;
        }

        return guess;
    }
}

/*  A decimal number held as its digits, with a decimal point anywhere among
    or around them and a note of whether nonzero digits were dropped past the
    last one kept. Halving and doubling it by powers of two until it lies in
    [1/2, 1) finds the binary exponent; the 53 bits after that are then read
    off as an integer and rounded, to nearest and ties to even, with the
    dropped digits breaking a tie upwards.

    800 digits are more than the 767 that the longest value halfway between
    two doubles has, so the rounding is exact for every input. Up to 19
    digits, every text that the writer makes, go the quicker way of
    nearestDouble instead. */
class ExactDecimal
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
            digits[numDigits++] = (uint8_t) digit;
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
    static constexpr int maxShift = 60;
    static constexpr int mantissaBits = 52;
    static constexpr int exponentBias = -1023;

    double magnitudeAsDouble()
    {
        trimTrailingZeros();

        if (numDigits == 0)
            return 0.0;

        // 10^310 lies beyond the largest double and 10^-330 below half the
        // smallest denormal.
        if (pointPosition > 310)
            return std::numeric_limits<double>::infinity();

        if (pointPosition < -330)
            return 0.0;

        if (numDigits <= 19)
            return nearestDouble (digitsAsInteger(), (int) (pointPosition - numDigits));

        int exponent = 0;

        while (pointPosition > 0)
        {
            const auto shift = shiftFor (pointPosition);
            shiftRight (shift);
            exponent += shift;
        }

        while (pointPosition < 0 || (pointPosition == 0 && digits[0] < 5))
        {
            const auto shift = shiftFor (-pointPosition);
            shiftLeft (shift);
            exponent -= shift;
        }

        // [1/2, 1) as the binary point sees it is [1, 2) one power lower.
        --exponent;

        if (exponent < exponentBias + 1)
        {
            shiftRight (exponentBias + 1 - exponent);
            exponent = exponentBias + 1;
        }

        if (exponent - exponentBias >= 0x7ff)
            return std::numeric_limits<double>::infinity();

        shiftLeft (1 + mantissaBits);
        auto mantissa = roundedInteger();

        if (mantissa == (uint64_t (2) << mantissaBits))
        {
            mantissa >>= 1;

            if (++exponent - exponentBias >= 0x7ff)
                return std::numeric_limits<double>::infinity();
        }

        if ((mantissa & (uint64_t (1) << mantissaBits)) == 0)
            exponent = exponentBias; // a denormal

        const auto bits = (mantissa & ((uint64_t (1) << mantissaBits) - 1))
                          | ((uint64_t) (exponent - exponentBias) << mantissaBits);
        double result;
        std::memcpy (&result, &bits, sizeof (result));
        return result;
    }

    uint64_t digitsAsInteger() const
    {
        uint64_t n = 0;

        for (int i = 0; i < numDigits; ++i)
            n = n * 10 + digits[i];

        return n;
    }

    // The largest power of two that at most this many digits before the point can
    // be shifted by without passing the point: 2^3 < 10, 2^6 < 100 and so on.
    static int shiftFor (int64_t digitsToCover)
    {
        constexpr int powers[] = { 1, 3, 6, 9, 13, 16, 19, 23, 26 };
        return digitsToCover < (int64_t) std::size (powers) ? powers[digitsToCover] : 27;
    }

    void trimTrailingZeros()
    {
        while (numDigits > 0 && digits[numDigits - 1] == 0)
            --numDigits;

        if (numDigits == 0)
            pointPosition = 0;
    }

    // Divides by 2^shift, for a shift of at most maxShift.
    void shiftRight (int shift)
    {
        shift = std::min (shift, maxShift);
        int read = 0, write = 0;
        uint64_t n = 0;

        for (; (n >> shift) == 0; ++read)
        {
            if (read >= numDigits)
            {
                if (n == 0)
                {
                    numDigits = 0;
                    return;
                }

                while ((n >> shift) == 0)
                {
                    n *= 10;
                    ++read;
                }

                break;
            }

            n = n * 10 + digits[read];
        }

        pointPosition -= read - 1;
        const auto mask = (uint64_t (1) << shift) - 1;

        for (; read < numDigits; ++read)
        {
            digits[write++] = (uint8_t) (n >> shift);
            n = (n & mask) * 10 + digits[read];
        }

        while (n > 0)
        {
            const auto digit = (uint8_t) (n >> shift);
            n = (n & mask) * 10;

            if (write < maxDigits)
                digits[write++] = digit;
            else if (digit > 0)
                truncated = true;
        }

        numDigits = write;
        trimTrailingZeros();
    }

    // Multiplies by 2^shift, for a shift of at most maxShift, from the last
    // digit to the first; the carry adds the digits that the product gains.
    void shiftLeft (int shift)
    {
        while (shift > maxShift)
        {
            shiftLeft (maxShift);
            shift -= maxShift;
        }

        uint8_t product[maxDigits + 20];
        auto write = (int) std::size (product);
        uint64_t carry = 0;

        for (auto read = numDigits - 1; read >= 0; --read)
        {
            carry += (uint64_t) digits[read] << shift;
            product[--write] = (uint8_t) (carry % 10);
            carry /= 10;
        }

        for (; carry > 0; carry /= 10)
            product[--write] = (uint8_t) (carry % 10);

        const auto length = (int) std::size (product) - write;
        const auto kept = std::min (length, maxDigits);

        for (auto i = kept; i < length; ++i)
            if (product[write + i] != 0)
                truncated = true;

        std::memcpy (digits, product + write, (size_t) kept);
        pointPosition += length - numDigits;
        numDigits = kept;
        trimTrailingZeros();
    }

    uint64_t roundedInteger() const
    {
        if (pointPosition > 20)
            return std::numeric_limits<uint64_t>::max();

        uint64_t n = 0;
        int i = 0;

        for (; i < pointPosition && i < numDigits; ++i)
            n = n * 10 + digits[i];

        for (; i < pointPosition; ++i)
            n *= 10;

        return roundsUp ((int) pointPosition) ? n + 1 : n;
    }

    bool roundsUp (int firstDroppedDigit) const
    {
        if (firstDroppedDigit < 0 || firstDroppedDigit >= numDigits)
            return false;

        if (digits[firstDroppedDigit] == 5 && firstDroppedDigit + 1 == numDigits)
            return truncated || (firstDroppedDigit > 0 && digits[firstDroppedDigit - 1] % 2 == 1);

        return digits[firstDroppedDigit] >= 5;
    }

    uint8_t digits[maxDigits];
    int numDigits = 0;
    int64_t pointPosition = 0; // digits[0] stands for the place 10^(pointPosition - 1)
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
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

    ExactDecimal number;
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

namespace
{
bool holdsExactly (const juce::String& text, double value)
{
    const auto readBack = readDecimal (text);
    return std::memcmp (&readBack, &value, sizeof (value)) == 0;
}

// The decimal places that the framework gives a double of this size outside
// its scientific range: 16 significant digits in every decade.
int frameworkDecimalPlaces (double magnitude)
{
    constexpr double decades[] = { 1.0e-4, 1.0e-3, 1.0e-2, 1.0e-1, 1.0, 1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5 };
    auto places = 20;

    for (const auto decade : decades)
        if (magnitude >= decade)
            --places;

    return places;
}
} // namespace

juce::String exactDecimalText (double value)
{
    const auto frameworkText = juce::var (value).toString();

    if (! std::isfinite (value) || holdsExactly (frameworkText, value))
        return frameworkText;

    // The framework's own writer with one more place, which lays the digits
    // out and trims trailing zeros as it does for its 16 digits.
    const auto magnitude = std::abs (value);
    const auto isScientific = magnitude >= 1.0e6 || magnitude <= 1.0e-5;
    const auto places = isScientific ? 16 : frameworkDecimalPlaces (magnitude) + 1;
    return juce::JSON::toString (juce::var (value), juce::JSON::FormatOptions {}.withMaxDecimalPlaces (places).withSpacing (juce::JSON::Spacing::none));
}
