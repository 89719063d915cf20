#include "PreviousSafetyPass.h"

#include "core/Utf8.h"

#include <juce_core/juce_core.h>

#include <cstring>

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

// The framework's parser reads one element per level of recursion, and its
// element tree deletes itself the same way: a few thousand levels overflow the
// stack of a thread that a host restores state on. The writer nests two deep.
constexpr int maxNestingDepth = 32;

bool isIdentifierChar (juce::juce_wchar c)
{
    // The framework's own table: letters, digits and "_-:." below U+00A0.
    static const juce::uint32 legalChars[] = { 0, 0x7ff6000, 0x87fffffe, 0x7fffffe, 0 };

    if ((int) c < (int) juce::numElementsInArray (legalChars) * 32)
        return (legalChars[c >> 5] & (juce::uint32) (1 << (c & 31))) != 0;

    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

juce::String::CharPointerType endOfName (juce::String::CharPointerType p)
{
    while (isIdentifierChar (*p))
        ++p;

    return p;
}

/*  Goes through the text step by step as the framework's XML parser does
    (XmlDocument's header, element, child, quoted string and entity reading),
    with the same character functions, building nothing. It learns how deep
    the parser would nest and whether it would close the root element.

    Once the parser runs out of text it never closes the root, however it
    unwinds, so the walk stops there: that also spares it the parser's
    rescans of the rest of the text at every open level (a "</" without a
    ">", an unterminated comment, an "&" without a ";"), which cost time in
    proportion to the depth times the length.
*/
class ParserWalk
{
public:
    explicit ParserWalk (const juce::String& text)
        : input (text.getCharPointer())
    {
    }

    bool closesShallowRoot()
    {
        if (input.isEmpty() || ! skipHeader())
            return false;

        skipWhiteSpace();

        if (outOfData || *input != '<')
            return false;

        return readElement (1) == Ending::closed;
    }

private:
    enum class Ending
    {
        closed, // by "/>" or by an end tag
        unclosed, // the parser moves on in the parent
        noName, // the parser ends the parent's children as well
        givenUp // too deep, or out of text
    };

    bool skipHeader()
    {
        skipWhiteSpace();

        if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<?xml"), 5) == 0)
        {
            const auto headerEnd = juce::CharacterFunctions::find (input, juce::CharPointer_ASCII ("?>"));

            if (headerEnd.isEmpty())
                return false;

            input = headerEnd + 2;
            skipWhiteSpace();
        }

        return true;
    }

    void skipWhiteSpace()
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();

            if (input.isEmpty())
            {
                outOfData = true;
                return;
            }

            if (*input != '<')
                return;

            if (input[1] == '!' && input[2] == '-' && input[3] == '-')
            {
                input += 4;

                if (! skipPast (juce::CharPointer_ASCII ("-->")))
                    return;
            }
            else if (input[1] == '?')
            {
                input += 2;

                if (! skipPast (juce::CharPointer_ASCII ("?>")))
                    return;
            }
            else
            {
                return;
            }
        }
    }

    bool skipPast (juce::CharPointer_ASCII terminator)
    {
        const auto index = input.indexOf (terminator);

        if (index < 0)
        {
            outOfData = true;
            return false;
        }

        input += index + (int) terminator.length();
        return true;
    }

    juce::juce_wchar readNextChar()
    {
        const auto c = input.getAndAdvance();

        if (c == 0)
        {
            outOfData = true;
            --input;
        }

        return c;
    }

    Ending readElement (int depth)
    {
        ++input;
        auto nameEnd = endOfName (input);

        if (nameEnd == input)
        {
            skipWhiteSpace();
            nameEnd = endOfName (input);

            if (nameEnd == input)
                return outOfData ? Ending::givenUp : Ending::noName;
        }

        input = nameEnd;

        for (;;)
        {
            skipWhiteSpace();

            if (outOfData)
                return Ending::givenUp;

            const auto c = *input;

            if (c == '/' && input[1] == '>')
            {
                input += 2;
                return Ending::closed;
            }

            if (c == '>')
            {
                ++input;
                return readChildren (depth);
            }

            if (! isIdentifierChar (c))
                return Ending::unclosed;

            // An attribute, read as the parser does; anything else ends the
            // element there and the parser goes on in its parent.
            input = endOfName (input);
            skipWhiteSpace();

            if (readNextChar() != '=')
                return outOfData ? Ending::givenUp : Ending::unclosed;

            skipWhiteSpace();

            if (outOfData)
                return Ending::givenUp;

            if (*input != '"' && *input != '\'')
                return Ending::unclosed;

            readQuotedString();
        }
    }

    Ending readChildren (int depth)
    {
        for (;;)
        {
            const auto beforeWhiteSpace = input;
            skipWhiteSpace();

            if (outOfData)
                return Ending::givenUp;

            if (*input != '<')
            {
                input = beforeWhiteSpace;

                if (! readCharacterBlock())
                    return Ending::givenUp;

                continue;
            }

            if (input[1] == '/')
            {
                // Without a ">" the parser leaves the "</" for every open
                // level to find again, and the root ends on it unclosed.
                if (! skipPast (juce::CharPointer_ASCII (">")))
                    return Ending::givenUp;

                return Ending::closed;
            }

            if (input[1] == '!' && juce::CharacterFunctions::compareUpTo (input + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
            {
                input += 9;

                if (! skipPast (juce::CharPointer_ASCII ("]]>")))
                    return Ending::givenUp;

                continue;
            }

            if (depth >= maxNestingDepth)
                return Ending::givenUp;

            const auto child = readElement (depth + 1);

            if (child == Ending::givenUp)
                return Ending::givenUp;

            if (child == Ending::noName)
                return Ending::unclosed;
        }
    }

    // Text between elements, up to the next markup other than a comment.
    bool readCharacterBlock()
    {
        for (;;)
        {
            const auto c = *input;

            if (c == 0)
                return false;

            if (c == '<')
            {
                if (! (input[1] == '!' && input[2] == '-' && input[3] == '-'))
                    return true;

                input += 4;

                if (! skipPast (juce::CharPointer_ASCII ("-->")))
                    return false;
            }
            else if (c == '&')
            {
                // Entities named like markup are refused before the walk, so
                // every reference here reads as text.
                readEntity();

                if (outOfData)
                    return false;
            }
            else
            {
                ++input;
            }
        }
    }

    void readQuotedString()
    {
        const auto quote = readNextChar();

        while (! outOfData)
        {
            const auto c = readNextChar();

            if (c == quote)
                return;

            --input;

            if (c == '&')
            {
                readEntity();
                continue;
            }

            for (;;)
            {
                const auto character = *input;

                if (character == quote)
                {
                    ++input;
                    return;
                }

                if (character == '&')
                    break;

                if (character == 0)
                {
                    outOfData = true;
                    break;
                }

                ++input;
            }
        }
    }

    void readEntity()
    {
        ++input;

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (name);

            if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (name), length) == 0)
            {
                input += length;
                return;
            }
        }

        if (*input != '#')
        {
            // A name that no ";" ends leaves the parser out of text.
            skipPast (juce::CharPointer_ASCII (";"));
            return;
        }

        ++input;

        if (*input == 'x' || *input == 'X')
            skipHexReference();
        else if (*input >= '0' && *input <= '9')
            skipDecimalReference();
    }

    void skipHexReference()
    {
        ++input;

        for (int digits = 0; *input != ';'; ++input)
            if (juce::CharacterFunctions::getHexDigitValue (*input) < 0 || ++digits > 8)
                break;

        // The parser steps over the character that ended the digits; at the
        // end of the text it would step off it.
        if (input.isEmpty())
            outOfData = true;
        else
            ++input;
    }

    void skipDecimalReference()
    {
        for (int digits = 0;; ++input)
        {
            if (input.isEmpty())
                return;

            if (*input == ';' || ++digits > 12)
                break;
        }

        ++input;
    }

    juce::String::CharPointerType input;
    bool outOfData = false;
};

// Nested too deep for a small stack, or with a root that is never closed:
// text cut short anywhere before the root's end reads as a document holding
// whatever was complete, and would replace the markers with that.
bool readsAsClosedShallowDocument (std::string_view xml)
{
    return ParserWalk (juce::String::fromUTF8 (xml.data(), (int) xml.size())).closesShallowRoot();
}
} // namespace

bool isSafeForTheXmlParser (std::string_view xml)
{
    return isUtf8 (xml)
           && ! holdsInstructionAfterRootStart (xml)
           && ! endsInsideHexReference (xml)
           && ! declaresDocumentType (xml)
           && ! holdsEntityNamedLikeMarkup (xml)
           && readsAsClosedShallowDocument (xml);
}
