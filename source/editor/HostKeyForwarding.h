#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class X11HostKeys;

/** Hands the keys that the plug-in's window does not use on to the host, so
    that the host's own keys (Space to play, its shortcuts) work while the
    window has the keyboard focus.

    On Linux the view is an X window embedded in one of the host's, and the
    display sends every key to the window that has its focus: nothing passes
    a key that the view leaves alone to the host. Each such press, and later
    its release, is sent on to the host's window that the view is embedded
    in. On Windows and macOS the framework's own handling stays, and this
    does nothing.

    Message thread only, like the editor that owns it. */
class HostKeyForwarding
{
public:
    explicit HostKeyForwarding (juce::Component& window);
    ~HostKeyForwarding();

    /** A press that no component of the window used. */
    void keyNotUsed (const juce::KeyPress&);

    /** Sends the release of every handed-on key that is no longer down. */
    void releaseKeysNoLongerDown();

private:
    struct HeldKey
    {
        int keyCode = 0;
        unsigned long keysym = 0;
        unsigned int state = 0;
    };

    unsigned long viewWindow() const;

    juce::Component& window;
    std::vector<HeldKey> heldKeys;

#if JUCE_LINUX
    std::unique_ptr<X11HostKeys> display;
#endif

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostKeyForwarding)
};
