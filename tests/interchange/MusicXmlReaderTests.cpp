/*
 * Feeds strings of MusicXML to readMusicXml and compares the markers that come out. score,
 * measure, harmony and rest nest to form a document; markersOf reads it and demands success, while
 * the cases on refused files and on the marker bound call read and look at the result itself.
 * Durations count in the divisions that fourFour sets, two to a quarter note, so rest (8) fills a
 * bar of 4/4. Unrolling is tested both on bare MeasureRepeats through playedMeasureOrder and
 * through a whole document.
 */
#include "interchange/InterchangeFixture.h"
#include "interchange/MusicXmlFormat.h"
#include "interchange/RepeatUnrolling.h"

#include <catch2/catch.hpp>

#include <string>

// The MusicXML reader on small scores written for each rule: where time
// goes in a measure, which part is read, repeats and jumps, and the files
// that it refuses.

namespace
{
/** A partwise score of one part with the measures given. */
std::string score (const std::string& measures, const std::string& partId = "P1")
{
    return "<?xml version=\"1.0\"?><score-partwise version=\"4.0\"><part-list><score-part id=\"" + partId
           + "\"><part-name>x</part-name></score-part></part-list><part id=\"" + partId + "\">" + measures + "</part></score-partwise>";
}

// The number is 1 for all measures, which is why the expected problems further down say "in
// measure 1". attributes goes straight into the tag and must start with a space.
std::string measure (const std::string& content, const std::string& attributes = "")
{
    return "<measure number=\"1\"" + attributes + ">" + content + "</measure>";
}

// extra is placed after the kind and takes further children of the harmony, such as a bass or an
// offset.
std::string harmony (const std::string& step, const std::string& kind = "major", const std::string& extra = "")
{
    return "<harmony><root><root-step>" + step + "</root-step></root><kind>" + kind + "</kind>" + extra + "</harmony>";
}

// duration counts in the divisions in force, not in beats: at two to a quarter note, rest (3)
// lasts 1.5 beats.
std::string rest (int duration)
{
    return "<note><rest/><duration>" + std::to_string (duration) + "</duration></note>";
}

// Opens elements and closes none. The depth limit is reached before the reader comes to the
// closing tag that does not match.
std::string nested (int levels)
{
    std::string elements;

    for (auto i = 0; i < levels; ++i)
        elements += "<a>";

    return elements;
}

const std::string fourFour = "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";

// Passes the size along with the pointer, so a document may hold zero bytes. The default bound
// lies far above what the scores here produce.
MusicXmlImport read (const std::string& document, size_t maxMarkers = 1000000)
{
    return readMusicXml (document.data(), document.size(), maxMarkers);
}

// Reads a document that has to succeed and returns its markers in the form the tests compare.
std::vector<Marker> markersOf (const std::string& document)
{
    const auto result = read (document);
    // Shown only if an assertion after it fails, so a refused document reports its reason.
    INFO (result.problem);
    REQUIRE (result.succeeded());
    // The leading :: is needed: inside this namespace the plain name finds the function being
    // defined here, which takes a document and not markers.
    return ::markersOf (result.markers);
}
} // namespace

