/*
 * Plays rendered songs through the whole processor and checks the chord markers that listening
 * leaves behind. Blocks go in through processBlock with a play head, a separate analysis thread
 * turns them into chords, and these are written among the user's markers. Because of that thread,
 * a test stops the host, or flushes the listening, before it looks at the result. Other tests
 * cover undo, restored state, loops and jumps, a full queue, and transports that give no usable
 * position.
 */
#include "core/CuetrailProcessor.h"
#include "listening/ListeningHost.h"
#include "support/NoteComparison.h"
#include "support/StateChangeCounter.h"

#include <catch2/catch.hpp>

#include <algorithm>

// Listening through the processor, as a host drives it: blocks of additive
// tones with a play head, the chords that it writes into the markers and
// when, and what it leaves alone.

namespace
{
constexpr double sampleRate = ListeningHost::sampleRate;
constexpr double bpm = ListeningHost::bpm;

const auto& fourChords = FourChords::song;
const auto& fourChordMarkers = FourChords::markers;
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

    // The sizes stay within the 2048 samples that the host below is given as its largest block.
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

    // With one sample unlike its twin, a mix of the two channels written back into the buffer
    // would show.
    buffer.setSample (1, 17, -0.75f); // the channels differ
    // Has to be copied before processBlock, which works on the buffer in place. The comparison
    // below is exact, with no tolerance.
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
    // The song changes chord at beat 8, so this marker is 0.2 beats late and has another text. It
    // still stands for that change: no Am7 is written beside it.
    host.processor.addNote (8.2, "Amin", true); // the user's chord near the second change
    host.processor.addNote (3.0, "Verse", false);
    // Made after the two notes, so that only changes made by the pass are counted.
    StateChangeCounter changes (host.processor);

    host.play (ToneSongs::render (fourChords, bpm, sampleRate), 0.0);
    host.stop();

    // The markers are not sorted by beat: the user's chord was there first, and the heard ones
    // follow it.
    CHECK (host.chords() == std::vector<Note> { { 8.2, "Amin", true }, { 0.0, "C", true }, { 16.0, "F", true }, { 24.0, "G7", true } });
    CHECK (changes.stateChanges == 1);

    // A single undo has to take away the three chords written and leave both of the user's
    // markers.
    REQUIRE (host.processor.markers.undo().has_value());
    CHECK (host.processor.copyNotes() == std::vector<Note> { { 8.2, "Amin", true }, { 3.0, "Verse", false } });
}

TEST_CASE ("A section played again writes nothing twice, and a jump ends the chord heard at it", "[listening]")
{
    ListeningHost host;
    const auto audio = ToneSongs::render (fourChords, bpm, sampleRate);
    // The first two chords, sixteen beats. Going back to 0 after it is a jump, and C and Am7 are
    // then heard three times over in the three passes.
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
    // Starts from a position with everything in it and spoils one field, so that each case below
    // fails for one reason only.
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

        // Moves the position along with the audio, as a real transport would, but leaves it
        // missing in the case that took it away.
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

    // The last chord differs from the first, so the seams between the repeats are changes too and
    // no two stretches merge into one marker.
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

        // Comes after the lock is released: the analysis needs that lock to write, and it could
        // not finish while this thread held it.
        host.stop();

        // What was heard is heard right; far from all of it was.
        const auto chords = host.chords();
        // Counts the markers that lie on a change of the song, a multiple of 8 beats, and carry
        // the right chord. A marker at beat 40 is stretch 5, and 5 % 4 = 1 asks for the text of
        // the second chord.
        const auto heardRight = std::count_if (chords.begin(), chords.end(), [&song] (const Note& written)
                                               { return std::abs (written.beat - std::round (written.beat / 8.0) * 8.0) < 1.0e-9
                                                        && written.beat / 8.0 < (double) song.size()
                                                        && written.text == fourChordMarkers[(size_t) std::llround (written.beat / 8.0) % 4].text; });
        // The queue was empty when the song began, so its first chord was heard in any case.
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
    // The analysis runs on its own thread; without waiting for it, the answer would depend on how
    // far it had come.
    host.processor.flushChordListening();

    const auto heard = host.processor.chordBeingHeard();
    REQUIRE (heard.has_value());
    CHECK (heard->symbol == "Am7");

    host.stop();
    CHECK_FALSE (host.processor.chordBeingHeard().has_value());
}

