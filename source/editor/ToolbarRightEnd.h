#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A control at the toolbar's right end: the strip it takes, and its place
    in the order in which the controls give way, from 0, when the window is
    too narrow for them all. */
struct RightEndStrip
{
    juce::Component* control;
    int width;
    size_t givesWay;
};

/** Places the strips side by side in their order, their right end at
    `right`, each control in its strip shrunk by 2 pixels on every side, in
    the band given. While they would reach left of `left` (where the buttons
    end), the next to give way is hidden. */
void placeRightEndStrips (const std::vector<RightEndStrip>&, int left, int right, int bandTop, int bandHeight);
