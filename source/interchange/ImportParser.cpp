#include "editor/CuetrailEditor.h"

namespace
{
const juce::String chordMark ("CHORD ");

bool splitMarkerLine (const juce::String& line, juce::String& position, juce::String& text)
{
    const auto close = line.indexOfChar (']');
    const auto open = line.lastIndexOfIgnoreCase ("(Bar ");

    if (close < 0 || open <= close || ! line.endsWithChar (')'))
        return false;

    text = line.substring (close + 1, open).trim();
    position = line.substring (open + 1, line.length() - 1);
    return true;
}

bool splitShortLine (const juce::String& line, juce::String& position, juce::String& text)
{
    const auto dash = line.indexOf (" - ");

    if (dash < 0)
        return false;

    position = line.substring (0, dash);
    text = line.substring (dash + 3).trim();
    return true;
}
} // namespace

bool CuetrailEditor::parseNoteLine (const juce::String& line, double& position, juce::String& text) const
{
    juce::String positionText, noteText;

    if (line.startsWithChar ('['))
    {
        if (! splitMarkerLine (line, positionText, noteText))
            return false;
    }
    else if (! (line.startsWithIgnoreCase ("Bar ") && splitShortLine (line, positionText, noteText)))
    {
        return false;
    }

    juce::StringArray fields;
    fields.addTokens (positionText, " ", "");

    if (fields.size() < 4)
        return false;

    const auto bar = fields[1].getIntValue();
    const auto beatInBar = fields[3].getDoubleValue();

    if (noteText.isEmpty())
        return false;

    const auto beatUnit = 4.0 / (double) cachedTransport.denominator;
    position = (bar - 1) * (double) cachedTransport.numerator * beatUnit + (beatInBar - 1.0) * beatUnit;
    text = noteText;
    return true;
}

void CuetrailEditor::importNotesFromFile (const juce::File& file)
{
    const auto lines = juce::StringArray::fromLines (file.loadFileAsString());

    for (const auto& rawLine : lines)
    {
        double position = 0.0;
        juce::String text;

        if (! parseNoteLine (rawLine.trim(), position, text))
            continue;

        const auto chord = text.startsWith (chordMark);

        if (chord)
            text = text.substring (chordMark.length()).trim();

        processorRef.addNote (position, text, chord);
    }

    renewCachedNotes();
    repaint();
}
