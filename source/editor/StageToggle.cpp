/*
 * Switches the window between the lane and the stage view, and feeds the stage view its content. A
 * click runs switchOver, which calls the owner's callback before it changes what is visible. The
 * sorted index lists are kept between calls to show, so a playhead that moves over unchanged
 * markers needs no new ones.
 */
#include "editor/StageToggle.h"

#include "core/TransportSnapshot.h"
#include "editor/CachedMarkers.h"
#include "editor/LaneAccessibility.h"

#include <utility>

StageToggle::StageToggle (juce::Component& windowToServe,
                          const CachedMarkers& copy,
                          const TransportSnapshot& transportCopy,
                          LaneAccessibility& lanesAccessibility,
                          std::function<void()> endOpenEdit)
    : window (windowToServe)
    , markers (copy)
    , transport (transportCopy)
    , accessibility (lanesAccessibility)
    , beforeSwitching (std::move (endOpenEdit))
{
    toggle.setDescription ("Shows the chord now and the chords to come, large, in place of the lane");
    toggle.onClick = [this]
    { switchOver(); };

    // The view takes clicks itself, its children none.
    stageView.setInterceptsMouseClicks (true, false);
}

void StageToggle::switchOver()
{
    beforeSwitching();

    const auto shown = toggle.getToggleState();
    stageView.setVisible (shown);
    show();
    accessibility.stageSwitched (shown);
    window.repaint();
}

void StageToggle::show()
{
    if (! isShown())
        return;

    // Version 0 never matches: lists built at 5 are kept while it stays 5, but at 0 each call
    // rebuilds them.
    if (const auto version = markers.version(); version == 0 || orders.copyVersion != version)
    {
        for (auto [order, chord] : { std::pair { &orders.notes, false }, std::pair { &orders.chords, true } })
        {
            order->clear();

            // Entries without an index are left out, since stageContentAt subscripts the notes
            // with these values unchecked.
            for (const auto& entry : markers.beatOrder (chord))
                if (const auto index = markers.indexOfEntry (entry); index >= 0)
                    order->push_back (index);
        }

        orders.copyVersion = version;
    }

    stageView.show (stageContentAt (markers.notes(), orders.notes, orders.chords, transport.ppqPosition, transport.tempoAndMeter()));
}
