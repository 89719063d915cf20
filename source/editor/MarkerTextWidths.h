#pragma once

#include "core/Note.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CachedMarkers;

/** The text that the lane shows for a marker: "..." for one without text. */
const juce::String& shownTextOf (const Note&);

/** Widths of the markers' texts, measured once in each font and kept across
    paints and presses: measuring a text costs far more than all the rest
    that the lane does with a marker. Texts are measured exactly for the
    boxes; single characters are measured for a cheap bound on the width of
    any text made of them.

    A font is named by its height and whether it is bold, as the lane draws
    its texts: the notes' plain font, the chords' bold one.

    Message thread only, like the editor that owns it. */
class MarkerTextWidths
{
public:
    /** The width of the text; the widths of texts of markers that are gone
        are dropped once there are many more than the markers. */
    float width (const juce::String& shown, float fontHeight, bool bold, size_t numMarkers);

    /** A width that the text, shaped, never exceeds, found from its
        characters alone. */
    float widthBound (const juce::String& shown, float fontHeight, bool bold);

    /** A width that no chord's shown text exceeds in the bold font: the
        longest text, in characters, times the widest character, found once
        for each copy and height. */
    float widestChordTextBound (const CachedMarkers&, float fontHeight);

private:
    struct FontWidths
    {
        juce::Font font { juce::FontOptions() };
        float fontHeight = 0.0f;
        bool bold = false;
        std::unordered_map<juce::String, float> texts;
        std::array<float, 128> asciiCharacters;
        std::unordered_map<juce::juce_wchar, float> otherCharacters;
        juce::uint64 lastUse = 0;
    };

    /** What bounds the chords' texts: the longest, in characters, and every
        character that they hold, found once for each copy. */
    struct ChordTexts
    {
        std::uint64_t copyVersion = 0;
        size_t longestText = 0;
        std::vector<juce::juce_wchar> characters;
        float fontHeight = -1.0f;
        float textBound = 0.0f;
    };

    FontWidths& widthsIn (float fontHeight, bool bold);

    /** One entry for each of the few fonts used last, so that a switch of
        mode or a resize and back finds its widths still there. */
    std::vector<FontWidths> measuredWidths;
    juce::uint64 measuringUses = 0;
    ChordTexts chordTexts;
};
