#include "core/CuetrailProcessor.h"
#include "core/DecimalText.h"
#include "core/Utf8.h"

#include <cmath>
#include <string_view>

// The saved state is the framework's binary XML wrapper around one
// <CuetrailState> element with a <Note ppq text chord/> child per marker.
// Saved projects hold these bytes, so the layout must never drift.

namespace
{
const juce::Identifier stateTag ("CuetrailState");
const juce::Identifier noteTag ("Note");
const juce::Identifier ppqAttribute ("ppq");
const juce::Identifier textAttribute ("text");
const juce::Identifier chordAttribute ("chord");

// The XML text of a blob as the framework's reader takes it: the bytes after
// the header, no more than its length field gives. A zero byte among them
// ends the parse, but a parser that steps over it reads on, so the checks
// below look at every byte.
std::string_view xmlTextOf (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto textLength = juce::jmin (sizeInBytes - 8, declaredLength);

    if (textLength <= 0)
        return {};

    return { static_cast<const char*> (data) + 8, (size_t) textLength };
}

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
// refused; instructions before the root are read as before.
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
// document, so it is refused.
bool endsInsideHexReference (std::string_view xml)
{
    for (auto start = xml.find ("&#"); start != std::string_view::npos; start = xml.find ("&#", start + 1))
    {
        auto i = start + 2;

        if (i >= xml.size() || (xml[i] != 'x' && xml[i] != 'X'))
            continue;

        for (++i; i < xml.size() && juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) xml[i]) >= 0; ++i)
        {
        }

        if (i >= xml.size() || xml[i] == '\0')
            return true;
    }

    return false;
}

// The framework's parser expands entities that a document type declares and
// reads markup inside them as elements, with none of the checks above, and
// "<!ENTITY e "<b>&#x">" already walks it off the end of the expansion. The
// writer declares no document type, so a document that declares one is refused.
bool declaresDocumentType (std::string_view xml)
{
    return xml.find ("<!DOCTYPE") != std::string_view::npos;
}

// Text that the framework's parser reads without hanging or reading past the
// end of its buffer; anything else leaves the markers as they were.
bool isSafeForTheParser (std::string_view xml)
{
    return isUtf8 (xml)
           && ! holdsInstructionAfterRootStart (xml)
           && ! endsInsideHexReference (xml)
           && ! declaresDocumentType (xml);
}

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes)
{
    if (! isSafeForTheParser (xmlTextOf (data, sizeInBytes)))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

// Element names match without letter case. Compared here rather than with
// hasTagName, which asserts on every name that differs only in case.
bool isNoteElement (const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase (noteTag.toString());
}

// The framework's conversion also reads "nan", "inf" and numbers too large for
// a double. None of them is a position on the timeline, so they fall back to 0
// like any other value that holds no number.
double beatFromElement (const juce::XmlElement& element)
{
    const auto beat = readDecimal (element.getStringAttribute (ppqAttribute));
    return std::isfinite (beat) ? beat : 0.0;
}

Note noteFromElement (const juce::XmlElement& element)
{
    return { beatFromElement (element),
             element.getStringAttribute (textAttribute),
             element.getBoolAttribute (chordAttribute) };
}
} // namespace

void CuetrailProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (stateTag);

    // Held for the whole serialisation, so the blob is one consistent list.
    const juce::ScopedLock lock (notesLock);

    for (const auto& note : notes)
    {
        auto* element = root.createNewChildElement (noteTag.toString());
        element->setAttribute (ppqAttribute, note.beat);
        element->setAttribute (textAttribute, note.text);
        element->setAttribute (chordAttribute, note.chord ? 1 : 0);
    }

    copyXmlToBinary (root, destData);
}

void CuetrailProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto document = parseStateBlob (data, sizeInBytes);

    if (document == nullptr)
        return;

    // Any well-formed document replaces the markers, whatever its root is called.
    std::vector<Note> restored;

    for (const auto* child : document->getChildIterator())
        if (isNoteElement (*child))
            restored.push_back (noteFromElement (*child));

    // The list is built first and swapped in under the lock: a reader never sees
    // it half restored, and running out of memory midway leaves the old markers.
    const juce::ScopedLock lock (notesLock);
    notes.swap (restored);
}
