#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class TextField;

/** The keyboard focus in the window: Tab and Shift+Tab walk the lane and the
    toolbar's controls, Space presses the focused one and an outline shows
    it, a press on a control with the mouse leaves the focus with the lane,
    and a focus that leaves the whole window just after a press in it is
    taken back.

    Keys belong to the lane. The buttons are reached with Tab, but a click
    with the mouse never leaves the focus on one, which would take the next
    Return as another click on itself; and an open text edit ends through
    its focus loss before the click acts.

    Message thread only, like the editor that owns it. */
class KeyboardFocus
{
public:
    /** A focus that leaves the window this soon after a press in it is taken
        back: the press asked for the keys. */
    static constexpr int ownPressFocusMs = 500;

    /** The window, the height of its toolbar band, whose presses may open a
        dialog that keeps the focus, and the field of an open edit. */
    KeyboardFocus (juce::Component& window, int toolbarHeight, const std::unique_ptr<TextField>& openField);
    ~KeyboardFocus();

    /** The controls that Tab walks after the lane, in order, and the ones
        that it passes by; a press with the mouse on any of them gives the
        focus to the lane. */
    void setUpToolbar (std::vector<juce::Button*> walkedByTab, std::vector<juce::Button*> passedByTab);

    /** Tab and Shift+Tab, and Space on a focused control; false for any
        other key. A control that the window is too narrow to show takes no
        focus. */
    bool handleKey (const juce::KeyPress&);

    /** Whether one of the toolbar's controls has the keyboard focus. */
    bool toolbarHasFocus() const { return focusedControl() != nullptr; }

    /** The outline of the focused control: buttons in the framework's look
        show no keyboard focus of their own. */
    void paintOutline (juce::Graphics&) const;

    /** The focus moved among the window's components, or away from them. */
    void focusMoved();

private:
    juce::Button* focusedControl() const;
    void moveFocus (bool forward);
    bool wasPressedJustNow() const;
    void takeFocusBackAfterOwnPress();

    juce::Component& window;
    const int toolbarHeight;
    const std::unique_ptr<TextField>& field;
    std::vector<juce::Button*> tabOrder;
    std::unique_ptr<juce::MouseListener> pressFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocus)
};
