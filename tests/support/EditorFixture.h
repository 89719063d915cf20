#pragma once

#include "support/DisplayEvents.h"
#include "support/EditorAccess.h"
#include "support/MouseEvents.h"
#include "support/NoteComparison.h"
#include "support/ScopedXErrorsIgnored.h"

#include <catch2/catch.hpp>

#include <initializer_list>
#include <memory>
#include <vector>

namespace juce::detail
{
// The platform's message pump that MessageManager::runDispatchLoopUntil wraps.
// The plug-in is built without modal loops, which takes that wrapper away, so
// the tests pump the queue through this directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

/** A processor with its editor open in a real window on the desktop, driven
    the way the framework drives it: mouse events are built as the framework
    builds them and handed to the editor's own handlers, keys go to the
    component that holds the keyboard focus, buttons are clicked through the
    framework, and asynchronous messages (key callbacks, focus loss, menu
    results) are delivered by running the message loop.

    The keyboard focus belongs to the whole display, which parallel test
    processes share: tag tests that use this fixture [focus], so that CTest
    runs them one at a time. */
class EditorFixture
{
public:
    explicit EditorFixture (std::initializer_list<Note> markers = {})
    {
        for (const auto& marker : markers)
            processor.addNote (marker.beat, marker.text, marker.chord);

        editor = std::make_unique<CuetrailEditor> (processor);
        showFocused (*editor);
        view().tick();
    }

    ~EditorFixture()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        runMessageLoop();
    }

    EditorAccess view() { return EditorAccess (*editor); }

    /** Puts the window on the desktop with the keyboard focus, as the focused
        host window that embeds a plug-in would have it. A process whose
        windows have no focus is in the background, and the framework's popup
        menus close themselves there. */
    static void showFocused (juce::Component& window)
    {
        window.addToDesktop (0);
        window.setVisible (true);

        auto* peer = window.getPeer();
        REQUIRE (peer != nullptr);

        // A window that the display has not mapped yet cannot take the focus:
        // the request is repeated until it can. The display's report that the
        // window has it may wait in the X library's queue, where a question
        // of the framework's read it, until more data arrives: an event of no
        // meaning brings it in.
        const auto deadline = juce::Time::getMillisecondCounter() + focusWaitMs;

        while (! window.hasKeyboardFocus (true) && juce::Time::getMillisecondCounter() < deadline)
        {
            peer->grabFocus();
            wakeDisplayEvents (*peer);
            juce::Thread::sleep (5);
            runMessageLoop();
        }

        INFO ("waited " << focusWaitMs << " ms for the window to be mapped and to take the display's keyboard focus");
        REQUIRE (window.hasKeyboardFocus (true));
        REQUIRE (juce::Process::isForegroundProcess());
    }

    /** Delivers whatever the framework has posted: key callbacks, focus loss,
        button clicks and menu results all arrive as messages.

        A message that posts another is followed, until nothing is pending or
        a count or a time is up: where painting the window takes longer than
        the display's frame, the next repaint is posted before the last one
        ends and the queue never runs dry. By then every message that was
        posted before the call has been delivered. */
    static void runMessageLoop()
    {
        const auto start = juce::Time::getMillisecondCounter();
        auto dispatched = 0;

        for (; dispatched < maxMessagesPerRun && juce::Time::getMillisecondCounter() - start < maxMessageLoopMs; ++dispatched)
            if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
                return;

        WARN ("the message loop stopped with messages still pending, after " << dispatched << " messages in "
                                                                             << juce::Time::getMillisecondCounter() - start
                                                                             << " ms: repaints that outlast the display's frame keep posting more");
    }

    static constexpr int maxMessagesPerRun = 10000;
    static constexpr juce::uint32 maxMessageLoopMs = 2000;
    static constexpr juce::uint32 focusWaitMs = 10000;

    //==============================================================================
    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    static constexpr auto right = juce::ModifierKeys::rightButtonModifier;

