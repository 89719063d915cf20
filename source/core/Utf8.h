#pragma once

#include <cstddef>

/** True when the bytes are well-formed UTF-8: every sequence complete, no
    overlong forms, no surrogates, nothing above U+10FFFF.

    The framework's own check lets malformed sequences through, and decoding
    one of them can read past the end of a string, so text from outside (a
    host's state blob, a user's file) is checked with this first. */
bool isWellFormedUtf8 (const void* data, size_t numBytes);
