#include "host/HostedCuetrail.h"
#include "host/StateStreams.h"
#include "HostedLv2.h"
#include "support/ReadableBytes.h"

#include <catch2/catch.hpp>

#include <string>

using namespace std::string_literals;

// The LV2 plug-in keeps the very bytes that the VST3 one keeps, so a state
// moves from one format to the other, and back, unchanged.

namespace
{
// Notes and chords, texts beyond ASCII and characters that XML escapes (the
// writer writes both as references), a beat that needs seventeen digits.
const auto songMarkers = blobOf ("<Note ppq=\"0.0\" text=\"Intro &amp; &quot;count-in&quot;\" chord=\"0\"/>"
                                 "<Note ppq=\"4.0\" text=\"Verse 1 &#8212; &#12354;\" chord=\"0\"/>"
                                 "<Note ppq=\"4.0\" text=\"Am7\" chord=\"1\"/>"
                                 "<Note ppq=\"0.30000000000000004\" text=\"F&lt;G\" chord=\"1\"/>");

// What the VST3 wrapper appends to the blob in its saved state.
std::string vst3RecordAfter (const std::string& vst3State, const std::string& blob)
{
    REQUIRE (vst3State.rfind (blob, 0) == 0);
    return vst3State.substr (blob.size());
}
} // namespace

TEST_CASE ("The LV2 state is one portable string that holds the plug-in's blob in the framework's text", "[lv2][state]")
{
    HostedLv2 hosted;
    const auto empty = blobOf ("");

    const auto properties = hosted.saveState();
    REQUIRE (properties.size() == 1);
    CHECK (properties[0].key == "urn:brindlecraft:cuetrail:StateString");
    CHECK (properties[0].type == LV2_ATOM__String);
    CHECK (properties[0].flags == (LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    CHECK (properties[0].value == toBase64 (empty) + '\0');

    // The text of a short blob: "VC2!", its length 1, "x", a zero byte; the
    // first character holds the lowest six bits of "V", 22.
    CHECK (toBase64 ("VC2!\x01\x00\x00\x00x\x00"s) == "10.VMjLgD.....d..");
    CHECK (fromBase64 ("10.VMjLgD.....d..") == "VC2!\x01\x00\x00\x00x\x00"s);

    REQUIRE (hosted.restoreBlob (songMarkers) == LV2_STATE_SUCCESS);
    CHECK (readable (hosted.savedBlob()) == readable (songMarkers));
}

TEST_CASE ("A state saved through LV2 restores through VST3 byte for byte, and back", "[lv2][state]")
{
    HostedComponent vst3;
    const auto record = vst3RecordAfter (saveState (vst3.component()), blobOf (""));

    SECTION ("from LV2 to VST3")
    {
        HostedLv2 lv2;
        REQUIRE (lv2.restoreBlob (songMarkers) == LV2_STATE_SUCCESS);
        const auto savedThroughLv2 = lv2.savedBlob();

        restoreState (vst3.component(), savedThroughLv2);
        CHECK (readable (saveState (vst3.component())) == readable (savedThroughLv2 + record));
    }

    SECTION ("from VST3 to LV2, the VST3 state with its record or without")
    {
        restoreState (vst3.component(), songMarkers);
        const auto savedThroughVst3 = saveState (vst3.component());
        const auto blob = savedThroughVst3.substr (0, songMarkers.size());
        CHECK (readable (blob) == readable (songMarkers));

        for (const auto& moved : { blob, savedThroughVst3 })
        {
            HostedLv2 lv2;
            REQUIRE (lv2.restoreBlob (moved) == LV2_STATE_SUCCESS);
            CHECK (readable (lv2.savedBlob()) == readable (songMarkers));
        }
    }
}

TEST_CASE ("A state that holds no blob of the plug-in's leaves the markers as they were", "[lv2][state]")
{
    struct Case
    {
        const char* what;
        std::vector<HostedLv2::StateProperty> state;
        LV2_State_Status status;
    };

    const auto flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    const Case cases[] {
        { "no property at all", {}, LV2_STATE_ERR_NO_PROPERTY },
        { "the key of another plug-in", { { "urn:elsewhere:StateString", LV2_ATOM__String, flags, toBase64 (blobOf ("")) + '\0' } }, LV2_STATE_ERR_NO_PROPERTY },
        { "a number under the plug-in's key", { { "urn:brindlecraft:cuetrail:StateString", LV2_ATOM__Int, flags, "\x01\x00\x00\x00"s } }, LV2_STATE_ERR_BAD_TYPE },
        { "a text that is no blob", { { "urn:brindlecraft:cuetrail:StateString", LV2_ATOM__String, flags, toBase64 ("not a blob") + '\0' } }, LV2_STATE_SUCCESS },
        { "the preset of the plug-in's one program", { { "urn:brindlecraft:cuetrail:Program", LV2_ATOM__Int, flags, "\x00\x00\x00\x00"s } }, LV2_STATE_SUCCESS },
    };

    for (const auto& c : cases)
    {
        INFO (c.what);
        HostedLv2 hosted;
        REQUIRE (hosted.restoreBlob (songMarkers) == LV2_STATE_SUCCESS);

        CHECK (hosted.restoreState (c.state) == c.status);
        CHECK (readable (hosted.savedBlob()) == readable (songMarkers));
    }
}
