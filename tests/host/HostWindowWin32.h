#pragma once

// The host's side of the plug-in's window on Windows: the view makes a child
// window of the host's top-level window, and the host's thread runs the
// message loop that serves both, as a Windows host's user interface thread
// does.

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <functional>

struct HWND__;

/** The frame that the view asks to resize it, and the host's message loop.
    Everything that the plug-in's window does runs on the thread of runFor. */
class HostRunLoop final : public Steinberg::IPlugFrame
{
public:
    /** Dispatches the thread's messages until the condition holds or the
        time is up; returns whether the condition held. */
    bool runUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);
    void runFor (std::chrono::milliseconds);

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView*, Steinberg::ViewRect*) override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    void serveOnce (std::chrono::milliseconds wait);
};

/** A top-level window of the host's own, shown on the desktop, whose client
    area has the size that the view asked for. */
class HostWindow
{
public:
    HostWindow (int width, int height, HostRunLoop&);
    ~HostWindow();

    /** The view's platform type and the parent that it attaches to. */
    static Steinberg::FIDString platformType() { return Steinberg::kPlatformTypeHWND; }
    void* parentForView() const { return window; }

    /** Whether the view has put a visible child window of its own into this one. */
    bool holdsAShownView() const;

    /** The size of the view's child window, or an empty rectangle while there is none. */
    Steinberg::ViewRect shownViewSize() const;

private:
    HWND__* window = nullptr;
};
