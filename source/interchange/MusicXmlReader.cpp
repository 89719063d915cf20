/*
 * Turns a MusicXML score, plain or inside a zip archive, into markers in the order of playing. The
 * bytes are brought to UTF-8 and fed as XML events to a ScoreReader, which gathers each direct
 * child of a measure into a small tree and interprets it when it closes, moving a position through
 * the measure and storing markers and repeat signs there. Only after the whole document is read is
 * one part chosen, its markers sorted within their measures and its measures laid end to end as
 * played, which gives the markers their beats. A failure at any stage comes back as a result with
 * a problem and no markers.
 */
#include "interchange/ChordSymbols.h"
#include "interchange/ImportFileReading.h"
#include "interchange/MusicXmlChordKinds.h"
#include "interchange/MusicXmlFormat.h"
#include "interchange/RepeatUnrolling.h"
#include "interchange/TextDecoding.h"
#include "interchange/XmlEventReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>

namespace
{
// More measures than any song plays: a repeat that asks for more is cut.
constexpr size_t maxPlayedMeasures = 100000;

/** A small element of a measure read whole: its name, attributes, text and
    children. Only the children of a measure that the import reads are
    kept as trees, each one measure at most. */
struct Element
{
    std::string name;
    XmlEventReader::Attributes attributes;
    // The text directly inside this element, joined from the pieces as they arrive; a child's text
    // goes to the child.
    std::string text;
    std::vector<std::unique_ptr<Element>> children;

    // The first child of that name, or null. Where several may count, as with <degree>, the
    // callers walk the children themselves.
    const Element* child (const char* childName) const
    {
        for (const auto& c : children)
            if (c->name == childName)
                return c.get();

        return nullptr;
    }

    // A missing attribute gives the same empty string as one written empty; hasAttribute tells
    // them apart.
    juce::String attribute (const char* attributeName) const
    {
        for (const auto& [key, value] : attributes)
            if (key == attributeName)
                return juce::String::fromUTF8 (value.c_str());

        return {};
    }

    bool hasAttribute (const char* attributeName) const
    {
        return std::any_of (attributes.begin(), attributes.end(), [attributeName] (const auto& a)
                            { return a.first == attributeName; });
    }

    juce::String value() const { return juce::String::fromUTF8 (text.c_str()).trim(); }

    juce::String childValue (const char* childName) const
    {
        const auto* c = child (childName);
        return c != nullptr ? c->value() : juce::String();
    }
};

/** A decimal number as MusicXML writes them, or nothing. */
std::optional<double> decimalOf (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Digits, at most one point and a sign in front are let through: "-1.5" and ".5" pass, while
    // "1e3", "1.2.3", "-" and an empty text do not. The check comes first because getDoubleValue
    // by itself would take the leading number of a text such as "4x".
    auto digits = 0, points = 0;

    for (auto i = 0; i < trimmed.length(); ++i)
    {
        const auto c = trimmed[i];

        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else if (! (i == 0 && (c == '-' || c == '+')))
            return std::nullopt;
    }

    if (digits == 0 || points > 1)
        return std::nullopt;

    const auto value = trimmed.getDoubleValue();
    // A long enough run of digits overflows to infinity, which counts as no number.
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}

// Rounds to whole semitones, halves away from zero: 0.5 gives "#", -2 gives "bb" and 0 gives
// nothing.
juce::String accidentalOf (double alter)
{
    const auto semitones = (int) std::lround (alter);
    return semitones > 0 ? juce::String::repeatedString ("#", semitones) : juce::String::repeatedString ("b", -semitones);
}

struct TimedMarker
{
    double ticks; // in the measure's divisions from its start
    Note marker; // its beat set once the measure is placed
};

struct Measure
{
    // Units to the quarter note. The length and the markers' ticks count in them, so a change of
    // divisions must rescale whatever the measure already holds.
    double divisions = 1.0;
    double length = 0.0; // in divisions
    std::vector<TimedMarker> markers;
    MeasureRepeats repeats;
};

// Holds what carries over from measure to measure: the latest divisions, the bar length and an
// ending that is still open.
struct Part
{
    std::string id;
    double divisions = 1.0;
    double nominalBar = 4.0; // quarter notes, from the latest time signature
    juce::Array<int> openEnding;
    std::vector<Measure> measures;
    bool hasHarmony = false;
};

/** Reads a score's parts, measure by measure, keeping of each measure its
    length, the markers in it and what it says about repeats. */
class ScoreReader final : public XmlEventReader::Handler
{
public:
    // Once this is set, wantsToStop asks the XML reader to end, and readScore returns it in place
    // of any markers.
    juce::String problem;

