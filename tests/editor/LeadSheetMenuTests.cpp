/*
 * Drives a toolbar button and its popup menu in a real editor, first by layout alone, then through
 * the accessibility handlers and the message loop. The layout cases resize an editor and compare
 * bounds. The dialog cases pick a menu item by title, read the file browser off the desktop, type
 * a file name and compare the written bytes or the processor's markers with the expected ones.
 * Clicks and menu choices are delivered later, so the message loop has to run before their effect
 * is checked.
 */
#include "interchange/ChordProFormat.h"
#include "interchange/InterchangeFixture.h"
#include "interchange/MusicXmlFormat.h"
#include "support/EditorFixture.h"
#include "support/FileDialogBoxes.h"

#include <optional>
#include <stdexcept>

// The "Lead sheet" button at the toolbar's right end: where it sits and when
// it gives way, how a screen reader and the keys meet it, and the dialogs of
// its menu, each of its own format.

namespace
{
// Compared as a whole list, so the order of the items counts as well as their wording.
const juce::StringArray menuTitles { "Export lead sheet (MusicXML)...", "Export chord chart (ChordPro)...", "Import lead sheet (MusicXML)...", "Transpose chords" };

// A component can have no handler, so the check ends the test before the reference is formed.
juce::AccessibilityHandler& handlerOf (juce::Component& component)
{
    auto* handler = component.getAccessibilityHandler();
    REQUIRE (handler != nullptr);
    return *handler;
}

/** The titles of the open menu's items, as a screen reader reads them. */
juce::StringArray itemTitlesOf (juce::Component& menu)
{
    juce::StringArray titles;

    // The role filter leaves out children of the menu that are not items, and those with no
    // handler.
    for (auto* child : menu.getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
            titles.add (handler->getTitle());

    return titles;
}

/** Opens the menu with a click and presses its item of that title, as a
    screen reader does. */
void chooseFromMenu (juce::Button& leadSheetMenu, const juce::String& title)
{
    // triggerClick posts the click instead of making it at once, so the menu is not open until the
    // message loop has run.
    leadSheetMenu.triggerClick();
    EditorFixture::runMessageLoop();

    auto* menu = EditorFixture::openMenu();
    REQUIRE (menu != nullptr);

    // A title that matches no item presses nothing; the caller finds that out from its next check,
    // as when no file chooser exists.
    for (auto* child : menu->getChildren())
        if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == title)
            handler->getActions().invoke (juce::AccessibilityActionType::press);

    // Lets the menu close and hand its choice to the editor before the caller looks at the result.
    EditorFixture::runMessageLoop();
}

/** The browser of the framework's own dialog box that is showing. */
juce::FileBrowserComponent& showingBrowser()
{
    auto* box = showingDialog();
    REQUIRE (box != nullptr);
    auto* browser = browserOf (*box);
    REQUIRE (browser != nullptr);
    return *browser;
}

// Searches depth first, since the dialog's buttons may sit inside nested components. Gives null
// when no text button has exactly this text.
juce::TextButton* buttonTexted (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

        if (auto* nested = buttonTexted (*child, text))
            return nested;
    }

    return nullptr;
}
} // namespace

TEST_CASE ("The lead-sheet menu sits left of Stage and gives way first", "[editor][leadsheets]")
{
    using Bounds = juce::Rectangle<int>;

    // No bounds means hidden. Where the button shows, x is the width less 330 and y the height
    // less 24: 900 by 400 gives 570 and 376. At 772 wide x is 442, and one pixel less hides it.
    const auto [width, height, bounds] = GENERATE (table<int, int, std::optional<Bounds>> ({
        { 400, 140, std::nullopt },
        { 682, 140, std::nullopt },
        { 771, 140, std::nullopt },
        { 772, 140, Bounds { 442, 116, 86, 22 } },
        { 900, 140, Bounds { 570, 116, 86, 22 } },
        { 4000, 140, Bounds { 3670, 116, 86, 22 } },
        { 900, 400, Bounds { 570, 376, 86, 22 } },
    }));

    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    editor.setSize (width, height);

    CAPTURE (width, height);
    auto& menu = access.leadSheetMenu();
    CHECK (menu.getParentComponent() == &editor);
    CHECK (menu.getButtonText() == "Lead sheet");
    CHECK (menu.isVisible() == bounds.has_value());

    if (bounds)
    {
        CHECK (menu.getBounds() == *bounds);
        // At width 772 the menu ends at 442 + 86 = 528, so Stage starts at 532.
        CHECK (access.stageButton().getX() == menu.getRight() + 4);
        // The handle still shows at the narrowest width that has the menu, so the menu is the
        // first of the two to go.
        CHECK (access.midiDragHandle().isVisible());
    }
}

