#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Files dropped onto the window are imported, one after the other: text,
    MIDI and MusicXML files, named so. While such files hover, the lane shows
    that it would take them.

    The window is the framework's drop target and hands the drag on here.
    Message thread only, like the editor that owns it. */
class FileDropping
{
public:
    /** The window, the height of its toolbar band, which the hover leaves
        uncovered, and what imports one dropped file, letting no exception
        out into the framework's drop handling. */
    FileDropping (juce::Component& window, int toolbarHeight, std::function<void (const juce::File&)> importFile);

    bool isInterestedIn (const juce::StringArray& files) const;
    void showHover (bool hovering);
    bool isHovering() const noexcept { return hovers; }

    /** Imports each file that it takes, in order. */
    void drop (const juce::StringArray& files);

    /** Paints the hover over the lane; nothing while no files hover. */
    void paintHover (juce::Graphics&) const;

private:
    juce::Component& window;
    const int toolbarHeight;
    const std::function<void (const juce::File&)> importFile;
    bool hovers = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileDropping)
};
