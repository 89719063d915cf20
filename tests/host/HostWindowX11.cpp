#include "HostedEditor.h"

// After the SDK's headers: Xlib defines macros such as None, Bool and Status.
#include <X11/extensions/XTest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

using namespace Steinberg;

// The run loop's interfaces, which the SDK's hosting sources leave undefined.
DEF_CLASS_IID (Linux::IRunLoop)
DEF_CLASS_IID (Linux::IEventHandler)
DEF_CLASS_IID (Linux::ITimerHandler)

//==============================================================================
// A handler may register and unregister descriptors from inside its own
// callback, so each is looked up again before it is called.
void HostRunLoop::watchHostDescriptor (int fd, std::function<void()> onReadable)
{
    hostFd = onReadable != nullptr ? fd : -1;
    onHostFdReadable = std::move (onReadable);
}

void HostRunLoop::serveOnce (std::chrono::milliseconds wait)
{
    std::vector<pollfd> fds;

    for (const auto& watch : watches)
        fds.push_back ({ watch.fd, POLLIN, 0 });

    const auto snapshot = watches;

    if (hostFd >= 0)
        fds.push_back ({ hostFd, POLLIN, 0 });

    poll (fds.data(), (nfds_t) fds.size(), (int) wait.count());

    for (size_t i = 0; i < snapshot.size(); ++i)
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && isWatched (snapshot[i]))
            snapshot[i].handler->onFDIsSet (snapshot[i].fd);

    // The host's own events are served on every turn: the X library may have
    // read them into its queue while answering a question.
    if (onHostFdReadable != nullptr)
        onHostFdReadable();

    const auto now = std::chrono::steady_clock::now();

    for (auto& timer : std::vector<Timer> (timers))
    {
        if (timer.due > now)
            continue;

        const auto handler = timer.handler;
        const auto it = std::find_if (timers.begin(), timers.end(), [handler] (const Timer& t)
                                      { return t.handler == handler; });

        if (it == timers.end())
            continue;

        it->due = now + it->interval;
        handler->onTimer();
    }
}

bool HostRunLoop::isWatched (const Watch& watch) const
{
    return std::any_of (watches.begin(), watches.end(), [&watch] (const Watch& w)
                        { return w.handler == watch.handler && w.fd == watch.fd; });
}

tresult PLUGIN_API HostRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;

    watches.push_back ({ handler, fd });
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    watches.erase (std::remove_if (watches.begin(), watches.end(), [handler] (const Watch& w)
                                   { return w.handler == handler; }),
                   watches.end());
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr)
        return kInvalidArgument;

    const std::chrono::milliseconds interval ((std::chrono::milliseconds::rep) milliseconds);
    timers.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const Timer& t)
                                  { return t.handler == handler; }),
                  timers.end());
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::queryInterface (const TUID iid, void** obj)
{
    QUERY_INTERFACE (iid, obj, FUnknown::iid, IPlugFrame)
    QUERY_INTERFACE (iid, obj, IPlugFrame::iid, IPlugFrame)
    QUERY_INTERFACE (iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
    *obj = nullptr;
    return kNoInterface;
}

//==============================================================================
namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// A plug-in's framework leaves the process's X set-up to the host: threads,
// and an error handler. Without a window manager on a bare Xvfb some atoms
// that it sets on windows do not exist, and Xlib's default handler would end
// the process on the first such error. Like a host's, this one stays for the
// life of the process, since errors reach it late.
Display* openDisplayAsAHost()
{
    XInitThreads();
    XSetErrorHandler (ignoreXError);
    return XOpenDisplay (nullptr);
}
} // namespace

HostWindow::HostWindow (int width, int height, HostRunLoop& loop, FocusHandling handling)
    : display (openDisplayAsAHost())
    , servingLoop (loop)
    , focusHandling (handling)
{
    if (display == nullptr)
        throw std::runtime_error ("no X display: run the host tests under Xvfb");

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
        throw std::runtime_error ("the X server has no test extension");

    // Below the corner where other tests' windows open, and within the
    // smallest screen that xvfb-run gives by default (640 by 480).
    window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 300, (unsigned) width, (unsigned) height, 0, 0, 0);

    // Keys that the view hands on to its host arrive here, as they would at
    // a host's window, and so does the focus that a window manager gives it.
    XSelectInput (display, window, KeyPressMask | KeyReleaseMask | FocusChangeMask);

    auto protocols = XInternAtom (display, "WM_TAKE_FOCUS", False);
    takeFocusAtom = protocols;
    XSetWMProtocols (display, window, &protocols, 1);

    XWMHints hints {};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints (display, window, &hints);

    focusProxy = XCreateSimpleWindow (display, window, -1, -1, 1, 1, 0, 0, 0);
    XSelectInput (display, focusProxy, KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XMapWindow (display, focusProxy);
    XMapWindow (display, window);
    XSync (display, False);

    servingLoop.watchHostDescriptor (ConnectionNumber (display), [this]
                                     { serveEvents(); });
}

HostWindow::~HostWindow()
{
    servingLoop.watchHostDescriptor (-1, nullptr);
    XDestroyWindow (display, window);
    XCloseDisplay (display);
}

