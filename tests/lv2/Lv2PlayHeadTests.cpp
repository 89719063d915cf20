/*
 * Checks how Lv2PlayHead turns an LV2 host's time positions into a JUCE play head position, and
 * how it carries on between them. Host makes the calls of one audio block in the order the play
 * head needs: startBlock() moves the transport on by the block before, then readNewInfo() lets a
 * position sent with this block replace the result. The first tests look at single positions, the
 * later ones at runs of blocks with few or no positions, and the last one reads the play head
 * through the processor.
 */
#include "core/CuetrailProcessor.h"
#include "lv2/AtomSequence.h"
#include "lv2/Lv2PlayHead.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

using Property = AtomProperty;

/** The wrapper's calls for one block: its start, then its events. */
struct Host
{
    void runBlock (uint32_t numFrames, const std::vector<Property>& position)
    {
        // Has to come before the events: it adds the length of the previous block, and a position
        // read first would be moved on by a block that it already includes. The length given here
        // counts at the next call.
        playHead.startBlock (numFrames);
        events.clear();
        events.addTimePosition (position);
        playHead.readNewInfo (events.firstEvent());
    }

    void runBlockWithoutPosition (uint32_t numFrames) { playHead.startBlock (numFrames); }

    // Sends a note and then an object that holds a time:beat but is no time:Position. The second
    // shows that the object's type decides, not the keys inside it.
    void sendOtherEvents()
    {
        events.clear();
        events.addNoteOn();
        playHead.readNewInfo (events.firstEvent());
        events.clear();
        events.addObject (LV2_PATCH__Set, { { LV2_TIME__beat, 4.0 } });
        playHead.readNewInfo (events.firstEvent());
    }

    // Declared first because the sequence and the play head are both built from it.
    UridMap uris;
    AtomSequence events { uris };
    Lv2PlayHead playHead { uris.map, sampleRate };
};

// As Ardour 7 sends it in 3/4 at 96 BPM, a fifth of a beat into the third bar.
const std::vector<Property> ardourPosition {
    { LV2_TIME__frame, int64_t { 213000 } },
    { LV2_TIME__speed, 1.0f },
    { LV2_TIME__barBeat, 0.2f },
    { LV2_TIME__bar, int64_t { 2 } },
    { LV2_TIME__beatUnit, int32_t { 4 } },
    { LV2_TIME__beatsPerBar, 3.0f },
    { LV2_TIME__beatsPerMinute, 96.0f },
};

// Only for a play head that has a position with a beat in it: both optionals are dereferenced
// unchecked.
double ppqOf (const Lv2PlayHead& playHead)
{
    return *playHead.getPosition()->getPpqPosition();
}
} // namespace

TEST_CASE ("An LV2 host that has sent no time position reports no position", "[lv2][transport]")
{
    Host host;
    CHECK_FALSE (host.playHead.getPosition().hasValue());

    // Starting blocks must not make up a position, even though time passes.
    host.runBlockWithoutPosition (512);
    host.sendOtherEvents();
    host.runBlockWithoutPosition (512);

    CHECK_FALSE (host.playHead.getPosition().hasValue());
}

