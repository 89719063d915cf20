#pragma once

struct _XDisplay;

/** Key events sent through the X display to the host's window that a view is
    embedded in. A connection of its own, opened on first use, so that none
    of the X library's names reach the code that includes this. Message
    thread only; built on Linux only. */
class X11HostKeys
{
public:
    // The X library's modifier state bits.
    static constexpr unsigned int shiftMask = 1u << 0;
    static constexpr unsigned int controlMask = 1u << 2;
    static constexpr unsigned int altMask = 1u << 3;
    static constexpr unsigned int superMask = 1u << 6;

    X11HostKeys() = default;
    ~X11HostKeys();

    /** Sends a press or a release of the key that the keysym names, with the
        given modifier state, to the parent window of viewWindow. Returns
        false, sending nothing, where the view is a top-level window, the
        display has no key for the keysym or cannot be reached. */
    bool send (unsigned long viewWindow, unsigned long keysym, unsigned int state, bool pressed);

private:
    unsigned long parentOf (unsigned long window) const;

    _XDisplay* display = nullptr;
    bool displayUnreachable = false;

    X11HostKeys (const X11HostKeys&) = delete;
    X11HostKeys& operator= (const X11HostKeys&) = delete;
};
