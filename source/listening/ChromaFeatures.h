#pragma once

#include "listening/Decimator.h"
#include "listening/NoteSalience.h"

#include <array>
#include <memory>
#include <vector>

namespace juce::dsp
{
class FFT;
}

using PitchClassProfile = std::array<float, 12>;

/** What one analysis frame heard: the pitch classes of the notes above the
    bass and those of the bass, at a position of the host's timeline. */
struct ChromaFrame
{
    double ppq = 0.0; // the centre of the frame's window
    double halfWidth = 0.0; // half the window's effective length, in quarter notes
    PitchClassProfile treble {};
    PitchClassProfile bass {};
    float level = 0.0f; // the signal's RMS over the window; 0 when it is silent
    float explained = 0.0f; // how much of the whitened spectrum the notes explain
};

/** Turns a stream of mono samples into chroma frames, about 23 a second,
    whatever the sample rate: the samples are decimated to about 6 kHz, and
    each frame looks at the latest third of a second through a Hann window.

    Every sample comes with its position on the host's timeline, so each
    frame knows where its centre lies; a frame is made once the samples that
    its window reaches past its centre have arrived. */
class ChromaFeatures
{
public:
    explicit ChromaFeatures (double sampleRate);
    ~ChromaFeatures();

    /** Takes samples whose first is at firstPpq and which follow each other
        every ppqPerSample quarter notes, and appends the frames they finish. */
    void push (const float* samples, int numSamples, double firstPpq, double ppqPerSample, std::vector<ChromaFrame>& frames);

    /** Makes the frames whose centres the samples so far reach, as if
        silence followed them, and then forgets the signal: the next sample
        starts afresh. */
    void flush (std::vector<ChromaFrame>& frames);

private:
    void pushDecimated (float sample, double ppq, std::vector<ChromaFrame>& frames);
    void makeFrame (std::vector<ChromaFrame>& frames);
    void forgetSignal() noexcept;

    Decimator decimator;
    std::unique_ptr<juce::dsp::FFT> transform;
    NoteSalience salience;
    std::vector<float> window;
    std::vector<float> spectrum; // the windowed frame, transformed in place into its magnitudes
    float windowEnergy = 0.0f;
    std::vector<float> samples;
    std::vector<double> positions;
    std::array<float, (size_t) NoteSalience::numNotes> trebleWeights {}, bassWeights {};
    long long inputsSinceStart = 0;
    int writePosition = 0;
    int received = 0;
    int sinceFrame = 0;
    double lastPpq = 0.0;
    double decimatedPpqStep = 0.0;
};