    // In order of first appearance, which decides the part to read when none has chords.
    std::vector<std::unique_ptr<Part>> parts;

    // Sorts elements by depth: the root at 1, the two layers of parts and measures at 2 and 3, and
    // at 4 a measure's child, where a tree begins. Deeper elements join that tree under the
    // innermost open one.
    void startElement (const std::string& name, const XmlEventReader::Attributes& attributes) override
    {
        ++depth;

        if (depth == 1)
            return startRoot (name);

        // Partwise scores hold parts of measures, timewise ones measures of
        // parts; everything else beside them is passed over.
        if (depth == 2)
        {
            // Set anew for each element at this depth, so that nothing under a passed-over one is
            // taken for a measure.
            inGroup = name == (timewise ? "measure" : "part");

            if (inGroup)
                timewise ? startTimewiseMeasure() : startPart (attributes);

            return;
        }

        if (depth == 3)
        {
            if (inGroup && name == (timewise ? "part" : "measure"))
                timewise ? startPart (attributes) : startMeasure (attributes);

            return;
        }

        // Outside a measure current is null, so nothing is captured there.
        if (depth == 4 && current != nullptr)
        {
            capture = std::make_unique<Element>();
            capture->name = name;
            capture->attributes = attributes;
            open = { capture.get() };
            return;
        }

        if (! open.empty())
        {
            auto element = std::make_unique<Element>();
            element->name = name;
            element->attributes = attributes;
            // Taken before the move: the element keeps its address when its parent becomes the
            // owner, so the stack can point at it.
            auto* added = element.get();
            open.back()->children.push_back (std::move (element));
            open.push_back (added);
        }
    }

    void text (std::string_view text) override
    {
        if (! open.empty())
            open.back()->text.append (text);
    }

    void endElement (const std::string&) override
    {
        if (depth == 4 && capture != nullptr)
        {
            // Read only on closing, when the tree is complete; a <harmony>, for one, needs its
            // kind, degrees and offset together.
            readMeasureChild (*capture);
            capture.reset();
            // These pointers lead into the tree just released. An empty stack also makes text()
            // drop whatever stands between the captured elements.
            open.clear();
        }
        else if (! open.empty())
        {
            open.pop_back();
        }
        else if (depth == 3)
        {
            finishMeasure();
        }
        else if (depth == 2)
        {
            part = nullptr;
        }

        --depth;
    }

    bool wantsToStop() const override { return problem.isNotEmpty(); }

private:
    void startRoot (const std::string& name)
    {
        if (name == "score-timewise")
            timewise = true;
        else if (name != "score-partwise")
            problem = "is not a MusicXML score (its root element is <" + juce::String (name) + ">)";
    }

    void startTimewiseMeasure() { ++measureNumber; }

    void startPart (const XmlEventReader::Attributes& attributes)
    {
        std::string id;

        for (const auto& [key, value] : attributes)
            if (key == "id")
                id = value;

        // A timewise score names each part again in every measure, so a known id continues its
        // Part and the measures gather there in order.
        const auto found = std::find_if (parts.begin(), parts.end(), [&id] (const auto& p)
                                         { return p->id == id; });

        if (found != parts.end())
        {
            part = found->get();
        }
        else
        {
            parts.push_back (std::make_unique<Part>());
            part = parts.back().get();
            part->id = id;
        }

        // In a timewise score the <part> inside a <measure> is where that part's measure begins.
        if (timewise)
            startMeasure (attributes);
    }

    void startMeasure (const XmlEventReader::Attributes& attributes)
    {
        if (! timewise)
            ++measureNumber;

        if (part == nullptr)
            return;

        part->measures.emplace_back();
        // Points into the vector, so it holds only until the next measure is added; finishMeasure
        // clears it before that.
        current = &part->measures.back();
        current->divisions = part->divisions;
        // A measure in the middle of an ending has no sign of its own, so it takes over the
        // numbers of the ending still open.
        current->repeats.endingNumbers = part->openEnding;
        // The position is where the next note starts, the furthest is the end reached so far; a
        // <backup> parts the two.
        position = furthest = 0.0;
        sounded = false;
        implicit = false;

        for (const auto& [key, value] : attributes)
            if (key == "implicit")
                implicit = value == "yes";
    }