TEST_CASE ("A time position reads as the host's transport in quarter notes", "[lv2][transport]")
{
    struct Case
    {
        const char* host;
        std::vector<Property> position;
        std::optional<double> ppq;
        std::optional<juce::AudioPlayHead::TimeSignature> signature;
        bool playing;
    };

    // The beat in the bar is sent as a float, and 0.2f widened to a double is not 0.2. Widening
    // the expected value in the same way lets the test compare exactly.
    const auto ppqOfBarBeat = [] (float barBeat)
    { return (double) barBeat; };

    // Beats are counted in the beat unit and then turned into quarter notes: in 6/8, 1 * 6 + 2 = 8
    // eighths are 4 quarters, and with a unit of 2, 3 * 2 + 1 = 7 halves are 14. Where the beat in
    // the bar equals the beats before the bar, the running beat may count from 1 within the bar: 3
    // * 4 + (3 - 1) = 14. A beat of 5 in a bar of 4 cannot be that, so it stays 5. A time
    // signature is expected only where both of its numbers were sent.
    const Case cases[] {
        { "Ardour: bar and beat in the bar", ardourPosition, 6.0 + ppqOfBarBeat (0.2f), juce::AudioPlayHead::TimeSignature { 3, 4 }, true },
        { "Ardour in 6/8: beats of an eighth", { { LV2_TIME__speed, 1.0f }, { LV2_TIME__bar, int64_t { 1 } }, { LV2_TIME__barBeat, 2.0f }, { LV2_TIME__beatUnit, int32_t { 8 } }, { LV2_TIME__beatsPerBar, 6.0f }, { LV2_TIME__beatsPerMinute, 120.0f } }, 4.0, juce::AudioPlayHead::TimeSignature { 6, 8 }, true },
        { "a running beat without a bar", { { LV2_TIME__speed, 0.0f }, { LV2_TIME__beat, 10.5 }, { LV2_TIME__beatUnit, int32_t { 4 } }, { LV2_TIME__beatsPerBar, 4.0f } }, 10.5, juce::AudioPlayHead::TimeSignature { 4, 4 }, false },
        { "a running beat without a beat unit counts quarter notes", { { LV2_TIME__beat, 7.0f } }, 7.0, std::nullopt, false },
        { "MusE: the running beat, which wins over the bar across a change of meter", { { LV2_TIME__bar, int64_t { 4 } }, { LV2_TIME__barBeat, 1.0f }, { LV2_TIME__beatsPerBar, 3.0f }, { LV2_TIME__beatUnit, int32_t { 4 } }, { LV2_TIME__beat, 18.0 } }, 18.0, juce::AudioPlayHead::TimeSignature { 3, 4 }, false },
        { "Qtractor 0.9: the beats before the bar in the beat in the bar, the bar's beat from 1 in the running beat", { { LV2_TIME__speed, 1.0f }, { LV2_TIME__bar, int64_t { 3 } }, { LV2_TIME__barBeat, 12.0f }, { LV2_TIME__beatsPerBar, 4.0f }, { LV2_TIME__beatUnit, int32_t { 4 } }, { LV2_TIME__beat, 3.0 } }, 14.0, juce::AudioPlayHead::TimeSignature { 4, 4 }, true },
        { "Qtractor 0.9 in its first bar", { { LV2_TIME__bar, int64_t { 0 } }, { LV2_TIME__barBeat, 0.0f }, { LV2_TIME__beatsPerBar, 4.0f }, { LV2_TIME__beat, 2.0 } }, 1.0, std::nullopt, false },
        { "a bar's beat beyond the bar's beats is a running beat", { { LV2_TIME__bar, int64_t { 1 } }, { LV2_TIME__barBeat, 4.0f }, { LV2_TIME__beatsPerBar, 4.0f }, { LV2_TIME__beat, 5.0 } }, 5.0, std::nullopt, false },
        { "jalv without a timebase master: frame and speed only", { { LV2_TIME__frame, int64_t { 96000 } }, { LV2_TIME__speed, 1.0f } }, std::nullopt, std::nullopt, true },
        { "Audacity: frame and speed only, stopped", { { LV2_TIME__frame, int64_t { 0 } }, { LV2_TIME__speed, 0.0f } }, std::nullopt, std::nullopt, false },
        { "numbers of every numeric type", { { LV2_TIME__bar, 3.0f }, { LV2_TIME__barBeat, int32_t { 1 } }, { LV2_TIME__beatsPerBar, int64_t { 2 } }, { LV2_TIME__beatUnit, 2.0 }, { LV2_TIME__speed, int32_t { 1 } } }, 14.0, juce::AudioPlayHead::TimeSignature { 2, 2 }, true },
        { "a number that is not finite counts as left out", { { LV2_TIME__beat, std::numeric_limits<double>::quiet_NaN() }, { LV2_TIME__speed, std::numeric_limits<float>::infinity() } }, std::nullopt, std::nullopt, false },
        { "a beat unit that is no positive number counts quarter notes", { { LV2_TIME__beat, 5.0 }, { LV2_TIME__beatUnit, int32_t { 0 } }, { LV2_TIME__beatsPerBar, 4.0f } }, 5.0, juce::AudioPlayHead::TimeSignature { 4, 0 }, false },
        { "playing backwards is playing", { { LV2_TIME__speed, -1.0f } }, std::nullopt, std::nullopt, true },
    };

    for (const auto& c : cases)
    {
        INFO (c.host);
        Host host;
        host.runBlock (256, c.position);

        const auto position = host.playHead.getPosition();
        REQUIRE (position.hasValue());
        CHECK (position->getIsPlaying() == c.playing);
        // Presence is checked apart from the value, so that a missing or a surplus beat fails the
        // case without an empty optional being read.
        CHECK (position->getPpqPosition().hasValue() == c.ppq.has_value());

        if (c.ppq.has_value() && position->getPpqPosition().hasValue())
            CHECK (*position->getPpqPosition() == *c.ppq);

        CHECK (position->getTimeSignature().hasValue() == c.signature.has_value());

        if (c.signature.has_value() && position->getTimeSignature().hasValue())
            CHECK (*position->getTimeSignature() == *c.signature);
    }
}

TEST_CASE ("A time position reports the tempo, the bar and the frame as the host sends them", "[lv2][transport]")
{
    Host host;
    host.runBlock (512, ardourPosition);

    const auto position = *host.playHead.getPosition();
    CHECK (*position.getBpm() == 96.0);
    // Bars count from 0 as the host sends them, so the third bar is 2.
    CHECK (*position.getBarCount() == 2);
    CHECK (*position.getTimeInSamples() == 213000);
    // 213000 frames at 48000 a second are 4.4375 seconds; the time follows from the frame alone.
    CHECK (*position.getTimeInSeconds() == 213000 / sampleRate);
}

