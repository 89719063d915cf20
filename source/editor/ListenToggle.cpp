/*
 * Ties the Listen button to the processor's listening state, which is read once when the window
 * opens and written at each click.
 */
#include "editor/ListenToggle.h"

#include "core/CuetrailProcessor.h"
#include "editor/LaneAccessibility.h"

ListenToggle::ListenToggle (juce::Component& window, CuetrailProcessor& owner, LaneAccessibility& lanesAccessibility)
    : lane (window)
    , processor (owner)
    , accessibility (lanesAccessibility)
{
    toggle.setDescription ("Writes the chords that it hears in the audio as chord markers while the song plays");
    // Set without a notification, so that showing the state does not count as a click.
    toggle.setToggleState (processor.isChordListening(), juce::dontSendNotification);
    toggle.onClick = [this]
    { switchOver(); };
}

void ListenToggle::switchOver()
{
    // The button's state at the click is taken as the new one.
    const auto listening = toggle.getToggleState();
    processor.setChordListening (listening);
    accessibility.listeningSwitched (listening);
    lane.repaint();
}
