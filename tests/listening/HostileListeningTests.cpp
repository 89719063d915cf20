/*
 * Drives a ListeningHost with FourChords::song and compares the chord notes left in the processor
 * with a list worked out by hand. The three cases spoil the samples, shift the beat at which the
 * song starts, or give a position or tempo far out of range. Each row builds its own host, plays
 * the audio and calls stop(), which flushes the listening, before it reads chords().
 */
#include "listening/ListeningHost.h"
#include "support/NoteComparison.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <functional>
#include <limits>

// Listening through the processor when the audio or the host's position is
// beyond what music gives: numbers that are no numbers, bursts far louder
// than the song, a count-in, a pre-roll and positions no song reaches.

namespace
{
constexpr double sampleRate = ListeningHost::sampleRate;
constexpr double bpm = ListeningHost::bpm;
// 48000 * 60 / 120 gives 24000 samples per beat, so two beats last one second.
constexpr double samplesPerBeat = sampleRate * 60.0 / bpm;

size_t sampleAt (double beat)
{
    return (size_t) (beat * samplesPerBeat);
}
} // namespace

TEST_CASE ("Hostile samples cost no more than the beats they fall in: the chords after them are written", "[listening]")
{
    using Spoil = std::function<void (std::vector<float>&)>;
    // The returned function holds its beats and value by copy, so it can run after this call has
    // ended. The end beat is exclusive.
    const auto fill = [] (double fromBeat, double toBeat, float value)
    {
        return Spoil ([=] (std::vector<float>& audio)
                      { std::fill (audio.begin() + (std::ptrdiff_t) sampleAt (fromBeat), audio.begin() + (std::ptrdiff_t) sampleAt (toBeat), value); });
    };

    // GENERATE_COPY is needed because the rows use the local fill. The spoilt stretches start at
    // beat 3, inside the C that lasts until beat 8, so the markers at 8, 16 and 24 come after the
    // damage.
    const auto [name, spoil] = GENERATE_COPY (table<const char*, Spoil> ({
        { "a block of 1e36", fill (3.0, 3.0 + 512.0 / samplesPerBeat, 1.0e36f) },
        { "a second of a sine at 1e36", [] (std::vector<float>& audio)
          {
              for (auto i = sampleAt (3.0); i < sampleAt (5.0); ++i)
                  audio[i] = 1.0e36f * (float) std::sin (6.283185307179586 * 220.0 * (double) i / sampleRate);
          } },
        { "one sample of infinity", fill (3.0, 3.0 + 1.0 / samplesPerBeat, std::numeric_limits<float>::infinity()) },
        { "one sample of 3e38", fill (3.0, 3.0 + 1.0 / samplesPerBeat, 3.0e38f) },
        { "a block of NaN", fill (3.0, 3.0 + 512.0 / samplesPerBeat, std::numeric_limits<float>::quiet_NaN()) },
        { "a second of denormals", fill (3.0, 5.0, std::numeric_limits<float>::denorm_min()) },
        { "a second at +40 dBFS", [] (std::vector<float>& audio)
          {
              for (auto i = sampleAt (3.0); i < sampleAt (5.0); ++i)
                  audio[i] *= 100.0f;
          } },
    }));

    SECTION (name)
    {
        auto audio = ToneSongs::render (FourChords::song, bpm, sampleRate);
        spoil (audio);

        ListeningHost host;
        host.play (audio, 0.0);
        host.stop();
        CHECK (host.chords() == FourChords::markers);
    }
}

TEST_CASE ("Nothing is written before the song's start: a chord that sounds on from the run-up is written at beat 0", "[listening]")
{
    // The expected beats are the song's own plus fromBeat. With -4 the C sounds from -4 to 4 and
    // is written at 0, and Am7 moves from 8 to 4. With -8 the C ends just at 0 and drops out. With
    // -40 the 32 beats are over at -8.
    const auto [name, fromBeat, expected] = GENERATE (table<const char*, double, std::vector<Note>> ({
        { "a pre-roll of a few samples", -40.0 / samplesPerBeat, FourChords::markers },
        { "a count-in of a bar", -4.0, { { 0.0, "C", true }, { 4.0, "Am7", true }, { 12.0, "F", true }, { 20.0, "G7", true } } },
        { "a count-in of two bars", -8.0, { { 0.0, "Am7", true }, { 8.0, "F", true }, { 16.0, "G7", true } } },
        { "a song that ends before beat 0", -40.0, {} },
    }));

    SECTION (name)
    {
        ListeningHost host;
        host.play (ToneSongs::render (FourChords::song, bpm, sampleRate), fromBeat);
        host.stop();
        CHECK (host.chords() == expected);
    }
}

TEST_CASE ("A position or a tempo beyond what a song reaches is not listened to", "[listening]")
{
    const auto [name, fromBeat, tempo] = GENERATE (table<const char*, double, double> ({
        { "a position of 9.3e18", 9.3e18, bpm },
        { "a position of -9.3e18", -9.3e18, bpm },
        { "a position past a billion beats", 1.5e9, bpm },
        { "a tempo of 1e300", 0.0, 1.0e300 },
    }));

    SECTION (name)
    {
        ListeningHost host;
        const auto audio = ToneSongs::render (FourChords::song, bpm, sampleRate);
        // play() steps at the fixed bpm, so this case works out its own step and calls playBlock
        // itself.
        const auto beatsPerSample = tempo / 60.0 / sampleRate;

        for (size_t position = 0; position + 512 <= audio.size(); position += 512)
            host.playBlock (audio.data() + position, 512, fromBeat + (double) position * beatsPerSample, tempo);

        host.stop();
        CHECK (host.chords().empty());
    }
}
