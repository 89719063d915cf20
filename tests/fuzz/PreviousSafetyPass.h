#pragma once

#include <string_view>

/** The safety pass that a restore ran before it handed the text to the
    framework's XML parser, until the state reader of our own replaced both:
    kept here as half of the reading that the state reader is held to.

    True when the framework's XML parser reads the text without hanging or
    reading past the end of its buffer: strict UTF-8, no processing
    instruction after the root element's start, no hexadecimal character
    reference cut off by the end of the text or a zero byte, no document type
    declaration, no "&" right before a "<", nesting no deeper than 32 levels,
    and a root element that is closed. The checks look at every byte, zero
    bytes included, since the parser can step over one and read on. */
bool isSafeForTheXmlParser (std::string_view xml);
