#include "core/XmlSafety.h"

#include "core/Utf8.h"

#include <juce_core/juce_core.h>

namespace
{
// The framework's XML parser steps over a UTF-8 sequence by trusting its lead
// byte, so a sequence cut short at the end of the text walks it past the end
// of its buffer, and a stray byte can read as markup. Such bytes make no
// well-formed document, so they are refused before the parser sees them.
bool isUtf8 (std::string_view xml)
{
    return isWellFormedUtf8 (xml.data(), xml.size());
}

// Inside an element, the framework's parser steps over a processing
// instruction, finds text, steps back to read that text from where it began,
// and stops at the instruction again: "<a><?x?>text</a>" never ends. The
// writer puts none there, so a document with one after its root's start is
// refused; instructions before the root are read as usual.
bool holdsInstructionAfterRootStart (std::string_view xml)
{
    for (size_t i = 0; i + 1 < xml.size(); ++i)
        if (xml[i] == '<' && xml[i + 1] != '?' && xml[i + 1] != '!')
            return xml.find ("<?", i) != std::string_view::npos;

    return false;
}

// The framework's parser reads a hexadecimal character reference up to its
// first non-digit and then steps over that character too. When the text ends
// there ("&#x4" at the very end) it steps over the terminating zero and reads
// on past the end of its buffer. Text cut off inside a reference is no
// document.
bool endsInsideHexReference (std::string_view xml)
{
    for (auto start = xml.find ("&#"); start != std::string_view::npos; start = xml.find ("&#", start + 1))
    {
        auto i = start + 2;

        if (i >= xml.size() || (xml[i] != 'x' && xml[i] != 'X'))
            continue;

        ++i;

        while (i < xml.size() && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) xml[i]) >= 0)
            ++i;

        if (i >= xml.size() || xml[i] == '\0')
            return true;
    }

    return false;
}

// The framework's parser expands entities that a document type declares and
// reads markup inside them as elements, with none of the checks above, and
// "<!ENTITY e "<b>&#x">" already walks it off the end of the expansion. The
// state writer declares none.
bool declaresDocumentType (std::string_view xml)
{
    return xml.find ("<!DOCTYPE") != std::string_view::npos;
}
// The framework's parser gives a reference to an entity it does not know as
// the entity's name, and when that name starts with "<" it parses the name as
// markup, in a buffer of its own that none of the checks above has seen:
// "&<b>&#x;" walks off that buffer's end. A bare "&" before "<" is never
// well-formed, and the state writer escapes every "&".
bool holdsEntityNamedLikeMarkup (std::string_view xml)
{
    return xml.find ("&<") != std::string_view::npos;
}
} // namespace

bool isSafeForTheXmlParser (std::string_view xml)
{
    return isUtf8 (xml)
           && ! holdsInstructionAfterRootStart (xml)
           && ! endsInsideHexReference (xml)
           && ! declaresDocumentType (xml)
           && ! holdsEntityNamedLikeMarkup (xml);
}
