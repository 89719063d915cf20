#include "listening/ChordSmoothing.h"

#include <algorithm>

namespace
{
using ChordVocabulary::numStates;

// What a change of chord costs on each kind of beat, in the scores' units.
// One on any other beat costs no more than a clear difference in the notes
// of a single beat, so that a chord on every beat (a passing chord, a ii-V
// in one bar) can be heard.
constexpr float changeOnBarLine = 1.5f;
constexpr float changeOnHalfBar = 3.0f;
constexpr float changeOnOtherBeat = 4.0f;

float changeCost (BeatPlace place)
{
    switch (place)
    {
        case BeatPlace::barLine:
            return changeOnBarLine;
        case BeatPlace::halfBar:
            return changeOnHalfBar;
        case BeatPlace::otherBeat:
            break;
    }

    return changeOnOtherBeat;
}

/** The beats after a beat that the decoding looks at before settling it. */
int lookAhead (int beatsPerBar)
{
    return std::max (1, beatsPerBar - 1);
}
} // namespace

void ChordSmoothing::add (const ScoredBeat& beat, std::vector<SettledBeat>& settled)
{
    window.push_back (beat);
    decode();

    while ((int) window.size() > lookAhead (window.front().beatsPerBar))
        settleFirst (settled);
}

void ChordSmoothing::settleAll (std::vector<SettledBeat>& settled)
{
    while (! window.empty())
        settleFirst (settled);

    settledState.reset();
    path.clear();
}

void ChordSmoothing::decode()
{
    const auto length = window.size();
    best.resize (length);
    cameFrom.resize (length);

    for (size_t i = 0; i < length; ++i)
    {
        const auto& scores = window[i].scores;
        const auto cost = changeCost (window[i].place);

        if (i == 0)
        {
            for (int state = 0; state < numStates; ++state)
            {
                const auto changed = settledState.has_value() && *settledState != state;
                best[0][(size_t) state] = scores[(size_t) state] - (changed ? cost : 0.0f);
            }

            continue;
        }

        // Every state can follow only itself or, at the cost of a change,
        // whichever state was best on the beat before.
        const auto& previous = best[i - 1];
        const auto leader = (int) (std::max_element (previous.begin(), previous.end()) - previous.begin());
        const auto changedTo = previous[(size_t) leader] - cost;

        for (int state = 0; state < numStates; ++state)
        {
            const auto stays = previous[(size_t) state] >= changedTo;
            best[i][(size_t) state] = scores[(size_t) state] + (stays ? previous[(size_t) state] : changedTo);
            cameFrom[i][(size_t) state] = stays ? state : leader;
        }
    }

    path.resize (length);
    const auto& last = best[length - 1];
    path[length - 1] = (int) (std::max_element (last.begin(), last.end()) - last.begin());

    for (auto i = length - 1; i > 0; --i)
        path[i - 1] = cameFrom[i][(size_t) path[i]];
}

void ChordSmoothing::settleFirst (std::vector<SettledBeat>& settled)
{
    // The rest of the best path stays the best given its first beat, so it
    // needs no decoding again.
    SettledBeat beat;
    beat.ppq = window.front().ppq;
    beat.state = path.front();
    beat.place = window.front().place;
    beat.beatsPerBar = window.front().beatsPerBar;
    beat.bass = window.front().bass;
    beat.beatsHeld = 0;
    beat.heardBeats = 0.0;

    const auto loudestOf = [] (const PitchClassProfile& bass)
    { return std::max_element (bass.begin(), bass.end()) - bass.begin(); };

    for (size_t i = 0; i < window.size() && path[i] == beat.state; ++i)
    {
        for (size_t pitchClass = 0; pitchClass < 12; ++pitchClass)
            beat.segmentBass[pitchClass] += window[i].bass[pitchClass];

        beat.bassHeld = beat.bassHeld && loudestOf (window[i].bass) == loudestOf (beat.bass);

        ++beat.beatsHeld;
        beat.heardBeats += window[i].heard;
    }

    settled.push_back (beat);
    settledState = beat.state;
    window.pop_front();
    path.erase (path.begin());
}

std::optional<HeldState> ChordSmoothing::latestUnsettled() const
{
    if (path.empty())
        return std::nullopt;

    auto first = path.size() - 1;

    while (first > 0 && path[first - 1] == path.back())
        --first;

    HeldState held;
    held.ppq = window[first].ppq;
    held.state = path.back();
    held.beatsHeld = (int) (path.size() - first);
    held.followsSettled = first == 0 && settledState == held.state;
    return held;
}