    // At 4 divisions in 3/4, a measure without notes or shifts lasts 3 * 4 = 12, while one that
    // holds a single quarter note lasts 4, as a pickup does. An empty measure marked implicit
    // lasts 0.
    void finishMeasure()
    {
        // Elements that are no measures close at this depth too.
        if (current == nullptr)
            return;

        // A measure that holds nothing lasts a bar of its time signature.
        current->length = sounded || implicit ? furthest : part->nominalBar * current->divisions;

        // Done only at the measure's end, so the measure that closes an ending still belongs to it
        // and the next one does not.
        if (current->repeats.endsEnding)
            part->openEnding.clear();

        current = nullptr;
    }

    //==============================================================================
    std::optional<double> number (const Element& element, const char* childName, double fallback)
    {
        // A missing child is no error and gives the fallback. One that is no number gives nothing
        // and sets the problem, which ends the reading, so callers need only return.
        const auto* c = element.child (childName);

        if (c == nullptr)
            return fallback;

        const auto value = decimalOf (c->value());

        if (! value)
            problem = "holds <" + juce::String (childName) + ">" + c->value() + "</" + juce::String (childName) + ">, which is no number, in measure " + juce::String (measureNumber);

        return value;
    }

    // Relies on being called in file order: notes and shifts move the position at which a later
    // <harmony> or <direction> is placed. Elements of other names are ignored.
    void readMeasureChild (const Element& element)
    {
        if (element.name == "note")
            readNote (element);
        else if (element.name == "backup" || element.name == "forward")
            readShift (element);
        else if (element.name == "attributes")
            readAttributes (element);
        else if (element.name == "harmony")
            readHarmony (element);
        else if (element.name == "direction")
            readDirection (element);
        else if (element.name == "barline")
            readBarline (element);
        else if (element.name == "sound")
            readSound (element);
    }

    // Going back moves the position but not the furthest point, so the longest voice sets the
    // length: notes up to 4, back to 0 and notes up to 2 leave it at 4. A shift back past the
    // start stops at 0.
    void advanceTo (double ticks)
    {
        position = juce::jmax (0.0, ticks);
        furthest = juce::jmax (furthest, position);
        sounded = true;
    }

    void readNote (const Element& note)
    {
        // A grace note takes no time; a chord's further notes sound with the first.
        if (note.child ("grace") != nullptr || note.child ("chord") != nullptr)
            return;

        // A missing or negative duration counts as 0, though the measure is then still marked as
        // sounded and no longer gets the length of a full bar.
        if (const auto duration = number (note, "duration", 0.0))
            advanceTo (position + juce::jmax (0.0, *duration));
    }

    void readShift (const Element& shift)
    {
        // The duration is held at 0 or above before it gets its sign, so a negative <backup>
        // cannot move forward.
        if (const auto duration = number (shift, "duration", 0.0))
            advanceTo (position + (shift.name == "backup" ? -1.0 : 1.0) * juce::jmax (0.0, *duration));
    }

    void readAttributes (const Element& attributes)
    {
        if (attributes.child ("divisions") != nullptr)
        {
            const auto divisions = number (attributes, "divisions", 1.0);

            if (! divisions || *divisions <= 0.0)
            {
                // Where the value was no number, number() has already set its own message, which
                // is kept.
                if (problem.isEmpty())
                    problem = "holds divisions that are not positive in measure " + juce::String (measureNumber);

                return;
            }

            // What the measure holds so far is counted in the new divisions.
            const auto scale = *divisions / current->divisions;
            // From 2 divisions to 4 after one quarter note, the scale is 2 and position 2 becomes
            // 4, still one quarter note in.
            position *= scale;
            furthest *= scale;

            for (auto& timed : current->markers)
                timed.ticks *= scale;

            // The part keeps them as well, as later measures count in them until the next change.
            current->divisions = part->divisions = *divisions;
        }

        if (const auto* time = attributes.child ("time"))
        {
            // The beats may be a sum: "3+2" over 8 gives a numerator of 5 and a bar of 4 * 5 / 8 =
            // 2.5 quarter notes.
            const auto beats = juce::StringArray::fromTokens (time->childValue ("beats"), "+", "");
            auto numerator = 0;

            for (const auto& beat : beats)
                numerator += beat.getIntValue();

            const auto denominator = time->childValue ("beat-type").getIntValue();

            // A <time> without usable numbers leaves the bar length as it was.
            if (numerator > 0 && denominator > 0)
                part->nominalBar = 4.0 * numerator / denominator;
        }
    }

