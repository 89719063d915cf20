/*
 * Takes strips off the total width rank by rank until the rest fit, then hides those and places
 * the others left to right.
 */
#include "editor/ToolbarRightEnd.h"

void placeRightEndStrips (const std::vector<RightEndStrip>& strips, int left, int right, int bandTop, int bandHeight)
{
    auto widthShown = 0;

    for (const auto& strip : strips)
        widthShown += strip.width;

    size_t givenWay = 0;

    // Strips sharing a rank go together. With 200 pixels of room, widths 100, 80, 60 ranked 2, 1,
    // 0 lose the 60, leaving givenWay at 1.
    for (; givenWay < strips.size() && right - widthShown < left; ++givenWay)
        for (const auto& strip : strips)
            if (strip.givesWay == givenWay)
                widthShown -= strip.width;

    auto x = right - widthShown;

    for (const auto& strip : strips)
    {
        const auto shown = strip.givesWay >= givenWay;
        strip.control->setVisible (shown);

        if (shown)
        {
            strip.control->setBounds (x + 2, bandTop + 2, strip.width - 4, juce::jmax (bandHeight - 4, 0));
            x += strip.width;
        }
    }
}
