#include "core/StateReader.h"
#include "support/NoteComparison.h"
#include "support/StateBlob.h"

#include <catch2/catch.hpp>

#include <string>
#include <vector>

using namespace std::string_literals;

// The state reader reads what the framework's XML parser read from a saved
// state, leniencies and all, and refuses the same texts; the fuzz target
// "reader" holds it to the framework's parser for any text. Here are the
// refusals by name and the lenient readings that a hand-made blob meets.

namespace
{
std::string repeated (const std::string& text, int count)
{
    std::string result;

    for (int i = 0; i < count; ++i)
        result += text;

    return result;
}
} // namespace

TEST_CASE ("The state reader names why it refuses a text", "[state][reader]")
{
    const auto note = R"(<Note ppq="1.0" text="a" chord="0"/>)"s;

    const auto [xml, refusal] = GENERATE_COPY (table<std::string, StateRefusal> ({
        { "<r text=\"caf\xe9\"/>", StateRefusal::notUtf8 },
        { "<!DOCTYPE r><r/>", StateRefusal::documentType },
        { "<r>" + note + "&<b/>;</r>", StateRefusal::entityNamedLikeMarkup },
        { "<r>" + note + "</r>&#x4", StateRefusal::hexReferenceCutOff },
        { "<r>" + note + "&#x41\0</r>"s, StateRefusal::hexReferenceCutOff },
        { "<r>" + note + "</r><?x?>", StateRefusal::instructionInsideRoot },
        { "<r>" + repeated ("<a>", 32) + repeated ("</a>", 32) + "</r>", StateRefusal::nestedTooDeep },
        { "", StateRefusal::rootNotClosed },
        { "\0<r/>"s, StateRefusal::rootNotClosed },
        { "text", StateRefusal::rootNotClosed },
        { "<r>" + note, StateRefusal::rootNotClosed },
        { "<r>" + note + "</r", StateRefusal::rootNotClosed },
        { "<r>" + note + "\0</r>"s, StateRefusal::rootNotClosed },
        { "<r><Note ppq=\"1.0\" text=\"a&x\"/></r>", StateRefusal::rootNotClosed },
        { "<r><Note ppq/></r>", StateRefusal::malformed },
        { "<r><Note ppq=\"1\" #/></r>", StateRefusal::malformed },
        { "<r><a>< ></a></r>", StateRefusal::malformed },
    }));

    CAPTURE (xml);
    const auto reading = readStateText (xml);
    REQUIRE_FALSE (reading.accepted());
    CHECK (*reading.refusal == refusal);
    CHECK (reading.notes.empty());
}

TEST_CASE ("The state reader reads a hand-made text as the framework's parser did", "[state][reader]")
{
    const auto [xml, expected] = GENERATE (table<std::string, std::vector<Note>> ({
        // The error of an attribute without a value is cleared by the unknown
        // entity after it, as the framework's error flag is.
        { R"(<r><Note ppq="1" text="a" x/><Note ppq="2" text="&bogus;"/></r>)", { { 1.0, "a", false }, { 2.0, "bogus", false } } },
        // A character that is no hexadecimal digit ends the reference, and
        // is stepped over, here the closing quote.
        { R"(<r><Note ppq="3" text="&#x41" x="/>"/></r>)", { { 3.0, "A x=", false } } },
        // Any character counts as a decimal digit by its distance from "0".
        { R"(<r><Note ppq="1" text="&#1a;&#0;x&#;"/></r>)", { { 1.0, ";x&;", false } } },
        { R"(<r><Note ppq="1" text="&AMP;&Quot;&apos;&LT;&gT;"/></r>)", { { 1.0, "&\"'<>", false } } },
        { R"(<r a='1'><Note text='single' ppq='5' text="second" ppq="6"/></r>)", { { 5.0, "single", false } } },
        // End tags close whatever is open, by any name.
        { R"(<r><Note ppq="1"><x></Note></y><Note ppq="2"/></z>)", { { 1.0, "", false }, { 2.0, "", false } } },
        { R"(<Note ppq="1"><Note ppq="2" text="child"/></Note>)", { { 2.0, "child", false } } },
        { "<r>\r\n<Note\nppq\n=\n\"5\"\ntext=\"a&#13;&#10;b\"\n/>\r\n</r >", { { 5.0, "a\r\nb", false } } },
        { "<r><Note ppq=\"1\" text=\"a\"/></r>\0<Note/>"s, { { 1.0, "a", false } } },
        { R"(<r><![CDATA[<Note ppq="9"/>]]><!-- <Note/> -->text &amp; more<Note ppq="1"/></r>)", { { 1.0, "", false } } },
    }));

    CAPTURE (xml);
    const auto reading = readStateText (xml);
    REQUIRE (reading.accepted());
    CHECK (reading.notes == expected);
}

TEST_CASE ("A huge text and a crowd of attributes restore whole", "[state][reader]")
{
    std::string cjk, attributes;

    for (int i = 0; i < 100000; ++i)
        cjk += "&#" + std::to_string (0x4e00 + i % 0x5000) + ";";

    for (int i = 20000; --i >= 0;)
        attributes += " a" + std::to_string (i) + "=\"&x;\"";

    const auto xml = R"(<r><Note ppq="2.0" text=")" + cjk + "\"" + attributes + R"( chord="1"/></r>)";
    const auto reading = readStateText (xml);

    REQUIRE (reading.accepted());
    REQUIRE (reading.notes.size() == 1);
    CHECK (reading.notes[0].text.length() == 100000);
    CHECK (reading.notes[0].text[99999] == (juce::juce_wchar) (0x4e00 + 99999 % 0x5000));
    CHECK (reading.notes[0].chord);
}

TEST_CASE ("A blob without the framework's magic or a text is refused", "[state][reader]")
{
    const auto [blob, refusal] = GENERATE (table<std::string, std::optional<StateRefusal>> ({
        { "", StateRefusal::notAStateBlob },
        { "VC2!\x08\0\0\0"s, StateRefusal::notAStateBlob },
        { "VC3!\x05\0\0\0<r/>\0"s, StateRefusal::notAStateBlob },
        { "VC2!\0\0\0\0<r/>\0"s, StateRefusal::notAStateBlob },
        { "VC2!\x04\0\0\x80<r/>\0"s, StateRefusal::notAStateBlob },
        { "VC2!\x04\0\0\0<r/>\0"s, std::nullopt },
        { "VC2!\xff\xff\xff\x7f<r/>"s, std::nullopt },
    }));

    CHECK (readStateBlob (blob.data(), (int) blob.size()).refusal == refusal);
}
