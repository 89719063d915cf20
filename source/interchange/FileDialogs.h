#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What one of the two file dialogs is opened with. */
struct CuetrailDialogSettings
{
    juce::String title;
    juce::File startLocation;
    juce::String pattern; // the text file's
    int flags = 0;
    juce::String otherFormats; // the patterns of the other files offered beside it

    /** Every file that the dialog offers, the text file first. */
    juce::String chooserPatterns() const { return otherFormats.isEmpty() ? pattern : pattern + ";" + otherFormats; }
};

/** A save dialog on "cuetrail.txt" in the user's documents folder, which
    offers the lead sheet and the chord chart beside the text file. */
CuetrailDialogSettings exportDialogSettings();

/** An open dialog on the user's documents folder, which offers MusicXML
    files beside the text file. */
CuetrailDialogSettings importDialogSettings();
