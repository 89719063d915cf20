#pragma once

#include "editor/ToolbarToggle.h"

class CuetrailProcessor;
class LaneAccessibility;

/** The toolbar's Listen toggle: switches the processor's listening, which
    writes the chords that it hears as chord markers while the song plays. A
    new window shows the processor's state; the lane shows the chord being
    heard while it is on.

    Message thread only, like the editor that owns it. */
class ListenToggle
{
public:
    ListenToggle (juce::Component& lane, CuetrailProcessor&, LaneAccessibility&);

    ToolbarToggle& button() noexcept { return toggle; }

private:
    void switchOver();

    juce::Component& lane;
    CuetrailProcessor& processor;
    LaneAccessibility& accessibility;
    ToolbarToggle toggle { "Listen" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListenToggle)
};
