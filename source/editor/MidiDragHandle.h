#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "Drag MIDI" handle at the right end of the toolbar band: dragged out
    of the window that holds it, it hands the MIDI export over as a file
    "cuetrail.mid", to drop onto a DAW's track or the desktop. The file lives
    in a folder of the handle's own, removed with it. */
class MidiDragHandle final : public juce::Component
{
public:
    /** Takes what writes the MIDI export into a file. */
    explicit MidiDragHandle (std::function<void (const juce::File&)> writeMidiExport);
    ~MidiDragHandle() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    /** Writes the export as the file to hand over, and gives that file. */
    juce::File writeDragFile();

private:
    const std::function<void (const juce::File&)> writeExport;
    const juce::File folder;
    bool draggedOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiDragHandle)
};
