#include "listening/NoteSalience.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

namespace
{
constexpr double twoPi = 6.283185307179586;

// One semitone of margin below the lowest note and above the highest, so
// that the tuning's shift and the whitening have room at the edges.
constexpr int marginBins = NoteSalience::binsPerSemitone;
constexpr int numLogBins = (NoteSalience::numNotes + 2) * NoteSalience::binsPerSemitone;

// The whitening's neighbourhood: half an octave either side.
constexpr int whiteningHalfWidth = 6 * NoteSalience::binsPerSemitone;

// Each overtone of a fitted note is this much weaker than the one below,
// in one of two timbres: the dull tones of bass, piano and electric piano,
// and the bright ones of organs, strings, brass and a bass string's upper
// harmonics. A note is fitted in both at once, and what it sounds is the
// sum, so that the overtones of a bright bass note are its own and not
// chord tones above it.
constexpr float overtoneFalloffs[] = { 0.7f, 0.9f };
constexpr int numTimbres = (int) std::size (overtoneFalloffs);
constexpr int numColumns = NoteSalience::numNotes * numTimbres;

int noteOfColumn (int column)
{
    return column % NoteSalience::numNotes;
}

constexpr int maxOvertones = 16;

// About nine seconds of frames, so the tuning settles within a phrase and
// a single note bent off pitch hardly moves it.
constexpr double tuningMemory = 0.995;

constexpr int fitSweeps = 12;

double pitchOfLogBin (int bin)
{
    return NoteSalience::lowestNote - 1.0 + (double) bin / NoteSalience::binsPerSemitone;
}

double frequencyOfPitch (double pitch)
{
    return 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0);
}

int centreBinOfNote (int note)
{
    return marginBins + note * NoteSalience::binsPerSemitone;
}
} // namespace

NoteSalience::NoteSalience (double sampleRate, int transformSize)
    : kernel ((size_t) numLogBins)
    , columns ((size_t) numColumns)
    , gram ((size_t) (numColumns * numColumns), 0.0f)
    , logSpectrum ((size_t) numLogBins)
    , tuned ((size_t) numLogBins)
    , whitened ((size_t) numLogBins)
    , runningSum ((size_t) numLogBins + 1)
    , runningSquares ((size_t) numLogBins + 1)
    , gradient ((size_t) numColumns)
    , correlation ((size_t) numColumns)
    , activation ((size_t) numColumns)
{
    const auto binWidth = sampleRate / transformSize;
    const auto lastBin = transformSize / 2;

    // Each point reads the bins within a triangle around its frequency: a
    // third of a semitone wide where the bins are finer than that, and one
    // bin wide where they are coarser, which interpolates between them.
    for (int bin = 0; bin < numLogBins; ++bin)
    {
        const auto frequency = frequencyOfPitch (pitchOfLogBin (bin));
        const auto halfWidth = std::max (binWidth, frequency * (std::pow (2.0, 1.0 / 36.0) - 1.0));
        const auto first = std::max (1, (int) std::ceil ((frequency - halfWidth) / binWidth));
        const auto last = std::min (lastBin, (int) std::floor ((frequency + halfWidth) / binWidth));

        auto& row = kernel[(size_t) bin];
        row.firstBin = first;

        for (int fftBin = first; fftBin <= last; ++fftBin)
            row.weights.push_back ((float) (1.0 - std::abs (fftBin * binWidth - frequency) / halfWidth));
    }

    for (int c = 0; c < numColumns; ++c)
    {
        const auto note = noteOfColumn (c);
        const auto falloff = overtoneFalloffs[c / numNotes];
        auto& column = columns[(size_t) c];
        std::vector<float> dense ((size_t) numLogBins, 0.0f);

        for (int overtone = 1; overtone <= maxOvertones; ++overtone)
        {
            const auto position = centreBinOfNote (note) + binsPerSemitone * 12.0 * std::log2 ((double) overtone);

            if (position >= numLogBins - 1)
                break;

            const auto below = (int) position;
            const auto fraction = (float) (position - below);
            const auto amplitude = std::pow (falloff, (float) (overtone - 1));
            dense[(size_t) below] += amplitude * (1.0f - fraction);
            dense[(size_t) below + 1] += amplitude * fraction;
        }

        const auto norm = std::sqrt (std::inner_product (dense.begin(), dense.end(), dense.begin(), 0.0f));

        for (int bin = 0; bin < numLogBins; ++bin)
        {
            if (dense[(size_t) bin] > 0.0f)
            {
                column.bins.push_back (bin);
                column.weights.push_back (dense[(size_t) bin] / norm);
            }
        }
    }

    std::vector<float> dense ((size_t) numLogBins);

    for (int i = 0; i < numColumns; ++i)
    {
        std::fill (dense.begin(), dense.end(), 0.0f);

        for (size_t k = 0; k < columns[(size_t) i].bins.size(); ++k)
            dense[(size_t) columns[(size_t) i].bins[k]] = columns[(size_t) i].weights[k];

        for (int j = 0; j < numColumns; ++j)
        {
            auto sum = 0.0f;

            for (size_t k = 0; k < columns[(size_t) j].bins.size(); ++k)
                sum += dense[(size_t) columns[(size_t) j].bins[k]] * columns[(size_t) j].weights[k];

            gram[(size_t) (i * numColumns + j)] = sum;
        }
    }
}

void NoteSalience::readLogSpectrum (const float* magnitudes) noexcept
{
    for (int bin = 0; bin < numLogBins; ++bin)
    {
        const auto& row = kernel[(size_t) bin];
        auto value = 0.0f;

        for (size_t k = 0; k < row.weights.size(); ++k)
            value = std::max (value, row.weights[k] * magnitudes[row.firstBin + (int) k]);

        logSpectrum[(size_t) bin] = value;
    }
}

