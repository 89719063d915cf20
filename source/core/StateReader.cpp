#include "core/StateReader.h"

#include "core/DecimalText.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace
{
constexpr int maxNestingDepth = 32;

//==============================================================================
// Checks of the whole text, zero bytes included. Each refuses what no state
// writer makes and what the framework's parser, which earlier versions
// handed the text to, read past its buffer on or never finished.

// An instruction inside an element made the framework's parser loop for ever
// ("<a><?x?>text</a>"); instructions before the root are read as usual.
bool holdsInstructionAfterRootStart (std::string_view xml)
{
    for (size_t i = 0; i + 1 < xml.size(); ++i)
        if (xml[i] == '<' && xml[i + 1] != '?' && xml[i + 1] != '!')
            return xml.find ("<?", i) != std::string_view::npos;

    return false;
}

int hexDigitValue (uint32_t c)
{
    if (c >= '0' && c <= '9')
        return (int) (c - '0');

    if (c >= 'a' && c <= 'f')
        return (int) (c - 'a') + 10;

    if (c >= 'A' && c <= 'F')
        return (int) (c - 'A') + 10;

    return -1;
}

// The framework's parser steps over the character that ends a hexadecimal
// reference's digits, and so over the end of the text.
bool endsInsideHexReference (std::string_view xml)
{
    for (auto start = xml.find ("&#"); start != std::string_view::npos; start = xml.find ("&#", start + 1))
    {
        auto i = start + 2;

        if (i >= xml.size() || (xml[i] != 'x' && xml[i] != 'X'))
            continue;

        for (++i; i < xml.size() && hexDigitValue ((uint8_t) xml[i]) >= 0;)
            ++i;

        if (i >= xml.size() || xml[i] == '\0')
            return true;
    }

    return false;
}

std::optional<StateRefusal> refusalOfWholeText (std::string_view xml)
{
    if (! isWellFormedUtf8 (xml.data(), xml.size()))
        return StateRefusal::notUtf8;

    if (xml.find ("<!DOCTYPE") != std::string_view::npos)
        return StateRefusal::documentType;

    if (xml.find ("&<") != std::string_view::npos)
        return StateRefusal::entityNamedLikeMarkup;

    if (endsInsideHexReference (xml))
        return StateRefusal::hexReferenceCutOff;

    if (holdsInstructionAfterRootStart (xml))
        return StateRefusal::instructionInsideRoot;

    return std::nullopt;
}

//==============================================================================
// A reference to code 0 adds nothing, as in the framework's parser.
void appendReferencedCode (std::string* value, int64_t code)
{
    if (value == nullptr || code == 0)
        return;

    const auto isScalarValue = code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
    appendUtf8 (*value, isScalarValue ? (uint32_t) code : 0xfffd);
}

// The framework's character classes in the C locale: white space and name
// characters are ASCII only.
bool isWhiteSpace (uint8_t c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

bool isNameCharacter (uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

bool equalsIgnoringCase (std::string_view text, std::string_view lowerCaseWord)
{
    if (text.size() != lowerCaseWord.size())
        return false;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = (uint8_t) text[i];

        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != (uint8_t) lowerCaseWord[i])
            return false;
    }

    return true;
}

/** The attributes of a Note element that make its marker, as they read. */
struct NoteAttributes
{
    std::optional<std::string> ppq, text, chord;

    // Where the value of an attribute goes: the first ppq, text and chord.
    std::string* valueFor (std::string_view name)
    {
        auto* value = name == "ppq" ? &ppq : name == "text" ? &text
                                         : name == "chord"  ? &chord
                                                            : nullptr;

        if (value == nullptr || value->has_value())
            return nullptr;

        return &value->emplace();
    }

    Note toNote() const
    {
        const auto beat = ppq ? readDecimal (juce::CharPointer_UTF8 (ppq->c_str())) : 0.0;
        return { std::isfinite (beat) ? beat : 0.0,
                 text ? juce::String::fromUTF8 (text->data(), (int) text->size()) : juce::String(),
                 chord && startsAsTrue (*chord) };
    }

private:
    static bool startsAsTrue (const std::string& value)
    {
        for (const auto c : value)
            if (! isWhiteSpace ((uint8_t) c))
                return std::string_view ("1tTyY").find (c) != std::string_view::npos;

        return false;
    }
};

/*  Reads the elements step by step as the framework's XML parser does
    (XmlDocument's header, element, child, quoted string and entity reading),
    building nothing but the root's Note children as markers.

    The framework's parser gives up on a document only through its error
    flag, which each error sets or clears: one it cannot read on from sets
    it, and a reference that it reads leniently (an unknown entity, a
    reference whose digits a stray character ends) clears it again. Once it
    runs out of text the root is never closed, so the reading stops there,
    which also spares the rescans of the rest of the text that the parser
    makes for a "</" without a ">" or an "&" without a ";" at every open
    level.
*/
class ElementReader
{
public:
    explicit ElementReader (std::string_view xml)
        : text (xml.substr (0, std::min (xml.find ('\0'), xml.size())))
    {
    }

    StateReading read()
    {
        if (text.empty())
            return refused (StateRefusal::rootNotClosed);

        skipWhiteSpace();

        if (outOfText || byteAt (position) != '<')
            return refused (StateRefusal::rootNotClosed);

        const auto ending = readElement (1);

        if (ending == Ending::tooDeep)
            return refused (StateRefusal::nestedTooDeep);

        if (ending != Ending::closed)
            return refused (StateRefusal::rootNotClosed);

        if (lastErrorStopsTheParse)
            return refused (StateRefusal::malformed);

        return { std::move (notes), std::nullopt };
    }

private:
    enum class Ending
    {
        closed, // by "/>" or by an end tag
        unclosed, // the parser moves on in the parent
        noName, // the parser ends the parent's children as well
        outOfText,
        tooDeep
    };

    static StateReading refused (StateRefusal refusal) { return { {}, refusal }; }

    uint8_t byteAt (size_t index) const { return index < text.size() ? (uint8_t) text[index] : 0; }

    bool atEnd() const { return position >= text.size(); }

    bool startsWith (std::string_view prefix) const { return text.substr (position, prefix.size()) == prefix; }

    // One code point of the text, which is well-formed UTF-8.
    size_t lengthOfCharacterAt (size_t index) const
    {
        const auto lead = byteAt (index);
        return lead < 0x80 ? 1 : lead < 0xe0 ? 2
                             : lead < 0xf0   ? 3
                                             : 4;
    }

    uint32_t characterAt (size_t index) const
    {
        const auto length = lengthOfCharacterAt (index);
        const auto lead = byteAt (index);
        auto c = (uint32_t) (length == 1 ? lead : length == 2 ? lead & 0x1f
                                              : length == 3   ? lead & 0x0f
                                                              : lead & 0x07);

        for (size_t i = 1; i < length; ++i)
            c = (c << 6) | (byteAt (index + i) & 0x3f);

        return c;
    }

    void stepOverCharacter() { position += lengthOfCharacterAt (position); }

    void setError() { lastErrorStopsTheParse = true; }
    void clearError() { lastErrorStopsTheParse = false; }

    bool skipPast (std::string_view terminator)
    {
        const auto found = text.find (terminator, position);

        if (found == std::string_view::npos)
        {
            outOfText = true;
            return false;
        }

        position = found + terminator.size();
        return true;
    }

    size_t endOfName (size_t start) const
    {
        auto end = start;

        while (isNameCharacter (byteAt (end)))
            ++end;

        return end;
    }

    // White space, comments and processing instructions.
    void skipWhiteSpace()
    {
        for (;;)
        {
            while (isWhiteSpace (byteAt (position)))
                ++position;

            if (atEnd())
            {
                outOfText = true;
                return;
            }

            if (startsWith ("<!--"))
            {
                position += 4;

                if (! skipPast ("-->"))
                    return;
            }
            else if (startsWith ("<?"))
            {
                position += 2;

                if (! skipPast ("?>"))
                    return;
            }
            else
            {
                return;
            }
        }
    }

    Ending readElement (int depth)
    {
        ++position;
        auto nameEnd = endOfName (position);

        if (nameEnd == position)
        {
            skipWhiteSpace();
            nameEnd = endOfName (position);

            if (nameEnd == position)
            {
                setError();
                return outOfText ? Ending::outOfText : Ending::noName;
            }
        }

        std::optional<NoteAttributes> note;

        if (depth == 2 && equalsIgnoringCase (text.substr (position, nameEnd - position), "note"))
            note.emplace();

        position = nameEnd;
        const auto ending = readRestOfElement (depth, note ? &*note : nullptr);

        if (note && (ending == Ending::closed || ending == Ending::unclosed))
            notes.push_back (note->toNote());

        return ending;
    }

    Ending readRestOfElement (int depth, NoteAttributes* note)
    {
        for (;;)
        {
            skipWhiteSpace();

            if (outOfText)
                return Ending::outOfText;

            const auto c = byteAt (position);

            if (c == '/' && byteAt (position + 1) == '>')
            {
                position += 2;
                return Ending::closed;
            }

            if (c == '>')
            {
                ++position;
                return readChildren (depth);
            }

            if (! isNameCharacter (c))
            {
                setError();
                return Ending::unclosed;
            }

            const auto nameStart = position;
            position = endOfName (position);
            const auto name = text.substr (nameStart, position - nameStart);
            skipWhiteSpace();

            if (outOfText)
                return Ending::outOfText;

            // The parser takes the character whatever it is.
            const auto isEquals = byteAt (position) == '=';
            stepOverCharacter();

            if (! isEquals)
            {
                setError();
                return Ending::unclosed;
            }

            skipWhiteSpace();

            if (outOfText)
                return Ending::outOfText;

            if (byteAt (position) != '"' && byteAt (position) != '\'')
                return Ending::unclosed;

            readQuotedString (note != nullptr ? note->valueFor (name) : nullptr);

            if (outOfText)
                return Ending::outOfText;
        }
    }

    Ending readChildren (int depth)
    {
        for (;;)
        {
            const auto beforeWhiteSpace = position;
            skipWhiteSpace();

            if (outOfText)
                return Ending::outOfText;

            if (byteAt (position) != '<')
            {
                position = beforeWhiteSpace;

                if (! readCharacterBlock())
                    return Ending::outOfText;

                continue;
            }

            if (byteAt (position + 1) == '/')
            {
                // The name of the end tag is never looked at.
                return skipPast (">") ? Ending::closed : Ending::outOfText;
            }

            if (startsWith ("<![CDATA["))
            {
                position += 9;

                if (! skipPast ("]]>"))
                    return Ending::outOfText;

                continue;
            }

            if (depth >= maxNestingDepth)
                return Ending::tooDeep;

            const auto child = readElement (depth + 1);

            if (child == Ending::outOfText || child == Ending::tooDeep)
                return child;

            if (child == Ending::noName)
                return Ending::unclosed;
        }
    }

    // Text between elements, up to the next markup other than a comment.
    bool readCharacterBlock()
    {
        for (;;)
        {
            if (atEnd())
                return false;

            const auto c = byteAt (position);

            if (c == '<')
            {
                if (! startsWith ("<!--"))
                    return true;

                position += 4;

                if (! skipPast ("-->"))
                    return false;
            }
            else if (c == '&')
            {
                readEntity (nullptr);

                if (outOfText)
                    return false;
            }
            else
            {
                ++position;
            }
        }
    }

    void readQuotedString (std::string* value)
    {
        const auto quote = byteAt (position++);

        for (;;)
        {
            if (atEnd())
            {
                outOfText = true;
                return;
            }

            const auto c = byteAt (position);

            if (c == quote)
            {
                ++position;
                return;
            }

            if (c == '&')
            {
                readEntity (value);

                if (outOfText)
                    return;

                continue;
            }

            const auto start = position;

            while (! atEnd() && byteAt (position) != quote && byteAt (position) != '&')
                ++position;

            if (value != nullptr)
                value->append (text.data() + start, position - start);
        }
    }

    bool startsWithIgnoringCase (std::string_view lowerCaseWord) const
    {
        return equalsIgnoringCase (text.substr (position, lowerCaseWord.size()), lowerCaseWord);
    }

    void readEntity (std::string* value)
    {
        ++position;

        static constexpr std::pair<std::string_view, char> namedEntities[] = {
            { "amp;", '&' },
            { "quot;", '"' },
            { "apos;", '\'' },
            { "lt;", '<' },
            { "gt;", '>' }
        };

        for (const auto& [name, character] : namedEntities)
        {
            if (startsWithIgnoringCase (name))
            {
                position += name.size();

                if (value != nullptr)
                    *value += character;

                return;
            }
        }

        if (byteAt (position) != '#')
        {
            readUnknownEntity (value);
            return;
        }

        ++position;

        if (byteAt (position) == 'x' || byteAt (position) == 'X')
        {
            ++position;
            readHexReference (value);
        }
        else if (byteAt (position) >= '0' && byteAt (position) <= '9')
        {
            readDecimalReference (value);
        }
        else
        {
            // The "#" is dropped and the "&" kept.
            clearError();

            if (value != nullptr)
                *value += '&';
        }
    }

    // An entity that the parser does not know gives its own name.
    void readUnknownEntity (std::string* value)
    {
        const auto nameStart = position;

        if (! skipPast (";"))
            return;

        clearError();

        if (value != nullptr)
            value->append (text.data() + nameStart, position - 1 - nameStart);
    }

    // Up to eight digits; a character that is no digit ends the reference as
    // its ";" would, and the parser steps over it alike.
    void readHexReference (std::string* value)
    {
        int64_t code = 0;

        for (auto digits = 0; byteAt (position) != ';'; ++position)
        {
            const auto digit = hexDigitValue (byteAt (position));

            if (digit < 0 || ++digits > 8)
            {
                clearError();
                break;
            }

            code = (code << 4) | digit;
        }

        stepOverCharacter();
        appendReferencedCode (value, code);
    }

    // The parser takes any character among the first twelve as a digit, by
    // its distance from "0", and steps over the thirteenth.
    void readDecimalReference (std::string* value)
    {
        int64_t code = 0;

        for (auto digits = 0;; stepOverCharacter())
        {
            if (atEnd())
            {
                clearError();
                return;
            }

            const auto c = characterAt (position);

            if (c == ';')
                break;

            if (++digits > 12)
            {
                clearError();
                break;
            }

            code = code * 10 + ((int64_t) c - '0');
        }

        stepOverCharacter();
        appendReferencedCode (value, code);
    }

    const std::string_view text;
    size_t position = 0;
    bool outOfText = false;
    bool lastErrorStopsTheParse = false;
    std::vector<Note> notes;
};
} // namespace

StateReading readStateText (std::string_view xml)
{
    if (const auto refusal = refusalOfWholeText (xml))
        return { {}, refusal };

    return ElementReader (xml).read();
}

StateReading readStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || std::memcmp (data, "VC2!", 4) != 0)
        return { {}, StateRefusal::notAStateBlob };

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto textLength = juce::jmin (sizeInBytes - 8, declaredLength);

    if (textLength <= 0)
        return { {}, StateRefusal::notAStateBlob };

    return readStateText ({ static_cast<const char*> (data) + 8, (size_t) textLength });
}
