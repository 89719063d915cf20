#include "editor/CuetrailEditor.h"

#include <cmath>

namespace
{
constexpr double zoomStep = 1.15;
constexpr double minPixelsPerBeat = 6.0;
constexpr double maxPixelsPerBeat = 400.0;
constexpr double wheelPanPixels = 40.0;
constexpr double noteModeFollowFraction = 0.3;
constexpr double chordModeFollowFraction = 0.1;
} // namespace

double CuetrailEditor::beatToX (double beat) const
{
    return (beat - viewStartBeat) * pixelsPerBeat;
}

double CuetrailEditor::xToBeat (double x) const
{
    return x / pixelsPerBeat + viewStartBeat;
}

double CuetrailEditor::visibleBeats() const
{
    return (double) getWidth() / pixelsPerBeat;
}

void CuetrailEditor::stopFollowing()
{
    followPlayhead = false;
    followButton.setToggleState (false, juce::dontSendNotification);
}

void CuetrailEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto x = (double) event.position.x;

    if (event.mods.isCommandDown())
    {
        // Zoom about the mouse: the beat under the pointer stays under it.
        const auto beatUnderMouse = xToBeat (x);
        const auto factor = wheel.deltaY > 0.0f ? zoomStep : 1.0 / zoomStep;
        pixelsPerBeat = juce::jlimit (minPixelsPerBeat, maxPixelsPerBeat, pixelsPerBeat * factor);
        viewStartBeat = juce::jmax (beatUnderMouse - x / pixelsPerBeat, 0.0);
    }
    else
    {
        stopFollowing();
        const auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
        viewStartBeat = juce::jmax (viewStartBeat - (double) delta * wheelPanPixels / pixelsPerBeat, 0.0);
    }

    repaint();
}

void CuetrailEditor::panByDrag (float x)
{
    stopFollowing();

    // Measured from the press, so dragging back to it restores the view exactly.
    const auto dragged = x - lanePressX;
    viewStartBeat = juce::jmax (lanePressViewStart - (double) dragged / pixelsPerBeat, 0.0);
    repaint();
}

void CuetrailEditor::revealBeat (double beat)
{
    const auto visible = visibleBeats();

    if (viewStartBeat > beat || beat > viewStartBeat + visible)
    {
        stopFollowing();
        viewStartBeat = juce::jmax (beat - visible * 0.5, 0.0);
    }
}

void CuetrailEditor::followTick()
{
    if (! followPlayhead || ! cachedTransport.isPlaying || editIndex >= 0)
        return;

    // The host's position is passed on unchecked. One that is not a number
    // would carry the view with it, and nothing brings a view back from there.
    if (! std::isfinite (cachedTransport.ppqPosition))
        return;

    const auto fraction = chordMode ? chordModeFollowFraction : noteModeFollowFraction;
    viewStartBeat = juce::jmax (cachedTransport.ppqPosition - visibleBeats() * fraction, 0.0);
}
