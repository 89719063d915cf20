/*
 * Turns markers and a tempo and meter into a MusicXML score of one part, which holds rests in
 * place of notes, with chord symbols, rehearsal marks and words over them. The layout is worked
 * out first, then one XmlLines is handed through the write functions, which append to it. Bars and
 * markers are walked side by side, and each marker's form is chosen as it is reached. The order of
 * the calls is the order of the elements, which the MusicXML schema fixes, so calls cannot be
 * swapped freely.
 */
#include "interchange/ChordSymbols.h"
#include "interchange/FileReplacing.h"
#include "interchange/LeadSheetLayout.h"
#include "interchange/MusicXmlChordKinds.h"
#include "interchange/MusicXmlFormat.h"

#include <utility>

namespace
{
// A rehearsal mark is a short name in a box; longer texts go as words.
constexpr int longestRehearsalMark = 16;

/** Characters that XML 1.0 allows in a document. */
bool isXmlCharacter (juce::juce_wchar c)
{
    // The gaps leave out the other control codes, the surrogates, and fffe and ffff. One of these
    // in the output would make a parser reject the whole document.
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

/** Text as XML content or an attribute's value: the markup characters as
    references, characters that XML cannot hold left out, and in a value the
    line ends and tabs as references, which readers would read as spaces. */
juce::String escaped (const juce::String& text, bool inAttribute)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (const auto c : text)
    {
        if (! isXmlCharacter (c))
            continue;

        // A carriage return becomes a reference in content too, since XML parsers turn a bare one
        // into a line feed. A tab becomes the decimal reference 9 in a value but stays a tab in
        // content.
        if (c == '&')
            result << "&amp;";
        else if (c == '<')
            result << "&lt;";
        else if (c == '>')
            result << "&gt;";
        else if (inAttribute && c == '"')
            result << "&quot;";
        else if (c == 0xd || (inAttribute && (c == 0xa || c == 0x9)))
            result << "&#" << (int) c << ";";
        else
            result << juce::String::charToString (c);
    }

    return result;
}

using Attributes = std::initializer_list<std::pair<const char*, juce::String>>;

/** Writes elements one per line, indented by two spaces a level. */
class XmlLines
{
public:
    // Only the depth is kept, not the name, so the caller must close with the same name, innermost
    // element first.
    void open (const char* name, Attributes attributes = {})
    {
        line() << "<" << name << attributeText (attributes) << ">";
        ++depth;
    }

    void close (const char* name)
    {
        // Lowered before the line starts, so that the closing tag stands under its opening one.
        --depth;
        line() << "</" << name << ">";
    }

    // The content is escaped here, so callers pass plain text; text escaped beforehand would be
    // escaped twice.
    void leaf (const char* name, const juce::String& content, Attributes attributes = {})
    {
        line() << "<" << name << attributeText (attributes) << ">" << escaped (content, false) << "</" << name << ">";
    }

    void empty (const char* name, Attributes attributes = {})
    {
        line() << "<" << name << attributeText (attributes) << "/>";
    }

    // Goes to the output at once and unescaped, while an element's line waits in current. After an
    // element it would land ahead of that element's line, so raw lines come first.
    void raw (const juce::String& text) { out << text << "\n"; }

    juce::MemoryBlock bytes()
    {
        // The last line is still waiting in current; without this the final closing tag would be
        // lost.
        flush();
        return out.getMemoryBlock();
    }

private:
    // Ends the line before and hands out current for the caller to append to, which is why no
    // caller writes a line end itself.
    juce::String& line()
    {
        flush();
        current = juce::String::repeatedString ("  ", depth);
        return current;
    }

    void flush()
    {
        if (current.isNotEmpty())
            out << current << "\n";

        current.clear();
    }

    static juce::String attributeText (Attributes attributes)
    {
        juce::String text;

        for (const auto& [name, value] : attributes)
            text << " " << name << "=\"" << escaped (value, true) << "\"";

        return text;
    }

