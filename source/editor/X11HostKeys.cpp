#include "editor/X11HostKeys.h"

#include <X11/Xlib.h>

X11HostKeys::~X11HostKeys()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

bool X11HostKeys::send (unsigned long viewWindow, unsigned long keysym, unsigned int state, bool pressed)
{
    if (display == nullptr && ! displayUnreachable)
    {
        display = XOpenDisplay (nullptr);
        displayUnreachable = display == nullptr;
    }

    if (display == nullptr || viewWindow == 0)
        return false;

    const auto target = parentOf (viewWindow);
    const auto keycode = XKeysymToKeycode (display, (KeySym) keysym);

    if (target == 0 || keycode == 0)
        return false;

    XEvent event {};
    auto& key = event.xkey;
    key.type = pressed ? KeyPress : KeyRelease;
    key.display = display;
    key.window = target;
    key.root = DefaultRootWindow (display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = keycode;
    key.state = state;

    // Propagated like a key that the host's window took itself, up to the
    // widget of the host's that handles it.
    const auto sent = XSendEvent (display, target, True, pressed ? KeyPressMask : KeyReleaseMask, &event) != 0;
    XFlush (display);
    return sent;
}

// A view that is not embedded has the root window as its parent.
unsigned long X11HostKeys::parentOf (unsigned long window) const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (display, (Window) window, &root, &parent, &children, &numChildren) == 0)
        return 0;

    if (children != nullptr)
        XFree (children);

    return parent == root ? 0 : parent;
}
