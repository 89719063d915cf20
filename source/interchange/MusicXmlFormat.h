#pragma once

#include "core/Note.h"
#include "core/TempoAndMeter.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

/** MusicXML lead sheets, the files that notation programs read and write.
    Pure formats: markers, a tempo and a time signature in, bytes out, and
    back. */

/** An uncompressed MusicXML 4.0 score-partwise file of one part, in
    measures of the time signature (4/4 where a notation program cannot show
    it, as for the chord chart), the tempo as a metronome mark, up to the
    last marker's measure and one more, of rests.

    Every chord symbol that chordSymbolNotes knows is a <harmony> at its
    place in its measure: the root's step and alteration as written, the
    quality as a kind of MusicXML's own list (with degrees where the kind
    alone says less) and the quality as written in the kind's text, and a
    slash chord's bass. A chord marker with any other text is written as
    words above the staff. Every note marker is a rehearsal mark, or words
    where its text is longer than a mark holds. The rests are split where
    the markers stand, on a grid of sixteenth notes, and a place between the
    grid's lines is reached by an offset. */
juce::MemoryBlock writeMusicXml (const std::vector<Note>& markers, const TempoAndMeter&, const juce::String& title);

/** Replaces the file with writeMusicXml's bytes as a whole, or leaves it as
    it was; the title is the file's name without its extension. */
void writeMusicXmlExportFile (const juce::File&, const std::vector<Note>& markers, const TempoAndMeter&);

/** What reading a MusicXML file gave: its markers in the order of the
    music as played, or, for a file that cannot be read, none and what is
    wrong with it. */
struct MusicXmlImport
{
    std::vector<Note> markers;
    size_t markersPastBound = 0; // read beyond the bound given, and not kept
    juce::String problem; // empty where the file was read

    bool succeeded() const { return problem.isEmpty(); }
};

/** Reads a MusicXML score, partwise or timewise, uncompressed or as a
    compressed .mxl archive (found by its content): the <harmony> elements
    of the first part that holds any as chords, and its rehearsal marks and
    words as notes, at their beats with the repeats and endings unrolled as
    they are played. Keeps at most maxMarkers and counts the rest.

    The XML is read by a reader of its own that expands no entity but XML's
    own five and character references, reads no document type declaration
    and fetches nothing; a file that is no well-formed MusicXML score, or
    whose durations are no numbers, gives no marker and says why. */
MusicXmlImport readMusicXml (const void* data, size_t numBytes, size_t maxMarkers);

/** Reads the file as readMusicXml does, after the same checks of its size
    as every import (128 MiB at most, checked before a byte is read). */
MusicXmlImport readMusicXmlFile (const juce::File&, size_t maxMarkers);
