#pragma once

#include <string_view>

/** True when the framework's XML parser reads the text without hanging or
    reading past the end of its buffer: strict UTF-8, no processing
    instruction after the root element's start, no hexadecimal character
    reference cut off by the end of the text or a zero byte, no document type
    declaration, and no "&" right before a "<". The checks look at every byte,
    zero bytes included, since the parser can step over one and read on.

    Text from outside (a host's state blob) that fails them is refused whole:
    none of them holds for a document that the state writer makes. */
bool isSafeForTheXmlParser (std::string_view xml);
