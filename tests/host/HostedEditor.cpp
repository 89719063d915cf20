/*
 * Plays the host's part around the plug-in's window. The component's controller is created and
 * connected, its view is asked for a size, and a window of that size takes the view in. Waiting is
 * done by serving the run loop in short steps until a condition holds or time runs out. Teardown
 * undoes the setup from the view back to the controller, and the component goes last, with its own
 * holder.
 */
#include "HostedEditor.h"

#include <stdexcept>

using namespace Steinberg;

// The view's interfaces, which the SDK's hosting sources leave undefined.
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)

//==============================================================================
tresult PLUGIN_API RecordingComponentHandler::beginEdit (Vst::ParamID)
{
    return kResultOk;
}
tresult PLUGIN_API RecordingComponentHandler::performEdit (Vst::ParamID, Vst::ParamValue)
{
    return kResultOk;
}
tresult PLUGIN_API RecordingComponentHandler::endEdit (Vst::ParamID)
{
    return kResultOk;
}
tresult PLUGIN_API RecordingComponentHandler::restartComponent (int32)
{
    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::setDirty (TBool state)
{
    // Calls that clear the flag are accepted but leave no entry, so the list's size counts the
    // reports of unsaved changes.
    if (state)
        dirtyFlagThreads.push_back (std::this_thread::get_id());

    return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::requestOpenEditor (FIDString)
{
    return kNotImplemented;
}
tresult PLUGIN_API RecordingComponentHandler::startGroupEdit()
{
    return kNotImplemented;
}
tresult PLUGIN_API RecordingComponentHandler::finishGroupEdit()
{
    return kNotImplemented;
}

tresult PLUGIN_API RecordingComponentHandler::queryInterface (const TUID iid, void** obj)
{
    // FUnknown is reached through IComponentHandler because both bases derive from it and a direct
    // cast would be ambiguous.
    QUERY_INTERFACE (iid, obj, FUnknown::iid, Vst::IComponentHandler)
    QUERY_INTERFACE (iid, obj, Vst::IComponentHandler::iid, Vst::IComponentHandler)
    QUERY_INTERFACE (iid, obj, Vst::IComponentHandler2::iid, Vst::IComponentHandler2)
    *obj = nullptr;
    return kNoInterface;
}

//==============================================================================
bool HostRunLoop::runUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;

    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero timeout, and one met during the last step still counts.
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;

        serveOnce (std::chrono::milliseconds (10));
    }

    return true;
}

void HostRunLoop::runFor (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    // The condition itself ends the wait; the timeout lies a second later so that it does not cut
    // in first. For 200 ms the loop stops at about 200, not 1200.
    runUntil ([end]
              { return std::chrono::steady_clock::now() >= end; },
              duration + std::chrono::seconds (1));
}

tresult PLUGIN_API HostRunLoop::resizeView (IPlugView* view, ViewRect* newSize)
{
    // Grants the request at once by telling the view its new size, and returns the view's answer.
    // The size that HostedEditor stores is not updated here.
    return view != nullptr && newSize != nullptr ? view->onSize (newSize) : kInvalidArgument;
}

//==============================================================================
namespace
{
VST3::UID controllerClassOf (Vst::IComponent& component)
{
    TUID id;

    if (component.getControllerClassId (id) != kResultOk)
        throw std::runtime_error ("the component names no controller class");

    return VST3::UID::fromTUID (id);
}
} // namespace

void HostedEditor::createView()
{
    // The controller is a separate class in the same factory, found by the id that the component
    // reports.
    controller = cuetrailModule().getFactory().createInstance<Vst::IEditController> (controllerClassOf (hosted.component()));

    if (controller == nullptr || controller->initialize (&controllerContext) != kResultOk)
        throw std::runtime_error ("the controller does not initialise");

    componentConnection = FUnknownPtr<Vst::IConnectionPoint> (&hosted.component());
    controllerConnection = FUnknownPtr<Vst::IConnectionPoint> (controller);

    if (componentConnection == nullptr || controllerConnection == nullptr)
        throw std::runtime_error ("the component and the controller have no connection points");

    // Each side is given the other, since a connection carries messages one way. This comes before
    // the view is created, so the editor starts with a connected controller.
    componentConnection->connect (controllerConnection);
    controllerConnection->connect (componentConnection);
    controller->setComponentHandler (&handler);

    // createView hands over a reference that already belongs to the caller; owned() adopts it
    // without adding another, which would leak the view.
    view = owned (controller->createView (Vst::ViewType::kEditor));

    if (view == nullptr || view->isPlatformTypeSupported (HostWindow::platformType()) != kResultTrue)
        throw std::runtime_error (std::string ("the controller creates no view of type ") + HostWindow::platformType());

    // Set before attaching, so that a view asking for another size while it attaches finds its
    // frame.
    view->setFrame (&runLoop);
    view->getSize (&viewSize);
}

void HostedEditor::attachView (std::unique_ptr<HostWindow> window)
{
    hostWindow = std::move (window);

    if (view->attached (hostWindow->parentForView(), HostWindow::platformType()) != kResultOk)
        throw std::runtime_error ("the view does not attach to the host's window");

    // The size asked for before attaching may change once the view knows the display.
    view->getSize (&viewSize);

    // The loop has to run here because the view's window appears through events handled after
    // attached() has returned.
    if (! runLoop.runUntil ([this]
                            { return hostWindow->holdsAShownView(); },
                            std::chrono::seconds (10)))
        throw std::runtime_error ("the view never showed itself in the host's window");

    // Lets the editor settle: its first paint and refresh ticks.
    runLoop.runFor (std::chrono::milliseconds (200));
}

HostedEditor::~HostedEditor()
{
    // The view leaves the window while that window still exists, and drops the frame before its
    // last reference here is released.
    view->removed();
    view->setFrame (nullptr);
    view = nullptr;

    controller->setComponentHandler (nullptr);
    componentConnection->disconnect (controllerConnection);
    controllerConnection->disconnect (componentConnection);
    controller->terminate();
}

int HostedEditor::toWindow (int editorCoordinate) const
{
    constexpr int editorWidth = 900; // the width that the window opens with
    // Scales by the view's current width and rounds to the nearest pixel: at a width of 1125,
    // coordinate 10 gives 12.5 and becomes 13.
    return (int) ((double) editorCoordinate * (double) viewSize.getWidth() / editorWidth + 0.5);
}
