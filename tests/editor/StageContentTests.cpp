/*
 * Checks what the stage display shows for a song at a playhead position, without drawing anything.
 * Most cases pass markers through contentAt(), which sorts them into notes and chords with
 * indicesInBeatOrder() and gives both lists to stageContentAt(); the resulting StageContent is
 * then compared field by field. Further cases hold the results against other parts of the program
 * that must agree with them: the bar numbers against the export's text and the current chord
 * against the lane's highlight. The last two test the sorting and the screen reader's sentence on
 * their own.
 */
#include "editor/StageContent.h"

#include "interchange/ExportFormat.h"
#include "support/EditorAccess.h"

#include <catch2/catch.hpp>

#include <cmath>
#include <limits>

namespace
{
/** A short song: two chords on beat 6 and two notes on beat 8, where the one
    added last counts, and a note without text on beat 12. */
const std::vector<Note> song {
    { 1.0, "Intro", false },
    { 2.0, "C", true },
    { 4.0, "F", true },
    { 6.0, "G", true },
    { 8.0, "Verse", false },
    { 6.0, "G7", true },
    { 8.0, "Am", true },
    { 8.0, "Verse 1", false },
    { 10.0, "Dm", true },
    { 12.0, "", false },
    { 13.0, "E7", true },
};

// Both index lists point into markers, so they must be built from the same vector that is passed
// along. For the song above they are 0, 4, 7, 9 for the notes and 1, 2, 3, 5, 6, 8, 10 for the
// chords; G7 (5) follows G (3) on beat 6 and so counts as the later one.
StageContent contentAt (const std::vector<Note>& markers, double playhead, int numerator = 4, int denominator = 4)
{
    return stageContentAt (markers, indicesInBeatOrder (markers, false), indicesInBeatOrder (markers, true), playhead, { 120.0, numerator, denominator });
}

using Upcoming = std::vector<StageContent::Upcoming>;

// Gives failure messages a readable form of the list, such as "F (bar 2) G7 (bar 2) ".
std::string describe (const Upcoming& upcoming)
{
    std::string text;

    for (const auto& u : upcoming)
        text += u.chord.toStdString() + " (bar " + std::to_string (u.bar) + ") ";

    return text;
}
} // namespace

