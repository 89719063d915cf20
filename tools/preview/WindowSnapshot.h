#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Reads the pixels of a window as the X server shows them and writes them as
    a PNG. A hosted plug-in paints into an X window of its own, embedded in the
    host's window, so a snapshot of the host's component tree would show none
    of it; the server's copy holds both. Returns false when the window cannot
    be read or the file cannot be written. */
bool writeWindowSnapshot (juce::Component& window, const juce::File& file);
