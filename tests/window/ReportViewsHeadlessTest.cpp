// Report mode and the X display: every report run builds the main view with both screens, whether
// or not a check or step drives it, so its report reads the same views; the view stays off the
// desktop, and the framework's Desktop that this makes finds no display, whatever DISPLAY says.
#include "window/KestrovaWindow.h"

#include "tests/support/DisplayWatch.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
KesStartValues reportTo (const kestro::test::TempFolder& folder)
{
    KesStartValues start;
    start.reportPath = folder.file ("r.json").getFullPathName();
    return start;
}
} // namespace

TEST (ReportViewsHeadless, EveryRunBuildsTheViewsOffTheDesktopAndFindsNoDisplay)
{
    struct Case
    {
        const char* name;
        const char* display; // nullptr: unset
        const char* editorClosed; // a scripted step that acts through the views, or none
    };
    // Under the virtual X server DISPLAY names a live display; the report still must not read it.
    const char* live = std::getenv ("DISPLAY");
    const std::string liveDisplay = live != nullptr ? live : "";
    for (const auto& c : { Case{ "plain run, DISPLAY unset", nullptr, "" }, Case{ "plain run, DISPLAY as given", liveDisplay.c_str(), "" },
                           Case{ "scripted step, DISPLAY unset", nullptr, "again" },
                           Case{ "scripted step, DISPLAY as given", liveDisplay.c_str(), "again" } })
    {
        SCOPED_TRACE (c.name);
        if (c.display == nullptr)
            ::unsetenv ("DISPLAY");
        else
            ::setenv ("DISPLAY", c.display, 1);
        kestro::test::TempFolder folder;
        auto start = reportTo (folder);
        start.editorClosed = c.editorClosed;
        KestrovaWindow window (start, KesPaths{ folder.file ("data") });
        ASSERT_NE (window.getMainView(), nullptr);
        EXPECT_EQ (window.getFrame(), nullptr);
        EXPECT_FALSE (window.getMainView()->isOnDesktop());
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
        EXPECT_EQ (juce::Desktop::getInstance().getDisplays().displays.size(), 0) << "a display was read";
        EXPECT_EQ (std::getenv ("DISPLAY") == nullptr, c.display == nullptr) << "DISPLAY was not put back";
    }
}

TEST (ReportViewsHeadless, ARunNeverConnectsToTheDisplayDisplayNames)
{
    const kestro::test::DisplayWatch watch;
    ASSERT_TRUE (watch.isListening());
    const char* live = std::getenv ("DISPLAY");
    const std::string liveDisplay = live != nullptr ? live : "";
    ::setenv ("DISPLAY", watch.displayName().c_str(), 1);
    for (const char* editorClosed : { "", "again" })
    {
        SCOPED_TRACE (*editorClosed == 0 ? "plain run" : "scripted step");
        kestro::test::TempFolder folder;
        auto start = reportTo (folder);
        start.editorClosed = editorClosed;
        KestrovaWindow window (start, KesPaths{ folder.file ("data") });
        EXPECT_EQ (window.getFrame(), nullptr);
    }
    juce::Thread::sleep (100); // a knock just before the end is still being counted
    EXPECT_EQ (watch.connections(), 0);
    if (liveDisplay.empty())
        ::unsetenv ("DISPLAY");
    else
        ::setenv ("DISPLAY", liveDisplay.c_str(), 1);
}