TEST_CASE ("Time in a measure moves with notes, backup and forward, and a harmony's offset", "[leadsheets][musicxml]")
{
    // In beats: C at 0, the rest moves to 1.5, and the offset of 1 puts Dm at 2.0. Backup 3
    // returns to 0 for Em7, forward 5 leads to 2.5 for F7. With four divisions, forward 2 is half
    // a beat and puts G/B at 3.0; the last forward ends the measure at 4.0.
    const auto document = score (measure (fourFour + harmony ("C") + rest (3)
                                          + "<note><chord/><rest/><duration>8</duration></note>" // a chord's further note takes no time
                                          + "<note><grace/><pitch><step>C</step><octave>4</octave></pitch></note>"
                                          + harmony ("D", "minor", "<offset>1</offset>") // half a beat on
                                          + "<backup><duration>3</duration></backup>" + harmony ("E", "minor-seventh")
                                          + "<forward><duration>5</duration></forward>" + harmony ("F", "dominant")
                                          + "<attributes><divisions>4</divisions></attributes>" // from here on a quarter is 4
                                          + "<forward><duration>2</duration></forward>" + harmony ("G", "major", "<bass><bass-step>B</bass-step></bass>")
                                          + "<forward><duration>4</duration></forward>")
                                 + measure (harmony ("A", "minor") + rest (16)));

    // The markers come in beat order, not file order: Em7 stands after D in the document but
    // before it here. C and Em7 share beat 0 and keep their file order.
    CHECK (markersOf (document) == std::vector<Marker> {
               { 0.0, "C", true },
               { 0.0, "Em7", true },
               { 2.0, "Dm", true },
               { 2.5, "F7", true },
               { 3.0, "G/B", true },
               { 4.0, "Am", true },
           });
}

TEST_CASE ("A pickup measure is as long as what it holds, a measure without notes as its time signature", "[leadsheets][musicxml]")
{
    // The rest of 2 makes the pickup one beat long. The measure after it holds no note and lasts
    // the four beats of 4/4, from 1 to 5; the 3/4 measure then ends at 8.
    const auto pickup = measure (fourFour + harmony ("G", "dominant") + rest (2), " implicit=\"yes\"");
    const auto empty = measure ("<direction><direction-type><words>Tacet</words></direction-type></direction>");
    const auto threeFour = measure ("<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>" + harmony ("C") + rest (6));

    CHECK (markersOf (score (pickup + empty + threeFour + measure (harmony ("F")))) == std::vector<Marker> {
               { 0.0, "G7", true },
               { 1.0, "Tacet", false },
               { 5.0, "C", true },
               { 8.0, "F", true },
           });
}

TEST_CASE ("The first part that holds chords is read, with its rehearsal marks and words", "[leadsheets][musicxml]")
{
    // Two words elements in one direction make one marker. The space after "Verse" must survive
    // until they are joined, or the text would read "Verseone".
    const auto words = "<direction><direction-type><words>Verse </words></direction-type><direction-type><words>one</words></direction-type></direction>";
    const auto document = "<score-partwise><part-list/><part id=\"Melody\">" + measure (fourFour + "<direction><direction-type><rehearsal>A</rehearsal></direction-type></direction>" + rest (8))
                          + "</part><part id=\"Chords\">" + measure (fourFour + words + harmony ("C") + rest (8)) + "</part><part id=\"More\">"
                          + measure (fourFour + harmony ("D") + rest (8)) + "</part></score-partwise>";

    // The Melody part holds no chord, so it is passed over together with its rehearsal mark A, and
    // More is not read because Chords comes before it.
    CHECK (markersOf (document) == std::vector<Marker> { { 0.0, "Verse one", false }, { 0.0, "C", true } });
    // Where no part holds a chord, a part is still read for its marks. The spaces around B are
    // trimmed.
    CHECK (markersOf (score (measure (fourFour + "<direction><direction-type><rehearsal> B </rehearsal></direction-type></direction>" + rest (8)))) == std::vector<Marker> { { 0.0, "B", false } });
}

TEST_CASE ("A timewise score reads as its partwise twin", "[leadsheets][musicxml]")
{
    // Here the measures hold the parts, not the other way round. The second measure has no
    // attributes of its own: divisions and time signature carry over from the first.
    const auto document = "<score-timewise><part-list/><measure number=\"1\"><part id=\"P1\">" + fourFour + harmony ("C") + rest (8)
                          + "</part></measure><measure number=\"2\"><part id=\"P1\">" + harmony ("G", "dominant-ninth") + rest (8) + "</part></measure></score-timewise>";

    CHECK (markersOf (document) == std::vector<Marker> { { 0.0, "C", true }, { 4.0, "G9", true } });
}

