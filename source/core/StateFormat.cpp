#include "core/CuetrailProcessor.h"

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

// What the first byte of a UTF-8 sequence announces: how many continuation
// bytes follow, and the range the first of them must lie in, so that no
// overlong form, no surrogate and nothing beyond U+10FFFF passes.
struct SequenceStart
{
    int continuations; // -1 for a byte that cannot start a sequence
    juce::uint8 lowest = 0x80;
    juce::uint8 highest = 0xbf;
};

SequenceStart sequenceStartingWith (juce::uint8 lead)
{
    if (lead < 0x80)
        return { 0 };

    if (lead >= 0xc2 && lead <= 0xdf)
        return { 1 };

    if (lead >= 0xe0 && lead <= 0xef)
        return { 2, (juce::uint8) (lead == 0xe0 ? 0xa0 : 0x80), (juce::uint8) (lead == 0xed ? 0x9f : 0xbf) };

    if (lead >= 0xf0 && lead <= 0xf4)
        return { 3, (juce::uint8) (lead == 0xf0 ? 0x90 : 0x80), (juce::uint8) (lead == 0xf4 ? 0x8f : 0xbf) };

    return { -1 };
}

bool isWellFormedUtf8 (const juce::uint8* bytes, size_t count)
{
    for (size_t i = 0; i < count;)
    {
        const auto start = sequenceStartingWith (bytes[i++]);

        if (start.continuations < 0 || count - i < (size_t) start.continuations)
            return false;

        if (start.continuations > 0 && (bytes[i] < start.lowest || bytes[i] > start.highest))
            return false;

        for (const auto end = i + (size_t) start.continuations; i < end; ++i)
            if ((bytes[i] & 0xc0) != 0x80)
                return false;
    }

    return true;
}

// The framework's XML parser steps over a UTF-8 sequence by trusting its lead
// byte, so a sequence cut short at the end of the text walks it past the end
// of its buffer, and a stray byte can read as markup. Such bytes make no
// well-formed document, so they are refused before the parser sees them.
bool xmlTextIsUtf8 (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return true;

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto textLength = juce::jmin (sizeInBytes - 8, declaredLength);

    return textLength <= 0
           || isWellFormedUtf8 (static_cast<const juce::uint8*> (data) + 8, (size_t) textLength);
}

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes)
{
    if (! xmlTextIsUtf8 (data, sizeInBytes))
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
    const auto beat = element.getDoubleAttribute (ppqAttribute);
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