unsigned long HostWindow::shownView() const
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int numChildren = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
        return 0;

    ::Window shown = 0;

    for (unsigned int i = 0; i < numChildren && shown == 0; ++i)
    {
        XWindowAttributes attributes;

        if (children[i] != focusProxy && XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            shown = children[i];
    }

    if (children != nullptr)
        XFree (children);

    return shown;
}

bool HostWindow::holdsAShownView() const
{
    return shownView() != 0;
}

ViewRect HostWindow::shownViewSize() const
{
    XWindowAttributes attributes;
    const auto view = shownView();

    if (view == 0 || XGetWindowAttributes (display, view, &attributes) == 0)
        return {};

    return { 0, 0, attributes.width, attributes.height };
}

bool HostWindow::viewHasTheFocus() const
{
    ::Window focused = 0;
    int revertTo = 0;
    XGetInputFocus (display, &focused, &revertTo);

    // The view's window, or one inside it, lies below this one and is not
    // the window that takes the focus for the host.
    for (auto w = focused; w != 0 && w != focusProxy;)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int numChildren = 0;

        if (XQueryTree (display, w, &root, &parent, &children, &numChildren) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        if (parent == window)
            return true;

        w = parent == root ? 0 : parent;
    }

    return false;
}

// Each press and release is followed by a turn of the run loop, so that the
// plug-in sees them as separate events, as it would from a hand.
void HostWindow::click (int x, int y, HostRunLoop& runLoop)
{
    moveThePointerTo (x, y, runLoop);

    for (const auto pressed : { True, False })
    {
        XTestFakeButtonEvent (display, 1, pressed, CurrentTime);
        XSync (display, False);
        runLoop.runFor (std::chrono::milliseconds (50));
    }
}

void HostWindow::tap (int x, int y, HostRunLoop& runLoop)
{
    moveThePointerTo (x, y, runLoop);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
    runLoop.runFor (std::chrono::milliseconds (100));
}

void HostWindow::moveThePointerTo (int x, int y, HostRunLoop& runLoop)
{
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);

    XRaiseWindow (display, window);
    XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
    XSync (display, False);
    runLoop.runFor (std::chrono::milliseconds (50));
}

void HostWindow::pressKeys (const std::vector<unsigned long>& keysyms, HostRunLoop& runLoop)
{
    for (const auto keysym : keysyms)
    {
        sendKey (keysym, true, runLoop);
        sendKey (keysym, false, runLoop);
    }
}

void HostWindow::pressKeyHolding (unsigned long modifierKeysym, unsigned long keysym, HostRunLoop& runLoop)
{
    sendKey (modifierKeysym, true, runLoop);
    pressKeys ({ keysym }, runLoop);
    sendKey (modifierKeysym, false, runLoop);
}

void HostWindow::sendKey (unsigned long keysym, bool pressed, HostRunLoop& runLoop)
{
    const auto keycode = XKeysymToKeycode (display, keysym);

    if (keycode == 0)
        throw std::runtime_error ("the X server's keyboard has no key for keysym " + std::to_string (keysym));

    XTestFakeKeyEvent (display, keycode, pressed ? True : False, CurrentTime);
    XSync (display, False);
    runLoop.runFor (std::chrono::milliseconds (20));
}

std::vector<HostWindow::ReceivedKey> HostWindow::takeReceivedKeys()
{
    XSync (display, False);
    serveEvents();
    return std::exchange (receivedKeys, {});
}

std::vector<HostWindow::ReceivedKey> HostWindow::awaitReceivedKeys (size_t count, std::chrono::milliseconds timeout)
{
    std::vector<ReceivedKey> received;
    servingLoop.runUntil ([&]
                          {
                              for (const auto& key : takeReceivedKeys())
                                  received.push_back (key);

                              return received.size() >= count; },
                          timeout);
    return received;
}

void HostWindow::serveEvents()
{
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);

        if (event.type == KeyPress || event.type == KeyRelease)
        {
            receivedKeys.push_back ({ XLookupKeysym (&event.xkey, 0), event.xkey.state, event.type == KeyPress });
        }
        else if ((event.type == ClientMessage && (Atom) event.xclient.data.l[0] == takeFocusAtom)
                 || (event.type == FocusIn && event.xfocus.window == window))
        {
            XSetInputFocus (display, focusProxy, RevertToParent, CurrentTime);
            // A host that keeps the focus answers late, as a busy toolkit does.
            const auto secondMoveMs = focusHandling == FocusHandling::keepsIt ? 300 : 40;
            secondFocusMoveDue = std::chrono::steady_clock::now() + std::chrono::milliseconds (secondMoveMs);
        }
    }

    if (secondFocusMoveDue.has_value() && std::chrono::steady_clock::now() >= *secondFocusMoveDue)
    {
        secondFocusMoveDue.reset();
        makeSecondFocusMove();
    }
}

void HostWindow::makeSecondFocusMove()
{
    if (focusHandling == FocusHandling::handsItToTheView)
    {
        handFocusToTheView();
        return;
    }

    // The toolkit's late answer to the window manager lands after the view
    // took the focus for the click.
    XSetInputFocus (display, focusProxy, RevertToParent, CurrentTime);
    XFlush (display);
    ++lateFocusTakings;
}

void HostWindow::handFocusToTheView()
{
    if (const auto view = shownView(); view != 0)
    {
        XSetInputFocus (display, view, RevertToParent, CurrentTime);
        XFlush (display);
    }
}
