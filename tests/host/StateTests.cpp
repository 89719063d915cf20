#include "HostedCuetrail.h"

#include <catch2/catch.hpp>
#include <public.sdk/source/common/memorystream.h>

#include <string>

using namespace Steinberg;
using namespace std::string_literals;

namespace
{
// The plug-in's own blob for a note at beat 4 "Intro" and a chord at 8.5
// "Dm7": magic, 32-bit little-endian length of the XML (148), XML, zero byte.
const auto introAndDm7Blob = "VC2!"
                             "\x94\x00\x00\x00"
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <CuetrailState>"
                             "<Note ppq=\"4.0\" text=\"Intro\" chord=\"0\"/>"
                             "<Note ppq=\"8.5\" text=\"Dm7\" chord=\"1\"/>"
                             "</CuetrailState>"
                             "\x00"s;

// The blob of an empty marker list (XML length 55).
const auto emptyBlob = "VC2!"
                       "\x37\x00\x00\x00"
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <CuetrailState/>"
                       "\x00"s;

// What the wrapper appends after the plug-in's blob: eight zero bytes, its
// value tree holding Bypass = false, the tree's size as a 64-bit little-endian
// number and the identifier that lets it find the record again on restore.
const auto wrapperRecord = "\x00\x00\x00\x00\x00\x00\x00\x00"
                           "JUCEPrivateData\x00"
                           "\x01\x01"
                           "Bypass\x00"
                           "\x01\x01\x03"
                           "\x00"
                           "\x1d\x00\x00\x00\x00\x00\x00\x00"
                           "JUCEPrivateData"s;

// Printable and unambiguous, so a failing comparison shows where the bytes part.
std::string readable (const std::string& bytes)
{
    std::string text;

    for (const auto byte : bytes)
    {
        const auto code = (unsigned char) byte;

        if (code >= 0x20 && code < 0x7f && code != '\\')
        {
            text += byte;
        }
        else
        {
            const char* hexDigits = "0123456789abcdef";
            text += "\\x";
            text += hexDigits[code >> 4];
            text += hexDigits[code & 0xf];
        }
    }

    return text;
}

std::string saveState (Vst::IComponent& component)
{
    auto stream = owned (new MemoryStream());
    REQUIRE (component.getState (stream) == kResultOk);
    return { stream->getData(), (size_t) stream->getSize() };
}

tresult restoreState (Vst::IComponent& component, std::string bytes)
{
    auto stream = owned (new MemoryStream (bytes.data(), (TSize) bytes.size()));
    return component.setState (stream);
}
} // namespace

TEST_CASE ("The saved state is the plug-in's blob followed by the wrapper's record", "[host][state]")
{
    HostedComponent hosted;

    CHECK (readable (saveState (hosted.component())) == readable (emptyBlob + wrapperRecord));
}

TEST_CASE ("A bare blob without the wrapper's record restores the markers", "[host][state]")
{
    HostedComponent hosted;

    CHECK (restoreState (hosted.component(), introAndDm7Blob) == kResultOk);
    CHECK (readable (saveState (hosted.component())) == readable (introAndDm7Blob + wrapperRecord));
}

TEST_CASE ("A state saved by one instance restores byte for byte into a fresh one", "[host][state]")
{
    HostedComponent original;
    REQUIRE (restoreState (original.component(), introAndDm7Blob) == kResultOk);
    const auto saved = saveState (original.component());

    HostedComponent restored;
    CHECK (restoreState (restored.component(), saved) == kResultOk);
    CHECK (readable (saveState (restored.component())) == readable (saved));
    CHECK (readable (saved) == readable (introAndDm7Blob + wrapperRecord));
}

TEST_CASE ("An empty state stream changes nothing", "[host][state]")
{
    HostedComponent hosted;
    REQUIRE (restoreState (hosted.component(), introAndDm7Blob) == kResultOk);

    CHECK (restoreState (hosted.component(), {}) == kResultFalse);

    CHECK (readable (saveState (hosted.component())) == readable (introAndDm7Blob + wrapperRecord));
}
