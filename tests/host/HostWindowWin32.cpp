/*
 * Implements the Windows host window and the message turn that keeps it and the view's child
 * window alive. The constructor makes and shows the top-level window, then runs the loop so that
 * the first messages are handled. The view is found afterwards by asking Windows for the window's
 * child, not by any record kept here. Window and loop must be used on one thread, because Windows
 * queues messages per thread.
 */
#include "HostedEditor.h"

#include <windows.h>

#include <stdexcept>

using namespace Steinberg;

//==============================================================================
// A message that the view's window posts is dispatched within the wait.
void HostRunLoop::serveOnce (std::chrono::milliseconds wait)
{
    // With no handles given, only input or the timeout ends the wait.
    MsgWaitForMultipleObjects (0, nullptr, FALSE, (DWORD) wait.count(), QS_ALLINPUT);

    MSG message;

    // Drains the queue without blocking; the null window filter admits messages for the view's
    // windows as well as the host's.
    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
}

tresult PLUGIN_API HostRunLoop::queryInterface (const TUID queried, void** obj)
{
    QUERY_INTERFACE (queried, obj, FUnknown::iid, IPlugFrame)
    QUERY_INTERFACE (queried, obj, IPlugFrame::iid, IPlugFrame)
    *obj = nullptr;
    return kNoInterface;
}

//==============================================================================
namespace
{
const wchar_t* hostWindowClass()
{
    // Registers the class on the first call only; if that throws, the static stays unset and the
    // next call tries again.
    static const auto className = []
    {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof (windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW (nullptr);
        windowClass.hCursor = LoadCursorW (nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"CuetrailTestHostWindow";

        if (RegisterClassExW (&windowClass) == 0)
            throw std::runtime_error ("cannot register the host's window class");

        return windowClass.lpszClassName;
    }();

    return className;
}

HWND firstChildOf (HWND window)
{
    return GetWindow (window, GW_CHILD);
}
} // namespace

HostWindow::HostWindow (int width, int height, HostRunLoop& runLoop)
{
    // Clipping children keeps the host's own painting off the view.
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame { 0, 0, width, height };
    // Grows the client rectangle by borders and caption: with 8-pixel side borders, width 400
    // becomes left -8 and right 408, hence 416 below.
    AdjustWindowRect (&frame, style, FALSE);

    window = CreateWindowExW (0, hostWindowClass(), L"Cuetrail test host", style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);

    if (window == nullptr)
        throw std::runtime_error ("cannot create the host's window");

    ShowWindow (window, SW_SHOWNORMAL);
    UpdateWindow (window);
    runLoop.runFor (std::chrono::milliseconds (50));
}

HostWindow::~HostWindow()
{
    // Windows destroys any remaining child windows along with their parent.
    DestroyWindow (window);
}

bool HostWindow::holdsAShownView() const
{
    const auto child = firstChildOf (window);
    // A child counts as visible only while its parent is visible too.
    return child != nullptr && IsWindowVisible (child);
}

ViewRect HostWindow::shownViewSize() const
{
    const auto child = firstChildOf (window);
    RECT area {};

    if (child == nullptr || ! GetClientRect (child, &area))
        return {};

    return { 0, 0, (int32) (area.right - area.left), (int32) (area.bottom - area.top) };
}
