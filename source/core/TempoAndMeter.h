#pragma once

/** A tempo and a time signature, as the host reports them and the files
    carry them: beats (quarter notes) per minute, and beats of 4 / denominator
    quarter notes, numerator of them to a bar.

    The values are kept as the host sends them, a denominator of 0 or a
    negative numerator included. What such a meter means is decided in one
    place for each of its users, here:
    - the lane's grid and the keys that move a marker by a beat or a bar: a
      time signature below 1/1 has no beat and no bar (hasBars), so the lane
      draws none and the keys move nothing;
    - the text export and import: where the denominator is not positive, bars
      and beats count in quarter notes (countingBeatUnit), and the numerator is
      used as it comes;
    - the MIDI export: a time signature that a file cannot hold is written as
      4/4, and a tempo that it cannot hold as 120 BPM (in the MIDI writer). */
struct TempoAndMeter
{
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;

    /** Whether the meter has a beat and a bar to draw and to move by. */
    bool hasBars() const noexcept { return numerator >= 1 && denominator >= 1; }

    /** One beat of the meter in quarter notes, where hasBars. */
    double beatUnit() const noexcept { return 4.0 / denominator; }

    /** One bar in quarter notes, where hasBars. */
    double barLength() const noexcept { return numerator * beatUnit(); }

    /** The beat that bar and beat numbers in the text format count: quarter
        notes where the denominator is not positive. */
    double countingBeatUnit() const noexcept { return 4.0 / (denominator > 0 ? denominator : 4); }
};