void NoteSalience::followTuning() noexcept
{
    // A tone off pitch by a fraction of a semitone puts its peak that far
    // from a note's centre point; summed over the spectrum as phases of the
    // three-point cycle, the peaks show the tuning.
    auto real = 0.0, imaginary = 0.0, total = 0.0;

    for (int bin = 0; bin < numLogBins; ++bin)
    {
        const auto turns = (double) (bin % binsPerSemitone) / binsPerSemitone;
        real += logSpectrum[(size_t) bin] * std::cos (twoPi * turns);
        imaginary += logSpectrum[(size_t) bin] * std::sin (twoPi * turns);
        total += logSpectrum[(size_t) bin];
    }

    // Each frame has one vote, as long as its peaks are clear, however loud
    // it is: a burst many times louder than the music would otherwise hold
    // the tuning for as long as it takes to fade from the memory.
    if (! (total > 0.0) || ! std::isfinite (total))
        return;

    tuningReal = tuningMemory * tuningReal + real / total;
    tuningImaginary = tuningMemory * tuningImaginary + imaginary / total;
}

float NoteSalience::getTuning() const noexcept
{
    return (float) (std::atan2 (tuningImaginary, tuningReal) / twoPi);
}

void NoteSalience::shiftByTuning() noexcept
{
    const auto shift = getTuning() * binsPerSemitone;

    for (int bin = 0; bin < numLogBins; ++bin)
    {
        const auto position = std::clamp ((double) bin + shift, 0.0, (double) numLogBins - 1.0);
        const auto below = std::min ((int) position, numLogBins - 2);
        const auto fraction = (float) (position - below);
        tuned[(size_t) bin] = logSpectrum[(size_t) below] * (1.0f - fraction) + logSpectrum[(size_t) below + 1] * fraction;
    }
}

void NoteSalience::whiten() noexcept
{
    runningSum[0] = runningSquares[0] = 0.0;

    for (int bin = 0; bin < numLogBins; ++bin)
    {
        runningSum[(size_t) bin + 1] = runningSum[(size_t) bin] + tuned[(size_t) bin];
        runningSquares[(size_t) bin + 1] = runningSquares[(size_t) bin] + (double) tuned[(size_t) bin] * tuned[(size_t) bin];
    }

    const auto loudest = *std::max_element (tuned.begin(), tuned.end());

    for (int bin = 0; bin < numLogBins; ++bin)
    {
        const auto first = std::max (0, bin - whiteningHalfWidth);
        const auto end = std::min (numLogBins, bin + whiteningHalfWidth + 1);
        const auto count = (double) (end - first);
        const auto mean = (runningSum[(size_t) end] - runningSum[(size_t) first]) / count;
        const auto variance = std::max (0.0, (runningSquares[(size_t) end] - runningSquares[(size_t) first]) / count - mean * mean);

        // A floor under the spread keeps a near-empty neighbourhood from
        // blowing its faint leakage up into notes.
        const auto spread = std::max (std::sqrt (variance), 0.01 * loudest);
        const auto excess = tuned[(size_t) bin] - mean;
        whitened[(size_t) bin] = excess > 0.0 && spread > 0.0 ? (float) (excess / spread) : 0.0f;
    }
}

float NoteSalience::fitNotes (Notes& salience) noexcept
{
    // Coordinate descent on the least-squares fit with non-negative notes,
    // started from the previous frame's notes, which mostly still sound.
    for (int c = 0; c < numColumns; ++c)
    {
        const auto& column = columns[(size_t) c];
        auto sum = 0.0f;

        for (size_t k = 0; k < column.bins.size(); ++k)
            sum += column.weights[k] * whitened[(size_t) column.bins[k]];

        correlation[(size_t) c] = sum;
    }

    for (int i = 0; i < numColumns; ++i)
    {
        auto sum = -correlation[(size_t) i];

        for (int j = 0; j < numColumns; ++j)
            sum += gram[(size_t) (i * numColumns + j)] * activation[(size_t) j];

        gradient[(size_t) i] = sum;
    }

    for (int sweep = 0; sweep < fitSweeps; ++sweep)
    {
        for (int i = 0; i < numColumns; ++i)
        {
            const auto updated = std::max (0.0f, activation[(size_t) i] - gradient[(size_t) i] / gram[(size_t) (i * numColumns + i)]);
            const auto change = updated - activation[(size_t) i];

            if (std::abs (change) < 1.0e-12f)
                continue;

            activation[(size_t) i] = updated;
            const auto* row = gram.data() + i * numColumns;

            for (int j = 0; j < numColumns; ++j)
                gradient[(size_t) j] += change * row[j];
        }
    }

    salience.fill (0.0f);

    for (int c = 0; c < numColumns; ++c)
        salience[(size_t) noteOfColumn (c)] += activation[(size_t) c];

    // The residual's energy, from the fit's own sums: |w - Da|^2 = |w|^2 - a.c + a.g.
    const auto energy = std::inner_product (whitened.begin(), whitened.end(), whitened.begin(), 0.0f);

    if (energy <= 0.0f)
        return 0.0f;

    auto residual = energy;

    for (int i = 0; i < numColumns; ++i)
        residual += activation[(size_t) i] * (gradient[(size_t) i] - correlation[(size_t) i]);

    return std::clamp (1.0f - residual / energy, 0.0f, 1.0f);
}

void NoteSalience::analyse (const float* magnitudes, Notes& salience, float& explained) noexcept
{
    readLogSpectrum (magnitudes);
    followTuning();
    shiftByTuning();
    whiten();
    explained = fitNotes (salience);
}
