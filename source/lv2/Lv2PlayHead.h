#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <optional>

/** The host's transport as an LV2 host tells it to the plug-in's event input:
    a time:Position object whenever the transport changes (it starts, stops,
    jumps, or its tempo or meter change) and, from most hosts, nothing in
    between. As the LV2 time extension asks of plug-ins, the position goes on
    from the latest object, block by block, at its speed and tempo.

    It stands in for the play head of the framework's LV2 wrapper, which
    reports a position only in the blocks that hold an object, and reads the
    musical position only from time:beat, which Ardour and jalv do not send
    (cmake/Lv2Wrapper.cmake puts this one in its place).

    Each object describes the whole transport, as hosts send it: what it
    leaves out is not known, rather than kept from an earlier object. The
    musical position is the running beat where the object holds one (MusE),
    which counts right across changes of meter, and else the bar and the
    beat in the bar (Ardour, jalv), counted in the object's meter. Qtractor
    0.9 writes the beats before the bar and the bar's beat, counted from 1,
    in their place, which is read as such; since it sends whole beats only,
    within a beat the position goes on from where it had gone on to rather
    than from the beat's start. The beats are those of the meter's beat
    unit, whatever note that is, and are reported in quarter notes. The
    tempo is reported as it comes, as the framework's wrapper reports it:
    Ardour sends quarter notes per minute in 6/8 too. A value that is no
    finite number counts as left out. Until an object arrives the host has
    reported no position at all.

    The audio thread only, after construction; nothing here allocates. */
class Lv2PlayHead final : public juce::AudioPlayHead
{
public:
    Lv2PlayHead (LV2_URID_Map map, double sampleRate);

    /** Goes on by the block before, at the speed and tempo last reported,
        and notes the length of the one that starts now. */
    void startBlock (uint32_t numFrames);

    /** Takes the transport from a time:Position object at the start of the
        block; any other event is left alone. */
    void readNewInfo (const LV2_Atom_Event* event);

    juce::Optional<PositionInfo> getPosition() const override;

private:
    struct Transport
    {
        std::optional<double> frame;
        double speed = 0.0;
        std::optional<double> quarterNotes;
        std::optional<double> bpm;
        std::optional<TimeSignature> timeSignature;
        std::optional<int64_t> bar;

        // The beat, in quarter notes, of a host that sends whole beats only.
        std::optional<juce::Range<double>> wholeBeat;
    };

    struct Urids
    {
        explicit Urids (LV2_URID_Map);

        LV2_URID atomObject, atomBlank, atomInt, atomLong, atomFloat, atomDouble;
        LV2_URID position, frame, speed, bar, barBeat, beat, beatUnit, beatsPerBar, beatsPerMinute;
    };

    Transport readTransport (const LV2_Atom_Object&) const;
    std::optional<double> numberIn (const LV2_Atom*) const;

    const Urids urids;
    const double sampleRate;
    std::optional<Transport> latest;
    uint32_t blockLength = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lv2PlayHead)
};
