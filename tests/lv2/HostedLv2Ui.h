#pragma once

#include "host/HostWindowX11.h"
#include "HostedLv2.h"

#include <memory>

/** The plug-in's X11 UI as an LV2 host shows it: made from the UI descriptor
    with access to the plug-in's instance, embedded in a window of the
    host's, and given its idle calls by the host's run loop on the thread
    that owns the window. */
class HostedLv2Ui
{
public:
    explicit HostedLv2Ui (HostedLv2& plugin, HostWindow::FocusHandling = HostWindow::FocusHandling::handsItToTheView);
    ~HostedLv2Ui();

    HostWindow& window() { return *hostWindow; }

    /** A point of the editor in the window's pixels, as large as the UI
        asked its window to be. */
    int toWindow (int editorCoordinate) const;

    HostRunLoop runLoop;

private:
    class IdleCalls;

    std::unique_ptr<HostWindow> hostWindow;
    LV2UI_Resize resize;
    std::unique_ptr<IdleCalls> idleCalls;
    LV2UI_Handle ui = nullptr;
    int requestedWidth = 0;
};
