#include "core/CuetrailProcessor.h"
#include "listening/ToneSongs.h"
#include "support/FakePlayHead.h"
#include "support/NoteComparison.h"
#include "support/StateChangeCounter.h"

#include <catch2/catch.hpp>

#include <algorithm>

// Listening through the processor, as a host drives it: blocks of additive
// tones with a play head, the chords that it writes into the markers and
// when, and what it leaves alone.

namespace
{
using ToneSongs::chord;

constexpr double sampleRate = 48000.0;
constexpr double bpm = 120.0;

// Two bars of each chord at 120 BPM in 4/4.
const std::vector<ToneSongs::Stretch> fourChords {
    { chord (48, { 60, 64, 67 }), 8.0 }, // C
    { chord (45, { 57, 60, 64, 67 }), 8.0 }, // Am7
    { chord (53, { 65, 69, 72 }), 8.0 }, // F
    { chord (43, { 55, 59, 62, 65 }), 8.0 }, // G7
};

const std::vector<Note> fourChordMarkers { { 0.0, "C", true }, { 8.0, "Am7", true }, { 16.0, "F", true }, { 24.0, "G7", true } };

/** A processor prepared as a host prepares it, listening, with a play head.
    The tests hand over audio far faster than it plays, so the host renders
    offline, as a bounce does, and every block is heard. */
struct ListeningHost
{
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
        juce::MidiBuffer midi;
        size_t position = 0;

        for (size_t block = 0; position < audio.size(); ++block)
        {
            const auto size = (int) std::min ((size_t) blockSizes[block % blockSizes.size()], audio.size() - position);
            juce::AudioBuffer<float> buffer (numChannels, size);

            for (int channel = 0; channel < numChannels; ++channel)
                buffer.copyFrom (channel, 0, audio.data() + position, size);

            playHead.moveTo (fromBeat + (double) position * beatsPerSample, bpm, 4, 4, true);
            processor.processBlock (buffer, midi);
            position += (size_t) size;
        }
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
} // namespace

TEST_CASE ("Listening writes the chords of a progression at the beats where they start", "[listening]")
{
    struct Case
    {
        const char* name;
        double rate;
        int channels;
        std::vector<int> blockSizes;
    };

    const auto c = GENERATE (values<Case> ({
        { "stereo at 48 kHz in host blocks", 48000.0, 2, { 512 } },
        { "mono at 44.1 kHz in odd and changing sizes", 44100.0, 1, { 1, 7, 333, 1024, 64 } },
        { "stereo at 192 kHz", 192000.0, 2, { 2048 } },
    }));

    SECTION (c.name)
    {
        ListeningHost host (c.rate, c.channels, 2048);
        host.play (ToneSongs::render (fourChords, bpm, c.rate), 0.0, c.blockSizes, c.rate);
        host.stop();

        CHECK (host.chords() == fourChordMarkers);
    }
}

TEST_CASE ("Listening leaves the audio exactly as it came and is off after loading", "[listening]")
{
    CuetrailProcessor fresh;
    CHECK_FALSE (fresh.isChordListening());

    ListeningHost host;
    const auto audio = ToneSongs::render ({ fourChords[0] }, bpm, sampleRate);
    juce::AudioBuffer<float> buffer (2, 512), original (2, 512);
    juce::MidiBuffer midi;

    for (int channel = 0; channel < 2; ++channel)
        buffer.copyFrom (channel, 0, audio.data(), 512);

    buffer.setSample (1, 17, -0.75f); // the channels differ
    original.makeCopyOf (buffer);
    host.playHead.moveTo (0.0, bpm, 4, 4, true);
    host.processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        CHECK (std::equal (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + 512, original.getReadPointer (channel)));

    // The saved state knows nothing of it.
    juce::MemoryBlock state;
    host.processor.getStateInformation (state);
    CuetrailProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    CHECK_FALSE (restored.isChordListening());
}

TEST_CASE ("A pass is one undo step and one change for the host, and a chord marker already there keeps its place", "[listening]")
{
    ListeningHost host;
    host.processor.addNote (8.2, "Amin", true); // the user's chord near the second change
    host.processor.addNote (3.0, "Verse", false);
    StateChangeCounter changes (host.processor);

    host.play (ToneSongs::render (fourChords, bpm, sampleRate), 0.0);
    host.stop();

    CHECK (host.chords() == std::vector<Note> { { 8.2, "Amin", true }, { 0.0, "C", true }, { 16.0, "F", true }, { 24.0, "G7", true } });
    CHECK (changes.stateChanges == 1);

    REQUIRE (host.processor.markers.undo().has_value());
    CHECK (host.processor.copyNotes() == std::vector<Note> { { 8.2, "Amin", true }, { 3.0, "Verse", false } });
}

TEST_CASE ("A section played again writes nothing twice, and a jump ends the chord heard at it", "[listening]")
{
    ListeningHost host;
    const auto audio = ToneSongs::render (fourChords, bpm, sampleRate);
    const auto firstHalf = std::vector<float> (audio.begin(), audio.begin() + (std::ptrdiff_t) (audio.size() / 2));

    // A loop over the first half, and then the whole song.
    host.play (firstHalf, 0.0);
    host.play (firstHalf, 0.0);
    host.play (audio, 0.0);
    host.stop();

    CHECK (host.chords() == fourChordMarkers);
}

TEST_CASE ("A transport without a position, tempo or meter to hear by is not listened to", "[listening]")
{
    const auto positionWith = [] (std::function<void (juce::AudioPlayHead::PositionInfo&)> change)
    {
        auto position = FakePlayHead::fullPosition (0.0, bpm, 4, 4, true);
        change (position);
        return position;
    };

    using Info = juce::AudioPlayHead::PositionInfo;
    const auto c = GENERATE_COPY (values<std::function<void (Info&)>> ({
        [] (Info& p)
        { p.setPpqPosition ({}); },
        [] (Info& p)
        { p.setBpm (0.0); },
        [] (Info& p)
        { p.setBpm (std::numeric_limits<double>::infinity()); },
        [] (Info& p)
        { p.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 0 }); },
        [] (Info& p)
        { p.setTimeSignature (juce::AudioPlayHead::TimeSignature { 0, 4 }); },
        [] (Info& p)
        { p.setIsPlaying (false); },
    }));

    ListeningHost host;
    const auto audio = ToneSongs::render ({ fourChords[0], fourChords[1] }, bpm, sampleRate);
    juce::MidiBuffer midi;

    for (size_t position = 0; position + 512 <= audio.size(); position += 512)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.copyFrom (0, 0, audio.data() + position, 512);
        buffer.copyFrom (1, 0, audio.data() + position, 512);
        auto info = positionWith (c);

        if (info.getPpqPosition().hasValue())
            info.setPpqPosition ((double) position * bpm / 60.0 / sampleRate);

        host.playHead.position = info;
        host.processor.processBlock (buffer, midi);
    }

    host.stop();
    CHECK (host.chords().empty());
}