    void press (float x, float y, int button = left, int clicks = 1)
    {
        pressPosition = { x, y };
        pressButton = juce::ModifierKeys (button);
        pressClicks = clicks;
        pressTime = juce::Time::getCurrentTime();
        moved = false;
        editor->mouseDown (eventAt (x, y));
    }

    void dragTo (float x, float y)
    {
        moved = true;
        editor->mouseDrag (eventAt (x, y));
    }

    /** Like the framework, the release still carries the button it releases. */
    void release (float x, float y) { editor->mouseUp (eventAt (x, y)); }

    void click (float x, float y, int button = left)
    {
        press (x, y, button);
        release (x, y);
    }

    /** The framework's order: two presses and releases, the double-click
        callback after the second release. */
    void doubleClick (float x, float y)
    {
        click (x, y);
        press (x, y, left, 2);
        release (x, y);
        editor->mouseDoubleClick (eventAt (x, y));
    }

    //==============================================================================
    /** Presses each key on the focused text editor and delivers the callbacks
        that they post. '\b' stands for the backspace key. */
    void type (const juce::String& keys)
    {
        for (const auto character : keys)
            deliverKey (character == '\b' ? juce::KeyPress (juce::KeyPress::backspaceKey)
                                          : juce::KeyPress ((int) character, {}, character));

        runMessageLoop();
    }

    void pressKey (const juce::KeyPress& key)
    {
        deliverKey (key);
        runMessageLoop();
    }

    void clickButton (juce::Button& button)
    {
        button.triggerClick();
        runMessageLoop();
    }

    /** Hands a key to the window as the platform does while the host's window
        has the focus: the peer offers it to whichever component holds the
        keyboard focus, then to that component's parents until one uses it.
        Returns whether the window used it; a key it does not use goes on to
        the host. */
    bool pressKeyOnWindow (const juce::KeyPress& key)
    {
        auto* peer = editor->getPeer();
        REQUIRE (peer != nullptr);
        const auto used = peer->handleKeyPress (key);
        runMessageLoop();
        return used;
    }

    /** A left click on the button with the real mouse, through the window's
        peer, so that the framework moves the keyboard focus as it does for a
        user's click. */
    void clickWithMouse (juce::Button& button)
    {
        auto* peer = editor->getPeer();
        REQUIRE (peer != nullptr);

        const auto centre = editor->getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat();
        const auto now = juce::Time::currentTimeMillis();
        const auto mouse = juce::MouseInputSource::InputSourceType::mouse;

        peer->handleMouseEvent (mouse, centre, juce::ModifierKeys (left), juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
        peer->handleMouseEvent (mouse, centre, {}, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now + 1);
        runMessageLoop();
    }

    /** Sets the host's playhead and lets a refresh tick copy it. */
    void setPlayhead (double ppqPosition)
    {
        {
            const juce::ScopedLock lock (processor.transportLock);
            processor.transport.ppqPosition = ppqPosition;
        }

        view().tick();
    }

    /** The open popup menu, which the framework shows as a modal window. */
    static juce::Component* openMenu()
    {
        return juce::ModalComponentManager::getInstance()->getModalComponent (0);
    }

    /** Picks the menu's n-th item (from 1) with the keyboard, as a user can. */
    static void chooseMenuItem (int position)
    {
        auto* menu = openMenu();
        REQUIRE (menu != nullptr);

        for (auto i = 0; i < position; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoop();
    }

    // Declared first: windows are shown and closed while it stands.
    const ScopedXErrorsIgnored xErrors;
    CuetrailProcessor processor;
    std::unique_ptr<CuetrailEditor> editor;

private:
    void deliverKey (const juce::KeyPress& key)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        REQUIRE (focused != nullptr);
        REQUIRE (focused == view().textEditor());
        focused->keyPressed (key);
    }

    juce::MouseEvent eventAt (float x, float y) const
    {
        return mouseEventOn (*editor, { x, y }, pressButton, { pressPosition, pressTime, pressClicks }, moved);
    }

    juce::Point<float> pressPosition;
    juce::ModifierKeys pressButton;
    int pressClicks = 1;
    juce::Time pressTime;
    bool moved = false;
};
