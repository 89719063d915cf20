#include "core/DecimalText.h"
#include "support/StateBlob.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The state writer puts the document text down itself instead of building
// the framework's element tree. Saved projects hold these bytes, so here it
// is held to the framework's own writer, byte for byte.

namespace
{
/** The blob as the framework writes it: the element tree, children appended
    one by one, through copyXmlToBinary. */
std::string frameworkBlob (const std::vector<Note>& notes)
{
    juce::XmlElement root ("CuetrailState");

    for (const auto& note : notes)
    {
        auto* element = root.createNewChildElement ("Note");
        element->setAttribute ("ppq", note.beat);
        element->setAttribute ("text", note.text);
        element->setAttribute ("chord", note.chord ? 1 : 0);
    }

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

std::string writtenBlob (const std::vector<Note>& notes)
{
    CuetrailProcessor processor;
    processor.markers.replaceAll (notes);
    return saveState (processor);
}

juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> codePoints)
{
    std::vector<juce::juce_wchar> zeroEnded (codePoints);
    zeroEnded.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (zeroEnded.data()));
}

double awkwardBeat (juce::Random& random)
{
    static const double boundaries[] = { 0.0, -0.0, 1.0e6, -1.0e6, 999999.99999999, 1.0e-5, 1.0001e-5, 0.1, 0.01, 0.001, 1.0e-4, 10.0, 100.0, 1000.0, 1.0e4, 1.0e5, 2147483647.0, -2147483648.0, 4294967296.5, 1.0e308, -1.0e308, std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1.0 / 3.0 };

    switch (random.nextInt (4))
    {
        case 0:
            return boundaries[random.nextInt ((int) std::size (boundaries))];
        case 1:
            return (double) (random.nextInt (20001) - 10000);
        case 2:
            return (double) (random.nextInt (2001) - 1000) / 8.0;
        default:
            return (random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt (40) - 15);
    }
}

// The framework writes 16 significant digits, which do not hold every double;
// where they do not, the writer adds a digit (held to the exact bytes and the
// exact round trip in the tests of exact beats), so the bytes are compared
// here for the beats that the framework's text holds.
double awkwardBeatThatTheFrameworksTextHolds (juce::Random& random)
{
    for (;;)
    {
        const auto beat = awkwardBeat (random);

        if (! std::isfinite (beat) || readDecimal (juce::var (beat).toString()) == beat)
            return beat;
    }
}

juce::String awkwardText (juce::Random& random)
{
    // Every ASCII character, Latin-1, the euro sign, the ends of the 16-bit
    // range, beyond it, and a surrogate as a String can come to hold one.
    static const juce::juce_wchar extras[] = { 0xa0, 0xe9, 0xff, 0x20ac, 0xfffd, 0xfffe, 0xffff, 0x1f3b5, 0x10ffff, 0xd800, 0xdfff };

    juce::String text;
    const auto length = random.nextInt (12);

    for (int i = 0; i < length; ++i)
        text += random.nextBool() ? fromCodePoints ({ (juce::juce_wchar) (1 + random.nextInt (127)) })
                                  : fromCodePoints ({ extras[random.nextInt ((int) std::size (extras))] });

    return text;
}

std::vector<Note> notesRestoredFrom (const juce::File& seed)
{
    juce::MemoryBlock bytes;
    seed.loadFileAsData (bytes);

    CuetrailProcessor processor;
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    return processor.copyNotes();
}
} // namespace

TEST_CASE ("The state writer makes the framework's bytes for the golden markers", "[state][writer]")
{
    const auto markers = GENERATE (values<std::vector<Note>> ({
        {},
        { { 4.0, "Intro", false }, { 8.5, "Dm7", true } },
        { { 4.0, "", false }, { -3.0, "", false }, { 0.0, "", false }, { 2.5e6, "", false }, { 1.0e-6, "", false }, { 12.5, "", false }, { 1.0 / 3.0, "", false } },
        { { 1.0, "&\"<>^`\n" + fromCodePoints ({ 0xe9 }), false } },
        { { 1.0, fromCodePoints ({ '\r', '\t', 0x7f, 0x20ac, 0x1f3b5 }), false } },
        { { 1.0, R"(Az09 !#$%'()*+,-./:;=?@[\]_{|}~)", true } },
    }));

    CHECK (writtenBlob (markers) == frameworkBlob (markers));
}

TEST_CASE ("The state writer makes the framework's bytes for what the fuzz seeds restore", "[state][writer]")
{
    const juce::File seeds (CUETRAIL_FUZZ_SEEDS_DIR "/state");
    REQUIRE (seeds.isDirectory());

    for (const auto& entry : juce::RangedDirectoryIterator (seeds, false, "*", juce::File::findFiles))
    {
        CAPTURE (entry.getFile().getFileName());

        // What each seed restores, and the seed's bytes themselves as a text.
        auto notes = notesRestoredFrom (entry.getFile());
        juce::MemoryBlock bytes;
        entry.getFile().loadFileAsData (bytes);
        notes.push_back ({ 1.0, juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()), true });

        CHECK (writtenBlob (notes) == frameworkBlob (notes));
    }
}

TEST_CASE ("The state writer makes the framework's bytes for awkward texts and numbers", "[state][writer]")
{
    juce::Random random (20260101);

    for (int list = 0; list < 40; ++list)
    {
        std::vector<Note> notes;

        for (int i = random.nextInt (60); --i >= 0;)
            notes.push_back ({ awkwardBeatThatTheFrameworksTextHolds (random), awkwardText (random), random.nextBool() });

        const auto written = writtenBlob (notes);
        const auto expected = frameworkBlob (notes);

        CAPTURE (list, expected);
        CHECK (written == expected);
    }
}