    void addMarker (const Element& element, const juce::String& text, bool chord)
    {
        // The offset shifts this marker alone and leaves the position where it is, so the notes
        // that follow are not moved.
        const auto offset = number (element, "offset", 0.0);

        if (! offset || text.isEmpty())
            return;

        current->markers.push_back ({ position + *offset, { 0.0, text, chord } });
    }

    void readHarmony (const Element& harmony)
    {
        // A <harmony> that yields no symbol is skipped and does not make this a part with chords,
        // which readScore looks for.
        if (const auto symbol = chordSymbolOf (harmony))
        {
            addMarker (harmony, *symbol, true);
            part->hasHarmony = true;
        }
    }

    void readDirection (const Element& direction)
    {
        // A rehearsal mark becomes a marker of its own, but the words of one direction are
        // gathered into one. They are joined untrimmed, so that "D.C. " and "al Fine" become "D.C.
        // al Fine".
        juce::String words;

        for (const auto& type : direction.children)
        {
            if (type->name != "direction-type")
                continue;

            for (const auto& mark : type->children)
            {
                if (mark->name == "rehearsal")
                    addMarker (direction, mark->value(), false);
                else if (mark->name == "words")
                    words << juce::String::fromUTF8 (mark->text.c_str());
            }
        }

        // Called even when there were no words, since addMarker drops an empty text.
        addMarker (direction, words.trim(), false);

        if (const auto* sound = direction.child ("sound"))
            readSound (*sound);
    }

    // Serves a <sound> directly in the measure as well as one inside a <direction>; all that a
    // measure holds are merged into its repeats.
    void readSound (const Element& sound)
    {
        auto& repeats = current->repeats;

        if (sound.hasAttribute ("segno"))
            repeats.segnos.add (sound.attribute ("segno"));

        if (sound.hasAttribute ("coda"))
            repeats.codas.add (sound.attribute ("coda"));

        // The flag is kept apart from the name, so that a jump whose name is empty still counts as
        // one.
        if (sound.hasAttribute ("dalsegno"))
        {
            repeats.hasDalSegno = true;
            repeats.dalSegno = sound.attribute ("dalsegno");
        }

        if (sound.hasAttribute ("tocoda"))
        {
            repeats.hasToCoda = true;
            repeats.toCoda = sound.attribute ("tocoda");
        }

        // Joined with the earlier value, so that a later <sound> without the attribute does not
        // undo it. For dacapo only "yes" counts, for fine its mere presence.
        repeats.daCapo = repeats.daCapo || sound.attribute ("dacapo") == "yes";
        repeats.fine = repeats.fine || sound.hasAttribute ("fine");
    }

    void readBarline (const Element& barline)
    {
        auto& repeats = current->repeats;

        if (const auto* repeat = barline.child ("repeat"))
        {
            // Whatever is not "forward" counts as backward, a missing direction included. Without
            // "times" the count is 2; with it the count is held to 1 to 100, so a text that is no
            // number reads as 0 and becomes 1.
            if (repeat->attribute ("direction") == "forward")
                repeats.forwardRepeat = true;
            else
                repeats.backwardRepeatTimes = repeat->hasAttribute ("times") ? juce::jlimit (1, 100, repeat->attribute ("times").getIntValue()) : 2;
        }

        if (const auto* ending = barline.child ("ending"))
        {
            const auto type = ending->attribute ("type");

            if (type == "start")
            {
                juce::Array<int> numbers;

                // "1, 2" is split at the comma and at the space into "1", "" and "2"; the empty
                // token reads as 0 and falls out by the range test.
                for (const auto& token : juce::StringArray::fromTokens (ending->attribute ("number"), ", ", ""))
                    if (const auto n = token.getIntValue(); n > 0 && n <= 100)
                        numbers.add (n);

                // Stored on the part for the measures to come and on this one too, which took its
                // numbers over before the barline was read.
                part->openEnding = numbers;
                repeats.endingNumbers = numbers;
            }
            else if (type == "stop" || type == "discontinue")
            {
                repeats.endsEnding = true;
            }
        }
    }