TEST_CASE ("At every width the lead-sheet menu keeps clear of the other controls and the resize corner", "[editor][leadsheets]")
{
    CuetrailProcessor processor;
    CuetrailEditor editor (processor);
    EditorAccess access (editor);
    const auto& menu = access.leadSheetMenu();
    // The pointers stay good through the loop, as resizing moves these components and does not
    // replace the buttons; the corner belongs to the editor.
    const juce::Component* others[] = { &access.chordsButton(), &access.followButton(), &access.addButton(), &access.exportButton(), &access.importButton(), &access.stageButton(), &access.listenButton(), &access.midiDragHandle(), editor.resizableCorner.get() };

    // Steps through the widths pixel by pixel, so an overlap at a single odd width is caught too.
    // REQUIRE stops at the first bad one, and INFO names it.
    for (auto width = 400; width <= 4000; ++width)
    {
        editor.setSize (width, 140);
        INFO ("at width " << width);
        REQUIRE (menu.isVisible() == (width >= 772));

        if (! menu.isVisible())
            continue;

        // withTop keeps the bottom edge and moves the top to 114, where the marker band ends, so
        // this asks that the button lie wholly in the toolbar band.
        REQUIRE (editor.getLocalBounds().withTop (114).contains (menu.getBounds()));

        for (const auto* other : others)
            REQUIRE_FALSE (other->getBounds().intersects (menu.getBounds()));
    }
}

TEST_CASE ("The lead-sheet menu reads as a button with its menu, takes no focus from Tab and ends an open edit when pressed", "[editor][focus][leadsheets][accessibility]")
{
    EditorFixture f { { 2.0, "Verse", false }, { 4.0, "Am", true } };
    auto& menu = f.view().leadSheetMenu();

    auto& handler = handlerOf (menu);
    CHECK (handler.getRole() == juce::AccessibilityRole::button);
    CHECK (handler.getTitle() == "Lead sheet");
    CHECK (handler.getDescription().contains ("MusicXML lead sheet"));
    CHECK_FALSE (menu.getWantsKeyboardFocus());

    // The note at beat 2 starts at x 80, so the double-click lands 10 pixels into its chip.
    f.doubleClick (90.0f, 46.0f);
    REQUIRE (f.view().textEditor() != nullptr);
    f.type ("Chorus");

    // The press has two effects to show: the typed text is stored in place of "Verse", and the
    // menu opens all the same.
    f.clickWithMouse (menu);
    CHECK (f.view().textEditor() == nullptr);
    CHECK (f.processor.copyNotes() == std::vector<Note> { { 2.0, "Chorus", false }, { 4.0, "Am", true } });

    auto* open = EditorFixture::openMenu();
    REQUIRE (open != nullptr);
    CHECK (itemTitlesOf (*open) == menuTitles);
}

