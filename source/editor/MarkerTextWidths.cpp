#include "editor/MarkerTextWidths.h"

#include "editor/CachedMarkers.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace
{
const juce::String emptyMarkerText ("...");

// The bound on a text's width takes each of its characters measured alone,
// twice over, plus a font height: shaping a text (kerning, joined forms,
// ligatures) makes it wider or narrower than its characters alone, never by
// that much.
constexpr float characterWidthSlack = 2.0f;
constexpr float notMeasured = -1.0f;
constexpr size_t measuringFontsKept = 4;
} // namespace

const juce::String& shownTextOf (const Note& note)
{
    return note.text.isEmpty() ? emptyMarkerText : note.text;
}

MarkerTextWidths::FontWidths& MarkerTextWidths::widthsIn (float fontHeight, bool bold)
{
    ++measuringUses;

    for (auto& widths : measuredWidths)
    {
        if (juce::exactlyEqual (widths.fontHeight, fontHeight) && widths.bold == bold)
        {
            widths.lastUse = measuringUses;
            return widths;
        }
    }

    // A live resize passes through a chord font for every height: keep the few used last.
    if (measuredWidths.size() >= measuringFontsKept)
        measuredWidths.erase (std::min_element (measuredWidths.begin(), measuredWidths.end(), [] (const FontWidths& a, const FontWidths& b)
                                                { return a.lastUse < b.lastUse; }));

    const juce::FontOptions plain ("", fontHeight, juce::Font::plain);

    auto& widths = measuredWidths.emplace_back();
    widths.font = juce::Font (bold ? plain.withStyle ("Bold") : plain);
    widths.fontHeight = fontHeight;
    widths.bold = bold;
    widths.asciiCharacters.fill (notMeasured);
    widths.lastUse = measuringUses;
    return widths;
}

float MarkerTextWidths::width (const juce::String& shown, float fontHeight, bool bold, size_t numMarkers)
{
    auto& widths = widthsIn (fontHeight, bold);

    if (const auto known = widths.texts.find (shown); known != widths.texts.end())
        return known->second;

    // Texts of markers that are gone would otherwise pile up for the window's lifetime.
    if (widths.texts.size() > 2 * numMarkers + 64)
        widths.texts.clear();

    const auto width = juce::GlyphArrangement::getStringWidth (widths.font, shown);
    widths.texts.emplace (shown, width);
    return width;
}

float MarkerTextWidths::widthBound (const juce::String& shown, float fontHeight, bool bold)
{
    auto& widths = widthsIn (fontHeight, bold);

    const auto characterWidth = [&widths] (juce::juce_wchar character) -> float
    {
        auto& width = juce::isPositiveAndBelow (character, (juce::juce_wchar) widths.asciiCharacters.size())
                          ? widths.asciiCharacters[(size_t) character]
                          : widths.otherCharacters.try_emplace (character, notMeasured).first->second;

        if (width < 0.0f)
            width = juce::GlyphArrangement::getStringWidth (widths.font, juce::String::charToString (character));

        return width;
    };

    auto sum = 0.0f;

    for (auto character = shown.getCharPointer(); ! character.isEmpty();)
        sum += characterWidth (character.getAndAdvance());

    return characterWidthSlack * sum + widths.fontHeight;
}

float MarkerTextWidths::widestChordTextBound (const CachedMarkers& markers, float fontHeight)
{
    auto& texts = chordTexts;

    if (texts.copyVersion != markers.version() || markers.version() == 0)
    {
        std::array<bool, 128> asciiSeen {};
        std::unordered_set<juce::juce_wchar> othersSeen;
        texts.longestText = 0;
        texts.characters.clear();

        for (const auto& note : markers.notes())
        {
            if (! note.chord)
                continue;

            size_t length = 0;

            for (auto character = shownTextOf (note).getCharPointer(); ! character.isEmpty(); ++length)
            {
                const auto c = character.getAndAdvance();
                const auto isNew = juce::isPositiveAndBelow (c, (juce::juce_wchar) asciiSeen.size()) ? ! std::exchange (asciiSeen[(size_t) c], true)
                                                                                                     : othersSeen.insert (c).second;
                if (isNew)
                    texts.characters.push_back (c);
            }

            texts.longestText = juce::jmax (texts.longestText, length);
        }

        texts.copyVersion = markers.version();
        texts.fontHeight = -1.0f;
    }

    // No text is longer than the longest, and none of its characters is
    // wider than the widest: the bound on any one text's width follows. A
    // text's bound adds up what each of its characters adds on top of the
    // font height.
    if (! juce::exactlyEqual (texts.fontHeight, fontHeight))
    {
        auto widestCharacter = 0.0f;

        for (const auto c : texts.characters)
            widestCharacter = juce::jmax (widestCharacter, widthBound (juce::String::charToString (c), fontHeight, true) - fontHeight);

        texts.textBound = widestCharacter * (float) texts.longestText + fontHeight;
        texts.fontHeight = fontHeight;
    }

    return texts.textBound;
}