    //==============================================================================
    std::optional<juce::String> chordSymbolOf (const Element& harmony)
    {
        // The symbol is put together from root, quality, printed degrees and bass. Without a kind,
        // or without a root of one letter from A to G, there is none. A number that cannot be read
        // gives none either, and also ends the whole reading through the problem it sets.
        const auto* kind = harmony.child ("kind");

        if (kind == nullptr)
            return std::nullopt;

        const auto kindText = kind->attribute ("text").trim();

        // Settled before the root is looked for, as a "none" needs no root.
        if (kind->value() == "none")
            return kindText.isNotEmpty() ? kindText : juce::String ("N.C.");

        const auto* root = harmony.child ("root");

        if (root == nullptr)
            return std::nullopt;

        const auto step = root->childValue ("root-step");

        if (step.length() != 1 || step[0] < 'A' || step[0] > 'G')
            return std::nullopt;

        const auto rootAlter = number (*root, "root-alter", 0.0);
        HarmonyKind harmonyKind { kind->value(), {} };
        juce::String printedDegrees;

        for (const auto& c : harmony.children)
        {
            if (c->name == "kind" && c.get() != kind)
                break; // a stacked chord: the first alone is read

            if (c->name != "degree")
                continue;

            const auto value = number (*c, "degree-value", 0.0);
            const auto alter = number (*c, "degree-alter", 0.0);

            if (! value || ! alter)
                return std::nullopt;

            const HarmonyDegree degree { (int) std::lround (*value), (int) std::lround (*alter), c->childValue ("degree-type") };
            harmonyKind.degrees.push_back (degree);

            // Hidden degrees still count towards the quality and are only left out of the text. An
            // added 9 prints "add9", or "b9" when lowered by one; a 5 altered by 1 prints "#5" and
            // a subtracted 3 prints "no3".
            if (c->attribute ("print-object") != "no")
                printedDegrees << (degree.type == "subtract" ? "no" : degree.type == "add" && degree.alter == 0 ? "add"
                                                                                                                : accidentalOf (degree.alter))
                               << degree.value;
        }

        juce::String bass;

        if (const auto* bassElement = harmony.child ("bass"))
        {
            const auto bassAlter = number (*bassElement, "bass-alter", 0.0);

            if (! bassAlter)
                return std::nullopt;

            // A bass step of B with an alteration of -1 gives "/Bb".
            bass = "/" + bassElement->childValue ("bass-step") + accidentalOf (*bassAlter);
        }

        if (! rootAlter)
            return std::nullopt;

        const auto rootName = step + accidentalOf (*rootAlter);
        const auto quality = qualityOfHarmony (harmonyKind);
        // A text attribute that is present but empty is taken as written; the usual spelling of
        // the kind steps in only where the attribute is missing.
        const auto written = (kind->hasAttribute ("text") ? kindText : spellingOfKind (harmonyKind.kind)) + printedDegrees;

        // The file's own spelling where it says the quality that its kind
        // and degrees name; the table's where it says something else.
        if (quality)
        {
            // Take the root C and the kind "minor-seventh" with the text "7": if "C7" is read as
            // the quality "7", that differs from "m7", and the result is "Cm7". A text that cannot
            // be parsed is replaced in the same way.
            const auto symbol = parseChordSymbol (rootName + written + bass);
            return rootName + (symbol && symbol->canonicalQuality == *quality ? written : *quality) + bass;
        }

        // No row of the table fits, so there is nothing to compare with and the spelling stands: C
        // with "major-13th" and no text gives "Cmaj13".
        return rootName + written + bass;
    }

