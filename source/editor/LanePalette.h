#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the lane, which every view of the markers shares so that
    a chord, a note or the playhead looks the same wherever it is shown. */
namespace LanePalette
{
inline const juce::Colour background (0xff1b1b22);
inline const juce::Colour rulerBand (0xff26262f);
inline const juce::Colour barLine (0x2effffff);
inline const juce::Colour barNumber (0xb2ffffff);
inline const juce::Colour beatLine (0x0fffffff);
inline const juce::Colour noteChip (0xff4fa3ff);
inline const juce::Colour noteStem (0x80000000);
inline const juce::Colour noteText (0xff000000);
inline const juce::Colour currentChordBar (0xff4fa3ff);
inline const juce::Colour otherChordBar (0xff8a8fa3);
inline const juce::Colour currentChordText (0xffffffff);
inline const juce::Colour otherChordText (0x8cffffff);
inline const juce::Colour dragged (0xffffb454);
inline const juce::Colour playhead (0xd9ff0000);
inline const juce::Colour hint (0x59ffffff);
inline const juce::Colour heardChordBar (0x59ffffff);
inline const juce::Colour heardChordText (0x4dffffff);
inline const juce::Colour keyboardFocusOutline (0xffffffff); // the selected marker and the focused button
} // namespace LanePalette
