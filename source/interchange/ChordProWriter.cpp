/*
 * Turns the markers into chart text held in memory. writeChordPro lays them out, puts down the
 * header lines and then goes section by section: the comments first, then the bars through
 * ChartLines. Both walk the layout's markers with a position that only moves forward, so they rely
 * on markers in bar order and on sections written from first to last.
 */
#include "interchange/ChordProFormat.h"
#include "interchange/FileReplacing.h"
#include "interchange/LeadSheetLayout.h"

#include <vector>

namespace
{
constexpr int barsPerLine = 4;

/** A text that no bracket, brace or line break of its own can cut short. */
juce::String inlineText (const juce::String& text)
{
    // The two lists pair up by position and must stay equally long. A CR LF pair becomes two
    // spaces.
    return text.replaceCharacters ("[]{}\r\n", "()()  ").trim();
}

class ChartLines
{
public:
    explicit ChartLines (const LeadSheetLayout& songLayout)
        : layout (songLayout)
    {
    }

    void line (const juce::String& text) { out << text << "\n"; }

    /** The bars of a section, four to a line, counted from its first bar. */
    void bars (int first, int end)
    {
        for (auto bar = first; bar < end; bar += barsPerLine)
        {
            juce::String text ("|");

            for (auto b = bar; b < juce::jmin (end, bar + barsPerLine); ++b)
                text << barText (b) << " |";

            line (text);
        }
    }

    juce::MemoryBlock bytes() { return out.getMemoryBlock(); }

private:
    /** The bars are asked for in order: the markers are looked at once. */
    juce::String barText (int bar)
    {
        // One slot per beat: with 480 ticks to a beat, a chord at tick 960 goes into slot 2, the
        // third beat. A slot left empty becomes a dot.
        std::vector<juce::String> beats ((size_t) layout.numerator);

        // Notes and markers of earlier bars are passed without being written. Asking for a bar a
        // second time would give only dots.
        for (; cursor < layout.markers.size() && layout.markers[cursor].bar <= bar; ++cursor)
            if (const auto& marker = layout.markers[cursor]; marker.chord && marker.bar == bar)
                beats[(size_t) (marker.tick / layout.beatTicks)] << "[" << inlineText (marker.text) << "]";

        juce::String text;

        for (const auto& chords : beats)
            text << " " << (chords.isEmpty() ? juce::String (".") : chords);

        return text;
    }

    // Held by reference, so the layout has to outlive the chart.
    const LeadSheetLayout& layout;
    size_t cursor = 0;
    juce::MemoryOutputStream out;
};
} // namespace

juce::MemoryBlock writeChordPro (const std::vector<Note>& markers, const TempoAndMeter& meter, const juce::String& title)
{
    const auto layout = layOutLeadSheet (markers, meter);
    ChartLines chart (layout);

    if (inlineText (title).isNotEmpty())
        chart.line ("{title: " + inlineText (title) + "}");

    chart.line ("{tempo: " + leadSheetTempo (meter.bpm) + "}");
    chart.line ("{time: " + juce::String (layout.numerator) + "/" + juce::String (layout.denominator) + "}");

    // Each bar that holds a note starts a section of its own.
    auto sectionStart = 0;
    auto next = layout.markers.begin();

    while (sectionStart < layout.numBars)
    {
        chart.line ({});

        while (next != layout.markers.end() && next->bar < sectionStart)
            ++next;

        // This passes the bar's chords as well, which ChartLines writes from its own cursor.
        for (; next != layout.markers.end() && next->bar == sectionStart; ++next)
            if (! next->chord)
                chart.line ("{comment: " + inlineText (next->text) + "}");

        auto sectionEnd = layout.numBars;

        // Every marker of the section's first bar is already behind, so a note found here lies in
        // a later bar and the outer loop always advances. Notes in bars 0 and 5 give a first
        // section of bars 0 to 4, on lines of four bars and one.
        for (auto later = next; later != layout.markers.end(); ++later)
            if (! later->chord)
            {
                sectionEnd = later->bar;
                break;
            }

        chart.bars (sectionStart, sectionEnd);
        sectionStart = sectionEnd;
    }

    return chart.bytes();
}

void writeChordProExportFile (const juce::File& file, const std::vector<Note>& markers, const TempoAndMeter& meter)
{
    const auto bytes = writeChordPro (markers, meter, file.getFileNameWithoutExtension());

    replaceFileWhole (file, [&bytes] (juce::OutputStream& out)
                      { return out.write (bytes.getData(), bytes.getSize()); });
}
