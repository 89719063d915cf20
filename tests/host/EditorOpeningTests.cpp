#include "HostedEditor.h"

#include <catch2/catch.hpp>

// The plug-in's window attached to a window of the host's and taken down
// again, as a host does each time the user opens and closes it. Closing
// must end the window's threads: a window that could not close would hold
// the host here until the test's time ran out.

TEST_CASE ("The plug-in's window opens in the host's window at the size it asks for and closes again, each time", "[host][editor][focus]")
{
    for (auto opening = 0; opening < 3; ++opening)
    {
        CAPTURE (opening);
        HostedEditor hosted;

        // 900 by 140 in the editor's own pixels, whatever the display's scale.
        const auto asked = hosted.viewRect();
        CHECK (asked.getHeight() == hosted.toWindow (140));

        const auto shown = hosted.window().shownViewSize();
        CHECK (shown.getWidth() == asked.getWidth());
        CHECK (shown.getHeight() == asked.getHeight());
    }
}
