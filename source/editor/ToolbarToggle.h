#pragma once

#include "editor/LanePalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A toolbar button that a click switches on and off, and whose on state is
    plain to see from across the room: lit in the lane's highlight, with dark
    text. */
class ToolbarToggle final : public juce::TextButton
{
public:
    explicit ToolbarToggle (const juce::String& name)
        : juce::TextButton (name)
    {
        setClickingTogglesState (true);
        setColour (buttonOnColourId, LanePalette::currentChordBar);
        setColour (textColourOnId, LanePalette::noteText);
    }
};