    juce::MemoryOutputStream out;
    juce::String current;
    int depth = 0;
};

// For a B flat this gives the step B and an alter of -1; a natural note gets no alter element.
void writeStep (XmlLines& xml, const char* element, const char* step, const char* alter, const SpelledNote& note)
{
    xml.open (element);
    xml.leaf (step, juce::String::charToString (note.letter));

    if (note.alter != 0)
        xml.leaf (alter, juce::String (note.alter));

    xml.close (element);
}

void writeHarmony (XmlLines& xml, const ChordSymbol& symbol, const HarmonyKind& kind, int offset)
{
    xml.open ("harmony");
    writeStep (xml, "root", "root-step", "root-alter", symbol.root);
    // The kind was looked up by the canonical quality, while the text carries the quality as the
    // symbol holds it, so that is what a reader shows.
    xml.leaf ("kind", kind.kind, { { "text", symbol.quality } });

    if (symbol.bass)
        writeStep (xml, "bass", "bass-step", "bass-alter", *symbol.bass);

    // The kind's text already shows what the degrees say.
    for (const auto& degree : kind.degrees)
    {
        xml.open ("degree", { { "print-object", "no" } });
        xml.leaf ("degree-value", juce::String (degree.value));
        xml.leaf ("degree-alter", juce::String (degree.alter));
        xml.leaf ("degree-type", degree.type);
        xml.close ("degree");
    }

    // Counted in divisions from the place the rests have reached; the sound attribute makes it
    // hold for playback as well as for print.
    if (offset != 0)
        xml.leaf ("offset", juce::String (offset), { { "sound", "yes" } });

    xml.close ("harmony");
}

void writeDirection (XmlLines& xml, const char* type, const juce::String& text, int offset)
{
    xml.open ("direction", { { "placement", "above" } });
    xml.open ("direction-type");
    xml.leaf (type, text);
    xml.close ("direction-type");

    if (offset != 0)
        xml.leaf ("offset", juce::String (offset), { { "sound", "yes" } });

    xml.close ("direction");
}

void writeMarker (XmlLines& xml, const LeadSheetLayout::Marker& marker, int offset)
{
    if (marker.chord)
    {
        // A chord that does not parse, or whose quality has no kind, falls through to words, so
        // its text still appears.
        if (const auto symbol = parseChordSymbol (marker.text))
            if (const auto kind = harmonyKindOf (symbol->canonicalQuality))
            {
                writeHarmony (xml, *symbol, *kind, offset);
                return;
            }

        writeDirection (xml, "words", marker.text, offset);
        return;
    }

    const auto isMark = marker.text.length() <= longestRehearsalMark && ! marker.text.containsAnyOf ("\r\n");
    writeDirection (xml, isMark ? "rehearsal" : "words", marker.text, offset);
}

/** Rests of the note values that fill the ticks exactly, longest first;
    the ticks are a multiple of the split grid, which the shortest value
    that is a whole number of divisions divides. None is longer than a half:
    LilyPond's musicxml2ly gives a chord over a whole rest half its length. */
void writeRests (XmlLines& xml, int ticks, int divisions)
{
    // A value that is no whole number of divisions gets length 0: with 6 divisions the eighth is 3
    // and the 16th drops out.
    const std::pair<int, const char*> values[] = {
        { 2 * divisions, "half" },
        { divisions, "quarter" },
        { divisions % 2 == 0 ? divisions / 2 : 0, "eighth" },
        { divisions % 4 == 0 ? divisions / 4 : 0, "16th" },
    };

    for (const auto& [length, type] : values)
    {
        // The test for a length above 0 also keeps a dropped value from looping forever. With 480
        // divisions, 1800 ticks become a half, a quarter, an eighth and a 16th; 0 ticks write
        // nothing.
        for (; length > 0 && ticks >= length; ticks -= length)
        {
            xml.open ("note");
            xml.empty ("rest");
            xml.leaf ("duration", juce::String (length));
            xml.leaf ("voice", "1");
            xml.leaf ("type", type);
            xml.close ("note");
        }
    }
}

void writeWholeBarRest (XmlLines& xml, int barTicks)
{
    // Has no type, as the measure attribute makes the rest fill the bar in any meter.
    xml.open ("note");
    xml.empty ("rest", { { "measure", "yes" } });
    xml.leaf ("duration", juce::String (barTicks));
    xml.leaf ("voice", "1");
    xml.close ("note");
}

/** The grid that the rests are split on: a sixteenth note, or the shortest
    note value that is a whole number of divisions where that is longer. */
int splitGrid (int divisions)
{
    // The result must match the shortest value that writeRests can use, or rests would leave ticks
    // over. 480 divisions give 120, a 16th.
    if (divisions % 4 == 0)
        return divisions / 4;

    auto odd = divisions;

    // Multiples of four have returned above, so this halves once at most: 6 gives 3, an eighth,
    // and 5 stays 5, a quarter.
    while (odd % 2 == 0)
        odd /= 2;

    return odd;
}

void writeFirstAttributes (XmlLines& xml, const LeadSheetLayout& layout, double bpm)
{
    xml.open ("attributes");
    xml.leaf ("divisions", juce::String (layout.divisions));
    xml.open ("key");
    xml.leaf ("fifths", "0");
    xml.close ("key");
    xml.open ("time");
    xml.leaf ("beats", juce::String (layout.numerator));
    xml.leaf ("beat-type", juce::String (layout.denominator));
    xml.close ("time");
    xml.open ("clef");
    xml.leaf ("sign", "G");
    xml.leaf ("line", "2");
    xml.close ("clef");
    xml.close ("attributes");

    // One text serves both the printed metronome mark and the played tempo, so the two agree.
    const auto tempo = leadSheetTempo (bpm);
    xml.open ("direction", { { "placement", "above" } });
    xml.open ("direction-type");
    xml.open ("metronome");
    xml.leaf ("beat-unit", "quarter");
    xml.leaf ("per-minute", tempo);
    xml.close ("metronome");
    xml.close ("direction-type");
    xml.empty ("sound", { { "tempo", tempo } });
    xml.close ("direction");
}

void writeMeasures (XmlLines& xml, const LeadSheetLayout& layout, double bpm)
{
    const auto grid = splitGrid (layout.divisions);
    const auto numMeasures = layout.numBars + 1;
    // Runs through the markers once across all bars and never goes back, so they must be in order
    // of bar, then tick.
    auto next = layout.markers.begin();

    for (auto bar = 0; bar < numMeasures; ++bar)
    {
        xml.open ("measure", { { "number", juce::String (bar + 1) } });

        if (bar == 0)
            writeFirstAttributes (xml, layout, bpm);

        if (next == layout.markers.end() || next->bar != bar)
            writeWholeBarRest (xml, layout.barTicks);

        // Rests up to each place where markers stand, the markers there,
        // and rests from the last place to the end of the bar.
        for (auto at = 0; at < layout.barTicks && next != layout.markers.end() && next->bar == bar;)
        {
            // Rounds down to the grid: with 480 divisions, tick 500 gives 480, so a quarter rest
            // comes first and the marker gets offset 20. In later rounds at already equals split,
            // and the call below writes nothing.
            const auto split = next->tick / grid * grid;
            writeRests (xml, split - at, layout.divisions);

            // Takes all markers that round to the same place, such as ticks 480 and 500, with no
            // rest between them. At least one is used up, so the outer loop moves on.
            for (; next != layout.markers.end() && next->bar == bar && next->tick / grid * grid == split; ++next)
                writeMarker (xml, *next, next->tick - split);

            // The next place with markers in this bar, or the bar's end, which also ends the loop.
            at = next != layout.markers.end() && next->bar == bar ? next->tick / grid * grid : layout.barTicks;
            writeRests (xml, at - split, layout.divisions);
        }

        if (bar + 1 == numMeasures)
        {
            xml.open ("barline", { { "location", "right" } });
            xml.leaf ("bar-style", "light-heavy");
            xml.close ("barline");
        }

        xml.close ("measure");
    }
}
} // namespace

