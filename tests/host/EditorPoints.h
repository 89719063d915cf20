#pragma once

// Points of the plug-in's editor for the tests that click into it through a
// host, in the editor's own pixels as the window opens, at 40 pixels per beat
// from beat 0: the lane's empty band below the note chips, the ruler, and the
// toolbar's Chords button.
namespace EditorPoints
{
constexpr int emptyLaneY = 70;
constexpr int rulerY = 10;
constexpr int chordsButtonX = 35;
constexpr int chordsButtonY = 127;
} // namespace EditorPoints