TEST_CASE ("The stage shows the section, the chord now, the next and the three after it", "[stage]")
{
    struct Case
    {
        double playhead;
        const char* section;
        const char* chordNow;
        const char* nextChord;
        // In quarter notes and unrounded, unlike the countdown; both are 0 when no chord follows.
        double beatsUntilNext;
        juce::int64 countdown;
        // The share of the way from the current chord to the next: at 12.5, between Dm on 10 and
        // E7 on 13, it is 2.5 / 3.
        double progress;
        Upcoming after;
        // Rounded to the nearest beat, halves up, so 0.5 already reads as beat 2; positions before
        // the song start read as bar 1 beat 1.
        const char* barBeat;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();

    // GENERATE_COPY because the table uses the local nan, which plain GENERATE cannot capture.
    const auto c = GENERATE_COPY (values<Case> ({
        // Before the first note and the first chord: the progress runs from the song start.
        { 0.0, "", "", "C", 2.0, 2, 0.0, { { "F", 2 }, { "G7", 2 }, { "Am", 3 } }, "Bar 1 Beat 1" },
        { 1.0, "Intro", "", "C", 1.0, 1, 0.5, { { "F", 2 }, { "G7", 2 }, { "Am", 3 } }, "Bar 1 Beat 2" },
        { 0.5, "", "", "C", 1.5, 2, 0.25, { { "F", 2 }, { "G7", 2 }, { "Am", 3 } }, "Bar 1 Beat 2" },
        // On a chord's beat, and a hair before it, within the lane's tolerance.
        { 2.0, "Intro", "C", "F", 2.0, 2, 0.0, { { "G7", 2 }, { "Am", 3 }, { "Dm", 3 } }, "Bar 1 Beat 3" },
        { 2.0 - 1.0e-7, "Intro", "C", "F", 2.0 + 1.0e-7, 2, 0.0, { { "G7", 2 }, { "Am", 3 }, { "Dm", 3 } }, "Bar 1 Beat 3" },
        { 2.0 - 1.0e-5, "Intro", "", "C", 1.0e-5, 1, 1.0 - 0.5e-5, { { "F", 2 }, { "G7", 2 }, { "Am", 3 } }, "Bar 1 Beat 3" },
        // Between chords.
        { 3.0, "Intro", "C", "F", 1.0, 1, 0.5, { { "G7", 2 }, { "Am", 3 }, { "Dm", 3 } }, "Bar 1 Beat 4" },
        // Two chords on one beat are one change, to the one added last.
        { 5.0, "Intro", "F", "G7", 1.0, 1, 0.5, { { "Am", 3 }, { "Dm", 3 }, { "E7", 4 } }, "Bar 2 Beat 2" },
        { 6.0, "Intro", "G7", "Am", 2.0, 2, 0.0, { { "Dm", 3 }, { "E7", 4 } }, "Bar 2 Beat 3" },
        // Two notes on one beat: the one added last.
        { 8.0, "Verse 1", "Am", "Dm", 2.0, 2, 0.0, { { "E7", 4 } }, "Bar 3 Beat 1" },
        // A note without text shows as the lane shows it.
        { 12.5, "...", "Dm", "E7", 0.5, 1, 2.5 / 3.0, {}, "Bar 4 Beat 2" },
        // After the last chord.
        { 20.0, "...", "E7", "", 0.0, 0, 0.0, {}, "Bar 6 Beat 1" },
        // Before the song start: the progress stays at 0.
        { -3.0, "", "", "C", 5.0, 5, 0.0, { { "F", 2 }, { "G7", 2 }, { "Am", 3 } }, "Bar 1 Beat 1" },
        // A position that is not a number lies nowhere.
        { nan, "", "", "", 0.0, 0, 0.0, {}, "Bar 1 Beat 1" },
    }));

    INFO ("playhead " << c.playhead);
    const auto content = contentAt (song, c.playhead);

    CHECK (content.section == c.section);
    CHECK (content.chordNow == c.chordNow);
    CHECK (content.nextChord == c.nextChord);
    CHECK (content.beatsUntilNext == Approx (c.beatsUntilNext).margin (1.0e-12));
    CHECK (content.countdownBeats == c.countdown);
    // Approx's default tolerance is relative and shrinks to nothing at an expected 0, so the
    // margin is what lets a tiny rounding error pass there.
    CHECK (content.progressToNext == Approx (c.progress).margin (1.0e-12));
    // INFO reaches just the assertions after it, so the list is printed for the next two checks
    // and not for those above.
    INFO ("after: " << describe (content.chordsAfter));
    CHECK (content.chordsAfter == c.after);
    CHECK (content.barBeat == c.barBeat);
}

TEST_CASE ("Many chords on one beat are one change, to the one added last", "[stage]")
{
    std::vector<Note> chords;

    // Nine chords on one beat are more than the next chord and the three after it, so looking
    // ahead by a fixed number of markers instead of beats would never get to Y.
    for (int i = 0; i < 9; ++i)
        chords.push_back ({ 4.0, "X" + juce::String (i), true });

    chords.push_back ({ 5.0, "Y", true });

    for (int i = 0; i < 3; ++i)
        chords.push_back ({ 6.0, "Z" + juce::String (i), true });

    chords.push_back ({ 7.0, "W", true });
    chords.push_back ({ 8.0, "V", true });

    const auto before = contentAt (chords, 3.0);
    CHECK (before.nextChord == "X8");
    CHECK (before.chordsAfter == Upcoming { { "Y", 2 }, { "Z2", 2 }, { "W", 2 } });

    // On beat 4 the whole group becomes the current chord and the list moves on by one change,
    // which brings in V on beat 8, the first beat of bar 3.
    const auto on = contentAt (chords, 4.0);
    CHECK (on.chordNow == "X8");
    CHECK (on.nextChord == "Y");
    CHECK (on.chordsAfter == Upcoming { { "Z2", 2 }, { "W", 2 }, { "V", 3 } });

    CHECK (contentAt (chords, 7.5).chordsAfter.empty());
    CHECK (contentAt (chords, 7.5).nextChord == "V");
}

TEST_CASE ("A song without markers of a kind shows none of that kind", "[stage]")
{
    const std::vector<Note> onlyNotes { { 0.0, "Intro", false } };
    const auto content = contentAt (onlyNotes, 4.0);
    CHECK (content.section == "Intro");
    CHECK (content.chordNow.isEmpty());
    CHECK (content.nextChord.isEmpty());
    CHECK (content.chordsAfter.empty());

    const std::vector<Note> onlyChords { { 0.0, "C", true } };
    CHECK (contentAt (onlyChords, 4.0).section.isEmpty());
    CHECK (contentAt (onlyChords, 4.0).chordNow == "C");
    // The position comes from the playhead alone, so an empty song still has a bar and beat: beat
    // 4 in 4/4 is bar 2 beat 1.
    CHECK (contentAt ({}, 4.0) == StageContent { {}, {}, {}, 0.0, 0, 0.0, {}, "Bar 2 Beat 1" });
}

// A beat position is in quarter notes and is first converted to the signature's beats. In 6/8,
// 2.75 is 5.5 eighths, rounds to 6 and opens bar 2, while 2.7499 rounds to 5 and stays in bar 1.
// In -2/8, beat 3 is 6 eighths in bars of one beat, hence bar 7.
TEST_CASE ("Bar numbers count in the time signature's beats as the export's bar and beat do", "[stage]")
{
    struct Case
    {
        int numerator, denominator;
        double beat;
        juce::int64 bar;
    };

    const auto c = GENERATE (values<Case> ({
        { 4, 4, 4.0, 2 },
        { 4, 4, 3.4, 1 },
        { 4, 4, 3.5, 2 }, // the nearest whole beat, halves up
        { 4, 4, 400.0, 101 },
        { 3, 4, 3.0, 2 },
        { 3, 4, 5.9, 3 },
        { 3, 4, 12.0, 5 },
        { 6, 8, 3.0, 2 }, // six eighths: a bar of three quarter notes
        { 6, 8, 2.75, 2 }, // halfway between eighths
        { 6, 8, 2.7499, 1 },
        { 6, 8, 9.0, 4 },
        { 2, 2, 4.0, 2 },
        { 7, 16, 1.75, 2 },
        // A denominator below 1 counts quarter notes; a numerator below 1, bars of one beat.
        { 4, 0, 4.0, 2 },
        { 4, -8, 4.0, 2 },
        { 0, 4, 3.0, 4 },
        { -2, 8, 3.0, 7 },
        { 0, 0, 3.0, 4 },
    }));

    INFO (c.numerator << "/" << c.denominator << " at beat " << c.beat);
    // With the playhead on 0, A is the current chord and B the next, which leaves C as the single
    // entry in chordsAfter, where its bar can be read. This needs c.beat to be later than 0.25.
    const std::vector<Note> chords { { 0.0, "A", true }, { 0.25, "B", true }, { c.beat, "C", true } };
    const auto content = contentAt (chords, 0.0, c.numerator, c.denominator);

    REQUIRE (content.chordsAfter.size() == 1);
    CHECK (content.chordsAfter[0].bar == c.bar);

    const auto exported = formatBarBeatPosition (c.beat, { 120.0, c.numerator, c.denominator });
    // The closing " Beat " keeps an expected bar 1 from matching an exported bar 10.
    CHECK (exported.startsWith ("Bar " + juce::String (c.bar) + " Beat "));
}

// In 6/8 with the playhead at 0.25, the chord on 3 is 2.75 quarter notes or 5.5 eighths away,
// which counts as 6. A distance of 2.000000001 must still count as 2, so rounding up needs a small
// tolerance. The row with 1.0e300 expects a cap that fits into 64 bits, since converting a larger
// double to an integer is undefined.
TEST_CASE ("The countdown counts the time signature's beats to the next chord, rounded up", "[stage]")
{
    struct Case
    {
        int numerator, denominator;
        double playhead, nextBeat;
        juce::int64 countdown;
        const char* text;
    };

    const auto c = GENERATE (values<Case> ({
        { 4, 4, 0.0, 3.0, 3, "in 3" },
        { 4, 4, 0.5, 3.0, 3, "in 3" },
        { 4, 4, 1.0, 3.0, 2, "in 2" },
        { 4, 4, 2.9, 3.0, 1, "in 1" },
        { 4, 4, 1.0 - 1.0e-9, 3.0, 2, "in 2" }, // a rounding short of a beat
        { 3, 4, 0.0, 3.0, 3, "in 3" },
        { 6, 8, 0.0, 3.0, 6, "in 6" },
        { 6, 8, 0.25, 3.0, 6, "in 6" },
        { 6, 8, 0.5, 3.0, 5, "in 5" },
        { 2, 2, 0.0, 4.0, 2, "in 2" },
        { 2, 2, 0.5, 4.0, 2, "in 2" },
        { 4, 0, 0.0, 3.0, 3, "in 3" },
        { 4, 4, 0.0, 1.0e300, 9000000000000000000, "in 9000000000000000000" },
    }));

    INFO (c.numerator << "/" << c.denominator << ", playhead " << c.playhead << ", next chord at " << c.nextBeat);
    const std::vector<Note> chords { { c.nextBeat, "G", true } };
    const auto content = contentAt (chords, c.playhead, c.numerator, c.denominator);

    CHECK (content.countdownBeats == c.countdown);
    CHECK (countdownText (content) == c.text);
}

TEST_CASE ("The chord now is the chord that the lane highlights", "[stage]")
{
    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);

    // Chords in random order on a grid of half beats, many on one beat, each
    // with a text of its own, and notes among them.
    juce::Random random (20261230);
    // Fills the editor's own list, which findCurrentChord() searches, so that both sides of the
    // comparison see the same markers.
    auto& markers = access.cachedNotes();

    // The seed is fixed and a braced list is evaluated from left to right, so each run draws the
    // same beats and kinds. The beats lie between 0 and 49.5.
    for (int i = 0; i < 300; ++i)
        markers.push_back ({ 0.5 * random.nextInt (100), "M" + juce::String (i), random.nextBool() });

    const auto notes = indicesInBeatOrder (markers, false);
    const auto chords = indicesInBeatOrder (markers, true);

    // Quarter beat steps from -1 to 54.75 cover the time before the first marker, the beats
    // themselves, the gaps between them and the time after the last marker.
    for (int step = -4; step < 220; ++step)
    {
        // The two negative offsets fall just short of a beat, where the stage and the lane must
        // agree on whether its chord has already begun.
        for (const auto offset : { 0.0, -0.5e-6, -2.0e-6, 0.2 })
        {
            const auto playhead = 0.25 * step + offset;
            access.cachedTransport().ppqPosition = playhead;
            const auto highlighted = access.findCurrentChord();

            INFO ("playhead " << playhead);
            // findCurrentChord() returns a negative index when no chord has begun, which matches
            // an empty chordNow. Comparing texts is enough because each marker's number is part of
            // its text.
            CHECK (stageContentAt (markers, notes, chords, playhead, { 120.0, 4, 4 }).chordNow
                   == (highlighted < 0 ? juce::String() : markers[(size_t) highlighted].text));
        }
    }
}

