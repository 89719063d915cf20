/*
 * Translates a key press into an X keysym and modifier mask, sends it through X11HostKeys and
 * remembers it until its release has been sent. keyNotUsed fills the list of held keys and
 * releaseKeysNoLongerDown empties it by asking for the current key state, so that method has to be
 * called when keys may have gone up. Outside Linux both methods are empty.
 */
#include "editor/HostKeyForwarding.h"

#if JUCE_LINUX
    #include "editor/X11HostKeys.h"
#endif

#include <algorithm>

#if JUCE_LINUX
namespace
{
// The X keysyms of the framework's key codes for keys that type no character.
struct NamedKey
{
    int keyCode;
    unsigned long keysym;
};

const NamedKey namedKeys[] = {
    { juce::KeyPress::returnKey, 0xff0d },
    { juce::KeyPress::escapeKey, 0xff1b },
    { juce::KeyPress::backspaceKey, 0xff08 },
    { juce::KeyPress::tabKey, 0xff09 },
    { juce::KeyPress::deleteKey, 0xffff },
    { juce::KeyPress::insertKey, 0xff63 },
    { juce::KeyPress::homeKey, 0xff50 },
    { juce::KeyPress::leftKey, 0xff51 },
    { juce::KeyPress::upKey, 0xff52 },
    { juce::KeyPress::rightKey, 0xff53 },
    { juce::KeyPress::downKey, 0xff54 },
    { juce::KeyPress::pageUpKey, 0xff55 },
    { juce::KeyPress::pageDownKey, 0xff56 },
    { juce::KeyPress::endKey, 0xff57 },
    { juce::KeyPress::F1Key, 0xffbe },
    { juce::KeyPress::F2Key, 0xffbf },
    { juce::KeyPress::F3Key, 0xffc0 },
    { juce::KeyPress::F4Key, 0xffc1 },
    { juce::KeyPress::F5Key, 0xffc2 },
    { juce::KeyPress::F6Key, 0xffc3 },
    { juce::KeyPress::F7Key, 0xffc4 },
    { juce::KeyPress::F8Key, 0xffc5 },
    { juce::KeyPress::F9Key, 0xffc6 },
    { juce::KeyPress::F10Key, 0xffc7 },
    { juce::KeyPress::F11Key, 0xffc8 },
    { juce::KeyPress::F12Key, 0xffc9 },
};

// A key that types a character has that character as its code, the letter
// itself when a modifier is held. Keysyms give Latin-1 as it is and the rest
// of Unicode above 0x1000000.
unsigned long keysymOf (const juce::KeyPress& key)
{
    const auto keyCode = key.getKeyCode();

    // The table goes first, so that a named key whose code falls in the character range is not
    // taken for a character.
    for (const auto& named : namedKeys)
        if (named.keyCode == keyCode)
            return named.keysym;

    // 0 stands for no keysym, and keyNotUsed then drops the key. The upper bound is the last
    // Unicode code point.
    if (keyCode <= 0 || keyCode > 0x10ffff)
        return 0;

    // Code 0x61 stays 0x61, while 0x20ac becomes 0x10020ac.
    return keyCode < 0x100 ? (unsigned long) keyCode : 0x1000000ul | (unsigned long) keyCode;
}

unsigned int modifierStateOf (const juce::ModifierKeys& mods)
{
    auto state = 0u;

    if (mods.isShiftDown())
        state |= X11HostKeys::shiftMask;

    if (mods.isCtrlDown())
        state |= X11HostKeys::controlMask;

    if (mods.isAltDown())
        state |= X11HostKeys::altMask;

    // The framework's name for the Super key on Linux.
    if (mods.isCommandDown() && ! mods.isCtrlDown())
        state |= X11HostKeys::superMask;

    return state;
}
} // namespace
#endif

HostKeyForwarding::HostKeyForwarding (juce::Component& windowToServe)
    : window (windowToServe)
{
}

// Defined here because the header only declares X11HostKeys, and destroying the unique_ptr needs
// the full type.
HostKeyForwarding::~HostKeyForwarding() = default;

unsigned long HostKeyForwarding::viewWindow() const
{
    auto* peer = window.getPeer();
    // Without a peer there is no native window, and the result is 0. The handle is read anew for
    // each send, so none is kept past its peer.
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

#if JUCE_LINUX
void HostKeyForwarding::keyNotUsed (const juce::KeyPress& key)
{
    const auto keysym = keysymOf (key);

    if (keysym == 0)
        return;

    if (display == nullptr)
        display = std::make_unique<X11HostKeys>();

    // The modifiers are stored with the press, so the release carries the same state even if Shift
    // went up first.
    const HeldKey held { key.getKeyCode(), keysym, modifierStateOf (key.getModifiers()) };

    // A press that was not sent is not remembered, so no release follows it.
    if (! display->send (viewWindow(), held.keysym, held.state, true))
        return;

    // A key held down repeats its press: its one release goes on once.
    const auto alreadyHeld = std::any_of (heldKeys.begin(), heldKeys.end(), [&held] (const HeldKey& k)
                                          { return k.keyCode == held.keyCode; });

    if (! alreadyHeld)
        heldKeys.push_back (held);
}

void HostKeyForwarding::releaseKeysNoLongerDown()
{
    if (display == nullptr)
        return;

    // Keys still down move to the front in their order: of A, B and C with B let go, A and C stay
    // and B is released.
    const auto released = std::stable_partition (heldKeys.begin(), heldKeys.end(), [] (const HeldKey& k)
                                                 { return juce::KeyPress::isKeyCurrentlyDown (k.keyCode); });

    for (auto k = released; k != heldKeys.end(); ++k)
        display->send (viewWindow(), k->keysym, k->state, false);

    heldKeys.erase (released, heldKeys.end());
}
#else
void HostKeyForwarding::keyNotUsed (const juce::KeyPress&)
{
}

void HostKeyForwarding::releaseKeysNoLongerDown() {}
#endif
