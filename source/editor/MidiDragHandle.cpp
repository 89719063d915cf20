#include "editor/MidiDragHandle.h"

#include <utility>

namespace
{
constexpr float handleFontHeight = 13.0f;

const juce::String dragFileName ("cuetrail.mid");
} // namespace

MidiDragHandle::MidiDragHandle (std::function<void (const juce::File&)> writeMidiExport)
    : writeExport (std::move (writeMidiExport))
    , folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("cuetrail-drag-" + juce::Uuid().toDashedString()))
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

MidiDragHandle::~MidiDragHandle()
{
    folder.deleteRecursively();
}

void MidiDragHandle::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    auto& colours = getLookAndFeel();

    g.setColour (colours.findColour (juce::TextButton::buttonColourId));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (colours.findColour (juce::TextButton::textColourOffId));

    // A grip of dots at the left says that this is dragged, not clicked.
    for (auto row = 0; row < 3; ++row)
        for (auto column = 0; column < 2; ++column)
            g.fillEllipse (6.0f + 4.0f * (float) column, area.getCentreY() - 5.0f + 4.0f * (float) row, 2.0f, 2.0f);

    g.setFont (juce::Font (juce::FontOptions ("", handleFontHeight, juce::Font::plain)));
    g.drawText ("Drag MIDI", area.withTrimmedLeft (14.0f), juce::Justification::centred, true);
}

void MidiDragHandle::mouseDown (const juce::MouseEvent&)
{
    draggedOut = false;
}

// The drag is the system's once the pointer leaves the window: a DAW's track
// or the desktop lies outside it. One press hands the file over once.
//
// The framework calls this from the host's event handling, where an
// exception would end the host: an export that runs out of memory hands
// nothing over.
void MidiDragHandle::mouseDrag (const juce::MouseEvent& e)
{
    auto* window = getParentComponent();

    if (draggedOut || window == nullptr || window->getLocalBounds().contains (e.getEventRelativeTo (window).getPosition()))
        return;

    draggedOut = true;

    try
    {
        const auto file = writeDragFile();

        if (file.existsAsFile())
            juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, this);
    }
    catch (const std::exception&)
    {
    }
}

juce::File MidiDragHandle::writeDragFile()
{
    const auto file = folder.getChildFile (dragFileName);

    // An earlier drag's file must not stand in for an export that fails.
    file.deleteFile();

    if (folder.createDirectory())
        writeExport (file);

    return file;
}
