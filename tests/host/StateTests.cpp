#include "HostedCuetrail.h"
#include "StateStreams.h"
#include "support/ReadableBytes.h"

#include <catch2/catch.hpp>
#include <public.sdk/source/common/memorystream.h>

#include <pthread.h>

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

/** The component's answer to a restore of these bytes. */
tresult setStateFrom (Vst::IComponent& component, std::string bytes)
{
    auto stream = owned (new MemoryStream (bytes.data(), (TSize) bytes.size()));
    return component.setState (stream);
}

/** A restore on a thread with a 1 MB stack, the default of a Windows thread:
    hosts restore state on their user interface thread. */
struct SmallStackRestore
{
    Vst::IComponent& component;
    const std::string& bytes;
    tresult result = kInternalError;

    static void* run (void* restore)
    {
        auto& self = *static_cast<SmallStackRestore*> (restore);
        self.result = setStateFrom (self.component, self.bytes);
        return nullptr;
    }
};

tresult restoreOnSmallStack (Vst::IComponent& component, const std::string& bytes)
{
    SmallStackRestore restore { component, bytes };

    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    pthread_attr_setstacksize (&attributes, 1 << 20);

    pthread_t thread;
    const auto started = pthread_create (&thread, &attributes, SmallStackRestore::run, &restore);
    pthread_attr_destroy (&attributes);
    REQUIRE (started == 0);
    pthread_join (thread, nullptr);
    return restore.result;
}

// A note and a chord whose texts are not ASCII: Latin, CJK and a character
// beyond the Basic Multilingual Plane, which UTF-16 holds as a surrogate pair,
// and what the writer makes of them: a reference to each code point.
const auto nonAsciiXml = "<Note ppq=\"4.0\" text=\"Caf\xc3\xa9 \xe5\x92\x8c\xe5\xbc\xa6\" chord=\"0\"/>"
                         "<Note ppq=\"8.5\" text=\"F\xe2\x99\xaf\xf0\x9d\x84\x9e\" chord=\"1\"/>"s;
const auto nonAsciiSavedXml = "<Note ppq=\"4.0\" text=\"Caf&#233; &#21644;&#24358;\" chord=\"0\"/>"
                              "<Note ppq=\"8.5\" text=\"F&#9839;&#119070;\" chord=\"1\"/>"s;

std::string nested (int depth)
{
    std::string xml;

    for (auto i = 0; i < depth; ++i)
        xml += "<a>";

    for (auto i = 0; i < depth; ++i)
        xml += "</a>";

    return xml;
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

    CHECK (setStateFrom (hosted.component(), introAndDm7Blob) == kResultOk);
    CHECK (readable (saveState (hosted.component())) == readable (introAndDm7Blob + wrapperRecord));
}

TEST_CASE ("A state saved by one instance restores byte for byte into a fresh one", "[host][state]")
{
    HostedComponent original;
    REQUIRE (setStateFrom (original.component(), introAndDm7Blob) == kResultOk);
    const auto saved = saveState (original.component());

    HostedComponent restored;
    CHECK (setStateFrom (restored.component(), saved) == kResultOk);
    CHECK (readable (saveState (restored.component())) == readable (saved));
    CHECK (readable (saved) == readable (introAndDm7Blob + wrapperRecord));
}

TEST_CASE ("An empty state stream changes nothing", "[host][state]")
{
    HostedComponent hosted;
    REQUIRE (setStateFrom (hosted.component(), introAndDm7Blob) == kResultOk);

    CHECK (setStateFrom (hosted.component(), {}) == kResultFalse);

    CHECK (readable (saveState (hosted.component())) == readable (introAndDm7Blob + wrapperRecord));
}

TEST_CASE ("A restore on a 1 MB stack takes texts that are not ASCII byte for byte, and refuses a document nested too deep", "[host][state]")
{
    HostedComponent first;
    CHECK (restoreOnSmallStack (first.component(), blobOf (nonAsciiXml)) == kResultOk);
    const auto saved = saveState (first.component());
    CHECK (readable (saved) == readable (blobOf (nonAsciiSavedXml) + wrapperRecord));

    HostedComponent second;
    CHECK (restoreOnSmallStack (second.component(), saved) == kResultOk);
    CHECK (readable (saveState (second.component())) == readable (saved));

    // Nesting that a recursive reader would follow off the end of the stack.
    restoreOnSmallStack (second.component(), blobOf (nested (20000)));
    CHECK (readable (saveState (second.component())) == readable (saved));
}
