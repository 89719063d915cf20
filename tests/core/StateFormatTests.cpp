/*
 * Checks how CuetrailProcessor turns its marker list into saved bytes and back, and which bytes it
 * refuses. Markers go in through markers.replaceAll, saveState pulls a blob out, restoreState
 * pushes one in, and describe turns the copied notes into text to compare. Tests that restore
 * hand-made blobs start from oldMarkers to keep two outcomes apart: an accepted document swaps out
 * the whole list, even for an empty one, while a refused blob leaves the old list standing.
 */
#include "core/CuetrailProcessor.h"

#include <catch2/catch.hpp>

#include <cstdio>
#include <string>
#include <vector>

using namespace std::string_literals;

// Saved projects hold these bytes, so every expectation below is the literal
// blob: magic, little-endian length, the single-line XML text, the zero byte.

namespace
{
// The size goes along because the blob holds zero bytes. Built from the pointer alone, the string
// would end inside the length field 37 00 00 00, after its first byte.
std::string bytesOf (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

std::string saveState (CuetrailProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return bytesOf (block);
}

void restoreState (CuetrailProcessor& processor, const std::string& blob)
{
    processor.setStateInformation (blob.data(), (int) blob.size());
}

/** The blob the writer would frame around this XML text. */
std::string stateBlob (const std::string& xml)
{
    // Counts the XML text alone, without the eight bytes of magic and length or the closing zero
    // byte. An empty state has 55 characters, so the field says 0x37 and the whole blob has 4 + 4
    // + 55 + 1 = 64 bytes.
    const auto length = (juce::uint32) xml.size();
    std::string blob = "VC2!";

    // Shifting writes the lowest byte first whatever the machine's own byte order. A length of 300
    // (0x12c) gives 2c 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        blob += (char) ((length >> shift) & 0xff);

    // The zero is added as a char, since a "\0" literal taken as a C string would add nothing.
    return blob + xml + '\0';
}

/** One line per marker with the beat's exact value, so failures read well
    and two lists compare equal only when every field is identical. */
std::string describe (const std::vector<Note>& notes)
{
    std::string text;

    for (const auto& note : notes)
    {
        // Seventeen significant digits tell any two different doubles apart. The sign of zero
        // survives as well: -0.0 prints as "-0", which the case with the tiny negative beat relies
        // on. The longest such text has 24 characters, so 40 is enough.
        char beat[40];
        std::snprintf (beat, sizeof (beat), "%.17g", note.beat);
        text += beat + " ["s + note.text.toStdString() + "] " + (note.chord ? "chord" : "note") + "\n";
    }

    return text;
}

// No expected list in the restoring cases equals this one, so a restore that did nothing can't
// pass for one that worked.
const std::vector<Note> oldMarkers { { 1.0, "old note", false }, { 2.0, "old chord", true } };

// Ends in the one space that the writer puts between declaration and root, which makes 39
// characters in all.
const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?> )";
} // namespace

