#pragma once

#include "core/CuetrailProcessor.h"

#include <map>
#include <memory>

/** A song with a note and a chord on every beat, each with a text of its own
    so that no two markers share a measured width: notes sit a quarter beat
    into their beat, chords half a beat in. */
namespace MarkerSong
{
constexpr double notePlace = 0.25;
constexpr double chordPlace = 0.5;

inline std::unique_ptr<CuetrailProcessor> make (int markersOfEachKind)
{
    const juce::StringArray roots { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
    const juce::StringArray qualities { "", "m", "7", "m7", "maj7", "dim", "sus4", "m7b5" };

    auto processor = std::make_unique<CuetrailProcessor>();

    for (int beat = 0; beat < markersOfEachKind; ++beat)
    {
        processor->addNote (beat + notePlace, "Cue " + juce::String (beat), false);
        processor->addNote (beat + chordPlace, roots[beat % roots.size()] + qualities[(beat / roots.size()) % qualities.size()] + "/" + juce::String (beat), true);
    }

    return processor;
}

/** The songs made so far, one for each size, kept across a benchmark's runs:
    making one costs far more than what is timed. */
class Shelf
{
public:
    CuetrailProcessor& with (int markersOfEachKind)
    {
        auto& song = songs[markersOfEachKind];

        if (song == nullptr)
            song = make (markersOfEachKind);

        return *song;
    }

    void clear() { songs.clear(); }

private:
    std::map<int, std::unique_ptr<CuetrailProcessor>> songs;
};
} // namespace MarkerSong
