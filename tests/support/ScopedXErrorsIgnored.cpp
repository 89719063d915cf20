// The X headers clash with the test framework's names, so they stay in here.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/ScopedXErrorsIgnored.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
namespace
{
XErrorHandler previousHandler = nullptr;

int ignoreError (::Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

ScopedXErrorsIgnored::ScopedXErrorsIgnored()
{
    // Opening the display is what loads the X library's functions.
    juce::XWindowSystem::getInstance();
    previousHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (ignoreError);
}

ScopedXErrorsIgnored::~ScopedXErrorsIgnored()
{
    // Errors arrive late: let the pending ones reach this handler first.
    juce::X11Symbols::getInstance()->xSync (juce::XWindowSystem::getInstance()->getDisplay(), False);
    juce::X11Symbols::getInstance()->xSetErrorHandler (previousHandler);
}
#else
ScopedXErrorsIgnored::ScopedXErrorsIgnored() = default;
ScopedXErrorsIgnored::~ScopedXErrorsIgnored() = default;
#endif
