#include "editor/CuetrailEditor.h"

namespace
{
const juce::String emptyMarkerText ("...");
constexpr float noteMeasureFontHeight = 13.0f;

juce::Font chordFontFor (int editorHeight)
{
    const auto bandHeight = (float) (editorHeight - CuetrailEditor::rulerHeight - CuetrailEditor::toolbarHeight);
    return juce::Font (juce::FontOptions ("", juce::jmax (bandHeight * 0.55f, 18.0f), juce::Font::plain).withStyle ("Bold"));
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return juce::GlyphArrangement::getStringWidth (font, text);
}
} // namespace

juce::Rectangle<float> CuetrailEditor::markerBox (const Note& note) const
{
    const auto x = (float) beatToX (note.beat);
    const auto& shown = note.text.isEmpty() ? emptyMarkerText : note.text;

    if (chordMode)
    {
        const auto width = juce::jmax (textWidth (chordFontFor (getHeight()), shown) + 12.0f + 16.0f, 40.0f);
        return { x, 32.0f, width, (float) (getHeight() - 64) };
    }

    const auto width = juce::jlimit (40.0f, 220.0f, textWidth (juce::Font (juce::FontOptions ("", noteMeasureFontHeight, juce::Font::plain)), shown) + 12.0f);
    return { x, 36.0f, width, 20.0f };
}

void CuetrailEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1b22));
}