juce::MemoryBlock writeMusicXml (const std::vector<Note>& markers, const TempoAndMeter& meter, const juce::String& title)
{
    const auto layout = layOutLeadSheet (markers, meter);

    XmlLines xml;
    xml.raw ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>");
    xml.raw ("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\">");
    xml.open ("score-partwise", { { "version", "4.0" } });

    if (title.isNotEmpty())
    {
        xml.open ("work");
        xml.leaf ("work-title", title);
        xml.close ("work");
    }

    xml.open ("identification");
    xml.open ("encoding");
    xml.leaf ("software", "Cuetrail");
    xml.close ("encoding");
    xml.close ("identification");
    xml.open ("part-list");
    // The id ties this entry to the part element below, so both must have the same text.
    xml.open ("score-part", { { "id", "P1" } });
    xml.leaf ("part-name", "Chords", { { "print-object", "no" } });
    xml.close ("score-part");
    xml.close ("part-list");
    xml.open ("part", { { "id", "P1" } });
    writeMeasures (xml, layout, meter.bpm);
    xml.close ("part");
    xml.close ("score-partwise");
    return xml.bytes();
}

void writeMusicXmlExportFile (const juce::File& file, const std::vector<Note>& markers, const TempoAndMeter& meter)
{
    // The score is complete in memory before the file is replaced, and its title is the file's
    // name without the extension.
    const auto bytes = writeMusicXml (markers, meter, file.getFileNameWithoutExtension());

    // The callback passes on whether the write succeeded.
    replaceFileWhole (file, [&bytes] (juce::OutputStream& out)
                      { return out.write (bytes.getData(), bytes.getSize()); });
}
