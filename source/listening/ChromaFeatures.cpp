#include "listening/ChromaFeatures.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double decimatedRate = 6000.0;
constexpr int transformOrder = 11;
constexpr int frameSize = 1 << transformOrder;
constexpr int hopSize = frameSize / 8;

// About -66 dBFS: a frame quieter than this is silence, whatever its notes.
constexpr float silenceLevel = 0.0005f;

// Beyond this (+80 dBFS) a sample is no music but a feedback loop's or a
// fault's: heard as silence, it costs only the beats it falls in, and no sum
// over a window or a spectrum can overflow.
constexpr float loudestAudible = 1.0e4f;

// Denormals are silence too, and would only slow the filter down.
constexpr float quietestAudible = 1.0e-30f;

/** The sample, or silence where it is no audible number (NaN compares false). */
float audible (float sample) noexcept
{
    const auto size = std::abs (sample);
    return size >= quietestAudible && size <= loudestAudible ? sample : 0.0f;
}

/** A ramp from 0 at from to 1 at to (falling when from > to), shaped as half a cosine. */
float ramp (double note, double from, double to)
{
    const auto t = std::clamp ((note - from) / (to - from), 0.0, 1.0);
    return (float) (0.5 - 0.5 * std::cos (3.141592653589793 * t));
}
} // namespace

ChromaFeatures::ChromaFeatures (double sampleRate)
    : decimator (sampleRate, decimatedRate)
    , transform (std::make_unique<juce::dsp::FFT> (transformOrder))
    , salience (decimator.getOutputRate(), frameSize)
    , window ((size_t) frameSize)
    , spectrum (2 * (size_t) frameSize)
    , samples (2 * (size_t) frameSize, 0.0f)
    , positions (2 * (size_t) frameSize, 0.0)
{
    for (int i = 0; i < frameSize; ++i)
    {
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (6.283185307179586 * (i + 0.5) / frameSize));
        windowEnergy += window[(size_t) i] * window[(size_t) i];
    }

    // The bass is what sounds from E1 up to about G2, fading out by A3; the
    // notes above it from about E2 up, all of them from D3, where the left
    // hand of a piano and the low strings of a guitar voice their chords.
    for (int note = 0; note < NoteSalience::numNotes; ++note)
    {
        const auto midi = (double) (NoteSalience::lowestNote + note);
        bassWeights[(size_t) note] = ramp (midi, 24.0, 28.0) * ramp (midi, 57.0, 43.0);
        trebleWeights[(size_t) note] = ramp (midi, 40.0, 50.0) * ramp (midi, 96.0, 88.0);
    }
}

ChromaFeatures::~ChromaFeatures() = default;

void ChromaFeatures::push (const float* input, int numSamples, double firstPpq, double ppqPerSample, std::vector<ChromaFrame>& frames)
{
    // The filter's output at a sample describes the input from half its
    // length earlier.
    const auto delay = decimator.getDelayInInputSamples();
    decimatedPpqStep = ppqPerSample * decimator.getFactor();

    for (int i = 0; i < numSamples; ++i)
    {
        float output = 0.0f;
        ++inputsSinceStart;

        // The filter's first outputs describe the silence before the first
        // sample, which no frame is centred on.
        if (decimator.push (audible (input[i]), output) && (double) inputsSinceStart > delay)
            pushDecimated (output, firstPpq + (i - delay) * ppqPerSample, frames);
    }
}

void ChromaFeatures::pushDecimated (float sample, double ppq, std::vector<ChromaFrame>& frames)
{
    samples[(size_t) writePosition] = samples[(size_t) (writePosition + frameSize)] = sample;
    positions[(size_t) writePosition] = positions[(size_t) (writePosition + frameSize)] = ppq;
    writePosition = (writePosition + 1) % frameSize;
    lastPpq = ppq;
    ++received;

    // The first frame is centred on the first sample, with silence before it.
    if (++sinceFrame >= hopSize && received >= frameSize / 2)
    {
        sinceFrame = 0;
        makeFrame (frames);
    }
}

void ChromaFeatures::makeFrame (std::vector<ChromaFrame>& frames)
{
    const auto* latest = samples.data() + writePosition;
    auto energy = 0.0f;

    // The level is measured through the window too, so that a frame centred
    // in silence is silent although its window's edges reach a sound.
    for (int i = 0; i < frameSize; ++i)
    {
        spectrum[(size_t) i] = latest[i] * window[(size_t) i];
        energy += spectrum[(size_t) i] * spectrum[(size_t) i];
    }

    ChromaFrame frame;
    frame.ppq = positions[(size_t) (writePosition + frameSize / 2)];
    frame.halfWidth = 0.25 * frameSize * decimatedPpqStep;
    frame.level = std::sqrt (energy / windowEnergy);

    if (frame.level < silenceLevel)
    {
        frame.level = 0.0f;
        frames.push_back (frame);
        return;
    }

    transform->performFrequencyOnlyForwardTransform (spectrum.data(), true);

    NoteSalience::Notes notes;
    salience.analyse (spectrum.data(), notes, frame.explained);

    // Above the bass each note counts by the square root of how strongly it
    // sounds, so that a lead or a doubled top note louder than the rest
    // does not outweigh the several quieter tones of the chord under it.
    for (int note = 0; note < NoteSalience::numNotes; ++note)
    {
        const auto pitchClass = (size_t) ((NoteSalience::lowestNote + note) % 12);
        frame.treble[pitchClass] += std::sqrt (notes[(size_t) note]) * trebleWeights[(size_t) note];
        frame.bass[pitchClass] += notes[(size_t) note] * bassWeights[(size_t) note];
    }

    frames.push_back (frame);
}

void ChromaFeatures::flush (std::vector<ChromaFrame>& frames)
{
    // Silence after the last sample lets the frames whose centres it reached
    // be made; those centred on the silence are not.
    if (received > 0)
    {
        const auto lastReceived = received;
        const auto finalPpq = lastPpq;

        for (int i = 1; i <= frameSize / 2; ++i)
        {
            const auto framesBefore = frames.size();
            pushDecimated (0.0f, finalPpq + i * decimatedPpqStep, frames);

            if (frames.size() > framesBefore && received - frameSize / 2 >= lastReceived)
                frames.pop_back();
        }
    }

    forgetSignal();
}

void ChromaFeatures::forgetSignal() noexcept
{
    decimator.reset();
    inputsSinceStart = 0;
    std::fill (samples.begin(), samples.end(), 0.0f);
    writePosition = 0;
    received = 0;
    sinceFrame = 0;
}
