#include "editor/CuetrailEditor.h"

#include <algorithm>

namespace
{
const juce::Colour dropHoverFill (0x264fa3ff);
const juce::Colour dropHoverOutline (0xff4fa3ff);
const juce::Colour dropHoverText (0xd9ffffff);
constexpr float dropHoverFontHeight = 14.0f;

bool isImportable (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension ("txt;mid;midi;musicxml;mxl");
}
} // namespace

bool CuetrailEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return std::any_of (files.begin(), files.end(), isImportable);
}

// The framework asks isInterestedInFileDrag first, so only files that the
// editor would take make the lane show it.
void CuetrailEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    showFileDropHover (true);
}

void CuetrailEditor::fileDragExit (const juce::StringArray&)
{
    showFileDropHover (false);
}

// Each file goes the import dialog's way, which lets no exception out into
// the framework's drop handling: a file that runs out of memory keeps what
// it had added, and the files after it are still imported.
void CuetrailEditor::filesDropped (const juce::StringArray& files, int, int)
{
    showFileDropHover (false);

    for (const auto& path : files)
        if (isImportable (path))
            importChosenFile (juce::File (path));
}

void CuetrailEditor::showFileDropHover (bool hovering)
{
    fileDropHovers = hovering;
    repaint();
}

// With no files hovering nothing is painted here.
void CuetrailEditor::paintFileDropHover (juce::Graphics& g)
{
    if (! fileDropHovers)
        return;

    const auto lane = getLocalBounds().withTrimmedBottom (toolbarHeight).toFloat();

    g.setColour (dropHoverFill);
    g.fillRect (lane);
    g.setColour (dropHoverOutline);
    g.drawRect (lane, 2.0f);
    g.setColour (dropHoverText);
    g.setFont (juce::Font (juce::FontOptions ("", dropHoverFontHeight, juce::Font::plain)));
    g.drawText ("Drop to import the markers", lane, juce::Justification::centred, true);
}
