#include "editor/KeyboardFocus.h"

#include "editor/LanePalette.h"
#include "editor/TextField.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr float outlineThickness = 2.0f;

/** A press on a toolbar control with the mouse gives the keyboard focus to
    the lane, as it did while the buttons took no focus at all. */
struct ToolbarPressFocus final : juce::MouseListener
{
    explicit ToolbarPressFocus (juce::Component& laneToFocus)
        : lane (laneToFocus)
    {
    }

    void mouseDown (const juce::MouseEvent&) override { lane.grabKeyboardFocus(); }

    juce::Component& lane;
};

bool isFocusMoveKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress (juce::KeyPress::tabKey)
           || key == juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
}

const juce::KeyPress spaceKey (juce::KeyPress::spaceKey);
} // namespace

KeyboardFocus::KeyboardFocus (juce::Component& windowToServe, int toolbarBandHeight, const std::unique_ptr<TextField>& openField)
    : window (windowToServe)
    , toolbarHeight (toolbarBandHeight)
    , field (openField)
    , pressFocus (std::make_unique<ToolbarPressFocus> (windowToServe))
{
    window.setWantsKeyboardFocus (true);
}

KeyboardFocus::~KeyboardFocus() = default;

void KeyboardFocus::setUpToolbar (std::vector<juce::Button*> walkedByTab, std::vector<juce::Button*> passedByTab)
{
    tabOrder = std::move (walkedByTab);

    for (auto* button : tabOrder)
        button->setWantsKeyboardFocus (true);

    for (auto* button : passedByTab)
        button->setWantsKeyboardFocus (false);

    for (const auto* controls : { &tabOrder, &passedByTab })
    {
        for (auto* button : *controls)
        {
            button->setMouseClickGrabsKeyboardFocus (false);
            button->addMouseListener (pressFocus.get(), false);
        }
    }
}

bool KeyboardFocus::handleKey (const juce::KeyPress& key)
{
    if (isFocusMoveKey (key))
    {
        moveFocus (! key.getModifiers().isShiftDown());
        return true;
    }

    // A focused button takes Return itself; Space presses it here.
    if (auto* button = focusedControl(); button != nullptr && key == spaceKey)
    {
        button->triggerClick();
        return true;
    }

    return false;
}

void KeyboardFocus::moveFocus (bool forward)
{
    std::vector<juce::Component*> focusOrder { &window };

    for (auto* control : tabOrder)
        if (control->isVisible())
            focusOrder.push_back (control);

    // From anywhere else (an open text edit) the lane is the place to start from.
    const auto focused = std::find (focusOrder.begin(), focusOrder.end(), juce::Component::getCurrentlyFocusedComponent());
    const auto from = focused == focusOrder.end() ? size_t { 0 } : (size_t) std::distance (focusOrder.begin(), focused);
    const auto to = (from + (forward ? 1 : focusOrder.size() - 1)) % focusOrder.size();

    focusOrder[to]->grabKeyboardFocus();
    window.repaint();
}

juce::Button* KeyboardFocus::focusedControl() const
{
    for (auto* button : tabOrder)
        if (button->hasKeyboardFocus (false))
            return button;

    return nullptr;
}

void KeyboardFocus::paintOutline (juce::Graphics& g) const
{
    if (const auto* button = focusedControl())
    {
        g.setColour (LanePalette::keyboardFocusOutline);
        g.drawRoundedRectangle (button->getBounds().toFloat().expanded (1.0f), 4.0f, outlineThickness);
    }
}

// Some hosts move the display's focus to a window of their own right after a
// click in the view (Ardour gives it to a focus proxy of its plug-in window),
// and the keys of the edit or the selection that the click made would go
// there. A focus that leaves the whole window just after such a press was not
// the musician's doing, so the view asks for it back. A press on the toolbar
// that opens no edit may open a file dialog, which keeps the focus.
void KeyboardFocus::focusMoved()
{
    if (juce::Component::getCurrentlyFocusedComponent() != nullptr || ! wasPressedJustNow())
        return;

    const auto takeFocusBack = [this, safeWindow = juce::Component::SafePointer<juce::Component> (&window)]
    {
        if (safeWindow != nullptr)
            takeFocusBackAfterOwnPress();
    };

    juce::MessageManager::callAsync (takeFocusBack);
}

bool KeyboardFocus::wasPressedJustNow() const
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto sincePress = juce::Time::getCurrentTime() - mouse.getLastMouseDownTime();
    const auto pressedAt = window.getLocalPoint (nullptr, mouse.getLastMouseDownPosition().roundToInt());
    const auto askedForKeys = field != nullptr ? window.getLocalBounds() : window.getLocalBounds().withTrimmedBottom (toolbarHeight);

    return sincePress.inMilliseconds() < ownPressFocusMs && askedForKeys.contains (pressedAt);
}

void KeyboardFocus::takeFocusBackAfterOwnPress()
{
    if (! window.isShowing() || juce::Component::getCurrentlyFocusedComponent() != nullptr)
        return;

    if (field != nullptr)
        field->grabKeyboardFocus();
    else
        window.grabKeyboardFocus();
}
