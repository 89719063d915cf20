#include "listening/ChordAnalysis.h"
#include "listening/RenderedAudio.h"
#include "listening/SongGenerator.h"
#include "listening/ToneSongs.h"

#include <catch2/catch.hpp>

// Short songs written as MIDI files, rendered by fluidsynth with the FluidR3
// GM soundfont at test time and listened to as a host plays them. Skips
// where fluidsynth or the soundfont is not installed.

namespace
{
constexpr double rate = 48000.0;

std::vector<std::string> truthOf (const SongGenerator::Song& song)
{
    std::vector<std::string> items;

    for (const auto& chord : song.chords)
        items.push_back ((juce::String (chord.beat, 2) + " " + chord.symbol).toStdString());

    return items;
}
} // namespace

TEST_CASE ("Rendered songs are heard chord for chord", "[listening]")
{
    if (! RenderedAudio::canRender())
    {
        WARN ("Skipped: rendering needs fluidsynth and /usr/share/sounds/sf2/FluidR3_GM.sf2");
        return;
    }

    using namespace SongGenerator;

    const auto plan = GENERATE (
        SongPlan { "piano-and-bass", 120.0, 4, 4, { 0, Comping::blockChords, 33, BassLine::roots, true, -1 }, "C:4 G:4 Am:4 F:4", 2 },
        SongPlan { "guitar-in-six-eight", 90.0, 6, 8, { 25, Comping::strum, 33, BassLine::roots, false, -1 }, "E:3 C#m:3 A:3 B7:3", 2 },
        // D over an F# bass is D/F#, not F# or F#m; and the same chord over
        // a bass that moves to its third is written again.
        SongPlan { "slash-over-its-bass", 100.0, 4, 4, { 0, Comping::blockChords, 33, BassLine::roots, false, -1 }, "D:4 D/F#:4 G:4 A:4 Em:4 G/B:4 A:4 D:4", 1 });

    CAPTURE (plan.name);

    const auto song = generate (plan);
    const juce::TemporaryFile midiFile (".mid"), wavFile (".wav");
    {
        juce::FileOutputStream out (midiFile.getFile());
        REQUIRE (song.midi.writeTo (out));
    }

    REQUIRE (RenderedAudio::render (midiFile.getFile(), wavFile.getFile(), rate));
    const auto audio = RenderedAudio::readMono (wavFile.getFile());
    REQUIRE (audio.size() > (size_t) (song.lengthInBeats * 60.0 / plan.bpm * rate * 0.9));

    ChordAnalyser analyser (rate);
    std::vector<ToneSongs::Settled> settled;
    ToneSongs::play (analyser, audio, rate, plan.bpm, 0.0, settled, { 480, 512, 1024 }, plan.numerator, plan.denominator);
    ToneSongs::finish (analyser, settled, song.lengthInBeats);

    // The rendering rings on past the song's end; what it settles there is no part of the song.
    settled.erase (std::remove_if (settled.begin(), settled.end(), [&] (const auto& chord)
                                   { return chord.beat >= song.lengthInBeats; }),
                   settled.end());
    CHECK (ToneSongs::describe (settled) == truthOf (song));
}
