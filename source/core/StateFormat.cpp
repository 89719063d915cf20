#include "core/CuetrailProcessor.h"
#include "core/DecimalText.h"
#include "core/XmlSafety.h"

#include <cmath>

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
// ends the parse, but a parser that steps over it reads on, so the safety
// checks look at every byte.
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

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes)
{
    if (! isSafeForTheXmlParser (xmlTextOf (data, sizeInBytes)))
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
    markerHistory.clear(); // its steps describe the list just replaced
}
