#pragma once

#include <string>

/** Bytes as printable and unambiguous text: printable ASCII as it is, every
    other byte and the backslash as \xNN, so that a failing comparison of
    byte formats shows where they part. */
inline std::string readable (const std::string& bytes)
{
    std::string text;

    for (const auto byte : bytes)
    {
        const auto code = (unsigned char) byte;

        if (code >= 0x20 && code < 0x7f && code != '\\')
        {
            text += byte;
        }
        else
        {
            const char* hexDigits = "0123456789abcdef";
            text += "\\x";
            text += hexDigits[code >> 4];
            text += hexDigits[code & 0xf];
        }
    }

    return text;
}
