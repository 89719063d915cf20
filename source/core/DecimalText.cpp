#include "core/DecimalText.h"

#include <limits>

namespace
{
// Nine significant digits always fit in an int, and ten already name an
// exponent no double reaches.
constexpr int maxCountableExponentDigits = 9;

bool isSign (juce::juce_wchar c)
{
    return c == '+' || c == '-';
}
} // namespace

double readDecimal (const juce::String& text)
{
    return readDecimal (text.getCharPointer());
}

// Digits as the framework's number reading takes them: '0' to '9' only.
double readDecimal (juce::CharPointer_UTF8 text)
{
    auto p = text.findEndOfWhitespace();
    const auto negative = *p == '-';

    if (isSign (*p))
        ++p;

    auto mantissaDigits = 0;

    for (auto pointSeen = false;; ++p)
    {
        if (p.isDigit())
            ++mantissaDigits;
        else if (*p == '.' && ! pointSeen)
            pointSeen = true;
        else
            break;
    }

    if (mantissaDigits == 0 || (*p != 'e' && *p != 'E'))
        return text.getDoubleValue();

    const auto negativeExponent = *++p == '-';

    if (isSign (*p))
        ++p;

    while (*p == '0')
        ++p;

    auto exponentDigits = 0;

    for (; p.isDigit(); ++p)
        ++exponentDigits;

    if (exponentDigits <= maxCountableExponentDigits)
        return text.getDoubleValue();

    const auto magnitude = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
}
