#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/** The framework's own file dialog box on the desktop, if one is showing. It
    shows where neither zenity nor kdialog is installed; native dialogs run
    in a process of their own. */
inline juce::FileChooserDialogBox* showingDialog()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            return box;

    return nullptr;
}

inline juce::FileBrowserComponent* browserOf (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
            return browser;

        if (auto* nested = browserOf (*child))
            return nested;
    }

    return nullptr;
}

#if JUCE_LINUX
/** Points the user's documents folder at a fresh folder while it lives, so
    that the dialogs open somewhere known and nothing reaches the real one. */
struct ScopedDocumentsFolder
{
    ScopedDocumentsFolder()
    {
        documents.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedDocumentsFolder()
    {
        ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    const juce::String previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("cuetrail-home-" + juce::Uuid().toDashedString());
    const juce::File documents = home.getChildFile ("Documents");
};
#endif
