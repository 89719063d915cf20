#pragma once

/** A bare Xvfb runs no window manager, so atoms such as WM_PROTOCOLS that the
    framework sets on every new top-level window do not exist, and Xlib's
    default handler ends the process on the first such error. Hosts and
    framework applications install a handler that lets these pass; this does
    the same while a test shows windows. Does nothing off Linux. */
struct ScopedXErrorsIgnored
{
    ScopedXErrorsIgnored();
    ~ScopedXErrorsIgnored();
};
