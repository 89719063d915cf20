#pragma once

#include "editor/StageView.h"
#include "editor/ToolbarToggle.h"

#include <cstdint>
#include <functional>
#include <vector>

class CachedMarkers;
class LaneAccessibility;
struct TransportSnapshot;

/** The toolbar's Stage toggle and the view it shows in the band between the
    ruler and the toolbar, in place of the lane: the chord now large, the next
    with its countdown, for the player. Off in every new window. The view
    takes presses and does nothing with them.

    Message thread only, like the editor that owns it. */
class StageToggle
{
public:
    /** The window, what the view shows, and what the window does before
        the view comes or goes: it ends an open edit. */
    StageToggle (juce::Component& window, const CachedMarkers&, const TransportSnapshot&, LaneAccessibility&, std::function<void()> beforeSwitching);

    ToolbarToggle& button() noexcept { return toggle; }
    StageView& view() noexcept { return stageView; }
    bool isShown() const { return stageView.isVisible(); }

    /** Shows the content at the playhead, while the view is on. */
    void show();

private:
    void switchOver();

    juce::Component& window;
    const CachedMarkers& markers;
    const TransportSnapshot& transport;
    LaneAccessibility& accessibility;
    const std::function<void()> beforeSwitching;

    /** The markers of each kind in beat order as indices into the copy,
        which the view reads; found again only when the copy changes. */
    struct Orders
    {
        std::uint64_t copyVersion = 0;
        std::vector<int> notes, chords;
    };

    Orders orders;
    ToolbarToggle toggle { "Stage" };
    StageView stageView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageToggle)
};
