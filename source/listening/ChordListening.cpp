#include "listening/ChordListening.h"
#include "listening/ChordMarkerWriter.h"

#include <cmath>

namespace
{
// Room for half a second of audio (the analysis takes in a block in about a
// hundredth of its length, and the queue stays within the nearer caches),
// whatever the block size, and for as many blocks as a host of one-sample
// blocks hands over in a third of a second.
constexpr double queuedSeconds = 0.5;
constexpr int queuedBlocks = 16384;

constexpr int idleWaitMs = 5;

// An offline block waits for the analysis without a bound on how long it
// takes; this only bounds how late a writer learns that listening stopped,
// should a wake-up ever go astray.
constexpr int longestWaitForRoomMs = 100;

bool isHeardTransport (const juce::AudioPlayHead::PositionInfo& position)
{
    const auto ppq = position.getPpqPosition();
    const auto bpm = position.getBpm();
    const auto signature = position.getTimeSignature();

    return ppq.hasValue() && bpm.hasValue() && signature.hasValue()
           && ChordAnalyser::canHear (*ppq, *bpm, signature->numerator, signature->denominator);
}
} // namespace

/** Takes the blocks from the queue, analyses them, and hands what the
    analysis settles to the writer, a pass at a time. */
class ChordListening::AnalysisThread final : public juce::Thread
{
public:
    AnalysisThread (ChordListening& owner, double sampleRate)
        : juce::Thread ("Cuetrail chord listening")
        , listening (owner)
        , analyser (sampleRate)
    {
        samples.reserve (owner.sampleQueue->capacity());
    }

    ~AnalysisThread() override { stopThread (-1); }

    void flush()
    {
        const auto request = ++flushRequests;
        listening.blocksQueued.signal();

        while (flushesServed.load() < request && isThreadRunning())
            flushed.wait (10);
    }

private:
    void run() override
    {
        const juce::ScopedNoDenormals noDenormals;

        while (! threadShouldExit() && listening.isEnabled())
        {
            // Every block queued before the request is taken after it is read.
            const auto request = flushRequests.load();
            const auto tookBlocks = analyseQueuedBlocks();

            if (passPlay.has_value() && ! listening.playing.load() && listening.queueIsEmpty())
                endPass();

            serveFlushes (request);

            if (! tookBlocks)
                listening.blocksQueued.wait (idleWaitMs);
        }

        // What was queued was heard while listening was on.
        listening.analysing = false;
        listening.roomMade.signal();
        analyseQueuedBlocks();
        endPass();
        serveFlushes (flushRequests.load());
    }

    void serveFlushes (juce::uint64 request)
    {
        if (request > flushesServed.load())
        {
            flushesServed = request;
            flushed.signal();
        }
    }

    /** Takes the blocks queued when it starts, and no more: the audio thread
        may queue blocks as fast as they are taken. */
    bool analyseQueuedBlocks()
    {
        auto tookAny = false;
        BlockHeader header;

        for (auto queued = listening.numQueuedBlocks(); queued > 0 && listening.takeBlock (header, samples); --queued)
        {
            tookAny = true;
            listening.wakeWaitingWriter();

            if (passPlay != header.play)
            {
                endPass();
                passPlay = header.play;
                listening.writer.startPass();
            }

            analyser.analyse (samples.data(), header.numSamples, header.ppq, header.bpm, header.numerator, header.denominator);
            listening.writer.write (analyser.takeSettledChords());
        }

        if (tookAny)
            publishChordBeingHeard();

        return tookAny;
    }

    void endPass()
    {
        if (! passPlay.has_value())
            return;

        analyser.finishStretch();
        listening.writer.write (analyser.takeSettledChords());
        listening.writer.finishPass();
        passPlay.reset();
        publishChordBeingHeard();
    }

    void publishChordBeingHeard()
    {
        std::optional<Heard> heard;

        if (passPlay.has_value())
            if (const auto chord = analyser.chordBeingHeard())
                heard = Heard { chord->beat, chord->symbol };

        const juce::ScopedLock lock (listening.heardLock);
        listening.heard = std::move (heard);
    }