TEST_CASE ("A harmony's kind, degrees and spelling make its chord symbol", "[leadsheets][musicxml]")
{
    // The text of a kind is used in some rows, as in Bbmi7, but half-diminished gives m7b5
    // whatever its text. Empty or absent text falls back to the kind's value: minor gives Am,
    // major-13th gives Emaj13. An alter of -1 is a flat and 1 a sharp, for root, bass and degree
    // alike. A degree with print-object="no" adds nothing to the symbol, as in E13sus.
    const auto [content, symbol] = GENERATE (table<std::string, std::string> ({
        { "<root><root-step>B</root-step><root-alter>-1</root-alter></root><kind text=\"mi7\">minor-seventh</kind>", "Bbmi7" },
        { "<root><root-step>F</root-step><root-alter>1</root-alter></root><kind text=\"mi7b5\">half-diminished</kind>", "F#m7b5" },
        { "<root><root-step>C</root-step></root><kind text=\"7\">dominant</kind><degree><degree-value>9</degree-value><degree-alter>-1</degree-alter><degree-type>add</degree-type></degree>", "C7b9" },
        { "<root><root-step>C</root-step></root><kind>major</kind><degree><degree-value>9</degree-value><degree-alter>0</degree-alter><degree-type>add</degree-type></degree>", "Cadd9" },
        { "<root><root-step>D</root-step></root><kind>dominant</kind><degree><degree-value>5</degree-value><degree-alter>1</degree-alter><degree-type>alter</degree-type></degree>", "D7#5" },
        { "<root><root-step>E</root-step></root><kind>major-13th</kind>", "Emaj13" },
        { "<root><root-step>E</root-step></root><kind text=\"13sus\">dominant-13th</kind><degree print-object=\"no\"><degree-value>3</degree-value><degree-alter>0</degree-alter><degree-type>subtract</degree-type></degree>", "E13sus" },
        { "<root><root-step>A</root-step></root><kind text=\"\">minor</kind>", "Am" },
        { "<root><root-step text=\"\">C</root-step></root><kind text=\"N.C.\">none</kind>", "N.C." },
        { "<root><root-step>C</root-step></root><kind>none</kind>", "N.C." },
        { "<root><root-step>G</root-step></root><kind>major</kind><bass><bass-step>F</bass-step><bass-alter>1</bass-alter></bass>", "G/F#" },
    }));
    CAPTURE (content);

    // The harmony is written out here because the helper of that name cannot set alters or a
    // kind's text.
    CHECK (markersOf (score (measure (fourFour + "<harmony>" + content + "</harmony>" + rest (8)))) == std::vector<Marker> { { 0.0, symbol, true } });
}

