#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <string_view>

/** Reads a number the way the framework's String::getDoubleValue does:
    leading white space, a sign, digits with at most one decimal point, an
    exponent, and whatever follows ignored; "nan" and "inf" read as such, and
    text that starts with no number as 0.

    The value is the double nearest to the decimal that the text holds (ties
    to even), however many digits it has and however large its exponent: so
    every text that the state writer makes for a double reads back as that
    double. The framework keeps only 18 digits and drops out of range at an
    exponent past +-308, whatever the digits before it say. */
double readDecimal (const juce::String& text);

/** The same, for text that a zero ends. */
double readDecimal (juce::CharPointer_UTF8 text);

/** A decimal text held in place, for a writer that copies it straight into
    its output. */
struct DecimalChars
{
    std::array<char, 32> chars {};
    size_t length = 0;

    std::string_view view() const noexcept { return { chars.data(), length }; }
};

/** The text that the framework writes for a double attribute (as
    juce::var (value).toString() gives it), where that reads back through
    readDecimal as the very same double; else the same layout with one digit
    more, 17 significant digits, which always does. The framework's own text
    keeps 16 significant digits, too few for some doubles (0.1 + 0.2 writes as
    "0.3"). Infinities and NaN as the framework writes them. */
DecimalChars exactDecimalChars (double value);

/** The same text as a String. */
juce::String exactDecimalText (double value);
