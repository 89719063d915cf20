#pragma once

#include "core/Note.h"
#include "core/TempoAndMeter.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The text export, a file that a person can read: a header line with the
    time of the export, the tempo and the time signature, an empty line, and
    a line for each marker with a text, in beat order, giving its clock time,
    its bar and beat, a chord mark and its text. UTF-8 without a byte-order
    mark, CR LF between lines and none after the last. A pure format: markers,
    a tempo and a time signature in, bytes out. */

/** The first line of an export file written at the given local time. */
juce::String exportHeaderLine (juce::Time exportTime, const TempoAndMeter&);

/** The length of a quarter note in seconds at the tempo given, which the
    export counts as 1 when it is below 1. */
double secondsPerBeatAt (double bpm);

/** "m:ss.t", or "h:mm:ss.t" from one hour on, for a time in seconds. */
juce::String formatClockTime (double seconds);

/** "Bar n Beat m" of the whole time-signature beat nearest the given beat. */
juce::String formatBarBeatPosition (double beat, const TempoAndMeter&);

/** Writes the export of the markers, at the tempo and in the time signature
    given, and says whether the stream took every byte. */
bool writeTextExport (juce::OutputStream&, const std::vector<Note>& markers, const TempoAndMeter&, juce::Time exportTime);

/** Replaces the file with the export as a whole, or leaves it as it was. */
void writeTextExportFile (const juce::File&, const std::vector<Note>& markers, const TempoAndMeter&, juce::Time exportTime);