#if JUCE_LINUX
TEST_CASE ("Each of the lead-sheet menu's files has a dialog of its own, whose chosen file takes its format whatever the name", "[editor][focus][leadsheets][dialogs]")
{
    // Declared before the fixture, so it is destroyed after it and the folder outlasts the editor
    // and its dialogs.
    const ScopedDocumentsFolder documents;
    EditorFixture f { { 0.0, "Intro", false }, { 0.0, "Am", true }, { 6.0, "E7/G#", true } };
    const auto markers = f.processor.copyNotes();
    const TempoAndMeter meter { 120.0, 4, 4 };

    // The body runs once per item, with a new fixture and processor in each run. The literals are
    // turned into juce::String so that the title can be searched below.
    const auto item = GENERATE (as<juce::String> {}, "Export lead sheet (MusicXML)...", "Export chord chart (ChordPro)...", "Import lead sheet (MusicXML)...");
    CAPTURE (item);

    const auto importing = item.startsWith ("Import");
    const auto chosen = documents.documents.getChildFile ("song.txt");

    // An import needs a file to read. MusicXML bytes under a .txt name show that the menu item
    // settles the format, not the extension.
    if (importing)
    {
        const auto lead = writeMusicXml ({ { 8.0, "Bridge", false }, { 8.0, "Dm7", true } }, meter, "band");
        chosen.replaceWithData (lead.getData(), lead.getSize());
    }

    chooseFromMenu (f.view().leadSheetMenu(), item);
    REQUIRE (f.view().leadSheetMenu().fileChooser() != nullptr);
    // The menu keeps a chooser apart from the one that the Export... and Import... buttons use, so
    // the latter has to stay empty here.
    CHECK (f.view().fileChooser() == nullptr);

    // Without zenity or kdialog the framework shows its own dialog box, whose
    // settings can be read off the desktop; native dialogs run elsewhere.
    if (juce::FileChooser::isPlatformDialogAvailable())
        return;

    auto* browser = &showingBrowser();
    auto* box = showingDialog();
    CHECK (browser->getRoot() == documents.documents);
    CHECK (browser->isSaveMode() == ! importing);

    // Asks the browser's file filter about a name alone; the file need not exist.
    const auto suitable = [browser, &documents] (const char* name)
    { return browser->isFileSuitable (documents.documents.getChildFile (name)); };

    // The filter of all three dialogs turns down .txt, yet the same name is accepted further down,
    // because it is typed in rather than picked from the list.
    CHECK_FALSE (suitable ("song.txt"));

    if (item.contains ("ChordPro"))
    {
        CHECK (box->getName() == "Export chord chart...");
        CHECK (browser->getSelectedFile (0) == documents.documents.getChildFile ("cuetrail.cho"));
        CHECK (suitable ("song.cho"));
        CHECK_FALSE (suitable ("song.musicxml"));
    }
    else if (! importing)
    {
        CHECK (box->getName() == "Export lead sheet...");
        CHECK (browser->getSelectedFile (0) == documents.documents.getChildFile ("cuetrail.musicxml"));
        CHECK (suitable ("song.musicxml"));
        CHECK_FALSE (suitable ("song.cho"));
    }
    else
    {
        CHECK (box->getName() == "Import lead sheet...");
        CHECK (suitable ("song.musicxml"));
        CHECK (suitable ("song.xml"));
        CHECK (suitable ("song.mxl"));
    }

    // A name that the text export or import would take as its own.
    browser->setFileName (chosen.getFileName());
    auto* confirm = buttonTexted (*box, importing ? "Open" : "Save");
    REQUIRE (confirm != nullptr);
    confirm->triggerClick();
    EditorFixture::runMessageLoop();
    CHECK (showingDialog() == nullptr);

    // Imported markers follow the three that were there, in the file's order. For the exports, the
    // expected bytes are made with the title "song", the chosen file's name without its extension.
    if (importing)
        CHECK (f.processor.copyNotes() == std::vector<Note> { markers[0], markers[1], markers[2], { 8.0, "Bridge", false }, { 8.0, "Dm7", true } });
    else if (item.contains ("ChordPro"))
        CHECK (readBytes (chosen) == writeChordPro (markers, meter, "song").toString().toStdString());
    else
        CHECK (readBytes (chosen) == writeMusicXml (markers, meter, "song").toString().toStdString());
}

TEST_CASE ("The Export... and Import... dialogs list text files alone", "[editor][focus][leadsheets][dialogs]")
{
    const ScopedDocumentsFolder documents;
    EditorFixture f;

    for (auto* button : { &f.view().exportButton(), &f.view().importButton() })
    {
        CAPTURE (button->getButtonText());
        button->onClick();
        REQUIRE (f.view().fileChooser() != nullptr);

        // A native dialog cannot be read from here, so just the chooser's existence is checked for
        // this button and the loop goes on to the next.
        if (juce::FileChooser::isPlatformDialogAvailable())
            continue;

        const auto& browser = showingBrowser();
        CHECK (browser.isFileSuitable (documents.documents.getChildFile ("song.txt")));

        for (const auto* name : { "song.musicxml", "song.xml", "song.mxl", "song.cho" })
            CHECK_FALSE (browser.isFileSuitable (documents.documents.getChildFile (name)));
    }
}
#endif