    bool timewise = false;
    bool inGroup = false;
    // Raised first in startElement and lowered last in endElement, so that both see an element at
    // the same depth.
    int depth = 0;
    int measureNumber = 0;
    Part* part = nullptr;
    Measure* current = nullptr;
    double position = 0.0, furthest = 0.0;
    bool sounded = false, implicit = false;
    // Owns the tree being gathered; open only points into it, from its root down to the innermost
    // element not yet closed.
    std::unique_ptr<Element> capture;
    std::vector<Element*> open;
};

/** The markers of the part as played: each measure's at its beats, after
    every measure played before it. */
MusicXmlImport markersAsPlayed (const Part& part, size_t maxMarkers)
{
    // One entry for each measure in file order, so that the indices that come back fit
    // part.measures.
    std::vector<MeasureRepeats> repeats;

    for (const auto& measure : part.measures)
        repeats.push_back (measure.repeats);

    MusicXmlImport result;
    // The start counts in startDivisions. After one 4/4 measure at 4 divisions it is 16; if the
    // next measure has 8, it becomes 32, and a marker 8 ticks in lies at beat (32 + 8) / 8 = 5.
    double start = 0.0, startDivisions = 1.0;

    for (const auto index : playedMeasureOrder (repeats, maxPlayedMeasures))
    {
        const auto& measure = part.measures[(size_t) index];

        // Counted in whole divisions while they stay the same, so that every
        // beat is one division of whole numbers.
        start *= measure.divisions / startDivisions;
        startDivisions = measure.divisions;

        for (const auto& timed : measure.markers)
        {
            if (result.markers.size() >= maxMarkers)
            {
                // The loop goes on past the bound, so that the count of markers left out is
                // complete.
                ++result.markersPastBound;
                continue;
            }

            // A copy, since a repeated measure gives its markers again at other beats.
            auto marker = timed.marker;
            // A negative offset near the start of the music could reach before it, so the beat is
            // held at 0. The divisor is above zero: divisions begin at 1 and readAttributes
            // accepts only positive ones.
            marker.beat = juce::jmax (0.0, (start + timed.ticks) / measure.divisions);
            result.markers.push_back (marker);
        }

        start += measure.length;
    }

    return result;
}

/** Sorts each measure's markers by their place, those on one place in file order. */
void sortWithinMeasures (Part& part)
{
    // Backups and offsets can put markers into the file out of time order. Sorting comes before
    // the unrolling, so that within a measure the bound keeps the earliest.
    for (auto& measure : part.measures)
        std::stable_sort (measure.markers.begin(), measure.markers.end(), [] (const TimedMarker& a, const TimedMarker& b)
                          { return a.ticks < b.ticks; });
}

MusicXmlImport failed (const juce::String& problem)
{
    MusicXmlImport result;
    result.problem = problem;
    return result;
}

MusicXmlImport readScore (std::string_view document, size_t maxMarkers)
{
    ScoreReader score;
    const auto malformed = XmlEventReader::read (document, score);

    // Asked before the XML error, so that the score's own problem is the one reported where both
    // are set.
    if (score.problem.isNotEmpty())
        return failed (score.problem);

    if (malformed.isNotEmpty())
        return failed ("is not well-formed XML: it " + malformed);

    if (score.parts.empty())
        return failed ("holds no part");

    // Chosen only now, since a part's first chord may come in its last measure. Without chords
    // anywhere, the first part serves for its marks and words.
    const auto withHarmony = std::find_if (score.parts.begin(), score.parts.end(), [] (const auto& p)
                                           { return p->hasHarmony; });
    auto& part = withHarmony != score.parts.end() ? **withHarmony : *score.parts.front();
    sortWithinMeasures (part);
    return markersAsPlayed (part, maxMarkers);
}

/** The document as UTF-8: UTF-16 after its byte-order mark, UTF-8 (the mark
    skipped), else Windows-1252, as the text import reads files. */
MusicXmlImport readDocumentBytes (const char* bytes, size_t numBytes, size_t maxMarkers)
{
    const auto isUtf16 = numBytes >= 2 && (((juce::uint8) bytes[0] == 0xff && (juce::uint8) bytes[1] == 0xfe) || ((juce::uint8) bytes[0] == 0xfe && (juce::uint8) bytes[1] == 0xff));

    if (! isUtf16)
    {
        if (numBytes >= 3 && std::string_view (bytes, 3) == "\xef\xbb\xbf")
        {
            bytes += 3;
            numBytes -= 3;
        }

        // The length parameter is an int, so the size is limited before the cast.
        if (juce::CharPointer_UTF8::isValidString (bytes, (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max())))
            return readScore (std::string_view (bytes, numBytes), maxMarkers);
    }

    // Reached by UTF-16 and by bytes that are not valid UTF-8. The text needs a variable of its
    // own because readScore only views it.
    const auto text = decodeTextFile (bytes, numBytes).toStdString();
    return readScore (text, maxMarkers);
}

/** The bytes of one entry of the archive, or nothing where it is missing,
    cannot be inflated or is larger than an import reads. */
std::optional<juce::MemoryBlock> archiveEntry (juce::ZipFile& archive, const juce::String& path)
{
    // A path that is not in the archive gives the index -1, for which getEntry returns null.
    const auto index = archive.getIndexOfFileName (path);
    const auto* entry = archive.getEntry (index);

    if (entry == nullptr || entry->uncompressedSize > maximumImportBytes)
        return std::nullopt;

    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (index));

