/*
 * Offers a drag to the window when at least one path passes the extension test, then applies that
 * test again to each path on the drop, so a mixed drag imports just its matching files. The hover
 * is one flag that repaints the window and decides whether paintHover draws.
 */
#include "editor/FileDropping.h"

#include <algorithm>
#include <utility>

namespace
{
const juce::Colour dropHoverFill (0x264fa3ff);
const juce::Colour dropHoverOutline (0xff4fa3ff);
const juce::Colour dropHoverText (0xd9ffffff);
constexpr float dropHoverFontHeight = 14.0f;

bool isImportable (const juce::String& path)
{
    // The absolute test comes first because juce::File expects a full path. The extension match
    // ignores case, so "Song.MID" passes.
    return juce::File::isAbsolutePath (path) && juce::File (path).hasFileExtension ("txt;mid;midi;musicxml;mxl");
}
} // namespace

FileDropping::FileDropping (juce::Component& windowToServe, int toolbarBandHeight, std::function<void (const juce::File&)> importOneFile)
    : window (windowToServe)
    , toolbarHeight (toolbarBandHeight)
    , importFile (std::move (importOneFile))
{
}

bool FileDropping::isInterestedIn (const juce::StringArray& files) const
{
    return std::any_of (files.begin(), files.end(), isImportable);
}

void FileDropping::showHover (bool hovering)
{
    hovers = hovering;
    window.repaint();
}

// A file that runs out of memory keeps what it had added, and the files
// after it are still imported.
void FileDropping::drop (const juce::StringArray& files)
{
    showHover (false);

    for (const auto& path : files)
        if (isImportable (path))
            importFile (juce::File (path));
}

void FileDropping::paintHover (juce::Graphics& g) const
{
    if (! hovers)
        return;

    // The toolbar band lies along the bottom: a window 200 high with a band of 30 leaves a lane of
    // 170.
    const auto lane = window.getLocalBounds().withTrimmedBottom (toolbarHeight).toFloat();

    g.setColour (dropHoverFill);
    g.fillRect (lane);
    g.setColour (dropHoverOutline);
    g.drawRect (lane, 2.0f);
    g.setColour (dropHoverText);
    g.setFont (juce::Font (juce::FontOptions ("", dropHoverFontHeight, juce::Font::plain)));
    g.drawText ("Drop to import the markers", lane, juce::Justification::centred, true);
}
