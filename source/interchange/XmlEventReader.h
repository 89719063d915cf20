#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/** A reader of XML documents from outside, in one pass and without a tree:
    it hands each start tag, end tag and run of text to a handler.

    It checks that the document is well-formed: one root element, tags that
    nest and match, quoted attribute values, no character that XML does not
    allow, at most maxDepth levels of elements. It expands XML's five own
    entities and character references and no other: it skips a document type
    declaration without reading its declarations, and a document that refers
    to any entity it declares there is refused. So it fetches nothing, and no
    entity can grow a document beyond its own size. Texts reach the handler
    as UTF-8; a CDATA section as text. */
class XmlEventReader
{
public:
    static constexpr int maxDepth = 256;

    using Attributes = std::vector<std::pair<std::string, std::string>>;

    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual void startElement (const std::string& name, const Attributes&) = 0;
        virtual void text (std::string_view) = 0;
        virtual void endElement (const std::string& name) = 0;

        /** Asked after every event: true stops the reading. */
        virtual bool wantsToStop() const { return false; }
    };

    /** Reads a UTF-8 document; gives what is wrong with it, with its line,
        or an empty string where it is well-formed (or the handler stopped). */
    static juce::String read (std::string_view document, Handler&);
};
