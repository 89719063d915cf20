#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>

/** True when the bytes are well-formed UTF-8: every sequence complete, no
    overlong forms, no surrogates, nothing above U+10FFFF.

    The framework's own check lets malformed sequences through, and decoding
    one of them can read past the end of a string, so text from outside (a
    host's state blob, a user's file) is checked with this first. */
bool isWellFormedUtf8 (const void* data, size_t numBytes);

/** The text with every code point that no UTF-8 text can hold (a surrogate,
    or one beyond U+10FFFF) replaced by U+FFFD. A String comes to hold one
    when it is built from code points, as the framework's XML parser builds
    the text of a character reference such as "&#xD800;"; written out, it
    would make a file that is not UTF-8 at all. */
juce::String withEncodableCodePoints (const juce::String& text);

/** Appends the code point (at most U+10FFFF, no surrogate) as UTF-8. */
void appendUtf8 (std::string& text, std::uint32_t codePoint);
