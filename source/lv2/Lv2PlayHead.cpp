/*
 * Keeps a running copy of the host's transport and reports it as a play head position. For each
 * block, startBlock first moves the copy on by the block before, then readNewInfo replaces it if
 * an event holds a time:Position object, and getPosition reports what stands. That order matters,
 * since readNewInfo compares the new object with the position already moved on. readTransport
 * gathers the object's numbers through numberIn and settles on one musical position in quarter
 * notes.
 */
#include "lv2/Lv2PlayHead.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wcast-align", "-Wsign-conversion", "-Wzero-as-null-pointer-constant", "-Wold-style-cast", "-Wparentheses")
#include <lv2/atom/util.h>
#include <lv2/time/time.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
LV2_URID mapped (LV2_URID_Map map, const char* uri)
{
    return map.map (map.handle, uri);
}

template <typename Number>
std::optional<double> bodyAs (const LV2_Atom& atom)
{
    // The body is read only when its size fits the type; it lies directly behind the atom's
    // header, at &atom + 1.
    if (atom.size != sizeof (Number))
        return {};

    Number value {};
    std::memcpy (&value, &atom + 1, sizeof (Number));
    return (double) value;
}

// Qtractor 0.9 writes the beats before the bar where the beat in the bar
// belongs and the bar's beat, counted from 1, where the running beat belongs,
// both whole numbers, as each beat begins. The hosts that follow the time
// extension never write these: their beat in the bar is below the beats of a
// bar, and their running beat is the bar's beats and the beat in the bar.
bool isQtractorsLayout (double bar, double barBeat, double beatsPerBar, double beat)
{
    // In bar 2 of 4/4 this layout has barBeat 8 and beat 1 to 4. At the very start, bar 0 and
    // barBeat 0 fit both layouts, and only beat tells them apart: 1 here, 0 in the standard one.
    return juce::exactlyEqual (barBeat, bar * beatsPerBar)
           && juce::exactlyEqual (beat, std::floor (beat)) && beat >= 1.0 && beat <= beatsPerBar;
}

// A whole number of the given type nearest below the value, within its range.
template <typename Integer>
Integer wholeWithinRange (double value)
{
    constexpr auto lowest = (double) std::numeric_limits<Integer>::lowest();
    constexpr auto highest = (double) std::numeric_limits<Integer>::max();
    const auto whole = std::floor (value);

    // The bounds are tested before the cast, which is undefined out of range. As a double,
    // int64_t's maximum rounds up to 2^63, one too many, so a value equal to it must take the
    // limit as well.
    if (whole <= lowest)
        return std::numeric_limits<Integer>::lowest();

    return whole >= highest ? std::numeric_limits<Integer>::max() : (Integer) whole;
}
} // namespace

// The URIs are mapped once here, so that reading an event only compares integers and needs no call
// to the host.
Lv2PlayHead::Urids::Urids (LV2_URID_Map map)
    : atomObject (mapped (map, LV2_ATOM__Object))
    , atomBlank (mapped (map, LV2_ATOM__Blank))
    , atomInt (mapped (map, LV2_ATOM__Int))
    , atomLong (mapped (map, LV2_ATOM__Long))
    , atomFloat (mapped (map, LV2_ATOM__Float))
    , atomDouble (mapped (map, LV2_ATOM__Double))
    , position (mapped (map, LV2_TIME__Position))
    , frame (mapped (map, LV2_TIME__frame))
    , speed (mapped (map, LV2_TIME__speed))
    , bar (mapped (map, LV2_TIME__bar))
    , barBeat (mapped (map, LV2_TIME__barBeat))
    , beat (mapped (map, LV2_TIME__beat))
    , beatUnit (mapped (map, LV2_TIME__beatUnit))
    , beatsPerBar (mapped (map, LV2_TIME__beatsPerBar))
    , beatsPerMinute (mapped (map, LV2_TIME__beatsPerMinute))
{
}

Lv2PlayHead::Lv2PlayHead (LV2_URID_Map map, double sampleRateIn)
    : urids (map)
    , sampleRate (sampleRateIn)
{
}

void Lv2PlayHead::startBlock (uint32_t numFrames)
{
    // A stopped transport stays where it is, and before the first object there is nothing to move.
    // A negative speed moves the position backwards.
    if (latest.has_value() && ! juce::exactlyEqual (latest->speed, 0.0))
    {
        const auto frames = (double) blockLength * latest->speed;

        if (latest->frame.has_value())
            *latest->frame += frames;

        // At 48000 Hz, speed 1 and 120 bpm, a block of 512 frames adds 512 / 48000 * 120 / 60,
        // about 0.0213 quarter notes.
        if (latest->quarterNotes.has_value() && latest->bpm.has_value() && *latest->bpm > 0.0)
            *latest->quarterNotes += frames / sampleRate * *latest->bpm / 60.0;
    }

    // Stored last, because the step above needs the length of the block that has just passed.
    blockLength = numFrames;
}