//==============================================================================
TEST_CASE ("Saving writes the exact bytes of the state format", "[state]")
{
    struct Case
    {
        const char* name;
        std::vector<Note> notes;
        std::string expected;
    };

    const auto eAcute = juce::String::charToString ((juce::juce_wchar) 0xe9);

    // The s on the last literal covers the whole joined run, so the zero bytes inside stay part of
    // the string. A change to a text needs a new length: for the note and the chord, 39 for the
    // declaration and space, 15 for the opening root tag, 40 and 38 for the elements and 16 for
    // the end tag make 148, or 0x94. Characters beyond ASCII become one decimal reference per code
    // point, so U+1F3B5 gives &#127925; and not two surrogates.
    const Case cases[] = {
        { "no markers",
          {},
          "VC2!"
          "\x37\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState/>)"
          "\0"s },
        { "a note and a chord",
          { { 4.0, "Intro", false }, { 8.5, "Dm7", true } },
          "VC2!"
          "\x94\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="4.0" text="Intro" chord="0"/><Note ppq="8.5" text="Dm7" chord="1"/></CuetrailState>)"
          "\0"s },
        { "whole beat",
          { { 4.0, "", false } },
          "VC2!"
          "\x69\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="4.0" text="" chord="0"/></CuetrailState>)"
          "\0"s },
        { "negative whole beat",
          { { -3.0, "", false } },
          "VC2!"
          "\x6a\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="-3.0" text="" chord="0"/></CuetrailState>)"
          "\0"s },
        { "zero",
          { { 0.0, "", false } },
          "VC2!"
          "\x69\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="0.0" text="" chord="0"/></CuetrailState>)"
          "\0"s },
        { "two and a half million",
          { { 2.5e6, "", false } },
          "VC2!"
          "\x6b\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="2.5e6" text="" chord="0"/></CuetrailState>)"
          "\0"s },
        { "one millionth",
          { { 1.0e-6, "", false } },
          "VC2!"
          "\x6c\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="1.0e-6" text="" chord="0"/></CuetrailState>)"
          "\0"s },
        { "fraction",
          { { 12.5, "", false } },
          "VC2!"
          "\x6a\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="12.5" text="" chord="0"/></CuetrailState>)"
          "\0"s },
        { "one third",
          { { 1.0 / 3.0, "", false } },
          "VC2!"
          "\x78\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="0.3333333333333333" text="" chord="0"/></CuetrailState>)"
          "\0"s },
        { "markup, circumflex, grave accent, line feed and a non-ASCII letter",
          { { 1.0, "&\"<>^`\n" + eAcute, false } },
          "VC2!"
          "\x91\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="1.0" text="&amp;&quot;&lt;&gt;&#94;&#96;&#10;&#233;" chord="0"/></CuetrailState>)"
          "\0"s },
        { "carriage return, tab, delete, euro sign and a character beyond 16 bits",
          { { 1.0, juce::String::fromUTF8 ("\r\t\x7f\xe2\x82\xac\xf0\x9f\x8e\xb5"), false } },
          "VC2!"
          "\x88\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="1.0" text="&#13;&#9;&#127;&#8364;&#127925;" chord="0"/></CuetrailState>)"
          "\0"s },
        { "the rest of printable ASCII stays as it is",
          { { 1.0, R"(Az09 !#$%'()*+,-./:;=?@[\]_{|}~)", false } },
          "VC2!"
          "\x88\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="1.0" text="Az09 !#$%'()*+,-./:;=?@[\]_{|}~" chord="0"/></CuetrailState>)"
          "\0"s },
    };

    for (const auto& c : cases)
    {
        // Catch2 runs the test case anew for each section and tells sections in a loop apart by
        // name, so two cases in this list must not share one.
        SECTION (c.name)
        {
            CuetrailProcessor processor;
            processor.markers.replaceAll (c.notes);

            const auto blob = saveState (processor);
            CHECK (blob == c.expected);

            // Only printable ASCII between the length and the zero byte: no line break anywhere.
            for (size_t i = 8; i + 1 < blob.size(); ++i)
                CHECK ((blob[i] >= 0x20 && blob[i] <= 0x7e));

            // Saving must only read: the markers are still the ones put in, in the same order,
            // with no beat rounded.
            CHECK (describe (processor.copyNotes()) == describe (c.notes));
        }
    }
}

TEST_CASE ("Saving replaces whatever the block held before", "[state]")
{
    CuetrailProcessor processor;
    // Larger than the 64 bytes of an empty state and filled with a value that the state doesn't
    // contain, so old bytes left at either end would show.
    juce::MemoryBlock block (500);
    block.fillWith (0xff);

    processor.getStateInformation (block);

    CHECK (bytesOf (block) == "VC2!"
                              "\x37\0\0\0"
                              R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState/>)"
                              "\0"s);
}

