/*
 * Embeds the plug-in's UI in an X11 window of the test host and keeps it running. The constructor
 * instantiates the UI from the bundle's descriptor, hands its idle interface to a run-loop timer,
 * and returns once the view has shown itself and had time to settle. From then on the UI's events
 * are served only while someone runs the run loop. The width that the UI asks for through the
 * resize feature is kept, and toWindow() scales the tests' editor coordinates by it.
 */
#include "HostedLv2Ui.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>

#include <stdexcept>

using namespace Steinberg;

/** The host's idle calls to the UI, which the framework's UI needs to serve
    its events: a timer of the host's run loop. */
class HostedLv2Ui::IdleCalls final : public Linux::ITimerHandler
{
public:
    IdleCalls (LV2UI_Handle uiToServe, const LV2UI_Idle_Interface& idleInterface)
        : ui (uiToServe)
        , idle (idleInterface)
    {
    }

    void PLUGIN_API onTimer() override { idle.idle (ui); }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        // On a match the macro fills obj and returns, so the lines below it serve unknown
        // interfaces only.
        QUERY_INTERFACE (queried, obj, FUnknown::iid, Linux::ITimerHandler)
        QUERY_INTERFACE (queried, obj, Linux::ITimerHandler::iid, Linux::ITimerHandler)
        *obj = nullptr;
        return kNoInterface;
    }

    // The count stays constant because HostedLv2Ui owns this object through a unique_ptr; a
    // release() must not delete it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    LV2UI_Handle ui;
    const LV2UI_Idle_Interface& idle;
};

namespace
{
// The editor's size as the window opens; larger only with the display's scale.
constexpr int editorWidth = 900;
constexpr int editorHeight = 140;
} // namespace

HostedLv2Ui::HostedLv2Ui (HostedLv2& plugin, HostWindow::FocusHandling focusHandling)
    : hostWindow (std::make_unique<HostWindow> (editorWidth, editorHeight, runLoop, focusHandling))
{
    const auto& bundle = cuetrailLv2();

    // The UI keeps its features' data, and asks to resize whenever its editor does.
    resize = { this, [] (LV2UI_Feature_Handle handle, int width, int)
               {
                   static_cast<HostedLv2Ui*> (handle)->requestedWidth = width;
                   return 0;
               } };

    // A zero key ends an options list, so this single entry makes a valid list without options.
    LV2_Options_Option noOptions[] { { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    const LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, plugin.handle() };
    const LV2_Feature parent { LV2_UI__parent, hostWindow->parentForView() };
    const LV2_Feature resizeFeature { LV2_UI__resize, &resize };
    const LV2_Feature map { LV2_URID__map, &plugin.urids().map };
    const LV2_Feature idleInterface { LV2_UI__idleInterface, nullptr };
    const LV2_Feature options { LV2_OPTIONS__options, noOptions };
    const LV2_Feature* features[] { &instanceAccess, &parent, &resizeFeature, &map, &idleInterface, &options, nullptr };

    LV2UI_Widget widget = nullptr;
    const auto write = [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};
    ui = bundle.ui->instantiate (bundle.ui, bundle.pluginUri.c_str(), bundle.folder.c_str(), write, this, &widget, features);

    if (ui == nullptr || widget == nullptr)
        throw std::runtime_error ("the plug-in's UI does not instantiate");

    const auto* idle = static_cast<const LV2UI_Idle_Interface*> (bundle.ui->extension_data (LV2_UI__idleInterface));

    if (idle == nullptr)
        throw std::runtime_error ("the UI has no idle interface");

    // The timer has to run before the wait below, since the UI serves its events, and so gets
    // shown, through these idle calls.
    idleCalls = std::make_unique<IdleCalls> (ui, *idle);
    runLoop.registerTimer (idleCalls.get(), 10);

    if (! runLoop.runUntil ([this]
                            { return hostWindow->holdsAShownView(); },
                            std::chrono::seconds (10)))
        throw std::runtime_error ("the UI never showed itself in the host's window");

    // Lets the editor settle: its first paint and refresh ticks.
    runLoop.runFor (std::chrono::milliseconds (200));
}

HostedLv2Ui::~HostedLv2Ui()
{
    // The timer goes first, so that no idle call can reach the UI after its cleanup. Window and
    // run loop are members and still exist here.
    runLoop.unregisterTimer (idleCalls.get());
    cuetrailLv2().ui->cleanup (ui);
}

int HostedLv2Ui::toWindow (int editorCoordinate) const
{
    // Until the UI asks for a size, the scale is 1. With a requested width of 1350, editor
    // coordinate 33 becomes 49.5, which the added half rounds to 50.
    const auto width = requestedWidth > 0 ? requestedWidth : editorWidth;
    return (int) ((double) editorCoordinate * (double) width / editorWidth + 0.5);
}
