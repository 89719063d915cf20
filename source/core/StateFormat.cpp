#include "core/CuetrailProcessor.h"
#include "core/DecimalText.h"
#include "core/StateReader.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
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

//==============================================================================
// The writer puts the text down itself, byte for byte as the framework's XML
// writer does for the element tree (XmlElement::writeTo in its single-line
// form, with the default declaration) and framed as copyXmlToBinary frames
// it. Building that tree cost more than the text: an allocation per element
// and attribute, and an append that walks the whole child list.

// The characters that the framework writes as they are in an attribute value.
constexpr bool isWrittenAsItIs (juce::uint32 c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || (c != 0 && c < 128 && std::string_view (" .,;:-()_+=?!$#@[]/|*%~{}'\\").find ((char) c) != std::string_view::npos);
}

/** The blob's bytes, put down straight into the block that the host asked
    to have filled, which doubles when it runs out of room. */
class StateText
{
public:
    StateText (juce::MemoryBlock& destination, size_t expectedSize)
        : block (destination)
    {
        block.setSize (expectedSize);
    }

    void add (std::string_view text)
    {
        if (used + text.size() > block.getSize())
            block.setSize (std::max (2 * block.getSize(), used + text.size()));

        std::memcpy (static_cast<char*> (block.getData()) + used, text.data(), text.size());
        used += text.size();
    }

    void add (char c) { add (std::string_view (&c, 1)); }

    void addName (const juce::Identifier& name) { add (name.toString().toRawUTF8()); }

    void addAttribute (const juce::Identifier& name, const juce::String& value)
    {
        startAttribute (name);
        addEscaped (value);
        add ('"');
    }

    // A value of characters that are all written as they are.
    void addPlainAttribute (const juce::Identifier& name, std::string_view value)
    {
        startAttribute (name);
        add (value);
        add ('"');
    }

    // Everything else as a reference, line breaks included: an attribute
    // value keeps its line breaks only that way.
    void addEscaped (const juce::String& value)
    {
        for (auto t = value.getCharPointer();;)
        {
            const auto c = (juce::uint32) t.getAndAdvance();

            if (c == 0)
                return;

            if (isWrittenAsItIs (c))
                add ((char) c);
            else if (c == '&')
                add ("&amp;");
            else if (c == '"')
                add ("&quot;");
            else if (c == '>')
                add ("&gt;");
            else if (c == '<')
                add ("&lt;");
            else
                add ("&#" + std::to_string ((int) c) + ";");
        }
    }

    // The block ends up exactly as long as what was written, the length of
    // the text in its place after the magic.
    void finish()
    {
        block.setSize (used);

        const auto length = (juce::uint32) (used - 9);

        for (size_t i = 0; i < 4; ++i)
            static_cast<char*> (block.getData())[4 + i] = (char) ((length >> (8 * i)) & 0xff);
    }

private:
    void startAttribute (const juce::Identifier& name)
    {
        add (' ');
        addName (name);
        add ("=\"");
    }

    juce::MemoryBlock& block;
    size_t used = 0;
};

void addNoteElement (StateText& text, const Note& note)
{
    text.add ("<");
    text.addName (noteTag);
    // The number as the framework's double attribute writes it, with a digit
    // more where its text would not read back as the same double.
    text.addPlainAttribute (ppqAttribute, exactDecimalChars (note.beat).view());
    text.addAttribute (textAttribute, note.text);
    text.addPlainAttribute (chordAttribute, note.chord ? "1" : "0");
    text.add ("/>");
}

// The magic, the text's length in little-endian order, the text, a zero byte.
void writeBlob (const std::vector<Note>& notes, juce::MemoryBlock& destData)
{
    // The attributes' names and marks, and a beat of up to 24 characters.
    constexpr size_t bytesPerPlainNote = 56;
    size_t expectedSize = 96;

    for (const auto& note : notes)
        expectedSize += bytesPerPlainNote + note.text.getNumBytesAsUTF8();

    StateText text (destData, expectedSize);
    text.add ("VC2!");
    text.add (std::string_view ("\0\0\0\0", 4));
    text.add (R"(<?xml version="1.0" encoding="UTF-8"?> <)");
    text.addName (stateTag);

    if (notes.empty())
    {
        text.add ("/>");
    }
    else
    {
        text.add ('>');

        for (const auto& note : notes)
            addNoteElement (text, note);

        text.add ("</");
        text.addName (stateTag);
        text.add ('>');
    }

    text.add ('\0');
    text.finish();
}

} // namespace

// Hosts call both through the plug-in interface, where an exception would end
// the host. Running out of memory gives an empty block rather than part of a
// blob, and leaves the markers as they were.
void CuetrailProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        // Held for the whole serialisation, so the blob is one consistent list.
        markers.read ([&destData] (const std::vector<Note>& notes)
                      { writeBlob (notes, destData); });
    }
    catch (const std::exception&)
    {
        destData.reset();
    }
}

void CuetrailProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    std::optional<std::vector<Note>> restored;

    try
    {
        if (auto reading = readStateBlob (data, sizeInBytes); reading.accepted())
            restored = std::move (reading.notes);
    }
    catch (const std::exception&)
    {
    }

    if (! restored.has_value())
        return;

    // The list is built first and swapped in under the lock: a reader never sees
    // it half restored.
    markers.replaceAll (std::move (*restored));
}
