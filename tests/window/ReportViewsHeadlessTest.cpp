// Report mode and the X display: a run that drives no view builds none and never connects to the
// display DISPLAY names; a run whose checks or steps drive the views builds the main view with both screens off
// the desktop, and the framework's Desktop that this makes finds no display, whatever DISPLAY says.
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

TEST (ReportViewsHeadless, ARunThatDrivesNoViewBuildsNoneAndOpensNoDisplay)
{
    const kestro::test::DisplayWatch watch;
    ASSERT_TRUE (watch.isListening());
    ::setenv ("DISPLAY", watch.displayName().c_str(), 1);
    kestro::test::TempFolder folder;
    {
        KestrovaWindow window (reportTo (folder), KesPaths{ folder.file ("data") });
        EXPECT_EQ (window.getMainView(), nullptr);
        EXPECT_EQ (window.getFrame(), nullptr);
    }
    juce::Thread::sleep (100); // a knock just before the end is still being counted
    EXPECT_EQ (watch.connections(), 0);
    ::unsetenv ("DISPLAY");
}

TEST (ReportViewsHeadless, ARunThatDrivesTheViewsBuildsThemOffTheDesktopAndFindsNoDisplay)
{
    struct Case
    {
        const char* name;
        const char* display; // nullptr: unset
    };
    // Under the virtual X server DISPLAY names a live display; the report still must not read it.
    const char* live = std::getenv ("DISPLAY");
    const std::string liveDisplay = live != nullptr ? live : "";
    for (const auto& c : { Case{ "DISPLAY unset", nullptr }, Case{ "DISPLAY as the environment gives it", liveDisplay.c_str() } })
    {
        SCOPED_TRACE (c.name);
        if (c.display == nullptr)
            ::unsetenv ("DISPLAY");
        else
            ::setenv ("DISPLAY", c.display, 1);
        kestro::test::TempFolder folder;
        auto start = reportTo (folder);
        start.editorClosed = "again";
        KestrovaWindow window (start, KesPaths{ folder.file ("data") });
        ASSERT_NE (window.getMainView(), nullptr);
        EXPECT_EQ (window.getFrame(), nullptr);
        EXPECT_FALSE (window.getMainView()->isOnDesktop());
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
        EXPECT_EQ (juce::Desktop::getInstance().getDisplays().displays.size(), 0) << "a display was read";
        EXPECT_EQ (std::getenv ("DISPLAY") == nullptr, c.display == nullptr) << "DISPLAY was not put back";
    }
}
