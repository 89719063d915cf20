#pragma once

#include "HostedCuetrail.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#if defined(_WIN32)
    #include "HostWindowWin32.h"
#else
    #include "HostWindowX11.h"
#endif

#include <memory>
#include <thread>
#include <vector>

// The plug-in's own window as a host shows it: the controller, connected to
// its component, creates the view, and the view attaches itself to a window
// of the host's (HostWindowX11.h, HostWindowWin32.h), whose run loop runs
// on the host's thread.

/** The host's component handler: what the controller tells the host. */
class RecordingComponentHandler final : public Steinberg::Vst::IComponentHandler
    , public Steinberg::Vst::IComponentHandler2
{
public:
    /** The threads of the setDirty (true) calls, in order. */
    std::vector<std::thread::id> dirtyFlagThreads;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override;

    Steinberg::tresult PLUGIN_API setDirty (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    // Lives on the host's stack, longer than any plug-in object that holds it.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

/** One instance as a host runs it with its window open: the component and the
    controller, connected to each other, and the controller's view attached to
    a host window of the size that the view asks for. */
class HostedEditor
{
public:
    /** Any arguments go to the host's window, after its size and run loop. */
    template <typename... WindowArguments>
    explicit HostedEditor (WindowArguments... windowArguments)
    {
        createView();
        attachView (std::make_unique<HostWindow> (viewSize.getWidth(), viewSize.getHeight(), runLoop, windowArguments...));
    }

    ~HostedEditor();

    Steinberg::Vst::IComponent& component() { return hosted.component(); }
    HostWindow& window() { return *hostWindow; }

    /** The view's size as it last reported it, in the window's pixels. */
    Steinberg::ViewRect viewRect() const { return viewSize; }

    /** A point of the editor in the window's pixels, which the display's
        scale may make larger than the editor's own. */
    int toWindow (int editorCoordinate) const;

    RecordingComponentHandler handler;
    HostRunLoop runLoop;

private:
    void createView();
    void attachView (std::unique_ptr<HostWindow>);

    Steinberg::Vst::HostApplication controllerContext;
    HostedComponent hosted;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> componentConnection, controllerConnection;
    Steinberg::IPtr<Steinberg::IPlugView> view;
    Steinberg::ViewRect viewSize;
    std::unique_ptr<HostWindow> hostWindow;
};
