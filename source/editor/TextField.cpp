#include "editor/TextField.h"

void TextField::focusLeftWindow()
{
    if (focusLeftWindowAt == 0)
        focusLeftWindowAt = juce::jmax (juce::Time::getMillisecondCounter(), juce::uint32 { 1 });
}

bool TextField::focusStayedAway()
{
    if (focusLeftWindowAt == 0)
        return false;

    if (hasKeyboardFocus (false))
    {
        focusLeftWindowAt = 0;
        return false;
    }

    return juce::Time::getMillisecondCounter() - focusLeftWindowAt >= focusReturnWaitMs;
}

// The field was never told that it lost the focus, so the window's focus
// came back to a component that held it before the field took it.
bool TextField::takeBackMissedFocus()
{
    if (! toldItHasFocus)
        return false;

    grabKeyboardFocus();
    focusLeftWindowAt = 0;
    return true;
}

// Its text is selected when it first takes the focus, so that the first key
// replaces it. The focus comes back only after the window lost it for a
// while, and what was typed before then stays as it is.
void TextField::focusGained (FocusChangeType cause)
{
    toldItHasFocus = true;
    juce::TextEditor::focusGained (cause);
    setSelectAllWhenFocused (false);
}

void TextField::focusLost (FocusChangeType cause)
{
    toldItHasFocus = false;
    juce::TextEditor::focusLost (cause);
}
