#pragma once

#include "core/CuetrailProcessor.h"
#include "listening/ToneSongs.h"
#include "support/FakePlayHead.h"

#include <algorithm>
#include <vector>

/** A processor prepared as a host prepares it, listening, with a play head.
    The tests hand over audio far faster than it plays, so the host renders
    offline, as a bounce does, and every block is heard. */
struct ListeningHost
{
    static constexpr double sampleRate = 48000.0;
    static constexpr double bpm = 120.0;

    explicit ListeningHost (double rate = sampleRate, int channels = 2, int maximumBlock = 512, bool offline = true)
        : numChannels (channels)
    {
        processor.setPlayHead (&playHead);
        processor.setNonRealtime (offline);
        processor.prepareToPlay (rate, maximumBlock);
        processor.setChordListening (true);
    }

    ~ListeningHost()
    {
        processor.setChordListening (false);
        processor.releaseResources();
        processor.setPlayHead (nullptr);
    }

    /** Plays the audio from the beat on, in blocks whose sizes cycle through
        blockSizes, the same samples in every channel. */
    void play (const std::vector<float>& audio, double fromBeat, const std::vector<int>& blockSizes = { 512 }, double rate = sampleRate)
    {
        const auto beatsPerSample = bpm / 60.0 / rate;
        size_t position = 0;

        for (size_t block = 0; position < audio.size(); ++block)
        {
            const auto size = (int) std::min ((size_t) blockSizes[block % blockSizes.size()], audio.size() - position);
            playBlock (audio.data() + position, size, fromBeat + (double) position * beatsPerSample);
            position += (size_t) size;
        }
    }

    /** One block of a playing transport at the position and tempo. */
    void playBlock (const float* samples, int size, double ppq, double tempo = bpm)
    {
        juce::AudioBuffer<float> buffer (numChannels, size);

        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, 0, samples, size);

        juce::MidiBuffer midi;
        playHead.moveTo (ppq, tempo, 4, 4, true);
        processor.processBlock (buffer, midi);
    }

    void stop()
    {
        juce::AudioBuffer<float> silence (numChannels, 64);
        silence.clear();
        juce::MidiBuffer midi;
        playHead.moveTo (0.0, bpm, 4, 4, false);
        processor.processBlock (silence, midi);
        processor.flushChordListening();
    }

    std::vector<Note> chords() const
    {
        auto notes = processor.copyNotes();
        notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const Note& n)
                                     { return ! n.chord; }),
                     notes.end());
        return notes;
    }

    FakePlayHead playHead;
    CuetrailProcessor processor;
    const int numChannels;
};

/** Two bars of each chord at 120 BPM in 4/4, and the markers that listening
    to them writes. */
namespace FourChords
{
inline const std::vector<ToneSongs::Stretch> song {
    { ToneSongs::chord (48, { 60, 64, 67 }), 8.0 }, // C
    { ToneSongs::chord (45, { 57, 60, 64, 67 }), 8.0 }, // Am7
    { ToneSongs::chord (53, { 65, 69, 72 }), 8.0 }, // F
    { ToneSongs::chord (43, { 55, 59, 62, 65 }), 8.0 }, // G7
};

inline const std::vector<Note> markers { { 0.0, "C", true }, { 8.0, "Am7", true }, { 16.0, "F", true }, { 24.0, "G7", true } };
} // namespace FourChords
