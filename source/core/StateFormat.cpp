#include "core/CuetrailProcessor.h"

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

Note noteFromElement (const juce::XmlElement& element)
{
    return { element.getDoubleAttribute (ppqAttribute),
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
    const auto document = getXmlFromBinary (data, sizeInBytes);

    if (document == nullptr)
        return;

    // Any well-formed document replaces the markers, whatever its root is called.
    std::vector<Note> restored;

    for (const auto* child : document->getChildIterator())
        if (child->hasTagName (noteTag.toString()))
            restored.push_back (noteFromElement (*child));

    // The list is built first and swapped in under the lock: a reader never sees
    // it half restored, and running out of memory midway leaves the old markers.
    const juce::ScopedLock lock (notesLock);
    notes.swap (restored);
}
