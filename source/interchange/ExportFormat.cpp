#include "interchange/ExportFormat.h"
#include "interchange/FileReplacing.h"

#include "editor/CuetrailEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String twoDigits (juce::int64 value)
{
    return juce::String (value).paddedLeft ('0', 2);
}
} // namespace

juce::String exportHeaderLine (juce::Time exportTime, double bpm, int numerator, int denominator)
{
    return "# Cuetrail export - "
           + exportTime.toString (true, true, false, true)
           + " - " + juce::String (bpm, 2, false)
           + " BPM, " + juce::String (numerator) + "/" + juce::String (denominator);
}

juce::String formatClockTime (double seconds)
{
    const auto tenths = (juce::int64) std::llround (juce::jmax (seconds, 0.0) * 10.0);
    const auto hours = tenths / 36000;
    const auto minutes = (tenths / 600) % 60;
    const auto secs = (tenths / 10) % 60;

    const auto hoursAndMinutes = hours >= 1 ? juce::String (hours) + ":" + twoDigits (minutes)
                                            : juce::String (minutes);

    return hoursAndMinutes + ":" + twoDigits (secs) + "." + juce::String (tenths % 10);
}

juce::String CuetrailEditor::formatBarBeat (double beat) const
{
    const auto beatUnit = 4.0 / (double) cachedTransport.denominator;
    const juce::int64 beatsPerBar = juce::jmax (cachedTransport.numerator, 1);
    const auto index = (juce::int64) std::llround (juce::jmax (beat, 0.0) / beatUnit);

    return "Bar " + juce::String (index / beatsPerBar + 1) + " Beat " + juce::String (index % beatsPerBar + 1);
}

void CuetrailEditor::exportNotesToFile (const juce::File& file)
{
    auto sorted = processorRef.copyNotes();
    std::sort (sorted.begin(), sorted.end(), [] (const Note& a, const Note& b)
               { return a.beat < b.beat; });

    const auto secondsPerBeat = 60.0 / juce::jmax (cachedTransport.bpm, 1.0);

    juce::StringArray lines;
    lines.add (exportHeaderLine (juce::Time::getCurrentTime(),
                                 cachedTransport.bpm,
                                 cachedTransport.numerator,
                                 cachedTransport.denominator));
    lines.add ({});

    for (const auto& note : sorted)
    {
        if (note.text.isEmpty())
            continue;

        lines.add ("[" + formatClockTime (note.beat * secondsPerBeat) + "] "
                   + (note.chord ? "CHORD " : "") + note.text
                   + " (" + formatBarBeat (note.beat) + ")");
    }

    // UTF-8 without a BOM, every line feed written as CR LF.
    const auto text = lines.joinIntoString ("\n");
    replaceFileWhole (file, [&text] (juce::OutputStream& out)
                      { return out.writeText (text, false, false, "\r\n"); });
}
