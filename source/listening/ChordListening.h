#pragma once

#include "listening/ChordAnalysis.h"
#include "listening/LockFreeFifo.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class ChordMarkerWriter;

/** Hears the chords of the audio passing through the plug-in and writes them
    into the markers as chord markers, on the beats of the host's grid, while
    the song plays.

    The audio thread hands each block, mixed to mono, with the host's
    position, tempo and time signature to a first-in first-out queue that
    was allocated up front: it never allocates, locks or waits there, except
    in an offline render, where it waits for room so that a bounce is heard
    whole, from its first block on, whether or not the analysis thread has
    started yet. In real time a full queue leaves that span unheard. A thread
    of its own takes the blocks from the queue, analyses them and hands what
    it settles to the writer (ChordMarkerWriter), a pass at a time; the
    chords written depend on nothing but the blocks and their positions.

    A pass lasts from the transport starting, or listening switched on, to
    the transport stopping or listening switched off.

    prepare and release run while the host is not processing, as the
    processor's own do. */
class ChordListening
{
public:
    /** A chord that no marker yet holds, which the lane shows dimmed. */
    struct Heard
    {
        double beat = 0.0;
        juce::String symbol;
    };

    /** The writer outlives this, and nothing else writes through it. */
    explicit ChordListening (ChordMarkerWriter&);
    ~ChordListening();

    void prepare (double sampleRate, int maximumBlockSize);
    void release();

    /** Off when the plug-in loads; not part of the saved state. */
    void setEnabled (bool);
    bool isEnabled() const noexcept { return enabled.load(); }

    /** Audio thread: one block, with the position that the host gave for
        it. Only a playing transport with a position, a tempo that is a
        positive number and a time signature of at least 1/1 is heard. */
    void hear (const juce::AudioBuffer<float>&, const juce::AudioPlayHead::PositionInfo&, bool renderingOffline);

    /** Returns once every block handed over so far is analysed and what it
        settled is written; when no pass goes on any more, its end too. */
    void flush();

    /** The chord being heard at the latest position that no marker holds yet. */
    std::optional<Heard> chordBeingHeard() const;

private:
    class AnalysisThread;

    struct BlockHeader
    {
        int numSamples = 0;
        double ppq = 0.0;
        double bpm = 0.0;
        int numerator = 0;
        int denominator = 0;
        juce::uint32 play = 0; // which start of the transport the block belongs to
    };

    void startAnalysis();
    void stopAnalysis();
    void noteTransportPlaying (bool);
    bool push (const juce::AudioBuffer<float>&, const BlockHeader&, bool renderingOffline);
    bool hasRoomFor (int numSamples);
    bool hasCaughtUp();
    bool waitForRoom (int numSamples);
    static void writeMono (const juce::AudioBuffer<float>&, int blockStart, float* destination, int numSamples);

    // The analysis thread's side.
    bool takeBlock (BlockHeader&, std::vector<float>& samples);
    bool queueIsEmpty();
    size_t numQueuedBlocks();
    void wakeWaitingWriter();

    ChordMarkerWriter& writer;
    std::unique_ptr<AnalysisThread> thread;

    std::unique_ptr<LockFreeFifo<float>> sampleQueue;
    std::unique_ptr<LockFreeFifo<BlockHeader>> headerQueue;
    double preparedSampleRate = 0.0;

    std::atomic<bool> enabled { false };
    std::atomic<bool> playing { false }; // written by the audio thread alone
    std::atomic<bool> analysing { false }; // a thread takes the blocks, or is about to

    // Offline, the audio thread waits on roomMade for the analysis to free
    // half the queue, and wakes the analysis through blocksQueued first.
    std::atomic<bool> writerWaits { false };
    juce::WaitableEvent roomMade, blocksQueued;

    // The audio thread's own, on a line that the analysis thread never reads.
    alignas (64) juce::uint32 playStarts = 0; // which start of the transport a block belongs to
    bool catchingUp = false; // a block was left unheard

    alignas (64) mutable juce::CriticalSection heardLock;
    std::optional<Heard> heard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordListening)
};
