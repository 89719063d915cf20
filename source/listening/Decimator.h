#pragma once

#include <vector>

/** Lowers the sample rate by a whole factor, after a linear-phase low-pass
    filter, one input sample at a time, so that blocks of any size give the
    same output. The chords' notes lie far below the output's Nyquist
    frequency, and the analysis behind it costs a fraction of what it would
    at the host's rate. */
class Decimator
{
public:
    /** Chooses the whole factor that brings inputRate closest to outputRateWanted. */
    Decimator (double inputRate, double outputRateWanted);

    double getOutputRate() const noexcept { return outputRate; }
    int getFactor() const noexcept { return factor; }

    /** How many input samples the filter delays its output by. */
    double getDelayInInputSamples() const noexcept { return 0.5 * (double) (coefficients.size() - 1); }

    /** Takes one input sample; returns true, with the output in output, on
        every factor-th one. */
    bool push (float sample, float& output) noexcept;

    /** Forgets the signal, as if silence had come before. */
    void reset() noexcept;

private:
    int factor;
    double outputRate;
    std::vector<float> coefficients;
    std::vector<float> history;
    int writePosition = 0;
    int phase = 0;
};
