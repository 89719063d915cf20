#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The in-place text field of an edit: the framework's text editor, which
    also remembers whether the framework last told it that it gained or that
    it lost the keyboard focus, and when the focus left the whole window.

    On Linux a window that gets the display's focus back hands it to the
    component that held it when the window lost it, even where the field has
    taken the focus since, and without telling the field; the field then
    takes its focus back. And window managers and hosts move the display's
    focus to the host's window on every click and then hand it back to the
    view, so a focus that leaves the whole window may only be passing
    through: the edit waits a while for it to return. */
class TextField final : public juce::TextEditor
{
public:
    /** How long an edit waits for the focus to come back to the window after
        the window as a whole lost it, before the loss ends the edit. */
    static constexpr juce::uint32 focusReturnWaitMs = 1000;

    bool believesItHasFocus() const noexcept { return toldItHasFocus; }

    /** The focus left the whole window: the wait for it starts, unless it
        is under way. */
    void focusLeftWindow();

    /** Whether the focus has stayed away for the whole wait since it left
        the window. A focus that came back to the field ends the wait. */
    bool focusStayedAway();

    /** Takes the focus back where the window handed its focus to another
        component without telling the field; true where it did. */
    bool takeBackMissedFocus();

    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

private:
    bool toldItHasFocus = false;
    juce::uint32 focusLeftWindowAt = 0; // while the wait is under way
};
