#pragma once

#include <juce_core/juce_core.h>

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

/** The text that the framework writes for a double attribute (as
    juce::var (value).toString() gives it), where that reads back through
    readDecimal as the very same double; else the same layout with one digit
    more, 17 significant digits, which always does. The framework's own text
    keeps 16 significant digits, too few for some doubles (0.1 + 0.2 writes as
    "0.3"). Infinities and NaN as the framework writes them. */
juce::String exactDecimalText (double value);
