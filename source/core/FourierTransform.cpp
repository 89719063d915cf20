/*
 * Turns a block of real samples into the magnitudes of its lower half spectrum through a complex
 * transform of half the length. The constructor fills the tables; computeMagnitudes then packs the
 * samples into the work buffer, has transformHalfSize transform it in place, and unpacks the
 * result. Every call overwrites that buffer, so one object must not run two calls at once.
 */
#include "core/FourierTransform.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

std::complex<float> unitPhasor (double turns)
{
    return { (float) std::cos (twoPi * turns), (float) -std::sin (twoPi * turns) };
}
} // namespace

FourierTransform::FourierTransform (int order)
    : size (1 << order)
    , halfSize (size / 2)
    , halfTwiddles ((size_t) halfSize / 2)
    , unpackTwiddles ((size_t) halfSize)
    , bitReversed ((size_t) halfSize)
    , work ((size_t) halfSize)
{
    for (int k = 0; k < halfSize / 2; ++k)
        halfTwiddles[(size_t) k] = unitPhasor ((double) k / halfSize);

    for (int k = 0; k < halfSize; ++k)
        unpackTwiddles[(size_t) k] = unitPhasor ((double) k / size);

    const auto bits = order - 1;

    for (int i = 0; i < halfSize; ++i)
    {
        // With order 4 there are 3 bits, so index 3 (011) maps to 6 (110).
        auto reversed = 0;

        for (int bit = 0; bit < bits; ++bit)
            if ((i >> bit) & 1)
                reversed |= 1 << (bits - 1 - bit);

        bitReversed[(size_t) i] = reversed;
    }
}

void FourierTransform::transformHalfSize() noexcept
{
    // The comparison swaps each pair once; a second swap would undo the first.
    for (int i = 0; i < halfSize; ++i)
        if (i < bitReversed[(size_t) i])
            std::swap (work[(size_t) i], work[(size_t) bitReversed[(size_t) i]]);

    for (int span = 1; span < halfSize; span *= 2)
    {
        // One table serves every stage: with halfSize 8 and span 2, k = 1 reads entry 2, a quarter
        // turn.
        const auto stride = halfSize / (2 * span);

        for (int start = 0; start < halfSize; start += 2 * span)
        {
            for (int k = 0; k < span; ++k)
            {
                auto& even = work[(size_t) (start + k)];
                auto& odd = work[(size_t) (start + k + span)];
                const auto rotated = odd * halfTwiddles[(size_t) (k * stride)];
                odd = even - rotated;
                even += rotated;
            }
        }
    }
}

void FourierTransform::computeMagnitudes (const float* samples, float* magnitudes) noexcept
{
    // The real samples are transformed as half as many complex ones, even
    // samples as real parts and odd ones as imaginary, and then unpacked.
    for (int i = 0; i < halfSize; ++i)
        work[(size_t) i] = { samples[2 * i], samples[2 * i + 1] };

    transformHalfSize();

    // Entry 0 holds the sum of the even samples as its real part and of the odd ones as its
    // imaginary part, which gives both end bins.
    magnitudes[0] = std::abs (work[0].real() + work[0].imag());
    magnitudes[halfSize] = std::abs (work[0].real() - work[0].imag());

    for (int k = 1; k < halfSize; ++k)
    {
        const auto z = work[(size_t) k];
        const auto mirrored = std::conj (work[(size_t) (halfSize - k)]);
        // Conjugate symmetry of real input separates the spectra of the even and odd samples.
        const auto evenPart = 0.5f * (z + mirrored);
        const auto oddPart = std::complex<float> (0.0f, -0.5f) * (z - mirrored);
        magnitudes[k] = std::abs (evenPart + unpackTwiddles[(size_t) k] * oddPart);
    }
}
