#pragma once

#include "core/TempoAndMeter.h"

/** The host transport as the latest audio block reported it. */
struct TransportSnapshot
{
    double ppqPosition = 0.0;
    double bpm = 120.0;
    int numerator = 4;
    int denominator = 4;
    bool isPlaying = false;

    TempoAndMeter tempoAndMeter() const noexcept { return { bpm, numerator, denominator }; }
};
