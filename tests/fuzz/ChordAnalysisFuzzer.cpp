#include "listening/ChordAnalysis.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// Any blocks of floats, at any positions, tempos and time signatures, as a
// host that feeds back into itself or reports nonsense would hand them over:
// the analysis must never crash, and every chord it settles or shows lies on
// the song's bars, at a beat that a song can reach, with a symbol.
//
// An input is a sample rate and then blocks, each a byte of what changes
// (the position jumps or is set, the tempo or the meter is given), its
// values, a sample count and as many raw floats as the input still holds;
// a block can be played again and again at the positions that follow, so
// that a short input makes seconds of audio (three at the most).

namespace
{
constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
constexpr int longestBlock = 4096;

// Almost three seconds at 48 kHz, more than a bar at most tempos, which
// keeps every input quick to run.
constexpr long long mostSamples = 1 << 17;

// Where the analysis may reach past the farthest position it hears: the
// length of a block at the fastest tempo and the lowest rate.
constexpr double farthestBeat = 1.0e9 + 1.0e4;

class Input
{
public:
    Input (const uint8_t* bytes, size_t count)
        : data (bytes)
        , size (count)
    {
    }

    bool isEmpty() const { return position >= size; }

    template <typename Value>
    Value take()
    {
        Value value {};
        const auto count = std::min (sizeof (Value), size - std::min (size, position));
        std::memcpy (&value, data + position, count);
        position += sizeof (Value);
        return value;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

void check (const HeardChord& chord)
{
    if (! (chord.beat >= 0.0 && chord.beat <= farthestBeat) || chord.symbol.isEmpty())
        std::abort();
}

void checkSettled (ChordAnalyser& analyser)
{
    for (const auto& chord : analyser.takeSettledChords())
        check (chord);

    if (const auto heard = analyser.chordBeingHeard())
        check (*heard);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Input input (data, size);
    const auto sampleRate = sampleRates[input.take<uint8_t>() % std::size (sampleRates)];
    ChordAnalyser analyser (sampleRate);

    std::vector<float> samples ((size_t) longestBlock);
    auto ppq = 0.0, bpm = 120.0;
    int numerator = 4, denominator = 4;
    long long samplesAnalysed = 0;

    while (! input.isEmpty() && samplesAnalysed < mostSamples)
    {
        const auto changes = input.take<uint8_t>();

        if ((changes & 0x03) == 1)
            ppq = input.take<double>();
        else if ((changes & 0x03) == 2)
            ppq += input.take<int16_t>() / 64.0;

        if ((changes & 0x04) != 0)
            bpm = input.take<double>();

        if ((changes & 0x08) != 0)
        {
            numerator = input.take<int8_t>();
            denominator = input.take<int8_t>();
        }

        const auto numSamples = (int) (input.take<uint16_t>() % (longestBlock + 1));
        const auto repeats = (changes & 0x10) != 0 ? 1 + input.take<uint8_t>() : 1;

        for (int i = 0; i < numSamples; ++i)
            samples[(size_t) i] = input.take<float>();

        for (int repeat = 0; repeat < repeats && samplesAnalysed < mostSamples; ++repeat)
        {
            analyser.analyse (samples.data(), numSamples, ppq, bpm, numerator, denominator);
            samplesAnalysed += numSamples;
            ppq += numSamples * bpm / 60.0 / sampleRate;
            checkSettled (analyser);
        }

        if ((changes & 0x20) != 0)
        {
            analyser.finishStretch();
            checkSettled (analyser);
        }
    }

    analyser.finishStretch();
    checkSettled (analyser);
    return 0;
}
