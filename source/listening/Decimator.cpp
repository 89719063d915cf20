#include "listening/Decimator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;

// As fractions of the output rate: the band kept, and the width over which
// the filter falls to its stop band, which starts at the output's Nyquist
// frequency (what aliases lands above the highest note analysed).
constexpr double cutoff = 0.42;
constexpr double transitionWidth = 0.16;

// A Blackman window's transition band is about 5.5 / length of the sample rate.
constexpr double blackmanTransition = 5.5;

std::vector<float> designLowPass (int factor)
{
    const auto length = 2 * (int) std::ceil (0.5 * blackmanTransition * factor / transitionWidth) + 1;
    const auto centre = (length - 1) / 2;
    const auto normalisedCutoff = cutoff / factor;

    std::vector<double> taps ((size_t) length);
    double sum = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto t = (double) (i - centre);
        const auto sinc = i == centre ? 2.0 * normalisedCutoff : std::sin (2.0 * pi * normalisedCutoff * t) / (pi * t);
        const auto phaseOfWindow = 2.0 * pi * i / (length - 1);
        const auto window = 0.42 - 0.5 * std::cos (phaseOfWindow) + 0.08 * std::cos (2.0 * phaseOfWindow);
        taps[(size_t) i] = sinc * window;
        sum += taps[(size_t) i];
    }

    std::vector<float> coefficients ((size_t) length);
    std::transform (taps.begin(), taps.end(), coefficients.begin(), [sum] (double tap)
                    { return (float) (tap / sum); });
    return coefficients;
}
} // namespace

Decimator::Decimator (double inputRate, double outputRateWanted)
    : factor (std::max (1, (int) std::lround (inputRate / outputRateWanted)))
    , outputRate (inputRate / factor)
    , coefficients (designLowPass (factor))
    , history (2 * coefficients.size(), 0.0f)
{
}

bool Decimator::push (float sample, float& output) noexcept
{
    // Every sample is written twice, half a buffer apart, so that the latest
    // samples always lie in one contiguous run.
    const auto length = (int) coefficients.size();
    history[(size_t) writePosition] = sample;
    history[(size_t) (writePosition + length)] = sample;
    writePosition = (writePosition + 1) % length;

    if (++phase < factor)
        return false;

    phase = 0;

    // The filter is symmetric, so the run needs no reversing.
    const auto* latest = history.data() + writePosition;
    auto sum = 0.0f;

    for (int i = 0; i < length; ++i)
        sum += coefficients[(size_t) i] * latest[i];

    output = sum;
    return true;
}

void Decimator::reset() noexcept
{
    std::fill (history.begin(), history.end(), 0.0f);
    writePosition = 0;
    phase = 0;
}
