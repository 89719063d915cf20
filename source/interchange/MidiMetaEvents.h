#pragma once

#include <juce_core/juce_core.h>

/** The types of the meta events (FF, type, length, data) that the MIDI file
    writer puts down and its reader looks for. */
enum MidiMetaType : juce::uint8
{
    textEvent = 0x01,
    trackNameEvent = 0x03,
    lyricEvent = 0x05,
    markerEvent = 0x06,
    cuePointEvent = 0x07,
    endOfTrackEvent = 0x2f,
    tempoEvent = 0x51,
    timeSignatureEvent = 0x58,
};