// The results are indices into the full list, not into the markers of one kind. Chords c and f
// share beat 2 and keep their order as 2, 5, then a and d on beat 4 follow as 0, 3. The stage
// relies on this order to pick the marker added last.
TEST_CASE ("Markers of one kind in beat order, markers on one beat in the order they were added", "[stage]")
{
    const std::vector<Note> markers {
        { 4.0, "a", true },
        { 1.0, "b", false },
        { 2.0, "c", true },
        { 4.0, "d", true },
        { 0.0, "e", false },
        { 2.0, "f", true },
        { 1.0, "g", false },
    };

    CHECK (indicesInBeatOrder (markers, true) == std::vector<int> { 2, 5, 0, 3 });
    CHECK (indicesInBeatOrder (markers, false) == std::vector<int> { 4, 1, 6 });
    CHECK (indicesInBeatOrder ({}, true).empty());
}

// A section that already ends in a mark such as ! or : gets no full stop after it. One beat is
// singular, and without a next chord the current one is called the last. The bars of the later
// chords are left out of the sentence.
TEST_CASE ("The stage in one sentence for a screen reader", "[stage]")
{
    using U = StageContent::Upcoming;

    const auto [section, chordNow, nextChord, countdown, after, sentence] = GENERATE (table<const char*, const char*, const char*, juce::int64, std::vector<U>, const char*> ({
        { "Chorus", "Am7", "G7", 3, { U { "C", 9 }, U { "F", 10 } }, "Chorus. Am7, next G7 in 3 beats, then C, F" },
        { "", "Am7", "G7", 1, {}, "Am7, next G7 in 1 beat" },
        { "", "Am7", "G7", 2, { U { "C", 9 } }, "Am7, next G7 in 2 beats, then C" },
        { "", "", "C", 4, { U { "F", 2 } }, "No chord, next C in 4 beats, then F" },
        { "", "Am7", "", 0, {}, "Am7, the last chord" },
        { "Outro", "C", "", 0, {}, "Outro. C, the last chord" },
        { "", "", "", 0, {}, "No chord" },
        { "Chorus", "", "", 0, {}, "Chorus. No chord" },
        { "Intro!", "", "C", 2, {}, "Intro! No chord, next C in 2 beats" },
        { "Bridge:", "D", "", 0, {}, "Bridge: D, the last chord" },
    }));

    StageContent content;
    content.section = section;
    content.chordNow = chordNow;
    content.nextChord = nextChord;
    content.countdownBeats = countdown;
    content.chordsAfter = after;

    CHECK (stageSentence (content) == sentence);
}