namespace
{
/** Keeps the calling thread, and the threads that it starts, on one core, as
    a two-core laptop's busy render thread leaves the analysis no core of its
    own. */
class ScopedSingleCore
{
public:
    // Where the system is not Linux this does nothing, and the tests that use it run without the
    // restriction.
    ScopedSingleCore()
    {
#if JUCE_LINUX
        pinned = sched_getaffinity (0, sizeof (previous), &previous) == 0;

        if (pinned)
        {
            // Picks a core out of those already allowed, because asking for one outside that set
            // can be refused. If the request fails, pinned goes back to false and the destructor
            // leaves everything alone.
            cpu_set_t one;
            CPU_ZERO (&one);
            CPU_SET (firstCoreOf (previous), &one);
            pinned = sched_setaffinity (0, sizeof (one), &one) == 0;
        }
#endif
    }

    // Gives the calling thread its former cores back, so it has to run on the thread that made the
    // object. Threads started in between keep the single core they inherited.
    ~ScopedSingleCore()
    {
#if JUCE_LINUX
        if (pinned)
            sched_setaffinity (0, sizeof (previous), &previous);
#endif
    }

private:
#if JUCE_LINUX
    static size_t firstCoreOf (const cpu_set_t& cores)
    {
        for (size_t core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET (core, &cores))
                return core;

        // Reached only if the set is empty.
        return 0;
    }

    cpu_set_t previous;
    bool pinned = false;
#endif
};
} // namespace

TEST_CASE ("A bounce hears every block from the first, however late the analysis thread starts", "[listening]")
{
    const auto [name, oneCore, preparedAgain] = GENERATE (table<const char*, bool, bool> ({
        { "played the moment Listen is switched on", false, false },
        { "with the host's render thread and the analysis on one core", true, false },
        { "prepared again for the bounce after Listen was switched on", true, true },
    }));

    SECTION (name)
    {
        // Declared before the host, so that the restriction is in place when the host starts its
        // threads, and is lifted only after the host is gone.
        std::optional<ScopedSingleCore> singleCore;

        if (oneCore)
            singleCore.emplace();

        ListeningHost host;

        // A second prepare while listening is already on must neither switch it off nor lose the
        // blocks that follow.
        if (preparedAgain)
            host.processor.prepareToPlay (sampleRate, 512);

        host.play (ToneSongs::render (fourChords, bpm, sampleRate), 0.0);
        host.stop();
        CHECK (host.chords() == fourChordMarkers);
    }
}

TEST_CASE ("A host's restore in the middle of a pass: listening goes on over the restored markers, as a step of its own", "[listening]")
{
    ListeningHost host;
    const auto audio = ToneSongs::render (fourChords, bpm, sampleRate);
    const auto half = (std::ptrdiff_t) (audio.size() / 2);

    host.play ({ audio.begin(), audio.begin() + half }, 0.0);
    // Lets the analysis catch up with the first half, so that none of its blocks are still waiting
    // when the state is replaced.
    host.processor.flushChordListening();

    juce::MemoryBlock preset;
    {
        CuetrailProcessor source;
        source.addNote (2.0, "Verse", false);
        source.getStateInformation (preset);
    }

    host.processor.setStateInformation (preset.getData(), (int) preset.getSize());
    // Goes on at beat 16, exactly where the first half stopped, so for the transport there is no
    // jump.
    host.play ({ audio.begin() + half, audio.end() }, 16.0);
    host.stop();

    // C and Am7, heard before the restore, do not turn up among the restored markers.
    CHECK (host.processor.copyNotes() == std::vector<Note> { { 2.0, "Verse", false }, { 16.0, "F", true }, { 24.0, "G7", true } });

    // The first undo removes F and G7 together. The second finds nothing, so the restore itself is
    // no step that could be undone.
    REQUIRE (host.processor.markers.undo().has_value());
    CHECK (host.processor.copyNotes() == std::vector<Note> { { 2.0, "Verse", false } });
    CHECK_FALSE (host.processor.markers.undo().has_value());
}

TEST_CASE ("A position that jumps every block, as a scrub does, writes no chord", "[listening]")
{
    ListeningHost host;
    const auto audio = ToneSongs::render (fourChords, bpm, sampleRate);
    auto ppq = 0.0;

    for (size_t position = 0; position + 512 <= audio.size(); position += 512)
    {
        host.playBlock (audio.data() + position, 512, ppq);
        // Each block moves on by 1.37 beats, far more than its 512 samples last, and wraps at the
        // 32 beats of the song. The audio itself is the one that gives four chords when played
        // steadily.
        ppq = std::fmod (ppq + 1.37, 32.0);
    }

    host.stop();
    CHECK (host.chords().empty());
}