TEST_CASE ("Between the positions a host sends, the transport goes on at its speed and tempo", "[lv2][transport]")
{
    Host host;
    host.runBlock (512, ardourPosition);
    // Catch2 runs the test from its top for each section, so every section begins with this one
    // block of 512 frames still to be counted.
    const auto start = ppqOf (host.playHead);

    SECTION ("playing: each block moves it on by the one before")
    {
        host.runBlockWithoutPosition (300);
        // The step is 512 frames, not 300, since the block that has just ended is the one that
        // counts: 512 / 48000 * 1.6 beats a second is about 0.0171 beats.
        CHECK (ppqOf (host.playHead) == Approx (start + 512 / sampleRate * 96.0 / 60.0).epsilon (1e-12));
        CHECK (*host.playHead.getPosition()->getTimeInSamples() == 213000 + 512);

        for (int block = 0; block < 1000; ++block)
            host.runBlockWithoutPosition (300);

        // After 1001 starts without a position, the first block of 512 and 1000 blocks of 300 have
        // passed; the latest 300 are still to come. The tight tolerance leaves no room for an
        // error that grows with each block.
        CHECK (ppqOf (host.playHead) == Approx (start + (512 + 1000 * 300) / sampleRate * 96.0 / 60.0).epsilon (1e-12));
        CHECK (*host.playHead.getPosition()->getTimeInSamples() == 213000 + 512 + 1000 * 300);
        CHECK (host.playHead.getPosition()->getIsPlaying());
    }

    SECTION ("at half speed, half as far")
    {
        auto halfSpeed = ardourPosition;
        // Index 1 is the speed in ardourPosition, so its order must not change without this line
        // and the one in the section for a stopped transport.
        halfSpeed[1] = { LV2_TIME__speed, 0.5f };
        // The new position replaces the old one, so the 512 frames before it do not show. Of its
        // own 480 frames, half speed makes 240, which is 0.008 beats.
        host.runBlock (480, halfSpeed);
        host.runBlockWithoutPosition (480);
        CHECK (ppqOf (host.playHead) == Approx (start + 240 / sampleRate * 96.0 / 60.0).epsilon (1e-12));
    }

    SECTION ("stopped: it stays where it stopped")
    {
        auto stopped = ardourPosition;
        stopped[1] = { LV2_TIME__speed, 0.0f };
        host.runBlock (512, stopped);

        for (int block = 0; block < 10; ++block)
            host.runBlockWithoutPosition (512);

        // Compared exactly: at speed 0 not even a rounding error may creep in.
        CHECK (ppqOf (host.playHead) == start);
        CHECK_FALSE (host.playHead.getPosition()->getIsPlaying());
    }

    SECTION ("a new position replaces it: a jump, a loop, a locate")
    {
        host.runBlockWithoutPosition (512);
        // Sent without a time signature on purpose: the 3/4 of the position before must not live
        // on in the new one.
        host.runBlock (512, { { LV2_TIME__speed, 1.0f }, { LV2_TIME__beat, 1.0 }, { LV2_TIME__beatsPerMinute, 120.0 } });
        CHECK (ppqOf (host.playHead) == 1.0);

        host.runBlockWithoutPosition (512);
        CHECK (ppqOf (host.playHead) == Approx (1.0 + 512 / sampleRate * 2.0).epsilon (1e-12));
        CHECK_FALSE (host.playHead.getPosition()->getTimeSignature().hasValue());
    }

    SECTION ("without a tempo, a playing transport holds its musical position")
    {
        // The 96 BPM sent earlier must not carry over either: the beat stays at 3 while the frame,
        // which needs no tempo, moves on by 512.
        host.runBlock (512, { { LV2_TIME__speed, 1.0f }, { LV2_TIME__beat, 3.0 }, { LV2_TIME__frame, int64_t { 0 } } });
        host.runBlockWithoutPosition (512);
        CHECK (ppqOf (host.playHead) == 3.0);
        CHECK (*host.playHead.getPosition()->getTimeInSamples() == 512);
    }
}

