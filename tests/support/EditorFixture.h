#pragma once

#include "support/EditorAccess.h"

#include <catch2/catch.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#if JUCE_LINUX
    #include <dlfcn.h>
#endif

/** Stands in for the host's X error handler. A plug-in leaves X errors to its
    host, and Xlib's default handler ends the process on the first one. Under a
    bare Xvfb no window manager has created the atoms that JUCE's window setup
    names, and the server answers with a few harmless errors, which JUCE's own
    standalone apps ignore the same way. */
inline void ignoreXErrorsLikeAHost()
{
#if JUCE_LINUX
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    static const auto installed = []
    {
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
            if (auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
                setErrorHandler ([] (void*, void*)
                                 { return 0; });

        return true;
    }();

    juce::ignoreUnused (installed);
#endif
}

namespace juce::detail
{
// The platform's message pump that MessageManager::runDispatchLoopUntil wraps.
// The plug-in is built without modal loops, which takes that wrapper away, so
// the tests pump the queue through this directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

/** Compares a double for exact equality without tripping -Wfloat-equal. */
inline Catch::Detail::Approx exactly (double value)
{
    return Catch::Detail::Approx (value).epsilon (0.0);
}

/** Markers as readable text, so that a failed comparison shows both lists. */
inline std::string describe (const std::vector<Note>& notes)
{
    juce::StringArray parts;

    for (const auto& note : notes)
        parts.add ((note.chord ? "chord " : "note ") + juce::String (note.beat) + " \"" + note.text + "\"");

    return parts.joinIntoString (", ").toStdString();
}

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
        ignoreXErrorsLikeAHost();
        editor->addToDesktop (0);
        editor->setVisible (true);
        view().tick();
    }

    ~EditorFixture()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        runMessageLoop();
    }

    EditorAccess view() { return EditorAccess (*editor); }

    /** Delivers whatever the framework has posted: key callbacks, focus loss,
        button clicks and menu results all arrive as messages. */
    static void runMessageLoop()
    {
        // Until nothing is pending: a message that posts another is followed.
        for (auto dispatched = 0; dispatched < maxMessagesPerRun; ++dispatched)
            if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
                return;

        FAIL ("the message queue never ran dry");
    }

    static constexpr int maxMessagesPerRun = 10000;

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
        const auto& source = juce::Desktop::getInstance().getMainMouseSource();
        return juce::MouseEvent (source,
                                 { x, y },
                                 pressButton,
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY,
                                 editor.get(),
                                 editor.get(),
                                 juce::Time::getCurrentTime(),
                                 pressPosition,
                                 pressTime,
                                 pressClicks,
                                 moved);
    }

    juce::Point<float> pressPosition;
    juce::ModifierKeys pressButton;
    int pressClicks = 1;
    juce::Time pressTime;
    bool moved = false;
};
