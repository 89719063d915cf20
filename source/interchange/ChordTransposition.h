#pragma once

#include "listening/KeySpelling.h"
#include "core/Note.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Chord symbols moved up or down by semitones and spelt again with the
    sharps or flats of the key that they move to: Bb major up a tone is C
    major, its Bb, F and Eb chords become C, G and F, never B#, E# and D#. A
    pure function of the markers, tested on its own. */

/** The text of every marker, in list order, after moving each chord symbol
    among them by the semitones (up where positive). A chord's key is found
    from the chords around it, a few bars either side, so that a song that
    changes key is spelt in each of its keys. Its root and a slash chord's
    bass are spelt again; the quality stays as written, and an accidental
    written as a sign (♯, ♭) is written as a sign. Notes, and chord markers
    whose text is no chord symbol that chordSymbolNotes knows, keep their
    text. */
std::vector<juce::String> transposedTexts (const std::vector<Note>& markers, int semitones);

/** One symbol moved by the semitones and spelt in the key given, the key
    that it moves into; any other text as it is. */
juce::String transposeChordSymbol (const juce::String& text, int semitones, MusicalKey newKey);
