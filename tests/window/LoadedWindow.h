// The desktop window inside the test process with a short synthetic stem song loaded: the fixture
// the window workflow tests share, and the helper that picks the "User | ..." lines of a log.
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
constexpr int kLoadTimeoutMs = 60000;
constexpr int kStems = 4;
constexpr int kBars = 64;

// The lines that start with "User | ", in log order.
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
        ASSERT_TRUE (writeSongStems (folder.file ("song"), kBars, kStems));
        KesStartValues start;
        start.startInput = folder.file ("song").getFullPathName();
        window = std::make_unique<KestrovaWindow> (start, KesPaths{ folder.file ("data") });
        ASSERT_NE (window->getMainView(), nullptr);
        ASSERT_TRUE (pumpUntil ([this]
                                { return ! window->isLoading() && window->getMainView()->arrangeView().isLoaded(); },
                                kLoadTimeoutMs));
    }

    TempFolder folder;
    CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;
};
} // namespace kestro::test