//==============================================================================
TEST_CASE ("Restoring a document replaces the markers with its Note children", "[state]")
{
    // Holds the XML text alone. The loop frames it with stateBlob, so magic and length are right
    // and only the reading of the document is tested.
    struct Case
    {
        const char* name;
        std::string xml;
        std::vector<Note> expected;
    };

    const auto eAcute = juce::String::charToString ((juce::juce_wchar) 0xe9);

    // Pins down a lenient reader. The root may have another name, and an attribute that is missing
    // or spelled in another case gives 0, empty text or false while the marker itself is still
    // made. Only direct children of the root count, so a Note inside a Group or another Note is
    // passed over. The exponent 4294967297 is 2 to the power of 32 plus 1: cut to 32 bits it would
    // be 1 and the beat 10, not 0. A document without a Note gives an empty list, which clears the
    // old markers.
    const Case cases[] = {
        { "another root name",
          R"(<Project><Note ppq="3.0" text="a" chord="0"/><Note ppq="5.5" text="b" chord="1"/></Project>)",
          { { 3.0, "a", false }, { 5.5, "b", true } } },
        { "element names in any letter case",
          declaration + R"(<CuetrailState><note ppq="1.0" text="lower" chord="0"/><NOTE ppq="2.0" text="upper" chord="1"/></CuetrailState>)",
          { { 1.0, "lower", false }, { 2.0, "upper", true } } },
        { "attribute names only in their own case",
          declaration + R"(<CuetrailState><Note PPQ="5.0" Text="lost" CHORD="1"/></CuetrailState>)",
          { { 0.0, "", false } } },
        { "chord readings",
          declaration + R"(<CuetrailState>)"
                        R"(<Note ppq="1.0" text="true" chord="true"/>)"
                        R"(<Note ppq="1.0" text="yes" chord="yes"/>)"
                        R"(<Note ppq="1.0" text="Y" chord="Y"/>)"
                        R"(<Note ppq="1.0" text="space 1" chord=" 1"/>)"
                        R"(<Note ppq="1.0" text="false" chord="false"/>)"
                        R"(<Note ppq="1.0" text="no" chord="no"/>)"
                        R"(<Note ppq="1.0" text="0" chord="0"/>)"
                        R"(<Note ppq="1.0" text="empty" chord=""/>)"
                        R"(<Note ppq="1.0" text="missing"/>)"
                        R"(</CuetrailState>)",
          { { 1.0, "true", true },
            { 1.0, "yes", true },
            { 1.0, "Y", true },
            { 1.0, "space 1", true },
            { 1.0, "false", false },
            { 1.0, "no", false },
            { 1.0, "0", false },
            { 1.0, "empty", false },
            { 1.0, "missing", false } } },
        { "beat readings",
          declaration + R"(<CuetrailState>)"
                        R"(<Note ppq="-4" text="negative" chord="0"/>)"
                        R"(<Note ppq="abc" text="letters" chord="0"/>)"
                        R"(<Note text="missing" chord="0"/>)"
                        R"(<Note ppq=" 12.5 beats" text="leading number" chord="0"/>)"
                        R"(<Note ppq="2.5e6" text="exponent" chord="0"/>)"
                        R"(</CuetrailState>)",
          { { -4.0, "negative", false },
            { 0.0, "letters", false },
            { 0.0, "missing", false },
            { 12.5, "leading number", false },
            { 2.5e6, "exponent", false } } },
        { "values that are no position fall back to 0",
          declaration + R"(<CuetrailState>)"
                        R"(<Note ppq="nan" text="nan" chord="0"/>)"
                        R"(<Note ppq="-inf" text="-inf" chord="0"/>)"
                        R"(<Note ppq="1e999" text="too large" chord="0"/>)"
                        R"(<Note ppq="1e4294967297" text="exponent past an int" chord="0"/>)"
                        R"(<Note ppq="-2.5e-99999999999" text="tiny" chord="0"/>)"
                        R"(</CuetrailState>)",
          { { 0.0, "nan", false },
            { 0.0, "-inf", false },
            { 0.0, "too large", false },
            { 0.0, "exponent past an int", false },
            { -0.0, "tiny", false } } },
        { "missing text",
          declaration + R"(<CuetrailState><Note ppq="1.0" chord="1"/></CuetrailState>)",
          { { 1.0, "", true } } },
        { "references in the text",
          declaration + R"(<CuetrailState><Note ppq="1.0" text="a&amp;b&#10;caf&#233; &lt;&quot;&gt;" chord="0"/></CuetrailState>)",
          { { 1.0, "a&b\ncaf" + eAcute + " <\">", false } } },
        { "UTF-8 letters as they are",
          declaration + "<CuetrailState><Note ppq=\"1.0\" text=\"Caf\xc3\xa9 \xe5\x92\x8c\xe5\xbc\xa6 \xf0\x9f\x8e\xb5 \xe0\xa0\x80\xf4\x8f\xbf\xbf\" chord=\"0\"/></CuetrailState>",
          { { 1.0, juce::String::fromUTF8 ("Caf\xc3\xa9 \xe5\x92\x8c\xe5\xbc\xa6 \xf0\x9f\x8e\xb5 \xe0\xa0\x80\xf4\x8f\xbf\xbf"), false } } },
        { "nested elements, other children, text and extra attributes",
          declaration + R"(<CuetrailState version="9"><Tempo bpm="90"/>loose text)"
                        R"(<Note ppq="3.0" text="kept" chord="1" colour="red"><Note ppq="9.0" text="nested" chord="0"/></Note>)"
                        R"(<Group><Note ppq="7.0" text="deeper" chord="0"/></Group></CuetrailState>)",
          { { 3.0, "kept", true } } },
        { "order, duplicates and negative beats kept as saved",
          declaration + R"(<CuetrailState>)"
                        R"(<Note ppq="8.0" text="b" chord="0"/>)"
                        R"(<Note ppq="-2.0" text="a" chord="0"/>)"
                        R"(<Note ppq="8.0" text="b" chord="0"/>)"
                        R"(<Note ppq="0.5" text="c" chord="1"/>)"
                        R"(</CuetrailState>)",
          { { 8.0, "b", false }, { -2.0, "a", false }, { 8.0, "b", false }, { 0.5, "c", true } } },
        { "no Note elements",
          declaration + R"(<CuetrailState><Other ppq="1.0" text="x" chord="0"/></CuetrailState>)",
          {} },
        { "the empty state",
          declaration + R"(<CuetrailState/>)",
          {} },
        { "processing instructions and a comment before the root",
          declaration + R"(<?editor version="2"?><!-- saved by hand --><CuetrailState><Note ppq="2.0" text="a" chord="0"/></CuetrailState>)",
          { { 2.0, "a", false } } },
    };

    for (const auto& c : cases)
    {
        SECTION (c.name)
        {
            CuetrailProcessor processor;
            // Without these, a wrongly refused blob would leave an empty list, and the cases that
            // expect no markers would pass by accident.
            processor.markers.replaceAll (oldMarkers);

            restoreState (processor, stateBlob (c.xml));

            // Order counts too, as describe writes its lines in list order: a reader that sorted
            // by beat or dropped the second 8.0 would fail.
            CHECK (describe (processor.copyNotes()) == describe (c.expected));
        }
    }
}

