#pragma once

#include <array>
#include <cstddef>
#include <vector>

/** How strongly each note from C1 to B6 sounds in one frame's magnitude
    spectrum.

    The spectrum is read at three points per semitone, shifted by the tuning
    that the frames so far show (so a band tuned a quarter-tone off still
    lands on its notes), whitened against its neighbourhood of an octave
    (which takes out the timbre's slope and broadband noise such as drums),
    and then explained as a non-negative sum of notes, each with its
    overtones falling geometrically, fast or slowly (a dull timbre or a
    bright one). The fit gives a note its overtones, so the fifth and the
    third that every tone's harmonics hold do not read as chord tones of
    their own. */
class NoteSalience
{
public:
    static constexpr int lowestNote = 24; // C1
    static constexpr int numNotes = 72; // C1 to B6
    static constexpr int binsPerSemitone = 3;

    using Notes = std::array<float, (size_t) numNotes>;

    NoteSalience (double sampleRate, int transformSize);

    /** From the magnitudes of bins 0 to transformSize / 2, the salience of
        every note, and how much of the whitened spectrum the notes explain
        (0 to 1; drums and noise explain poorly). */
    void analyse (const float* magnitudes, Notes& salience, float& explained) noexcept;

    /** The tuning found so far, in semitones from A = 440 Hz (-0.5 to 0.5). */
    float getTuning() const noexcept;

private:
    /** The spectrum's bins that one point of the log-frequency spectrum reads. */
    struct KernelRow
    {
        int firstBin = 0;
        std::vector<float> weights;
    };

    /** A note's overtones in the log-frequency spectrum. */
    struct NoteColumn
    {
        std::vector<int> bins;
        std::vector<float> weights;
    };

    void readLogSpectrum (const float* magnitudes) noexcept;
    void followTuning() noexcept;
    void shiftByTuning() noexcept;
    void whiten() noexcept;
    float fitNotes (Notes& salience) noexcept;

    std::vector<KernelRow> kernel;
    std::vector<NoteColumn> columns; // every note in each timbre
    std::vector<float> gram;
    std::vector<float> logSpectrum, tuned, whitened;
    std::vector<double> runningSum, runningSquares;
    std::vector<float> gradient, correlation, activation;
    double tuningReal = 0.0, tuningImaginary = 0.0;
};
