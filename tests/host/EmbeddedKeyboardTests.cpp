#include "EditorPoints.h"
#include "HostedEditor.h"
#include "StateStreams.h"

#include <catch2/catch.hpp>
#include <X11/keysym.h>
#include <X11/X.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace std::string_literals;

// The plug-in's window embedded in a host's window on a desktop with a window
// manager, which moves the display's focus to the host's window on every
// click: clicks and keys come through the X server, as a user's do.

namespace
{
using namespace EditorPoints;

struct TypedMarker
{
    int x;
    std::vector<unsigned long> keys;
    std::string xml;
};

// A user types once the window shows that it has the keys; the host hands
// them to the view a moment after the window manager's focus change.
void awaitTheKeys (HostedEditor& hosted)
{
    REQUIRE (hosted.runLoop.runUntil ([&]
                                      { return hosted.window().viewHasTheFocus(); },
                                      5s));
}

void clickAt (HostedEditor& hosted, int x, int y)
{
    hosted.window().click (hosted.toWindow (x), hosted.toWindow (y), hosted.runLoop);
    awaitTheKeys (hosted);
}

// Tapped, as a touchpad clicks: the press and the release arrive together,
// before the window manager's focus change.
void typeMarker (HostedEditor& hosted, const TypedMarker& marker)
{
    hosted.window().tap (hosted.toWindow (marker.x), hosted.toWindow (emptyLaneY), hosted.runLoop);
    awaitTheKeys (hosted);
    auto keys = marker.keys;
    keys.push_back (XK_Return);
    hosted.window().pressKeys (keys, hosted.runLoop);
}

std::string xmlOf (const std::vector<TypedMarker>& markers)
{
    std::string xml;

    for (const auto& marker : markers)
        xml += marker.xml;

    return xml;
}
} // namespace

TEST_CASE ("Every marker clicked into the embedded window takes the text typed into it, in both modes", "[host][editor][focus]")
{
    HostedEditor hosted;

    const std::vector<TypedMarker> notes {
        { 100, { XK_i, XK_n, XK_t, XK_r, XK_o }, "<Note ppq=\"2.5\" text=\"intro\" chord=\"0\"/>" },
        { 200, { XK_v, XK_e, XK_r, XK_s, XK_e }, "<Note ppq=\"5.0\" text=\"verse\" chord=\"0\"/>" },
        { 300, { XK_b, XK_r, XK_i, XK_d, XK_g, XK_e }, "<Note ppq=\"7.5\" text=\"bridge\" chord=\"0\"/>" },
        { 400, { XK_c, XK_o, XK_d, XK_a }, "<Note ppq=\"10.0\" text=\"coda\" chord=\"0\"/>" },
    };

    const std::vector<TypedMarker> chords {
        { 500, { XK_a, XK_m }, "<Note ppq=\"12.5\" text=\"am\" chord=\"1\"/>" },
        { 700, { XK_g, XK_7 }, "<Note ppq=\"17.5\" text=\"g7\" chord=\"1\"/>" },
    };

    for (const auto& note : notes)
        typeMarker (hosted, note);

    clickAt (hosted, chordsButtonX, chordsButtonY);

    for (const auto& chord : chords)
        typeMarker (hosted, chord);

    const auto allXml = xmlOf (notes) + xmlOf (chords);
    CHECK (hosted.runLoop.runUntil ([&]
                                    { return savedStateHolds (hosted.component(), allXml); },
                                    5s));
    INFO (saveState (hosted.component()));
    CHECK (savedStateHolds (hosted.component(), allXml));
}

TEST_CASE ("A host that keeps the focus that each click gives it still leaves every marker the text typed into it", "[host][editor][focus]")
{
    HostedEditor hosted (HostWindow::FocusHandling::keepsIt);
    auto& window = hosted.window();

    // The window manager gives the new window the focus too: the host's late
    // answer to that must not land while the first text is typed.
    REQUIRE (hosted.runLoop.runUntil ([&]
                                      { return window.timesItTookTheFocusLate() > 0; },
                                      5s));

    const std::vector<TypedMarker> markers {
        { 100, { XK_i, XK_n, XK_t, XK_r, XK_o }, "<Note ppq=\"2.5\" text=\"intro\" chord=\"0\"/>" },
        { 200, { XK_v, XK_e, XK_r, XK_s, XK_e }, "<Note ppq=\"5.0\" text=\"verse\" chord=\"0\"/>" },
        { 300, { XK_c, XK_o, XK_d, XK_a }, "<Note ppq=\"7.5\" text=\"coda\" chord=\"0\"/>" },
    };

    for (const auto& marker : markers)
    {
        // The user types once the host has had its turn with the focus.
        const auto takenBefore = window.timesItTookTheFocusLate();
        window.click (hosted.toWindow (marker.x), hosted.toWindow (emptyLaneY), hosted.runLoop);
        REQUIRE (hosted.runLoop.runUntil ([&]
                                          { return window.timesItTookTheFocusLate() > takenBefore; },
                                          5s));
        awaitTheKeys (hosted);

        auto keys = marker.keys;
        keys.push_back (XK_Return);
        window.pressKeys (keys, hosted.runLoop);
    }

    CHECK (hosted.runLoop.runUntil ([&]
                                    { return savedStateHolds (hosted.component(), xmlOf (markers)); },
                                    5s));
    INFO (saveState (hosted.component()));
    CHECK (savedStateHolds (hosted.component(), xmlOf (markers)));
    CHECK (window.takeReceivedKeys().empty());
}

TEST_CASE ("Keys that the lane does not use reach the host's window, and the lane's own keys do not", "[host][editor][focus]")
{
    HostedEditor hosted;
    auto& window = hosted.window();
    auto& runLoop = hosted.runLoop;
    using Key = HostWindow::ReceivedKey;

    restoreState (hosted.component(), blobOf ("<Note ppq=\"1.0\" text=\"intro\" chord=\"0\"/>"));
    runLoop.runFor (300ms);

    // A click on the ruler gives the lane the keyboard and adds nothing.
    clickAt (hosted, 400, rulerY);
    window.takeReceivedKeys();

    SECTION ("Right selects, Delete deletes and Ctrl+Z undoes, all in the plug-in")
    {
        window.pressKeys ({ XK_Right, XK_Delete }, runLoop);
        CHECK (hosted.runLoop.runUntil ([&]
                                        { return savedStateHolds (hosted.component(), ""); },
                                        5s));

        window.pressKeyHolding (XK_Control_L, XK_z, runLoop);
        CHECK (hosted.runLoop.runUntil ([&]
                                        { return savedStateHolds (hosted.component(), "<Note ppq=\"1.0\" text=\"intro\" chord=\"0\"/>"); },
                                        5s));

        runLoop.runFor (200ms);
        CHECK (window.takeReceivedKeys().empty());
    }

    SECTION ("Space and Ctrl+S go on to the host, press and release")
    {
        window.pressKeys ({ XK_space }, runLoop);
        window.pressKeyHolding (XK_Control_L, XK_s, runLoop);

        const std::vector<Key> expected {
            { XK_space, 0, true },
            { XK_space, 0, false },
            { XK_s, ControlMask, true },
            { XK_s, ControlMask, false },
        };

        CHECK (window.awaitReceivedKeys (expected.size(), 5s) == expected);
        CHECK (savedStateHolds (hosted.component(), "<Note ppq=\"1.0\" text=\"intro\" chord=\"0\"/>"));
    }
}
