#pragma once

#include <complex>
#include <vector>

/** The magnitude spectrum of a block of real samples, by a radix-2 fast
    Fourier transform whose twiddle factors and bit reversal are worked out
    once for its size. */
class FourierTransform
{
public:
    /** A transform of 2^order real samples. */
    explicit FourierTransform (int order);

    int getSize() const noexcept { return size; }

    /** Writes the magnitudes of bins 0 to size / 2 of the samples' spectrum
        (unscaled: a full-scale sinusoid under a window peaks at the window's
        sum / 2). */
    void computeMagnitudes (const float* samples, float* magnitudes) noexcept;

private:
    void transformHalfSize() noexcept;

    int size;
    int halfSize;
    std::vector<std::complex<float>> halfTwiddles;
    std::vector<std::complex<float>> unpackTwiddles;
    std::vector<int> bitReversed;
    std::vector<std::complex<float>> work;
};
