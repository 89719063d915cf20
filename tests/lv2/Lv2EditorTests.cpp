/*
 * Drives the embedded LV2 UI with real clicks and key presses and judges the result by what the
 * plug-in saves, writes to its output or leaves to the host's window. A Session joins one plug-in
 * instance to its UI. Input goes through the X server and is handled while the run loop runs, so
 * the tests wait for a condition with a time limit instead of reading results at once. Audio
 * blocks run only where a test calls run(), which makes the transport and the messages to the host
 * repeatable.
 */
#include "host/EditorPoints.h"
#include "host/StateStreams.h"
#include "HostedLv2Ui.h"

#include <catch2/catch.hpp>
#include <X11/keysym.h>
#include <X11/X.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// The plug-in's LV2 UI embedded in a host's window on a desktop with a window
// manager, clicked and typed into through the X server, as in a VST3 host.

namespace
{
using namespace EditorPoints;

struct Session
{
    explicit Session (HostWindow::FocusHandling focusHandling = HostWindow::FocusHandling::handsItToTheView)
        : ui (plugin, focusHandling)
    {
        plugin.connectAudio ({ silence[0].data(), silence[1].data() }, { out[0].data(), out[1].data() });
    }

    // Keys pressed before the view has the focus would go elsewhere, so every click waits here
    // before anything is typed.
    void awaitTheKeys()
    {
        REQUIRE (ui.runLoop.runUntil ([this]
                                      { return ui.window().viewHasTheFocus(); },
                                      5s));
    }

    void clickAt (int x, int y)
    {
        ui.window().click (ui.toWindow (x), ui.toWindow (y), ui.runLoop);
        awaitTheKeys();
    }

    // Taps an empty place in the lane, types the keys into the marker that this opens and ends
    // with Return. The keys come by value because Return is appended to them.
    void typeMarker (int x, std::vector<unsigned long> keys)
    {
        ui.window().tap (ui.toWindow (x), ui.toWindow (emptyLaneY), ui.runLoop);
        awaitTheKeys();
        keys.push_back (XK_Return);
        ui.window().pressKeys (keys, ui.runLoop);
    }

    // Compares the whole blob, not just the notes, and retries for up to five seconds, as an edit
    // reaches the saved state some time after its last key.
    bool savedStateHolds (const std::string& notesXml)
    {
        return ui.runLoop.runUntil ([&]
                                    { return plugin.savedBlob() == blobOf (notesXml); },
                                    5s);
    }

    // The order of the members matters: the buffers outlive the plug-in that is connected to them,
    // and the plug-in outlives the UI, which was given its instance handle.
    std::array<std::array<float, HostedLv2::maxBlockSize>, 2> silence {}, out {};
    HostedLv2 plugin;
    HostedLv2Ui ui;
};

// The beat and the text of every marker in a blob.
std::vector<std::pair<double, std::string>> markersIn (const std::string& blob)
{
    // Group 1 is the beat, group 2 the text. The pattern relies on the order of the attributes,
    // and a note written otherwise is skipped silently.
    const std::regex note (R"re(<Note ppq="([^"]+)" text="([^"]*)" chord="[01]"/>)re");
    std::vector<std::pair<double, std::string>> markers;

    for (auto it = std::sregex_iterator (blob.begin(), blob.end(), note); it != std::sregex_iterator(); ++it)
        markers.emplace_back (std::stod ((*it)[1]), (*it)[2]);

    return markers;
}
} // namespace

TEST_CASE ("Every marker clicked into the LV2 UI takes the text typed into it, in both modes", "[lv2][editor][focus]")
{
    Session session;

    // The lane shows 40 editor pixels to a beat: x = 100 gives beat 2.5, 200 gives 5, 500 gives
    // 12.5 and 700 gives 17.5. The markers made after the click on the chords button are saved
    // with chord="1".
    session.typeMarker (100, { XK_i, XK_n, XK_t, XK_r, XK_o });
    session.typeMarker (200, { XK_v, XK_e, XK_r, XK_s, XK_e });
    session.clickAt (chordsButtonX, chordsButtonY);
    session.typeMarker (500, { XK_a, XK_m });
    session.typeMarker (700, { XK_g, XK_7 });

    const auto xml = "<Note ppq=\"2.5\" text=\"intro\" chord=\"0\"/>"
                     "<Note ppq=\"5.0\" text=\"verse\" chord=\"0\"/>"
                     "<Note ppq=\"12.5\" text=\"am\" chord=\"1\"/>"
                     "<Note ppq=\"17.5\" text=\"g7\" chord=\"1\"/>";
    CHECK (session.savedStateHolds (xml));
    INFO (session.plugin.savedBlob());
    CHECK (session.ui.window().takeReceivedKeys().empty());
}

TEST_CASE ("An edit in the LV2 UI tells the host that the state changed, and the host's own restore does not", "[lv2][editor][focus]")
{
    Session session;
    const auto tellsTheHost = [&session]
    {
        // The message travels in the output of an audio block, so asking means running one, and
        // what that block reports is used up by asking.
        const auto written = session.plugin.run (HostedLv2::maxBlockSize);
        return std::count (written.begin(), written.end(), LV2_STATE__StateChanged) > 0;
    };

    REQUIRE (session.plugin.restoreBlob (blobOf ("<Note ppq=\"1.0\" text=\"intro\" chord=\"0\"/>")) == LV2_STATE_SUCCESS);
    // Leaves time for a wrong notification to turn up before its absence is checked.
    session.ui.runLoop.runFor (300ms);
    CHECK_FALSE (tellsTheHost());

    session.typeMarker (200, { XK_v, XK_e, XK_r, XK_s, XK_e });
    // Waits until the edit is in the state; a block run earlier could miss its message.
    REQUIRE (session.savedStateHolds ("<Note ppq=\"1.0\" text=\"intro\" chord=\"0\"/><Note ppq=\"5.0\" text=\"verse\" chord=\"0\"/>"));
    CHECK (tellsTheHost());
    // One edit is told once, so the next block has to be silent about it.
    CHECK_FALSE (tellsTheHost());
}