TEST_CASE ("A length field larger than the blob reads the bytes that are present", "[state]")
{
    const auto xml = declaration + R"(<CuetrailState><Note ppq="4.0" text="Intro" chord="0"/></CuetrailState>)";

    // The text has 39 + 15 + 40 + 16 = 110 characters, and the first length says 126. The second
    // is 0x7fffffff, the largest value a 32-bit int holds, where adding the eight header bytes in
    // int arithmetic would overflow.
    for (const auto* length : { "\x7e\0\0\0", "\xff\xff\xff\x7f" })
    {
        CAPTURE (juce::String::toHexString (length, 4));

        // With the zero byte the text ends there. Without it the text runs to the last byte of the
        // blob, so the reader can't count on finding a terminator.
        for (const auto& ending : { "\0"s, ""s })
        {
            CuetrailProcessor processor;
            processor.markers.replaceAll (oldMarkers);

            // stateBlob won't do here, as it writes the true length. The count of 4 keeps the
            // zeros: from the bare pointer, 7e 00 00 00 would shrink to one byte.
            restoreState (processor, "VC2!" + std::string (length, 4) + xml + ending);

            CHECK (describe (processor.copyNotes()) == describe ({ { 4.0, "Intro", false } }));
        }
    }
}

//==============================================================================
TEST_CASE ("An unacceptable blob leaves the markers as they were", "[state]")
{
    struct Case
    {
        const char* name;
        std::string blob;
    };

    // The first cases spoil the frame: too short, wrong magic, or a length that is zero or has its
    // top bit set, which is negative as a signed int. From the cut attribute value on, the length
    // fits the text, so the refusal has to come from the text: 39 + 15 + 25 = 79, or 0x4f, for
    // that one. "\xf1" and "AB" are separate literals because a hex escape takes in all hex digits
    // that follow, and A and B are such digits. The bytes f4 90 80 80 would encode U+110000, one
    // past the last code point.
    const Case cases[] = {
        { "nothing", "" },
        { "the magic alone", "VC2!" },
        { "eight bytes",
          "VC2!"
          "\x08\0\0\0"s },
        { "another magic",
          "VC3!"
          "\x37\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState/>)"
          "\0"s },
        { "the magic in big-endian order",
          "!2CV"
          "\x37\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState/>)"
          "\0"s },
        { "length 0",
          "VC2!"
          "\0\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState/>)"
          "\0"s },
        { "length with the top bit set",
          "VC2!"
          "\x37\0\0\x80"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState/>)"
          "\0"s },
        { "length of all ones",
          "VC2!"
          "\xff\xff\xff\xff"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState/>)"
          "\0"s },
        { "cut inside an attribute value",
          "VC2!"
          "\x4f\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="4.0" text="Int)"
          "\0"s },
        { "cut inside an attribute name",
          "VC2!"
          "\x48\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="4.0" te)"
          "\0"s },
        { "no end tag",
          "VC2!"
          "\x5e\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?> <CuetrailState><Note ppq="4.0" text="Intro" chord="0"/>)"
          "\0"s },
        { "plain text",
          "VC2!"
          "\x0b\0\0\0"
          "hello world"
          "\0"s },
        { "a declaration only",
          "VC2!"
          "\x26\0\0\0"
          R"(<?xml version="1.0" encoding="UTF-8"?>)"
          "\0"s },
        { "white space only",
          "VC2!"
          "\x03\0\0\0"
          " \r\n"
          "\0"s },
        { "JSON",
          "VC2!"
          "\x0d\0\0\0"
          R"({"notes": []})"
          "\0"s },
        { "a byte that is not UTF-8",
          "VC2!"
          "\x3c\0\0\0"
          "<CuetrailState><Note ppq=\"1.0\" text=\"caf\xe9\"/></CuetrailState>"
          "\0"s },
        { "a UTF-8 sequence cut off at the end",
          "VC2!"
          "\x26\0\0\0"
          "<CuetrailState><Note ppq=\"1.0\" text=\"\xc3"
          "\0"s },
        { "a lead byte whose sequence holds plain letters",
          "VC2!"
          "\x29\0\0\0"
          "<CuetrailState><Note ppq=\"1.0\" text=\"\xf1"
          "AB\xc3"
          "\0"s },
        { "a stray continuation byte",
          "VC2!"
          "\x39\0\0\0"
          "<CuetrailState><Note ppq=\"1.0\" text=\"\xbc\"/></CuetrailState>"
          "\0"s },
        { "an encoded surrogate",
          "VC2!"
          "\x3b\0\0\0"
          "<CuetrailState><Note ppq=\"1.0\" text=\"\xed\xa0\x80\"/></CuetrailState>"
          "\0"s },
        { "a code beyond U+10FFFF",
          "VC2!"
          "\x3c\0\0\0"
          "<CuetrailState><Note ppq=\"1.0\" text=\"\xf4\x90\x80\x80\"/></CuetrailState>"
          "\0"s },
        { "a processing instruction followed by text inside the root",
          stateBlob (declaration + R"(<CuetrailState><Note ppq="1.0" text="a" chord="0"/><?x?>text</CuetrailState>)") },
        { "a hexadecimal reference cut off at the end",
          stateBlob (declaration + R"(<CuetrailState><Note ppq="1.0" text="a&#x4)") },
        { "a hexadecimal reference cut off by a zero byte",
          stateBlob (declaration + R"(<CuetrailState><Note ppq="1.0" text="a"/>&#x)" + "\0"s + "</CuetrailState>") },
        { "a document type declaring an entity",
          stateBlob (declaration + R"(<!DOCTYPE CuetrailState [<!ENTITY n "<Note ppq='1.0'/>">]><CuetrailState>&n;</CuetrailState>)") },
        { "an entity reference named like markup",
          stateBlob (declaration + R"(<CuetrailState>&<Note ppq="1.0"/>;</CuetrailState>)") },
        { "a processing instruction deeper inside",
          stateBlob (declaration + R"(<CuetrailState><Group> <?x y?> <Note ppq="1.0"/></Group></CuetrailState>)") },
        { "an overlong form",
          "VC2!"
          "\x3a\0\0\0"
          "<CuetrailState><Note ppq=\"1.0\" text=\"\xc0\xaf\"/></CuetrailState>"
          "\0"s },
    };

    for (const auto& c : cases)
    {
        SECTION (c.name)
        {
            CuetrailProcessor processor;
            processor.markers.replaceAll (oldMarkers);

            restoreState (processor, c.blob);

            // An empty list fails here as well: a refused blob may neither add markers nor clear
            // the ones present.
            CHECK (describe (processor.copyNotes()) == describe (oldMarkers));
        }
    }
}