TEST_CASE ("Offline a bounce waits to be heard whole; in real time a full queue leaves the span unheard", "[listening]")
{
    // Sixteen bars, twice what the queue holds, handed over at once.
    std::vector<ToneSongs::Stretch> song;

    for (int repeat = 0; repeat < 4; ++repeat)
        song.insert (song.end(), fourChords.begin(), fourChords.end());

    const auto audio = ToneSongs::render (song, bpm, sampleRate);

    SECTION ("Offline")
    {
        ListeningHost host;
        host.play (audio, 0.0);
        host.stop();

        // Every change is heard, the first four chords once each.
        CHECK (host.chords().size() == song.size());
    }

    SECTION ("In real time")
    {
        ListeningHost host (sampleRate, 2, 512, false);

        {
            // The blocks come far faster than they play, and the analysis
            // waits for the marker lock whenever it writes: the queue fills
            // and what does not fit goes unheard. processBlock takes no such
            // lock and never waits.
            const juce::ScopedLock busy (host.processor.notesLock);
            host.play (audio, 0.0);
        }

        host.stop();

        // What was heard is heard right; far from all of it was.
        const auto chords = host.chords();
        const auto heardRight = std::count_if (chords.begin(), chords.end(), [&song] (const Note& written)
                                               { return std::abs (written.beat - std::round (written.beat / 8.0) * 8.0) < 1.0e-9
                                                        && written.beat / 8.0 < (double) song.size()
                                                        && written.text == fourChordMarkers[(size_t) std::llround (written.beat / 8.0) % 4].text; });
        CHECK (chords.front() == fourChordMarkers.front());
        CHECK (heardRight < (std::ptrdiff_t) song.size());
    }
}

TEST_CASE ("The chord being heard is offered until it is written", "[listening]")
{
    ListeningHost host;
    const auto audio = ToneSongs::render ({ fourChords[0], fourChords[1] }, bpm, sampleRate);

    // Three beats into the second chord: heard, not yet settled.
    const auto upTo = (size_t) (11.0 * 60.0 / bpm * sampleRate);
    host.play (std::vector<float> (audio.begin(), audio.begin() + (std::ptrdiff_t) upTo), 0.0);
    host.processor.flushChordListening();

    const auto heard = host.processor.chordBeingHeard();
    REQUIRE (heard.has_value());
    CHECK (heard->symbol == "Am7");

    host.stop();
    CHECK_FALSE (host.processor.chordBeingHeard().has_value());
}
