#include "core/DecimalText.h"
#include "editor/CuetrailEditor.h"
#include "interchange/TextDecoding.h"

#include <cmath>
#include <limits>

namespace
{
const juce::String chordMark ("CHORD ");

juce::String loadImportText (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.isEmpty())
        return {};

    return decodeTextFile (data.getData(), data.getSize());
}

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

// Reads leading digits like strtol does: a number beyond the 32-bit range
// saturates instead of wrapping, so a larger bar never lands earlier.
int readBarNumber (const juce::String& field)
{
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;

    auto p = field.getCharPointer().findEndOfWhitespace();
    const auto negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    juce::int64 magnitude = 0;

    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        magnitude = juce::jmin (magnitude * 10 + (juce::int64) (*p - '0'), limit);

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               negative ? -magnitude : magnitude);
}

// A time-signature denominator is a positive power of two. Anything else
// (a host that reports 0) would make every position infinite or NaN, so the
// bar and beat numbers are then read in quarter notes.
int usableDenominator (int denominator)
{
    return denominator > 0 ? denominator : 4;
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

    const auto bar = (double) readBarNumber (fields[1]);
    const auto beatInBar = readDecimal (fields[3]);

    if (noteText.isEmpty())
        return false;

    const auto beatUnit = 4.0 / (double) usableDenominator (cachedTransport.denominator);
    const auto beat = (bar - 1.0) * (double) cachedTransport.numerator * beatUnit + (beatInBar - 1.0) * beatUnit;

    // The framework reads "inf" and "nan" as numbers; such a marker would
    // have no place on the lane and would break the export's sort.
    if (! std::isfinite (beat))
        return false;

    position = beat;
    text = noteText;
    return true;
}

void CuetrailEditor::importNotesFromFile (const juce::File& file)
{
    if (importIfMidiFile (file))
        return;

    const auto lines = juce::StringArray::fromLines (loadImportText (file));
    const auto importStart = processorRef.markerHistory.startAddition();
    size_t numImported = 0;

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
        ++numImported;
    }

    // One step for the whole file, however many lines it held.
    processorRef.markerHistory.finishAddition (importStart, numImported);
    renewCachedNotes();
    repaint();
}
