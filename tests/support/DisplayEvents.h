#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Makes the framework take in what the display has reported to the window.

    The framework reads the display's events when its connection has data to
    read, but every question that it asks the display (is the window focused,
    is it mapped) reads the events that came before the answer into a queue
    of the X library, where they wait until more data arrives. A window that
    waits for the report that it has the focus could wait there for ever.
    This sends the window an event of no meaning, so that the connection has
    data and the queue is read. Does nothing off Linux. */
void wakeDisplayEvents (juce::ComponentPeer&);
