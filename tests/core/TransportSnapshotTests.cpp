/*
 * Feeds positions to a real processor through a fake play head, one audio block at a time, and
 * compares the transport snapshot the processor hands out with expected values. The path is the
 * same throughout: set the play head, run processBlock, read copyTransport. The processor keeps
 * its snapshot from one block to the next, so what an earlier block stored is part of what a later
 * check expects. The last test runs the blocks on a second thread while the test thread copies.
 */
#include "core/CuetrailProcessor.h"
#include "support/FakePlayHead.h"

#include <catch2/catch.hpp>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
using PositionInfo = juce::AudioPlayHead::PositionInfo;
using TimeSignature = juce::AudioPlayHead::TimeSignature;

void runBlock (CuetrailProcessor& processor)
{
    juce::AudioBuffer<float> audio (2, 16);
    audio.clear();
    juce::MidiBuffer midi;
    processor.processBlock (audio, midi);
}

constexpr auto fullPosition = &FakePlayHead::fullPosition;

struct Expected
{
    double ppqPosition;
    double bpm;
    int numerator;
    int denominator;
    bool isPlaying;
};

// Compares the doubles with plain ==, which holds because the values should come back untouched by
// any arithmetic. CHECK rather than REQUIRE lets one wrong field still report the others.
void checkSnapshot (const TransportSnapshot& actual, const Expected& expected)
{
    CHECK (actual.ppqPosition == expected.ppqPosition);
    CHECK (actual.bpm == expected.bpm);
    CHECK (actual.numerator == expected.numerator);
    CHECK (actual.denominator == expected.denominator);
    CHECK (actual.isPlaying == expected.isPlaying);
}

const Expected initialValues { 0.0, 120.0, 4, 4, false };

struct Fixture
{
    Fixture() { processor.setPlayHead (&playHead); }

    // The position must be in the play head before the block runs, since the block is what reads
    // it. An empty Optional means a play head that has no position to give.
    void report (const juce::Optional<PositionInfo>& position)
    {
        playHead.position = position;
        runBlock (processor);
    }

    // Declared before the processor, so it is destroyed after it: the processor holds only a bare
    // pointer to it.
    FakePlayHead playHead;
    CuetrailProcessor processor;
};
} // namespace

TEST_CASE ("Before any position arrives the snapshot holds 0, 120, 4/4, stopped", "[transport]")
{
    CuetrailProcessor processor;
    checkSnapshot (processor.copyTransport(), initialValues);

    SECTION ("and a host without a play head never changes it")
    {
        for (int block = 0; block < 4; ++block)
            runBlock (processor);

        checkSnapshot (processor.copyTransport(), initialValues);
    }
}

TEST_CASE ("A block stores every field the host reports", "[transport]")
{
    Fixture fixture;
    fixture.report (fullPosition (12.5, 97.0, 7, 8, true));
    checkSnapshot (fixture.processor.copyTransport(), { 12.5, 97.0, 7, 8, true });
}

TEST_CASE ("A play head without a position changes nothing, the play state included", "[transport]")
{
    Fixture fixture;
    // These values differ from the initial ones in every field, so a fall back to the defaults
    // would show as clearly as an overwritten field.
    fixture.report (fullPosition (12.5, 97.0, 7, 8, true));

    // The braces make an empty Optional, not a PositionInfo with nothing set. The latter is a case
    // of the next test, and it does clear the play state.
    fixture.report ({});

    checkSnapshot (fixture.processor.copyTransport(), { 12.5, 97.0, 7, 8, true });

    SECTION ("nor does a play head that goes away")
    {
        fixture.processor.setPlayHead (nullptr);
        runBlock (fixture.processor);
        checkSnapshot (fixture.processor.copyTransport(), { 12.5, 97.0, 7, 8, true });
    }
}