void Lv2PlayHead::readNewInfo (const LV2_Atom_Event* event)
{
    // Older hosts send the type atom:Blank for the same layout. The cast below relies on this
    // check.
    if (event->body.type != urids.atomObject && event->body.type != urids.atomBlank)
        return;

    const auto& object = *reinterpret_cast<const LV2_Atom_Object*> (&event->body);

    if (object.body.otype != urids.position)
        return;

    // While this is read, latest still holds the position moved on. If that is 8.4 within the beat
    // 8 to 9, a new object for the same beat keeps 8.4; if it had run on to 9.1, it is clipped to
    // 9.
    auto transport = readTransport (object);

    // Within the whole beat that it went on from, the position that it went
    // on to is nearer than the beat's start: the stop of a transport that
    // sends whole beats stays where it stopped.
    if (transport.wholeBeat.has_value() && latest.has_value() && latest->wholeBeat.has_value()
        && latest->quarterNotes.has_value() && juce::exactlyEqual (transport.wholeBeat->getStart(), latest->wholeBeat->getStart()))
        transport.quarterNotes = transport.wholeBeat->clipValue (*latest->quarterNotes);

    latest = transport;
}

Lv2PlayHead::Transport Lv2PlayHead::readTransport (const LV2_Atom_Object& object) const
{
    std::optional<double> frame, speed, bar, barBeat, beat, beatUnit, beatsPerBar, bpm;

    for (auto* property = lv2_atom_object_begin (&object.body);
         ! lv2_atom_object_is_end (&object.body, object.atom.size, property);
         property = lv2_atom_object_next (property))
    {
        const auto value = numberIn (&property->value);
        const auto key = property->key;

        // If a key comes twice, the later value wins, even when it is no number and so empties the
        // field.
        for (auto [urid, field] : { std::pair { urids.frame, &frame },
                                    std::pair { urids.speed, &speed },
                                    std::pair { urids.bar, &bar },
                                    std::pair { urids.barBeat, &barBeat },
                                    std::pair { urids.beat, &beat },
                                    std::pair { urids.beatUnit, &beatUnit },
                                    std::pair { urids.beatsPerBar, &beatsPerBar },
                                    std::pair { urids.beatsPerMinute, &bpm } })
            if (key == urid)
                *field = value;
    }

    Transport transport;
    transport.frame = frame;
    // Without a speed the transport counts as stopped.
    transport.speed = speed.value_or (0.0);
    transport.bpm = bpm;

    if (bar.has_value())
        transport.bar = wholeWithinRange<int64_t> (*bar);

    if (beatsPerBar.has_value() && beatUnit.has_value())
        transport.timeSignature = TimeSignature { wholeWithinRange<int> (*beatsPerBar), wholeWithinRange<int> (*beatUnit) };

    // Beats of the meter in quarter notes; without a beat unit that is one.
    const auto quarterNotesPerBeat = beatUnit.has_value() && *beatUnit > 0.0 ? 4.0 / *beatUnit : 1.0;

    const auto hasBarAndBeatInBar = bar.has_value() && barBeat.has_value() && beatsPerBar.has_value();
    const auto inWholeBeats = hasBarAndBeatInBar && beat.has_value() && isQtractorsLayout (*bar, *barBeat, *beatsPerBar, *beat);

    // The whole-beat layout is tried first, since its beat would otherwise pass for the running
    // beat: barBeat 8 and beat 3 give 8 + 3 - 1 = 10. With no running beat, bar 2 and barBeat 1.5
    // in 6/8 give 2 * 6 + 1.5 = 13.5 beats, which are 6.75 quarter notes.
    const auto beats = [&]() -> std::optional<double>
    {
        if (inWholeBeats)
            return *barBeat + *beat - 1.0;

        if (beat.has_value())
            return beat;

        if (hasBarAndBeatInBar)
            return *bar * *beatsPerBar + *barBeat;

        return std::nullopt;
    }();

    // One beat more is tested so that the end of wholeBeat is finite too. Without a usable
    // position, the other fields are still returned.
    if (! beats.has_value() || ! std::isfinite ((*beats + 1.0) * quarterNotesPerBeat))
        return transport;

    transport.quarterNotes = *beats * quarterNotesPerBeat;

    if (inWholeBeats)
        transport.wholeBeat = juce::Range<double> (*transport.quarterNotes, (*beats + 1.0) * quarterNotesPerBeat);

    return transport;
}

std::optional<double> Lv2PlayHead::numberIn (const LV2_Atom* atom) const
{
    const auto value = [this, &atom]() -> std::optional<double>
    {
        if (atom->type == urids.atomDouble)
            return bodyAs<double> (*atom);

        if (atom->type == urids.atomFloat)
            return bodyAs<float> (*atom);

        if (atom->type == urids.atomLong)
            return bodyAs<int64_t> (*atom);

        if (atom->type == urids.atomInt)
            return bodyAs<int32_t> (*atom);

        return {};
    }();

    // NaN must stop here: it would fail both comparisons in wholeWithinRange and reach the cast.
    return value.has_value() && std::isfinite (*value) ? value : std::nullopt;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> Lv2PlayHead::getPosition() const
{
    if (! latest.has_value())
        return {};

    PositionInfo info;
    info.setIsPlaying (! juce::exactlyEqual (latest->speed, 0.0));

    if (latest->frame.has_value())
    {
        // The frame is kept as a double and rounded down only for the report, so the fractions
        // that a speed such as 0.5 leaves add up from block to block.
        info.setTimeInSamples (wholeWithinRange<int64_t> (*latest->frame));
        info.setTimeInSeconds (*latest->frame / sampleRate);
    }

    if (latest->quarterNotes.has_value())
        info.setPpqPosition (*latest->quarterNotes);

    if (latest->bpm.has_value())
        info.setBpm (*latest->bpm);

    if (latest->timeSignature.has_value())
        info.setTimeSignature (*latest->timeSignature);

    if (latest->bar.has_value())
        info.setBarCount (*latest->bar);

    return info;
}