    ChordListening& listening;
    ChordAnalyser analyser;
    std::vector<float> samples;
    std::optional<juce::uint32> passPlay; // which start of the transport the pass heard

    std::atomic<juce::uint64> flushRequests { 0 }, flushesServed { 0 };
    juce::WaitableEvent flushed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalysisThread)
};

//==============================================================================
ChordListening::ChordListening (ChordMarkerWriter& chordWriter)
    : writer (chordWriter)
{
}

ChordListening::~ChordListening()
{
    enabled = false;
    stopAnalysis();
}

void ChordListening::prepare (double sampleRate, int maximumBlockSize)
{
    stopAnalysis();

    const auto numSamples = juce::jmax ((int) std::ceil (sampleRate * queuedSeconds), 2 * juce::jmax (maximumBlockSize, 1));
    sampleQueue = std::make_unique<LockFreeFifo<float>> ((size_t) numSamples);
    headerQueue = std::make_unique<LockFreeFifo<BlockHeader>> ((size_t) queuedBlocks);
    preparedSampleRate = sampleRate;
    playing = false;

    if (enabled.load())
        setEnabled (true);
}

void ChordListening::release()
{
    stopAnalysis();
    sampleQueue.reset();
    headerQueue.reset();
    preparedSampleRate = 0.0;
}

void ChordListening::setEnabled (bool shouldListen)
{
    enabled = shouldListen;

    // Switched off, the thread ends its pass and stops; switched on, a new
    // one starts with the next block.
    if (! shouldListen || (thread != nullptr && ! thread->isThreadRunning()))
        stopAnalysis();

    if (shouldListen && thread == nullptr && preparedSampleRate > 0.0)
        startAnalysis();
}

void ChordListening::startAnalysis()
{
    // From here on an offline block waits for the thread, which the system
    // may start long after this returns (on a busy core, only once the
    // host's render thread yields it).
    analysing = true;
    thread = std::make_unique<AnalysisThread> (*this, preparedSampleRate);
    thread->startThread();
}

void ChordListening::stopAnalysis()
{
    // A block waiting for room learns that listening stopped.
    roomMade.signal();
    thread.reset();
    analysing = false;
}

void ChordListening::flush()
{
    if (thread != nullptr)
        thread->flush();
}

std::optional<ChordListening::Heard> ChordListening::chordBeingHeard() const
{
    const juce::ScopedLock lock (heardLock);
    return heard;
}

//==============================================================================
void ChordListening::hear (const juce::AudioBuffer<float>& audio, const juce::AudioPlayHead::PositionInfo& position, bool renderingOffline)
{
    if (! enabled.load() || sampleQueue == nullptr)
        return;

    const auto isPlaying = position.getIsPlaying();

    if (isPlaying != playing.load (std::memory_order_relaxed))
        noteTransportPlaying (isPlaying);

    if (! isPlaying)
        return;

    if (! isHeardTransport (position) || audio.getNumSamples() <= 0)
        return;

    const auto signature = *position.getTimeSignature();
    push (audio, { audio.getNumSamples(), *position.getPpqPosition(), *position.getBpm(), signature.numerator, signature.denominator, playStarts }, renderingOffline);
}

// The analysis thread reads whether the transport plays, so the audio thread
// writes it only when it changes: a write to that line every block would
// wait for it to come back from the other core.
void ChordListening::noteTransportPlaying (bool isPlaying)
{
    playing.store (isPlaying, std::memory_order_release);

    if (isPlaying)
        ++playStarts;
}

bool ChordListening::hasRoomFor (int numSamples)
{
    return sampleQueue->hasRoomFor ((size_t) numSamples) && headerQueue->hasRoomFor (1);
}

