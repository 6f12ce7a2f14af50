// A real KestrovaWindow on the virtual X server with a short synthetic stem song loaded: the fixture
// of the window workflow tests, which drive it through the views' callbacks. Message (test) thread.
#pragma once

#include "window/KestrovaWindow.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/window/KestrovaProcess.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestro::test
{
inline constexpr int kLoadTimeoutMs = 60000;
inline constexpr int kLoadedStems = 4;
inline constexpr int kLoadedBars = 64;

/** The lines that start with "User | ", in log order. */
inline juce::StringArray userLines (const juce::StringArray& lines)
{
    juce::StringArray user;
    for (const auto& line : lines)
        if (line.startsWith ("User | "))
            user.add (line);
    return user;
}

class LoadedWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (writeSongStems (folder.file ("song"), bars, stems));
        KesStartValues start;
        start.startInput = folder.file ("song").getFullPathName();
        window = std::make_unique<KestrovaWindow> (start, KesPaths{ folder.file ("data") });
        ASSERT_NE (window->getMainView(), nullptr);
        windowMade();
        ASSERT_TRUE (pumpUntil ([this]
                                { return ! window->isLoading() && window->getMainView()->arrangeView().isLoaded(); },
                                kLoadTimeoutMs));
    }

    int bars = kLoadedBars;
    int stems = kLoadedStems;

    /** Runs after the window is made, while its load still runs. */
    virtual void windowMade() {}

    TempFolder folder;
    CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;
};
} // namespace kestro::test
