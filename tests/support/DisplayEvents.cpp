// The X headers clash with the test framework's names, so they stay in here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/DisplayEvents.h"

#if JUCE_LINUX
void wakeDisplayEvents (juce::ComponentPeer& peer)
{
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto window = (::Window) peer.getNativeHandle();

    // A client message of a type that the framework does not know, which it
    // passes over.
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = window;
    wake.xclient.message_type = x->xInternAtom (display, "CUETRAIL_TEST_WAKE", False);
    wake.xclient.format = 32;

    x->xSendEvent (display, window, False, NoEventMask, &wake);
    x->xFlush (display);
}
#else
void wakeDisplayEvents (juce::ComponentPeer&)
{
}
#endif