// Once a block has gone unheard, none is taken until the analysis has made
// room for half the queue: scraps of a beat between gaps would only be
// misheard.
bool ChordListening::hasCaughtUp()
{
    return sampleQueue->isHalfFree() && headerQueue->isHalfFree();
}

bool ChordListening::push (const juce::AudioBuffer<float>& audio, const BlockHeader& header, bool renderingOffline)
{
    const auto numSamples = header.numSamples;

    if ((size_t) numSamples > sampleQueue->capacity())
        return false;

    // Offline, a bounce waits for the analysis to make room; in real time
    // the span goes unheard.
    if (renderingOffline)
    {
        if (! waitForRoom (numSamples))
            return false;
    }
    else if ((catchingUp && ! hasCaughtUp()) || ! hasRoomFor (numSamples))
    {
        catchingUp = true;
        return false;
    }

    catchingUp = false;

    auto blockStart = 0;
    sampleQueue->write ((size_t) numSamples, [&audio, &blockStart] (float* destination, size_t count)
                        {
                            writeMono (audio, blockStart, destination, (int) count);
                            blockStart += (int) count; });

    headerQueue->write (1, [&header] (BlockHeader* destination, size_t)
                        { *destination = header; });
    return true;
}

// Offline, a full queue waits until the analysis has freed half of it, so
// that on a single core the two threads take turns once per quarter second
// of audio rather than once per block.
bool ChordListening::waitForRoom (int numSamples)
{
    if (hasRoomFor (numSamples))
        return true;

    writerWaits = true;
    std::atomic_thread_fence (std::memory_order_seq_cst);
    blocksQueued.signal();

    while (! (hasCaughtUp() && hasRoomFor (numSamples)))
    {
        if (! enabled.load() || ! analysing.load())
        {
            writerWaits = false;
            return false;
        }

        roomMade.wait (longestWaitForRoomMs);
    }

    writerWaits = false;
    return true;
}

void ChordListening::writeMono (const juce::AudioBuffer<float>& audio, int blockStart, float* destination, int numSamples)
{
    const auto numChannels = audio.getNumChannels();

    if (numChannels == 0)
    {
        juce::FloatVectorOperations::clear (destination, numSamples);
        return;
    }

    // Stereo in one pass over the block, which the host has just written.
    if (numChannels == 2)
    {
        const auto* left = audio.getReadPointer (0, blockStart);
        const auto* right = audio.getReadPointer (1, blockStart);

        for (int i = 0; i < numSamples; ++i)
            destination[i] = (left[i] + right[i]) * 0.5f;

        return;
    }

    const auto scale = 1.0f / (float) numChannels;
    juce::FloatVectorOperations::copyWithMultiply (destination, audio.getReadPointer (0, blockStart), scale, numSamples);

    for (int channel = 1; channel < numChannels; ++channel)
        juce::FloatVectorOperations::addWithMultiply (destination, audio.getReadPointer (channel, blockStart), scale, numSamples);
}

//==============================================================================
bool ChordListening::takeBlock (BlockHeader& header, std::vector<float>& samples)
{
    if (headerQueue->numReady() == 0)
        return false;

    headerQueue->read (1, [&header] (BlockHeader* source, size_t)
                       { header = *source; });

    samples.resize ((size_t) header.numSamples);
    auto* destination = samples.data();

    sampleQueue->read ((size_t) header.numSamples, [&destination] (float* source, size_t count)
                       {
                           std::copy_n (source, count, destination);
                           destination += count; });
    return true;
}

bool ChordListening::queueIsEmpty()
{
    return headerQueue->numReady() == 0;
}

size_t ChordListening::numQueuedBlocks()
{
    return headerQueue->numReady();
}

void ChordListening::wakeWaitingWriter()
{
    // Pairs with the writer's fence: either it sees the room made, or this
    // sees that it waits.
    std::atomic_thread_fence (std::memory_order_seq_cst);

    if (writerWaits.load() && sampleQueue->isHalfFree() && headerQueue->isHalfFree())
        roomMade.signal();
}
