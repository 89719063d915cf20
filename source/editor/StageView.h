#pragma once

#include "editor/StageContent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The chords in type large enough to read from across a stage: the chord
    sounding now, the next one with a countdown and a bar that fills as the
    change comes, the three after it with their bars, the section (the last
    note) and the playhead's bar and beat. It draws only what it is shown and
    leaves the mouse to the window around it. A screen reader reads it as one
    label, the content in a sentence. */
class StageView : public juce::Component
{
public:
    StageView();

    /** Takes the content in and repaints what it changes: the whole view for
        a new text or size, only the progress bar while only the progress
        moves, nothing while nothing drawn changes. */
    void show (const StageContent&);

    /** Where each piece goes in a band of the size given. Type sizes follow
        the band's height. The panel of the next chord stands right of the
        chord now in a wide band and below it in a narrow one, whichever
        gives a chord such as Am7 the larger type. */
    struct Layout
    {
        juce::Rectangle<float> topRow; // the section at the left, the position at the right
        juce::Rectangle<float> chordNowBar, chordNow; // the chord now and the bar at its left
        juce::Rectangle<float> divider; // between the chord now and the panel
        juce::Rectangle<float> nextChord, progress, chordsAfter; // the panel, top to bottom
        float minimumChordHeight = 0.0f; // a chord now too long to fit whole at this height is cut
    };

    static Layout layoutFor (juce::Rectangle<float> band);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct PlacedText
    {
        juce::GlyphArrangement glyphs;
        juce::Colour colour;
        juce::Rectangle<float> area;
    };

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void arrangeTexts();
    void arrangeChordNow();
    void arrangeTopRow();
    void arrangeSection (juce::Rectangle<float> row);
    void arrangeNextChord();
    void arrangeChordsAfter();
    juce::Font placeText (const juce::String&, const juce::Font&, juce::Rectangle<float> area, juce::Colour, bool alignRight);
    void updateTitle();
    int filledProgressWidth() const;
    void paintProgress (juce::Graphics&) const;

    StageContent content;
    Layout layout;
    std::vector<PlacedText> texts;
    juce::Path chordNowGlyphs;
    juce::Colour chordNowColour;
    juce::Rectangle<float> sectionChip;
    bool textsArranged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StageView)
};