TEST_CASE ("Repeats, endings and jumps are unrolled as they are played", "[leadsheets][musicxml]")
{
    using Order = std::vector<int>;

    const auto plain = MeasureRepeats {};
    auto forward = plain;
    forward.forwardRepeat = true;
    auto backward = plain;
    // The number counts all passes, not the extra ones: 2 plays the section twice, and thrice
    // below plays it three times.
    backward.backwardRepeatTimes = 2;
    auto thrice = plain;
    thrice.backwardRepeatTimes = 3;

    // An ending one measure long: it starts and ends in the same measure. back adds a backward
    // repeat, which all but the last ending of a group need to return to the start.
    const auto ending = [] (std::initializer_list<int> numbers, bool back)
    {
        MeasureRepeats m;
        m.endingNumbers.addArray (numbers);
        m.endsEnding = true;
        m.backwardRepeatTimes = back ? 2 : 0;
        return m;
    };

    auto segno = plain;
    // Jumps find their target by name: dalSegno below holds the same "segno", and toCoda the same
    // "coda" as the measure it leads to.
    segno.segnos.add ("segno");
    auto toCoda = plain;
    // The flag marks the jump, the string names its target.
    toCoda.hasToCoda = true;
    toCoda.toCoda = "coda";
    auto dalSegno = plain;
    dalSegno.hasDalSegno = true;
    dalSegno.dalSegno = "segno";
    auto coda = plain;
    coda.codas.add ("coda");
    auto daCapo = plain;
    daCapo.daCapo = true;
    auto fine = plain;
    fine.fine = true;

    // GENERATE_COPY is needed because the rows use local variables, which GENERATE does not
    // capture. To coda and fine count only after a jump: in the segno row measure 2 is first
    // passed to 3, then leads to 4, and the fine in measure 0 stops the second pass. An ending for
    // passes 1 and 2 is played twice although its repeat says 2, so the numbers set the third
    // pass. After a da capo the last ending is taken at once: 0, 2, 3.
    const auto [measures, order] = GENERATE_COPY (table<std::vector<MeasureRepeats>, Order> ({
        { { plain, plain }, { 0, 1 } },
        { { plain, backward, plain }, { 0, 1, 0, 1, 2 } }, // back to the start without a forward repeat
        { { plain, forward, thrice, plain }, { 0, 1, 2, 1, 2, 1, 2, 3 } },
        { { forward, plain, ending ({ 1 }, true), ending ({ 2 }, false), plain }, { 0, 1, 2, 0, 1, 3, 4 } },
        { { forward, ending ({ 1, 2 }, true), ending ({ 3 }, false) }, { 0, 1, 0, 1, 0, 2 } },
        { { forward, ending ({ 1 }, true), ending ({ 2 }, true), ending ({ 3 }, false) }, { 0, 1, 0, 2, 0, 3 } },
        { { plain, segno, toCoda, dalSegno, coda }, { 0, 1, 2, 3, 1, 2, 4 } },
        { { fine, plain, daCapo, plain }, { 0, 1, 2, 0 } },
        { { forward, backward, daCapo }, { 0, 1, 0, 1, 2, 0, 1, 2 } }, // no repeat after the jump
        { { forward, ending ({ 1 }, true), ending ({ 2 }, false), daCapo }, { 0, 1, 0, 2, 3, 0, 2, 3 } },
    }));

    CHECK (playedMeasureOrder (measures, 1000) == order);
    // A lower bound cuts the order short and changes nothing before the cut. The min keeps the
    // iterator inside the shortest order, which has two measures.
    CHECK (playedMeasureOrder (measures, 3) == Order (order.begin(), order.begin() + (std::ptrdiff_t) std::min<size_t> (3, order.size())));
}

TEST_CASE ("Repeats in the file play its chords again at their later beats", "[leadsheets][musicxml]")
{
    // The words say D.S., yet the jump comes from the sound element's dacapo and goes to the
    // start. The words are only a marker text and appear on both passes.
    const auto document = score (measure (fourFour + "<barline location=\"left\"><repeat direction=\"forward\"/></barline>" + harmony ("C") + rest (8))
                                 + measure ("<barline location=\"left\"><ending number=\"1\" type=\"start\"/></barline>" + harmony ("G") + rest (8) + "<barline location=\"right\"><ending number=\"1\" type=\"stop\"/><repeat direction=\"backward\"/></barline>")
                                 + measure ("<barline location=\"left\"><ending number=\"2\" type=\"start\"/></barline>" + harmony ("F") + rest (8) + "<barline location=\"right\"><ending number=\"2\" type=\"discontinue\"/></barline>")
                                 + measure ("<direction><direction-type><words>D.S.</words></direction-type><sound dacapo=\"yes\"/></direction>" + harmony ("A", "minor") + rest (8)));

    // Each measure lasts 4 beats. The repeat plays C, G, C, F, then Am at 16 jumps back, and the
    // second time through goes from C straight to F at 24, past the first ending.
    CHECK (markersOf (document) == std::vector<Marker> { { 0.0, "C", true }, { 4.0, "G", true }, { 8.0, "C", true }, { 12.0, "F", true }, { 16.0, "D.S.", false }, { 16.0, "Am", true }, { 20.0, "C", true }, { 24.0, "F", true }, { 28.0, "D.S.", false }, { 28.0, "Am", true } });
}

