/*
 * Restores damaged, cut or deeply nested state into a processor that already holds two markers,
 * then compares the markers it holds afterwards. All but the last case go through restoredFrom,
 * which fills a new processor, restores on a second thread with a small stack, waits for it and
 * copies the notes back. A refused blob therefore shows as the old markers, while an accepted one
 * shows as the markers of its document, or as none. The last case restores directly, because it
 * looks into the text of a single marker.
 */
#include "core/Utf8.h"
#include "support/NoteComparison.h"
#include "support/StateBlob.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using namespace std::string_literals;

// Saved state from a project or preset that someone made by hand or by
// malice: whatever it holds, restoring it must neither crash nor hang, and
// what is refused leaves the markers exactly as they were.

namespace
{
// No document in these tests yields this list, so finding it after a restore means that nothing
// was replaced.
const std::vector<Note> oldMarkers { { 1.0, "old note", false }, { 2.0, "old chord", true } };

std::string repeated (const std::string& text, int count)
{
    std::string result;

    for (int i = 0; i < count; ++i)
        result += text;

    return result;
}

std::string nested (int depth)
{
    // All start tags come before all end tags, so nested (2) gives "<a><a></a></a>"; a depth of 0
    // gives an empty string.
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}

/** Restores on a thread with a 1 MB stack: the default of a Windows thread,
    and hosts restore state on their UI thread. */
void restoreOnSmallStack (CuetrailProcessor& processor, const std::string& blob)
{
    // The thread only restores; what it did is checked on the calling thread after the wait.
    struct Restore final : juce::Thread
    {
        Restore (CuetrailProcessor& p, const std::string& b)
            : juce::Thread ("restore on a small stack", 1 << 20)
            , processor (p)
            , blob (b)
        {
        }

        void run() override { restoreState (processor, blob); }

        CuetrailProcessor& processor;
        const std::string& blob;
    };

    Restore thread (processor, blob);
    REQUIRE (thread.startThread());
    // A restore that overflowed the stack would end the process; one that
    // looped would hold the run, so the wait has an end.
    INFO ("waited a minute for the restore on a 1 MB stack to end");
    REQUIRE (thread.waitForThreadToExit (60000));
}

std::vector<Note> restoredFrom (const std::string& blob)
{
    // A new processor for each blob, so that no result depends on what an earlier blob left
    // behind.
    CuetrailProcessor processor;
    processor.markers.replaceAll (oldMarkers);
    restoreOnSmallStack (processor, blob);
    return processor.copyNotes();
}

// The text ends with the ">" of the root's end tag, so every shorter beginning of it lacks at
// least that character. The test that cuts at each byte depends on this: white space at the end
// would make some of the cuts complete documents.
const std::string twoMarkers = xmlDeclaration
                               + R"(<CuetrailState><Note ppq="4.0" text="Intro" chord="0"/><Note ppq="8.5" text="Dm7" chord="1"/></CuetrailState>)";
} // namespace

TEST_CASE ("A document nested deeper than 32 levels is refused, on a 1 MB stack too", "[state][hostile]")
{
    struct Case
    {
        const char* name;
        std::string xml;
    };

    // The root counts as a level, so 32 elements inside it make 33, the first depth refused. That
    // row also has a sound marker before the deep part: a restore that kept what it had read up to
    // the limit would return the marker "a" instead of the old ones.
    const Case cases[] = {
        { "4,000 levels", xmlDeclaration + nested (4000) },
        { "30,000 levels inside the root", xmlDeclaration + "<CuetrailState>" + nested (30000) + "</CuetrailState>" },
        { "3,000 levels, then an end tag without its \">\" and a megabyte", xmlDeclaration + repeated ("<a>", 3000) + "</" + std::string (1 << 20, 'x') },
        { "33 levels", xmlDeclaration + "<CuetrailState><Note ppq=\"1.0\" text=\"a\" chord=\"0\"/>" + nested (32) + "</CuetrailState>" },
    };

    for (const auto& c : cases)
    {
        SECTION (c.name)
        {
            CHECK (restoredFrom (stateBlob (c.xml)) == oldMarkers);
        }
    }
}

TEST_CASE ("A document 32 levels deep is read", "[state][hostile]")
{
    // The root and 31 elements inside it make exactly 32 levels, one fewer than the "33 levels"
    // row above. The inner elements are no markers, so only the Note comes back.
    const auto xml = xmlDeclaration + "<CuetrailState><Note ppq=\"1.0\" text=\"a\" chord=\"0\"/>" + nested (31) + "</CuetrailState>";

    CHECK (restoredFrom (stateBlob (xml)) == std::vector<Note> { { 1.0, "a", false } });
}

TEST_CASE ("A blob cut at any byte leaves the markers as they were", "[state][hostile]")
{
    const auto whole = stateBlob (twoMarkers);
    // The uncut blob has to restore first; otherwise the loop would also pass if every blob were
    // refused for some other reason.
    REQUIRE (restoredFrom (whole) == std::vector<Note> { { 4.0, "Intro", false }, { 8.5, "Dm7", true } });

    // Framed anew around the cut text, and cut with the length field that
    // still names the whole text.
    for (size_t cut = 0; cut < twoMarkers.size(); ++cut)
    {
        CAPTURE (twoMarkers.substr (0, cut));
        // The frame fits the shortened text here, so only the unfinished XML can give the cut
        // away.
        CHECK (restoredFrom (stateBlob (twoMarkers.substr (0, cut))) == oldMarkers);
        // Eight bytes stand before the text, so a cut of 0 leaves those alone and a cut of 10
        // leaves 18 bytes.
        CHECK (restoredFrom (whole.substr (0, 8 + cut)) == oldMarkers);
    }
}

