#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What one of the two file dialogs is opened with. */
struct CuetrailDialogSettings
{
    juce::String title;
    juce::File startLocation;
    juce::String pattern;
    int flags = 0;
};

/** A save dialog on "cuetrail.txt" in the user's documents folder. */
CuetrailDialogSettings exportDialogSettings();

/** An open dialog on the user's documents folder. */
CuetrailDialogSettings importDialogSettings();