    if (stream == nullptr)
        return std::nullopt;

    // The size in the archive's directory may be a lie: never read past the bound.
    juce::MemoryBlock data;
    // Asks for one byte more than the bound, which tells an entry that is too large from one that
    // just fits.
    const auto read = stream->readIntoMemoryBlock (data, (juce::pointer_sized_int) maximumImportBytes + 1);

    if (read > (size_t) maximumImportBytes)
        return std::nullopt;

    return data;
}

/** The score's path in the archive: the first root file of its container. */
std::optional<juce::String> rootFileOf (const juce::MemoryBlock& container)
{
    struct RootFile final : XmlEventReader::Handler
    {
        std::optional<juce::String> path;

        void startElement (const std::string& name, const XmlEventReader::Attributes& attributes) override
        {
            // A <rootfile> without a full-path leaves the path unset, so the next one may still
            // give it.
            if (name == "rootfile" && ! path)
                for (const auto& [key, value] : attributes)
                    if (key == "full-path")
                        path = juce::String::fromUTF8 (value.c_str());
        }

        void text (std::string_view) override {}
        void endElement (const std::string&) override {}
    };

    RootFile rootFile;

    // A container that is not well-formed gives nothing, even if a path was found before the
    // error.
    if (XmlEventReader::read (std::string_view (static_cast<const char*> (container.getData()), container.getSize()), rootFile).isNotEmpty())
        return std::nullopt;

    return rootFile.path;
}

MusicXmlImport readArchive (const void* data, size_t numBytes, size_t maxMarkers)
{
    // The stream reads the caller's bytes in place and the archive refers to the stream, so the
    // bytes must stay alive throughout and the stream is declared first.
    juce::MemoryInputStream in (data, numBytes, false);
    juce::ZipFile archive (in);
    const auto container = archiveEntry (archive, "META-INF/container.xml");

    if (! container)
        return failed ("is no MusicXML archive: it holds no META-INF/container.xml that can be read");

    const auto path = rootFileOf (*container);

    if (! path)
        return failed ("is no MusicXML archive: its META-INF/container.xml names no score");

    const auto score = archiveEntry (archive, *path);

    if (! score)
        return failed ("is no MusicXML archive: it holds no " + *path + " that can be read");

    // Goes straight to the document reading and not back through readMusicXml, so an archive
    // inside the archive is not opened.
    return readDocumentBytes (static_cast<const char*> (score->getData()), score->getSize(), maxMarkers);
}
} // namespace

MusicXmlImport readMusicXml (const void* data, size_t numBytes, size_t maxMarkers)
{
    // A zip file's first entry begins with these four bytes. The size is tested first, so that
    // memcmp does not read past shorter data.
    if (numBytes >= 4 && std::memcmp (data, "PK\x03\x04", 4) == 0)
        return readArchive (data, numBytes, maxMarkers);

    return readDocumentBytes (static_cast<const char*> (data), numBytes, maxMarkers);
}

MusicXmlImport readMusicXmlFile (const juce::File& file, size_t maxMarkers)
{
    if (file.getSize() > maximumImportBytes)
        return failed ("is larger than the 128 MiB that an import reads");

    const auto data = readImportFile (file);

    if (data.isEmpty())
        return failed ("cannot be read, or is empty");

    return readMusicXml (data.getData(), data.getSize(), maxMarkers);
}