TEST_CASE ("Keys that the lane does not use reach the LV2 host's window, and the lane's own keys do not", "[lv2][editor][focus]")
{
    Session session;
    auto& window = session.ui.window();
    auto& runLoop = session.ui.runLoop;
    using Key = HostWindow::ReceivedKey;

    REQUIRE (session.plugin.restoreBlob (blobOf ("<Note ppq=\"1.0\" text=\"intro\" chord=\"0\"/>")) == LV2_STATE_SUCCESS);
    runLoop.runFor (300ms);
    // The click on the ruler gives the view the keyboard without adding a marker; whatever the
    // window received until then is dropped.
    session.clickAt (400, rulerY);
    window.takeReceivedKeys();

    window.pressKeys ({ XK_Right, XK_Delete }, runLoop);
    CHECK (session.savedStateHolds (""));
    window.pressKeyHolding (XK_Control_L, XK_z, runLoop);
    CHECK (session.savedStateHolds ("<Note ppq=\"1.0\" text=\"intro\" chord=\"0\"/>"));
    // Gives keys that were passed on late the time to arrive, or the check for none would pass too
    // early.
    runLoop.runFor (200ms);
    CHECK (window.takeReceivedKeys().empty());

    window.pressKeys ({ XK_space }, runLoop);
    window.pressKeyHolding (XK_Control_L, XK_s, runLoop);

    // Control's own press and release are not in the list; it shows only as the mask on the S key.
    const std::vector<Key> expected {
        { XK_space, 0, true },
        { XK_space, 0, false },
        { XK_s, ControlMask, true },
        { XK_s, ControlMask, false },
    };

    CHECK (window.awaitReceivedKeys (expected.size(), 5s) == expected);
}

TEST_CASE ("A marker added at the playhead lands where the LV2 host's transport stands", "[lv2][editor][transport][focus]")
{
    struct Case
    {
        const char* host;
        std::vector<AtomProperty> position;
        uint32_t blocksAfter;
        double expectedBeat;
    };

    constexpr auto blockSeconds = HostedLv2::maxBlockSize / HostedLv2::sampleRate;

    // The first case stands at 2 bars * 3 beats + 1.5 = 7.5. The second plays 93 * 512 / 48000 =
    // 0.992 seconds at two beats a second, so 1.984 beats. The third has a frame but no tempo or
    // beat to derive a musical position from.
    const Case cases[] {
        { "stopped in the third bar of a 3/4 song, half a beat after its second beat",
          { { LV2_TIME__speed, 0.0f }, { LV2_TIME__bar, int64_t { 2 } }, { LV2_TIME__barBeat, 1.5f }, { LV2_TIME__beatsPerBar, 3.0f }, { LV2_TIME__beatUnit, int32_t { 4 } }, { LV2_TIME__beatsPerMinute, 96.0f } },
          10,
          7.5 },
        { "playing from the start at 120 BPM, with no word from the host for 93 blocks",
          { { LV2_TIME__speed, 1.0f }, { LV2_TIME__bar, int64_t { 0 } }, { LV2_TIME__barBeat, 0.0f }, { LV2_TIME__beatsPerBar, 4.0f }, { LV2_TIME__beatUnit, int32_t { 4 } }, { LV2_TIME__beatsPerMinute, 120.0f } },
          93,
          93 * blockSeconds * 2.0 },
        { "a host that sends no musical position: the lane stands at the start",
          { { LV2_TIME__speed, 1.0f }, { LV2_TIME__frame, int64_t { 480000 } } },
          93,
          0.0 },
    };

    for (const auto& c : cases)
    {
        INFO (c.host);
        Session session;
        session.plugin.nextEvents().addTimePosition (c.position);

        // Runs one block more than blocksAfter: the first carries the position, and a block's own
        // length counts only once the next one starts.
        for (uint32_t block = 0; block <= c.blocksAfter; ++block)
            session.plugin.run (HostedLv2::maxBlockSize);

        // The window's next refresh picks the transport up.
        session.ui.runLoop.runFor (300ms);
        // Needed for the focus only: the marker is expected at the transport's beat, not at the
        // place clicked.
        session.clickAt (400, rulerY);
        session.ui.window().pressKeyHolding (XK_Control_L, XK_Return, session.ui.runLoop);
        session.ui.window().pressKeys ({ XK_h, XK_e, XK_r, XK_e, XK_Return }, session.ui.runLoop);

        REQUIRE (session.ui.runLoop.runUntil ([&]
                                              { return markersIn (session.plugin.savedBlob()).size() == 1; },
                                              5s));
        const auto markers = markersIn (session.plugin.savedBlob());
        // The margin allows for the sum over many blocks and for the beat's way through the blob's
        // text.
        CHECK (markers[0].first == Approx (c.expectedBeat).margin (1e-9));
        CHECK (markers[0].second == "here");
    }
}
