#include "HostedEditor.h"
#include "StateStreams.h"

#include <catch2/catch.hpp>
#include <X11/keysym.h>

#include <string>

using namespace Steinberg;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace
{
// The toolbar's "+ Note @ playhead" button, in the editor's own pixels: x 142
// to 278, y 116 to 138 in the window as it opens.
constexpr int addButtonX = 210;
constexpr int addButtonY = 127;

const auto verseXml = "<Note ppq=\"8.0\" text=\"Verse\" chord=\"0\"/>"s;
} // namespace

TEST_CASE ("A marker added and undone in the plug-in's own window tells the host each time that the project changed", "[host][editor][focus]")
{
    HostedEditor hosted;
    auto& dirtyFlags = hosted.handler.dirtyFlagThreads;
    auto& runLoop = hosted.runLoop;
    const auto clickAddButton = [&]
    { hosted.window().click (hosted.toWindow (addButtonX), hosted.toWindow (addButtonY), runLoop); };

    // The host's own restore is no change to tell it of.
    restoreState (hosted.component(), blobOf (verseXml));
    runLoop.runFor (300ms);
    CHECK (dirtyFlags.empty());

    // Neither is a marker added and cancelled before it had a text.
    clickAddButton();
    hosted.window().pressKeys ({ XK_Escape }, runLoop);
    runLoop.runFor (300ms);
    CHECK (dirtyFlags.empty());
    REQUIRE (saveState (hosted.component()).rfind (blobOf (verseXml), 0) == 0);

    // The marker typed and stored is: at the playhead, which stands at 0.
    clickAddButton();
    hosted.window().pressKeys ({ XK_c, XK_o, XK_d, XK_a, XK_Return }, runLoop);

    CHECK (runLoop.runUntil ([&]
                             { return ! dirtyFlags.empty(); },
                             5s));
    runLoop.runFor (300ms);

    // Once, on the host's own thread, which runs the plug-in's window.
    const auto hostThread = std::this_thread::get_id();
    CHECK (dirtyFlags == std::vector<std::thread::id> { hostThread });
    CHECK (saveState (hosted.component()).rfind (blobOf (verseXml + "<Note ppq=\"0.0\" text=\"coda\" chord=\"0\"/>"), 0) == 0);

    // The undo key, from the keyboard to the window that the click focused, is a change too.
    hosted.window().pressKeyHolding (XK_Control_L, XK_z, runLoop);

    CHECK (runLoop.runUntil ([&]
                             { return dirtyFlags.size() == 2; },
                             5s));
    CHECK (dirtyFlags == std::vector<std::thread::id> { hostThread, hostThread });
    CHECK (saveState (hosted.component()).rfind (blobOf (verseXml), 0) == 0);
}
