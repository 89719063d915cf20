/*
 * Compares the export with a second, simpler implementation of the format on thousands of random
 * notes. ExportRule computes the lines and has JUCE write them to a scratch file, and the test
 * compares the two files from the end of their header lines on. A separate Linux test watches the
 * folder during an export to see which names appear in it.
 */
#include "interchange/InterchangeFixture.h"

#include <catch2/catch.hpp>

#include <algorithm>
#include <cmath>

#if JUCE_LINUX
    #include <sys/inotify.h>
    #include <unistd.h>
#endif

// The export puts its bytes down itself. Here it is held to the lines that
// its format describes, joined by line feeds and written with the
// framework's File::replaceWithText, byte for byte.

namespace
{
struct ExportRule
{
    double bpm;
    int numerator;
    int denominator;

    static juce::String twoDigits (juce::int64 value) { return juce::String (value).paddedLeft ('0', 2); }

    static juce::String clock (double seconds)
    {
        const auto tenths = (juce::int64) std::llround (juce::jmax (seconds, 0.0) * 10.0);
        const auto hours = tenths / 36000;
        const auto minutes = (tenths / 600) % 60;
        return (hours >= 1 ? juce::String (hours) + ":" + twoDigits (minutes) : juce::String (minutes))
               + ":" + twoDigits ((tenths / 10) % 60) + "." + juce::String (tenths % 10);
    }

    juce::String barBeat (double beat) const
    {
        // The length of one counted beat in quarter notes: 0.5 for 6/8, so beat 4.0 has index 8. A
        // denominator that is not positive counts as 4.
        const auto beatUnit = 4.0 / (double) (denominator > 0 ? denominator : 4);
        const juce::int64 beatsPerBar = juce::jmax (numerator, 1);
        const auto index = (juce::int64) std::llround (juce::jmax (beat, 0.0) / beatUnit);
        return "Bar " + juce::String (index / beatsPerBar + 1) + " Beat " + juce::String (index % beatsPerBar + 1);
    }

    /** Everything after the header line, as replaceWithText writes it. */
    std::string bytesAfterHeader (std::vector<Note> notes, const juce::File& scratch) const
    {
        // std::sort promises no order for equal beats, and the random notes often share one. The
        // bytes match only if the export puts such ties in the same order, starting from the same
        // list.
        std::sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
                   { return a.beat < b.beat; });

        juce::StringArray lines { "header", "" };
        const auto secondsPerBeat = 60.0 / juce::jmax (bpm, 1.0);

        for (const auto& note : notes)
            if (note.text.isNotEmpty())
                lines.add ("[" + clock (note.beat * secondsPerBeat) + "] " + (note.chord ? "CHORD " : "") + note.text + " (" + barBeat (note.beat) + ")");

        scratch.replaceWithText (lines.joinIntoString ("\n"));
        // The word "header" is six bytes long. Dropping it leaves text that begins with the line
        // break, just as afterHeader returns it, so the minute in the real header plays no part.
        return readBytes (scratch).substr (6);
    }
};

std::string afterHeader (const std::string& exported)
{
    return exported.substr (exported.find ("\r\n"));
}

Note randomNote (juce::Random& random)
{
    static const char* const pieces[] = { "x", "Dm7", " ", "  ", "\n", "\r", "\r\n", "\r\r\n", "\n\r", "CHORD ", "]", "(Bar 2 Beat 1)", "Caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x8e\xb5", "\t", "" };
    static const double sharedBeats[] = { 0.0, 2.5, 4.0, 4.0, 7.75, 130.5, -2.0 };

    std::string text;

    // Zero to four pieces are joined, so empty texts occur, and a CR from one piece can meet a LF
    // from the next to form a pair that neither contains.
    for (int i = random.nextInt (5); --i >= 0;)
        text += pieces[random.nextInt ((int) std::size (pieces))];

    // Half of the beats come from a short list, to produce ties. The others span magnitudes up to
    // 10 to the power of 12, about a tenth of them negative, and stay well within 64 bits once
    // converted to tenths or beat counts.
    const auto beat = random.nextBool() ? sharedBeats[random.nextInt ((int) std::size (sharedBeats))]
                                        : (random.nextDouble() - 0.1) * std::pow (10.0, random.nextInt (13));

    return { beat, juce::String::fromUTF8 (text.c_str()), random.nextBool() };
}
} // namespace

TEST_CASE ("The export writes the bytes of its lines joined and written by the framework", "[export]")
{
    const auto [bpm, numerator, denominator] = GENERATE (table<double, int, int> ({
        { 120.0, 4, 4 },
        { 90.0, 3, 4 },
        { 0.0, 6, 8 },
        { 0.5, 0, 4 },
        { 133.33, 7, 16 },
        { 60.0, 4, 0 },
    }));

    // The seed comes from the row, for example 12000 + 40 + 4 = 12044 for 120 BPM in 4/4, so a
    // failing row fails again with the same notes.
    juce::Random random ((juce::int64) (bpm * 100) + numerator * 10 + denominator);
    std::vector<Note> notes;

    for (int i = 0; i < 3000; ++i)
        notes.push_back (randomNote (random));

    InterchangeFixture f;
    f.setTransport (bpm, numerator, denominator);

    for (const auto& note : notes)
        f.processor.addNote (note.beat, note.text, note.chord);

    f.editor.exportNotesToFile (f.file ("export.txt"));

    const ExportRule rule { bpm, numerator, denominator };
    CAPTURE (bpm, numerator, denominator);
    CHECK (afterHeader (readBytes (f.file ("export.txt"))) == rule.bytesAfterHeader (notes, f.file ("reference.txt")));
}

#if JUCE_LINUX
TEST_CASE ("The export writes a hidden temporary file beside the target", "[export]")
{
    // A crash midway would leave the temporary file behind, so nothing but
    // the target may show in the folder.
    InterchangeFixture f;
    f.add ({ { 4.0, "New", false } });

    // The watch has to be in place before the export, as earlier events are not reported.
    // Non-blocking mode makes the read below return at once when there are none, instead of
    // hanging the test.
    const auto watcher = inotify_init1 (IN_NONBLOCK);
    REQUIRE (watcher >= 0);
    REQUIRE (inotify_add_watch (watcher, f.folder.getFullPathName().toRawUTF8(), IN_CREATE | IN_MOVED_TO) >= 0);

    f.editor.exportNotesToFile (f.file ("export.txt"));

    std::vector<std::string> created, movedTo;
    alignas (inotify_event) char events[4096];
    const auto length = read (watcher, events, sizeof (events));
    close (watcher);

    // Events vary in length: a fixed part, then len bytes of name with padding. A failed read
    // gives -1, so the loop is skipped and the check on created fails.
    for (auto offset = 0L; offset < length;)
    {
        const auto* event = reinterpret_cast<const inotify_event*> (events + offset);
        ((event->mask & IN_CREATE) != 0 ? created : movedTo).push_back (event->name);
        offset += (long) (sizeof (inotify_event) + event->len);
    }

    REQUIRE (created.size() == 1);
    CHECK (created.front().front() == '.');
    // The target's name arrives by a move and not by a creation, so the file appears under it
    // already written.
    CHECK (movedTo == std::vector<std::string> { "export.txt" });
    CHECK (f.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 1);
}
#endif
