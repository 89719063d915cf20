#pragma once

#include <juce_core/juce_core.h>

/** Reads a number the way the framework's String::getDoubleValue does:
    leading white space, a sign, digits with at most one decimal point, an
    exponent, and whatever follows ignored; "nan" and "inf" read as such.

    The framework counts exponent digits in an int, which overflows on an
    exponent of ten digits or more. Every such exponent lies far outside the
    range of a double, so here it gives the infinity or zero it stands for. */
double readDecimal (const juce::String& text);

/** The same, for text that a zero ends. */
double readDecimal (juce::CharPointer_UTF8 text);
