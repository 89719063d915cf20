#pragma once

#include "core/Note.h"
#include "core/TempoAndMeter.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The text import: the marker lines of the export format, and a shorter
    form "Bar n Beat m - text", read in the time signature given; every other
    line is passed over. A pure format: text and a time signature in, markers
    out. */

/** Reads one trimmed line; on success gives its position in quarter notes
    and its trimmed text, still carrying any "CHORD " mark. */
bool parseTextImportLine (const juce::String& line, const TempoAndMeter&, double& position, juce::String& text);

/** Hands over the marker of each line of the text that parses, in order, as
    soon as it is read: a text that starts with "CHORD " makes a chord of
    what follows the mark, trimmed again. Lines end at LF, CR LF or a lone
    CR. */
void readTextImport (const juce::String& text, const TempoAndMeter&, const std::function<void (const Note&)>& addMarker);