TEST_CASE ("A root element that is never closed is refused; a closed one is read", "[state][hostile]")
{
    const std::vector<Note> intro { { 4.0, "Intro", false } };
    const std::string note = R"(<Note ppq="4.0" text="Intro" chord="0"/>)";

    // The test case runs once for each row, and GENERATE_COPY is needed because the rows use the
    // locals note and intro. An accepted document without markers expects an empty list, which
    // tells it apart from a refused one, which expects the old markers. The last rows put a ">"
    // inside a comment and a quoted value, where it ends no tag, and use a root of another name,
    // which is read all the same.
    const auto [xml, expected] = GENERATE_COPY (table<std::string, std::vector<Note>> ({
        { xmlDeclaration + "<CuetrailSt", oldMarkers },
        { xmlDeclaration + "<CuetrailState", oldMarkers },
        { xmlDeclaration + "<CuetrailState ", oldMarkers },
        { xmlDeclaration + "<CuetrailState version=\"2\"", oldMarkers },
        { xmlDeclaration + "<CuetrailState version=2>" + note + "</CuetrailState>", oldMarkers },
        { xmlDeclaration + "<CuetrailState>" + note + "</CuetrailState", oldMarkers },
        { xmlDeclaration + "<CuetrailState>" + note + "</", oldMarkers },
        { xmlDeclaration + "<CuetrailState>" + note + "<!-- never ended </CuetrailState>", oldMarkers },
        { xmlDeclaration + "<CuetrailState>" + note + "<![CDATA[ never ended </CuetrailState>", oldMarkers },

        { xmlDeclaration + "<CuetrailState/>", {} },
        { xmlDeclaration + "<CuetrailState />", {} },
        { xmlDeclaration + "<CuetrailState></CuetrailState>", {} },
        { xmlDeclaration + "<CuetrailState >" + note + "</CuetrailState >", intro },
        { xmlDeclaration + "<CuetrailState version='2'>" + note + "</CuetrailState><!-- saved -->", intro },
        { xmlDeclaration + "<CuetrailState><!-- a > b -->" + note + "<![CDATA[ <Note/> ]]>text &amp; more</CuetrailState>", intro },
        { "<Project title=\"a > b\">" + note + "</Project>", intro },
    }));

    CAPTURE (xml);
    CHECK (restoredFrom (stateBlob (xml)) == expected);
}

TEST_CASE ("A reference that no semicolon ends is refused without rereading the rest", "[state][hostile]")
{
    // The parser would look for the ";" through the whole rest of the text
    // once for every "&": minutes for a few hundred kilobytes.
    const auto xml = xmlDeclaration + "<CuetrailState>" + repeated ("& ", 250000) + "</CuetrailState>";

    // The 250,000 references make half a megabyte of text. The limited wait in restoreOnSmallStack
    // is what turns a search repeated for each of them into a failure.
    CHECK (restoredFrom (stateBlob (xml)) == oldMarkers);
}

TEST_CASE ("A reference to a code point that no text can hold restores as U+FFFD", "[state][hostile]")
{
    // Two rows catch numbers that lose their high bits: 4294967361 is 2^32 + 65 and 0x400041 ends
    // in 0x41, so either would turn into a plain "A" if cut short. The two halves of a surrogate
    // pair give one U+FFFD each and are not joined into U+1F3B5, which is accepted when it is
    // written as one reference.
    const auto [reference, expected] = GENERATE (table<std::string, std::string> ({
        { "&#xD800;", "\xef\xbf\xbd" },
        { "&#xdfff;", "\xef\xbf\xbd" },
        { "&#55296;", "\xef\xbf\xbd" },
        { "&#xD83C;&#xDFB5;", "\xef\xbf\xbd\xef\xbf\xbd" },
        { "&#x110000;", "\xef\xbf\xbd" },
        { "&#x400041;", "\xef\xbf\xbd" },
        { "&#4294967361;", "\xef\xbf\xbd" },
        { "&#xFFFFFFFF;", "\xef\xbf\xbd" },
        { "&#x1F3B5;", "\xf0\x9f\x8e\xb5" },
        { "&#xFFFD;", "\xef\xbf\xbd" },
    }));

    // The letters on both sides show that the replacement takes away nothing next to the
    // reference.
    const auto xml = xmlDeclaration + R"(<CuetrailState><Note ppq="1.0" text="a)" + reference + R"(b" chord="0"/></CuetrailState>)";

    CuetrailProcessor processor;
    restoreState (processor, stateBlob (xml));

    CAPTURE (reference);
    // Must hold before front() is called, which is undefined on an empty list.
    REQUIRE (processor.copyNotes().size() == 1);
    const auto text = processor.copyNotes().front().text;
    CHECK (text.toStdString() == "a" + expected + "b");
    CHECK (isWellFormedUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}