TEST_CASE ("Fields the host leaves out keep their values, but the play state is written every block", "[transport]")
{
    struct PartialCase
    {
        const char* what;
        std::function<void (PositionInfo&)> fill;
        Expected after;
    };

    // Every case starts from 8.0, 140, 3/4, playing, so a field the case leaves out must show that
    // value afterwards. The play state is the exception: PositionInfo holds it as a plain flag
    // that starts false, so leaving it out reads as stopped.
    const PartialCase cases[] = {
        { "tempo and play state, no time signature", [] (auto& info)
          { info.setBpm (150.0); info.setIsPlaying (true); },
          { 8.0, 150.0, 3, 4, true } },
        { "position only: stopped, since play state is not reported", [] (auto& info)
          { info.setPpqPosition (9.25); },
          { 9.25, 140.0, 3, 4, false } },
        { "time signature only", [] (auto& info)
          { info.setTimeSignature (TimeSignature { 5, 16 }); info.setIsPlaying (true); },
          { 8.0, 140.0, 5, 16, true } },
        { "an empty position", [] (auto&) {}, { 8.0, 140.0, 3, 4, false } },
        { "parts of the position that the snapshot does not hold", [] (auto& info)
          {
              info.setTimeInSamples (48000);
              info.setTimeInSeconds (1.0);
              info.setPpqPositionOfLastBarStart (4.0);
              info.setBarCount (2);
              info.setIsRecording (true);
              info.setIsLooping (true);
          },
          { 8.0, 140.0, 3, 4, false } },
    };

    for (const auto& partialCase : cases)
    {
        INFO (partialCase.what);
        // A new processor for each case, so no case inherits fields from the one before.
        Fixture fixture;
        fixture.report (fullPosition (8.0, 140.0, 3, 4, true));

        PositionInfo partial;
        partialCase.fill (partial);
        fixture.report (partial);

        checkSnapshot (fixture.processor.copyTransport(), partialCase.after);
    }
}

TEST_CASE ("A time signature never reported stays 4/4", "[transport]")
{
    Fixture fixture;
    PositionInfo info;
    info.setBpm (90.0);
    info.setIsPlaying (true);

    // The tempo of 90 proves that the block was taken in, while the beat and the time signature
    // keep their starting 0.0 and 4/4.
    fixture.report (info);

    checkSnapshot (fixture.processor.copyTransport(), { 0.0, 90.0, 4, 4, true });
}

TEST_CASE ("A host that stops but keeps processing is seen stopped at the position it reports", "[transport]")
{
    Fixture fixture;
    fixture.report (fullPosition (16.0, 120.0, 4, 4, true));

    fixture.report (fullPosition (17.5, 120.0, 4, 4, false));

    checkSnapshot (fixture.processor.copyTransport(), { 17.5, 120.0, 4, 4, false });
}

TEST_CASE ("Values are stored as reported, without validation", "[transport]")
{
    Fixture fixture;
    // A tempo of zero and a 0/0 signature come out as they went in, so whoever reads the snapshot
    // must be ready for them before dividing.
    fixture.report (fullPosition (-2.0, 0.0, 0, 0, true));
    checkSnapshot (fixture.processor.copyTransport(), { -2.0, 0.0, 0, 0, true });

    fixture.report (fullPosition (-0.5, -60.0, -3, 7, false));
    checkSnapshot (fixture.processor.copyTransport(), { -0.5, -60.0, -3, 7, false });
}

TEST_CASE ("A reader sees one block's snapshot whole while blocks run on another thread", "[transport]")
{
    // Two alternating positions that differ in every field: a copy that mixes
    // fields of both would be a torn read.
    const Expected first { 4.0, 100.0, 3, 4, true };
    const Expected second { 64.0, 180.0, 7, 8, false };

    FakePlayHead firstHead, secondHead;
    firstHead.position = fullPosition (first.ppqPosition, first.bpm, first.numerator, first.denominator, first.isPlaying);
    secondHead.position = fullPosition (second.ppqPosition, second.bpm, second.numerator, second.denominator, second.isPlaying);

    CuetrailProcessor processor;
    processor.setPlayHead (&firstHead);
    // One block before the thread starts puts the first position in place. Without it an early
    // read could see the initial values, which match neither position and would count as torn.
    runBlock (processor);

    std::atomic<bool> stop { false };
    std::thread audioThread ([&]
                             {
                                 juce::AudioBuffer<float> audio (2, 32);
                                 audio.clear();
                                 juce::MidiBuffer midi;

                                 for (int block = 0; ! stop.load(); ++block)
                                 {
                                     // Block 0 takes the second position, since the first is
                                     // already stored, so each block changes every field. The play
                                     // head is switched on the thread that processes, between
                                     // blocks.
                                     processor.setPlayHead (block % 2 == 0 ? &secondHead : &firstHead);
                                     processor.processBlock (audio, midi);
                                 } });

    // Counted in the loop and checked once after the join.
    int tornReads = 0;

    for (int read = 0; read < 20000; ++read)
    {
        const auto copy = processor.copyTransport();
        const auto matches = [&copy] (const Expected& e)
        {
            return copy.ppqPosition == e.ppqPosition && copy.bpm == e.bpm && copy.numerator == e.numerator
                   && copy.denominator == e.denominator && copy.isPlaying == e.isPlaying;
        };

        // A copy with beat 4.0 and tempo 180, for example, matches neither position.
        if (! matches (first) && ! matches (second))
            ++tornReads;
    }

    stop = true;
    // The thread uses the processor and both play heads by reference, so it must end before they
    // do. Destroying a std::thread that is still joinable would also terminate the program.
    audioThread.join();

    CHECK (tornReads == 0);
}