TEST_CASE ("A host that sends whole beats only is followed within each beat, and a stop within a beat stays where it stopped", "[lv2][transport]")
{
    // As Qtractor 0.9 sends the third beat of the fourth bar in 4/4, and then
    // the transport stopping within that beat, and the next beat.
    const auto qtractorPosition = [] (float speed, double beatInBar)
    {
        // The beat in the bar counts from 1 and 12 beats lie before the fourth bar, so a beat of 3
        // stands for 12 + 2 = 14 quarter notes.
        return std::vector<Property> { { LV2_TIME__frame, int64_t { 336000 } }, { LV2_TIME__speed, speed }, { LV2_TIME__bar, int64_t { 3 } }, { LV2_TIME__beat, beatInBar }, { LV2_TIME__barBeat, 12.0f }, { LV2_TIME__beatUnit, int32_t { 4 } }, { LV2_TIME__beatsPerBar, 4.0f }, { LV2_TIME__beatsPerMinute, 120.0f } };
    };
    // About 0.0213 beats, so a beat at 120 BPM lasts just under 47 blocks.
    constexpr auto beatsPerBlock = 512 / sampleRate * 2.0;

    Host host;
    host.runBlock (512, qtractorPosition (1.0f, 3.0));
    CHECK (ppqOf (host.playHead) == 14.0);

    for (int block = 0; block < 10; ++block)
        host.runBlockWithoutPosition (512);

    host.runBlock (512, qtractorPosition (0.0f, 3.0));
    // Ten blocks without a position and the start of this one make 11 steps, about 14.235. The
    // host still names the third beat, which alone would pull the transport back to 14; within
    // that beat the play head's own count has to win.
    CHECK (ppqOf (host.playHead) == Approx (14.0 + 11 * beatsPerBlock).epsilon (1e-12));
    CHECK_FALSE (host.playHead.getPosition()->getIsPlaying());

    host.runBlock (512, qtractorPosition (1.0f, 4.0));
    // The fourth beat is a new one, so its start at 12 + 3 = 15 replaces the place of the stop.
    CHECK (ppqOf (host.playHead) == 15.0);

    // Gone on past the beat's end before the host says so, it waits at the end.
    for (int block = 0; block < 60; ++block)
        host.runBlockWithoutPosition (512);

    // The 61 steps since beat 15 come to about 1.30 beats, but the host still names the fourth
    // beat, so the position is held at that beat's end, 16, instead of 16.30.
    host.runBlock (512, qtractorPosition (1.0f, 4.0));
    CHECK (ppqOf (host.playHead) == 16.0);
}

TEST_CASE ("Numbers beyond what the position holds are held at its bounds, and a beat beyond a double is left out", "[lv2][transport]")
{
    Host host;
    // Converting a real number beyond an integer's range is undefined in C++, so these have to be
    // bounded before the conversion. The beat would be 1e300 * 1e20, which overflows a double to
    // infinity, and so is left out instead of bounded.
    host.runBlock (64, { { LV2_TIME__bar, 1e300 }, { LV2_TIME__frame, -1e300 }, { LV2_TIME__beatsPerBar, 1e20f }, { LV2_TIME__beatUnit, -1e20f }, { LV2_TIME__barBeat, 0.0 } });

    const auto position = *host.playHead.getPosition();
    CHECK (*position.getBarCount() == std::numeric_limits<int64_t>::max());
    CHECK (*position.getTimeInSamples() == std::numeric_limits<int64_t>::lowest());
    CHECK (position.getTimeSignature()->numerator == std::numeric_limits<int>::max());
    CHECK (position.getTimeSignature()->denominator == std::numeric_limits<int>::lowest());
    CHECK_FALSE (position.getPpqPosition().hasValue()); // beyond any double
}

TEST_CASE ("The processor follows an LV2 host's transport between the positions it sends", "[lv2][transport]")
{
    // Declared before the processor, which keeps a pointer to its play head, so that it is
    // destroyed after it.
    Host host;
    CuetrailProcessor processor;
    processor.setPlayHead (&host.playHead);
    processor.prepareToPlay (sampleRate, 512);

    juce::AudioBuffer<float> audio (2, 512);
    // JUCE leaves the samples of a new buffer undefined, so they are set to silence.
    audio.clear();
    juce::MidiBuffer midi;

    host.runBlock (512, ardourPosition);
    processor.processBlock (audio, midi);
    const auto start = processor.copyTransport();
    // Exact, because the processor should pass on the play head's beat and not work out its own.
    CHECK (start.ppqPosition == ppqOf (host.playHead));
    CHECK (start.isPlaying);
    CHECK (start.numerator == 3);
    CHECK (start.denominator == 4);
    CHECK (start.bpm == 96.0);

    // Two seconds later, with no word from the host.
    for (int block = 0; block < 187; ++block)
    {
        // The play head has to enter the block before the processor asks it, or the processor
        // would see the block before.
        host.runBlockWithoutPosition (512);
        processor.processBlock (audio, midi);
    }

    // 187 blocks of 512 frames are about 1.995 seconds, or 3.19 beats at 96 BPM.
    CHECK (processor.copyTransport().ppqPosition == Approx (start.ppqPosition + 187 * 512 / sampleRate * 96.0 / 60.0).epsilon (1e-12));
    processor.releaseResources();
}
