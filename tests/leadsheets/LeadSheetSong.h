#pragma once

#include "core/Note.h"
#include "core/TempoAndMeter.h"

#include <vector>

/** A short song in the markers' own order: sections, chords of the table
    with slash basses, a chord between two sixteenths, one between triplet
    eighths, one that no MusicXML kind names, an empty marker and a text with
    markup characters. The golden files are its exports. */
namespace LeadSheetSong
{
inline const TempoAndMeter meter { 96.0, 4, 4 };

inline std::vector<Note> markers()
{
    return {
        { 0.0, "Intro", false },
        { 0.0, "C", true },
        { 4.0, "Am7", true },
        { 6.0, "F/A", true },
        { 8.0, "G7sus4", true },
        { 10.5, "Bb", true },
        { 12.0, "Verse & Chorus", false },
        { 12.0, "Ebmaj7", true },
        { 14.0, "N.C.", true },
        { 16.0, "C6/9", true },
        { 17.0 + 1.0 / 3.0, "F#m7b5", true },
        { 18.0, "", true },
        { 19.0, "E7#9", true },
        { 20.0, "Guitar solo over the verse", false },
        { 20.0, "Am", true },
    };
}
} // namespace LeadSheetSong