TEST_CASE ("The reader keeps the markers up to its bound and counts the rest", "[leadsheets][musicxml]")
{
    // Two chords played five times make 10 markers: 7 are kept and 3 counted. Reaching the bound
    // is no failure.
    const auto document = score (measure (fourFour + harmony ("C") + harmony ("D") + rest (8) + "<barline><repeat direction=\"backward\" times=\"5\"/></barline>"));
    const auto result = read (document, 7);

    REQUIRE (result.succeeded());
    CHECK (result.markers.size() == 7);
    CHECK (result.markersPastBound == 3);
}

TEST_CASE ("A file that is no well-formed MusicXML score gives no marker and says why", "[leadsheets][musicxml]")
{
    // Its chord lies before the place where the first row below cuts it, so that row also shows
    // that markers read before an error are dropped.
    const auto good = score (measure (fourFour + harmony ("C") + rest (8)));

    // Numbers are strict: neither "two" nor the exponent form 1e3 is taken. Entities declared in
    // the document type are not expanded, so &b; is refused like the undeclared &ext;. The last
    // row needs its length, because its bytes include a zero.
    const auto [document, problem] = GENERATE_COPY (table<std::string, std::string> ({
        { good.substr (0, good.find ("</measure>")), "ends before its element <measure> is closed" },
        { "", "holds no root element" },
        { "Bar 1 Beat 1 - C", "holds no root element" },
        { "<html><body/></html>", "is not a MusicXML score (its root element is <html>)" },
        { "<score-partwise><part-list/></score-partwise>", "holds no part" },
        { score (measure ("<attributes><divisions>two</divisions></attributes>")), "holds <divisions>two</divisions>, which is no number, in measure 1" },
        { score (measure (fourFour + "<note><rest/><duration>1e3</duration></note>")), "holds <duration>1e3</duration>, which is no number, in measure 1" },
        { score (measure ("<attributes><divisions>0</divisions></attributes>")), "holds divisions that are not positive in measure 1" },
        { "<!DOCTYPE score-partwise [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" + score (measure ("<direction><direction-type><words>&b;</words></direction-type></direction>")), "refers to the entity &b; which is not read" },
        { "<!DOCTYPE score-partwise SYSTEM \"file:///etc/passwd\">" + score (measure ("<direction><direction-type><words>&ext;</words></direction-type></direction>")), "refers to the entity &ext; which is not read" },
        { score (measure ("<direction><direction-type><words>&#0;</words></direction-type></direction>")), "refers to a character that XML does not allow" },
        { score (nested (300)), "nests elements deeper than 256 levels" },
        { score ("<measure number=\"1\"></part>"), "closes <measure> with </part>" },
        { score ("<measure number=1/>"), "holds an attribute value without quotes" },
        { score (measure (harmony ("C"))) + "<extra/>", "holds something after its root element" },
        { std::string ("\xff\xfe<\0", 4), "holds a tag without a name" },
    }));
    // Cut to 200 characters, as the row with 300 nested elements would flood the output.
    CAPTURE (document.substr (0, 200));

    const auto result = read (document);
    CHECK (result.markers.empty());
    // Looks for the problem as a part of the message, so wording around it may change without
    // breaking the test.
    CHECK_THAT (result.problem.toStdString(), Catch::Contains (problem));
}

TEST_CASE ("A document type declaration is passed over and fetches nothing", "[leadsheets][musicxml]")
{
    // The > inside the quoted entity value must not end the declaration, or the rest of it would
    // be read as content. The entity x is declared but not used, so it is no problem.
    const auto document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment -->\n<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\" [ <!ENTITY x \">\"> ]>\n"
                          + score (measure (fourFour + "<direction><direction-type><words><![CDATA[<Intro>]]> &amp; &#x263A;</words></direction-type></direction>" + rest (8)));

    // The CDATA text keeps its angle brackets as characters and starts no element. The character
    // reference 263A arrives as three bytes of UTF-8.
    CHECK (markersOf (document) == std::vector<Marker> { { 0.0, "<Intro> & \xe2\x98\xba", false } });
}
