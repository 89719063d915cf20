/*
 * Walks a view of the document with a single forward-moving cursor, position, which each reading
 * step leaves just past what it consumed. The prologue comes first, then a loop over the root
 * element and all it contains, then whatever trails it. Events go to the handler as soon as they
 * are read, so a handler may have received many of them before an error turns up. An error is
 * thrown as Malformed from any depth and becomes the returned message in read, which takes the
 * line from where the cursor stopped.
 */
#include "interchange/XmlEventReader.h"

#include <algorithm>
#include <cstring>

namespace
{
/** Characters that may start an XML name: ASCII letters, '_', ':' and
    everything beyond ASCII, whose finer rules are not checked. */
bool startsName (unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

// Works on bytes, not characters: every byte of a multi-byte UTF-8 sequence is 0x80 or more, so
// such a character passes through whole.
bool continuesName (unsigned char c)
{
    return startsName (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Also serves readCharacter as the list of characters below 0x20 that may stand in text.
bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Asked about character references only. The gaps in the ranges leave out zero, most control
// characters, the surrogates (0xd800 to 0xdfff), 0xfffe and 0xffff.
bool isXmlCharacter (juce::uint32 c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

// Expects a code that isXmlCharacter has accepted, which needs four bytes at most. The buffer gets
// no terminator, so the length has to go along: 0xe9 appends the two bytes c3 a9.
void appendUtf8 (std::string& out, juce::uint32 c)
{
    char bytes[4];
    const auto length = juce::CharPointer_UTF8::getBytesRequiredFor ((juce::juce_wchar) c);
    juce::CharPointer_UTF8 writer (bytes);
    writer.write ((juce::juce_wchar) c);
    out.append (bytes, length);
}

/** Thrown inside the reading with what is wrong; caught where it starts. */
struct Malformed
{
    // A phrase that starts with its verb, such as "holds no root element"; read adds the line
    // number.
    juce::String problem;
};

// Good for one document: the cursor starts at 0 and is never set back.
class Reader
{
public:
    Reader (std::string_view documentText, XmlEventReader::Handler& eventHandler)
        : doc (documentText)
        , handler (eventHandler)
    {
    }

    void readDocument()
    {
        readMisc (true);

        if (atEnd() || peek() != '<')
            fail ("holds no root element");

        readElement();

        // After a stop the cursor may stand in the middle of the root, so the check on what
        // follows would report a fault that is none.
        if (handler.wantsToStop())
            return;

        readMisc (false);

        if (! atEnd())
            fail ("holds something after its root element");
    }

    int line() const
    {
        return 1 + (int) std::count (doc.begin(), doc.begin() + (std::ptrdiff_t) position, '\n');
    }

private:
    [[noreturn]] void fail (const juce::String& problem) { throw Malformed { problem }; }

    bool atEnd() const { return position >= doc.size(); }
    // Gives '\0' past the end, so a comparison with a mark needs no atEnd before it.
    char peek (size_t ahead = 0) const { return position + ahead < doc.size() ? doc[position + ahead] : '\0'; }
    // The cursor may equal doc.size(), where substr gives an empty view, but must not exceed it,
    // or substr throws.
    bool startsWith (const char* text) const { return doc.substr (position, std::strlen (text)) == text; }

    void expect (const char* text)
    {
        if (! startsWith (text))
            fail (juce::String ("lacks a \"") + text + "\" where one belongs");

        position += std::strlen (text);
    }

    void skipSpace()
    {
        while (! atEnd() && isSpace (peek()))
            ++position;
    }

    /** Steps past the end mark, or fails where there is none. */
    void skipPast (const char* end, const char* what)
    {
        // The cursor has not moved when this fails, so the line reported is the one where the
        // comment or instruction starts.
        const auto found = doc.find (end, position);

        if (found == std::string_view::npos)
            fail (juce::String ("holds ") + what + " that never ends");

        position = found + std::strlen (end);
    }

    /** Comments, processing instructions, white space and, before the root,
        the document type declaration. */
    void readMisc (bool beforeRoot)
    {
        for (;;)
        {
            skipSpace();

            if (startsWith ("<!--"))
                skipPast ("-->", "a comment");
            else if (startsWith ("<?"))
                skipPast ("?>", "a processing instruction");
            else if (beforeRoot && startsWith ("<!DOCTYPE"))
                skipDoctype();
            else
                return;
        }
    }

    // The declaration is passed over, quoted strings and the internal subset
    // in brackets included; nothing in it is read or fetched.
    void skipDoctype()
    {
        // Steps over "<!DOCTYPE" itself, nine characters.
        position += 9;
        auto inSubset = false;

        while (! atEnd())
        {
            const auto c = peek();

            // Quoted strings are jumped in one go, so that marks inside them count for nothing: in
            // <!DOCTYPE a [<!ENTITY b "]>">]> only the last two characters close the subset and
            // then the declaration.
            if (c == '"' || c == '\'')
            {
                const auto end = doc.find (c, position + 1);

                if (end == std::string_view::npos)
                    break;

                position = end + 1;
                continue;
            }

            ++position;

            if (c == '[')
                inSubset = true;
            else if (c == ']')
                inSubset = false;
            else if (c == '>' && ! inSubset)
                return;
        }

        fail ("holds a document type declaration that never ends");
    }

    std::string readName()
    {
        if (atEnd() || ! startsName ((unsigned char) peek()))
            fail ("holds a tag without a name");

        const auto start = position;

        while (! atEnd() && continuesName ((unsigned char) peek()))
            ++position;

        return std::string (doc.substr (start, position - start));
    }

    /** A reference after its '&', appended to the text as UTF-8. */
    void readReference (std::string& out)
    {
        const auto end = doc.find (';', position);

        // The limit keeps a stray '&' from pairing with a ';' much further on. The longest names
        // needed are short: "#x10FFFF" has 8 characters.
        if (end == std::string_view::npos || end - position > 12)
            fail ("holds an '&' that starts no reference");

        const auto name = doc.substr (position, end - position);
        position = end + 1;

        if (! name.empty() && name[0] == '#')
        {
            // Only a small x marks hexadecimal; with a capital one, the X is taken for a digit and
            // refused below.
            const auto hex = name.size() > 1 && name[1] == 'x';
            const auto digits = name.substr (hex ? 2 : 1);
            juce::uint32 code = 0;

            if (digits.empty())
                fail ("holds a character reference without digits");

            for (const auto d : digits)
            {
                // Setting bit 0x20 folds capitals onto small letters. For &#x2F; the digits give
                // 2, then 2 * 16 + 15 = 47, a '/'.
                const auto value = (d >= '0' && d <= '9') ? d - '0' : hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f' ? (d | 0x20) - 'a' + 10
                                                                                                                    : -1;

                if (value < 0)
                    fail ("holds a character reference that is no number");

                code = code * (hex ? 16u : 10u) + (juce::uint32) value;
            }

            if (! isXmlCharacter (code))
                fail ("refers to a character that XML does not allow");

            // The character goes straight to the output and is not read again: &#60; is a '<' in
            // the text, not the start of a tag, and &#10; in an attribute stays a newline.
            appendUtf8 (out, code);
            return;
        }

        static const std::pair<const char*, char> predefined[] = { { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "quot", '"' }, { "apos", '\'' } };

        for (const auto& [entity, character] : predefined)
            if (name == entity)
            {
                out += character;
                return;
            }

        fail ("refers to the entity &" + juce::String (std::string (name)) + "; which is not read: only XML's own entities are");
    }

    /** One character of text, checked, appended; references expanded. */
    void readCharacter (std::string& out, bool inAttribute)
    {
        // Unsigned, because bytes of 0x80 and more would be negative in a signed char and fail the
        // control character check below.
        const auto c = (unsigned char) peek();

        if (c == '&')
        {
            ++position;
            readReference (out);
            return;
        }

        if (c < 0x20 && ! isSpace ((char) c))
            fail ("holds a control character that XML does not allow");

        // Attribute values read their white space as spaces.
        out += inAttribute && isSpace ((char) c) ? ' ' : (char) c;
        ++position;
    }

    // Starts right behind the tag's name and ends past its '>' or "/>". Attributes keep the order
    // of the document.
    XmlEventReader::Attributes readAttributes (bool& selfClosing)
    {
        XmlEventReader::Attributes attributes;

        for (;;)
        {
            // Noted before the space is skipped, and needed only if another attribute follows: <a
            // b="1"/> passes, <a b="1"c="2"> does not.
            const auto spaced = ! atEnd() && isSpace (peek());
            skipSpace();

            if (startsWith ("/>"))
            {
                position += 2;
                selfClosing = true;
                return attributes;
            }

            if (peek() == '>')
            {
                ++position;
                selfClosing = false;
                return attributes;
            }

            if (! spaced)
                fail ("holds attributes without space between them");

            auto name = readName();
            skipSpace();
            expect ("=");
            skipSpace();
            const auto quote = peek();

            if (quote != '"' && quote != '\'')
                fail ("holds an attribute value without quotes");

            ++position;
            std::string value;

            // Only the quote that opened the value closes it, so the other kind may stand inside.
            while (! atEnd() && peek() != quote)
            {
                if (peek() == '<')
                    fail ("holds a '<' in an attribute value");

                readCharacter (value, true);
            }

            if (atEnd())
                fail ("holds an attribute value that never ends");

            ++position;

            // Names are compared as written, prefix included, so p:x and q:x count as two
            // attributes.
            for (const auto& [existing, unused] : attributes)
                if (existing == name)
                    fail ("repeats the attribute " + juce::String (name));

            attributes.emplace_back (std::move (name), std::move (value));
        }
    }

    void readElement()
    {
        // The names of the elements still open, innermost last. Keeping them here instead of
        // recursing means that nesting takes no call stack.
        std::vector<std::string> open;

        do
        {
            // The longer marks must be tried before the bare '<' below, whose readName would
            // refuse their '/', '!' or '?'.
            if (startsWith ("</"))
            {
                position += 2;
                const auto name = readName();
                skipSpace();
                expect (">");

                if (open.empty() || name != open.back())
                    fail ("closes <" + juce::String (open.empty() ? std::string() : open.back()) + "> with </" + juce::String (name) + ">");

                open.pop_back();
                handler.endElement (name);
            }
            else if (startsWith ("<!--"))
            {
                skipPast ("-->", "a comment");
            }
            else if (startsWith ("<?"))
            {
                skipPast ("?>", "a processing instruction");
            }
            else if (startsWith ("<![CDATA["))
            {
                position += 9;
                const auto end = doc.find ("]]>", position);

                if (end == std::string_view::npos)
                    fail ("holds a CDATA section that never ends");

                // Passed on as it stands, with no references expanded, and as an event of its own:
                // a<![CDATA[b]]>c gives three texts, which the handler has to join.
                handler.text (doc.substr (position, end - position));
                position = end + 3;
            }
            else if (peek() == '<')
            {
                ++position;
                auto name = readName();
                auto selfClosing = false;
                const auto attributes = readAttributes (selfClosing);

                // Counts the elements around this one: at level 256 there are 255 and it passes,
                // at level 257 there are 256 and it fails, self-closing or not.
                if (open.size() >= (size_t) XmlEventReader::maxDepth)
                    fail ("nests elements deeper than " + juce::String (XmlEventReader::maxDepth) + " levels");

                handler.startElement (name, attributes);

                // Both events of a self-closing tag go out before wantsToStop is asked.
                if (selfClosing)
                    handler.endElement (name);
                else
                    open.push_back (std::move (name));
            }
            else if (atEnd())
            {
                // Must come before readText, which would consume nothing at the end and keep the
                // loop running. Some element is open here, since readDocument starts the loop only
                // at a '<'.
                fail ("ends before its element <" + juce::String (open.back()) + "> is closed");
            }
            else
            {
                readText();
            }

            // Elements still open at a stop get no endElement.
            if (handler.wantsToStop())
                return;
        } while (! open.empty());
    }

    void readText()
    {
        std::string text;

        while (! atEnd() && peek() != '<')
        {
            if (startsWith ("]]>"))
                fail ("holds \"]]>\" outside a CDATA section");

            readCharacter (text, false);
        }

        // The view points into a local string, so a handler that keeps the text must copy it. Runs
        // of mere white space, such as indentation, are handed over too.
        handler.text (text);
    }

    // A view of the caller's text, which must outlive the reader.
    std::string_view doc;
    XmlEventReader::Handler& handler;
    size_t position = 0;
};
} // namespace

juce::String XmlEventReader::read (std::string_view document, Handler& handler)
{
    // Declared outside the try so that the catch can still ask it for the line.
    Reader reader (document, handler);

    try
    {
        reader.readDocument();
    }
    catch (const Malformed& malformed)
    {
        return malformed.problem + " (line " + juce::String (reader.line()) + ")";
    }

    return {};
}
