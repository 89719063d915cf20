#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where and when the gesture that an event belongs to began, as the framework
    records it for every event between a press and its release. */
struct MouseGestureStart
{
    juce::Point<float> position;
    juce::Time time;
    int clicks = 1;
};

/** A mouse event from the main mouse source, built the way the framework
    builds the ones it delivers to a component's handlers. */
inline juce::MouseEvent mouseEventOn (juce::Component& component,
                                      juce::Point<float> position,
                                      juce::ModifierKeys modifiers,
                                      const MouseGestureStart& start,
                                      bool mouseWasDragged)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             modifiers,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             juce::Time::getCurrentTime(),
                             start.position,
                             start.time,
                             start.clicks,
                             mouseWasDragged);
}

/** An event of a gesture that begins where it is: a press, or a wheel move. */
inline juce::MouseEvent mouseEventOn (juce::Component& component,
                                      juce::Point<float> position,
                                      juce::ModifierKeys modifiers = {})
{
    return mouseEventOn (component, position, modifiers, { position, juce::Time::getCurrentTime() }, false);
}