TEST_CASE ("A document cut anywhere among its markers is refused", "[state]")
{
    const std::string root = "<CuetrailState>";
    const auto xml = declaration + root
                     + R"(<Note ppq="4.0" text="Intro" chord="0"/><Note ppq="8.5" text="Dm7" chord="1"/></CuetrailState>)";
    // Index 39 + 15 = 54, right behind the opening root tag, so the first cut leaves an open root
    // without a marker.
    const auto firstCut = xml.find (root) + root.size();
    // Index 54 + 40 + 38 = 132. The loop stops short of it, so the longest text tried lacks the
    // final > of the second marker.
    const auto endTag = xml.find ("</CuetrailState>");

    // At 94 the text ends exactly after the first marker. One complete element is there to read,
    // yet the list must stay as it was, because the root was not closed.
    for (auto cut = firstCut; cut < endTag; ++cut)
    {
        CAPTURE (xml.substr (0, cut));

        CuetrailProcessor processor;
        processor.markers.replaceAll (oldMarkers);

        // Framed anew for each cut, so the length matches the shortened text and only the missing
        // end can cause the refusal.
        restoreState (processor, stateBlob (xml.substr (0, cut)));

        CHECK (describe (processor.copyNotes()) == describe (oldMarkers));
    }
}

TEST_CASE ("Random bytes leave the markers as they were", "[state]")
{
    // The fixed seed lets a failing run be repeated with the same blobs.
    juce::Random random (20240611);

    // Holds the generator by reference, so both helpers and the loop draw on one sequence. A count
    // of 0 gives an empty string.
    const auto randomBytes = [&random] (int count)
    {
        std::string bytes;

        for (int i = 0; i < count; ++i)
            bytes += (char) random.nextInt (256);

        return bytes;
    };

    // A text that opens with '<' and a name is an unterminated element, which
    // the framework's parser accepts; every other opening is refused.
    const auto randomText = [&random, &randomBytes]
    {
        char first;

        // White space is drawn again as well, because a parser may skip it and then meet a '<'
        // among the random bytes behind it.
        do
            first = (char) random.nextInt (256);
        while (first == '<' || juce::CharacterFunctions::isWhitespace (first));

        return first + randomBytes (random.nextInt (64));
    };

    // One processor takes all 3000 blobs. Nothing puts the old markers back in between, so an
    // accepted blob still shows in the check after the loop.
    CuetrailProcessor processor;
    processor.markers.replaceAll (oldMarkers);

    for (int i = 0; i < 3000; ++i)
    {
        // The three kinds reach deeper in turn: up to 47 bytes without a frame, then the right
        // magic with a random length, then a correct frame whose text alone is random.
        const auto blob = i % 3 == 0   ? randomBytes (random.nextInt (48))
                          : i % 3 == 1 ? "VC2!" + randomBytes (4) + randomText()
                                       : stateBlob (randomText());

        restoreState (processor, blob);
    }

    CHECK (describe (processor.copyNotes()) == describe (oldMarkers));
}

