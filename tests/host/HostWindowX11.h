#pragma once

// The host's side of the plug-in's window on Linux: the view embeds itself in
// an X window of the host's, and the host's run loop, on the thread that owns
// the window, serves the plug-in's file descriptors and timers. The user's
// clicks and keys come from the X test extension, through the X server, as a
// user's would.

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

struct _XDisplay;

/** The frame that the view asks to resize it, and the run loop that it finds
    in the frame. Everything it calls back runs on the thread of runFor. */
class HostRunLoop final : public Steinberg::IPlugFrame
    , public Steinberg::Linux::IRunLoop
{
public:
    /** Serves the registered descriptors and timers until the condition
        holds or the time is up; returns whether the condition held. */
    bool runUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    void runFor (std::chrono::milliseconds);

    /** The host's own descriptor, served beside the plug-in's; none at a time
        when the callback is empty. */
    void watchHostDescriptor (int fd, std::function<void()> onReadable);

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView*, Steinberg::ViewRect*) override;

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler*) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler*) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Watch
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Steinberg::Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    void serveOnce (std::chrono::milliseconds wait);
    bool isWatched (const Watch&) const;

    std::vector<Watch> watches;
    std::vector<Timer> timers;
    int hostFd = -1;
    std::function<void()> onHostFdReadable;
};

/** A top-level window of the host's own, on its own connection to the X
    display named by DISPLAY. Like a toolkit's window that embeds a view, it
    hands the display's focus on to the view whenever it gets it itself, as
    toolkits do: it takes part in the window manager's focus protocol, which
    gives the focus to the host's top-level window on every click, takes the
    focus into a small window of its own, and a few turns of its run loop
    later hands it to the view, or keeps it there. */
class HostWindow
{
public:
    /** What the host does with the focus that the window manager gives it. */
    enum class FocusHandling
    {
        handsItToTheView,
        keepsIt // as Ardour's plug-in window does: a moment later it takes the focus into its own small window again
    };

    HostWindow (int width, int height, HostRunLoop&, FocusHandling = FocusHandling::handsItToTheView);
    ~HostWindow();

    /** The view's platform type and the parent that it attaches to. */
    static Steinberg::FIDString platformType() { return Steinberg::kPlatformTypeX11EmbedWindowID; }
    void* parentForView() const { return reinterpret_cast<void*> (window); }

    /** Whether the view has put a window of its own, mapped, inside this one. */
    bool holdsAShownView() const;

    /** The size of the view's window, or an empty rectangle while there is none. */
    Steinberg::ViewRect shownViewSize() const;

    /** Whether the display's keyboard focus is in the view's window, where
        keys typed now go to the view. */
    bool viewHasTheFocus() const;

    /** How many times a host that keeps the focus has taken it back into its
        own small window, a moment after the window manager gave it. */
    int timesItTookTheFocusLate() const { return lateFocusTakings; }

    /** A left click at a point of the window, through the X server. */
    void click (int x, int y, HostRunLoop&);

    /** A click whose release follows its press at once, as a touchpad's tap
        or xdotool's click gives it: both reach the view in one read. */
    void tap (int x, int y, HostRunLoop&);

    /** Presses and releases the key of each keysym in turn. */
    void pressKeys (const std::vector<unsigned long>& keysyms, HostRunLoop&);

    /** Presses a key while a modifier key is held down. */
    void pressKeyHolding (unsigned long modifierKeysym, unsigned long keysym, HostRunLoop&);

    /** A key event that reached this window itself, rather than the view's. */
    struct ReceivedKey
    {
        unsigned long keysym = 0;
        unsigned int modifiers = 0; // the X library's state bits
        bool pressed = false;

        bool operator== (const ReceivedKey& other) const
        {
            return keysym == other.keysym && modifiers == other.modifiers && pressed == other.pressed;
        }
    };

    /** The key events that reached this window since the last call. */
    std::vector<ReceivedKey> takeReceivedKeys();

    /** The key events that reach this window, awaited until there are as
        many as asked for or the time is up. */
    std::vector<ReceivedKey> awaitReceivedKeys (size_t count, std::chrono::milliseconds timeout);

private:
    void moveThePointerTo (int x, int y, HostRunLoop&);
    void sendKey (unsigned long keysym, bool pressed, HostRunLoop&);
    void serveEvents();
    void makeSecondFocusMove();
    void handFocusToTheView();
    unsigned long shownView() const;

    _XDisplay* display = nullptr;
    unsigned long window = 0;
    unsigned long focusProxy = 0;
    unsigned long takeFocusAtom = 0;
    HostRunLoop& servingLoop;
    FocusHandling focusHandling;
    int lateFocusTakings = 0;
    std::vector<ReceivedKey> receivedKeys;
    std::optional<std::chrono::steady_clock::time_point> secondFocusMoveDue;
};
