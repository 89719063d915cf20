#pragma once

#include "core/Note.h"
#include "core/TempoAndMeter.h"

#include <juce_core/juce_core.h>

#include <vector>

/** ChordPro chord charts, the text files that songbook and chord-chart
    programs read. A pure format: markers, a tempo and a time signature in,
    bytes out.

    UTF-8 with LF line ends: the title, {tempo} and {time}, then the bars
    from the first to the last marker's, four to a line, each bar its beats
    of the time signature (4/4 where a chart cannot show it, as for the lead
    sheet): a chord in brackets on the beat where it starts, several in one
    beat one after the other, and a dot on a beat where none starts:

        | [C] . . . | [Am] . [F] . |

    A note marker starts a section at its bar: a comment with its name, and
    the section's bars on lines of their own. Bars are written as lyrics
    under chords rather than as ChordPro 6's grids, so that readers that
    predate those show them too. Brackets and braces in texts, which would
    end a chord or a directive, are written as parentheses, and line breaks
    as spaces. */
juce::MemoryBlock writeChordPro (const std::vector<Note>& markers, const TempoAndMeter&, const juce::String& title);

/** Replaces the file with writeChordPro's bytes as a whole, or leaves it as
    it was; the title is the file's name without its extension. */
void writeChordProExportFile (const juce::File&, const std::vector<Note>& markers, const TempoAndMeter&);