//==============================================================================
TEST_CASE ("A saved state restores the same markers in a fresh instance", "[state]")
{
    // Picks what a round trip could lose: a duplicate, beats out of order, a negative beat, line
    // breaks, markup characters and outer white space. 1.0 / 3.0 is written with 16 digits and
    // must still read back as the same double. The literal is split before "ber" because b and e
    // are hex digits and would otherwise join \x9c.
    const std::vector<Note> markers {
        { 4.0, "Intro", false },
        { 8.5, "Dm7", true },
        { 8.5, "Dm7", true },
        { 2.0, juce::String::fromUTF8 ("first line\nsecond line\r\nthird"), false },
        { -3.0, "rock & roll <loud> \"quoted\" ^`", false },
        { 1.0 / 3.0, juce::String::fromUTF8 ("Caf\xc3\xa9 \xc3\x9c"
                                             "ber \xe5\x92\x8c\xe5\xbc\xa6 \xf0\x9f\x8e\xb5"),
          true },
        { 0.0, "", false },
        { 2.5e6, "\t tabs and spaces \t", true },
    };

    CuetrailProcessor saved;
    saved.markers.replaceAll (markers);
    const auto blob = saveState (saved);

    CuetrailProcessor restored;
    restoreState (restored, blob);

    CHECK (describe (restored.copyNotes()) == describe (markers));
    // Saving what was restored must give the same bytes, so a project doesn't change by being
    // opened and saved again.
    CHECK (saveState (restored) == blob);
}
