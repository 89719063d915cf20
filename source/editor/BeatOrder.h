#pragma once

#include "core/Note.h"

#include <vector>

/** The order in which keys and assistive technology walk the markers of one
    kind: by beat, markers on the same beat in list order. The store keeps
    markers in the order they were added, so this order is found, not kept. */
namespace BeatOrder
{
/** Whether the marker at (beatA, indexA) comes before the one at (beatB, indexB). */
bool comesBefore (double beatA, int indexA, double beatB, int indexB);

/** The first marker of the kind after the place (beat, index), or -1. */
int next (const std::vector<Note>&, bool chord, double beat, int index);

/** The last marker of the kind before the place (beat, index), or -1. */
int previous (const std::vector<Note>&, bool chord, double beat, int index);

int first (const std::vector<Note>&, bool chord);
int last (const std::vector<Note>&, bool chord);
} // namespace BeatOrder
