#pragma once

#include "core/Note.h"
#include "core/TempoAndMeter.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <vector>

/** Standard MIDI Files, the way digital audio workstations exchange markers,
    lyrics and chords. Pure formats: markers, a tempo and a time signature in,
    bytes out, and back. */

/** A format 1 file at 960 ticks per quarter note.

    Track 1, named "Cuetrail", holds the tempo and the time signature at tick
    0 (120 BPM or 4/4 where a file cannot hold the ones given) and every note
    with a text as a Marker event. Track 2, named "Chords", holds every chord
    with a text as a Text event and, where chordSymbolNotes understands the
    symbol, its notes on channel 1 from its beat to the next chord's (the
    last chord lasts one bar). Texts are UTF-8; markers go in beat order at
    the nearest tick, negative beats at tick 0. */
juce::MemoryBlock writeMidiFile (const std::vector<Note>& markers, const TempoAndMeter&);

/** Replaces the file with writeMidiFile's bytes as a whole, or leaves it as
    it was. */
void writeMidiExportFile (const juce::File&, const std::vector<Note>& markers, const TempoAndMeter&);

/** True when the bytes start as every Standard MIDI File does, with "MThd",
    or as a RIFF container of type "RMID", which wraps one. */
bool startsLikeMidiFile (const void* data, size_t numBytes);

/** The markers that a Standard MIDI File holds, in file order: Marker, Cue
    point and Lyric events, and Text events outside a track named "Chords", as
    notes; Text events in a track named "Chords" as chords. Texts are UTF-8
    where they are well-formed UTF-8, else Windows-1252 (the five bytes that
    it leaves undefined as the C1 codes of their value), without zero bytes,
    trimmed; empty ones give no marker. A file wrapped in a RIFF "RMID"
    container is read from its "data" chunk.

    Positions are the file's ticks in quarter notes. A file timed in SMPTE
    frames is placed by its clock time at the given tempo (at least 1 BPM, as
    the text export's clock counts). A malformed or truncated file gives what
    was read before the fault. */
std::vector<Note> readMidiFile (const void* data, size_t numBytes, double bpm);

/** The same markers in the same order, each handed over as soon as it is
    read, so that the reader keeps none of them: an import's list is the only
    one. Equal short texts share one string. */
void readMidiFileMarkers (const void* data, size_t numBytes, double bpm, const std::function<void (const Note&)>& addMarker);
