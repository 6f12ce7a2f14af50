// A real window in the test process with a short synthetic stem song loaded: its frame on the
// virtual X server, the main view filled, and the log captured. Shared by the window's GUI tests.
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
class LoadedWindow : public testing::Test
{
protected:
    static constexpr int kLoadTimeoutMs = 60000;
    static constexpr int kStems = 4;
    static constexpr int kBars = 64;

    void SetUp() override
    {
        ASSERT_TRUE (writeSong (folder.file ("song")));
        KesStartValues start;
        start.startInput = folder.file ("song").getFullPathName();
        start.fullMix = fullMix();
        window = std::make_unique<KestrovaWindow> (start, KesPaths{ folder.file ("data") });
        ASSERT_NE (window->getMainView(), nullptr);
        ASSERT_TRUE (pumpUntil ([this]
                                { return ! window->isLoading() && window->getMainView()->arrangeView().isLoaded(); },
                                kLoadTimeoutMs));
    }

    /** The song's length and stem count; a fixture that needs more variety asks for more. */
    [[nodiscard]] virtual int songBars() const { return kBars; }
    [[nodiscard]] virtual int songStems() const { return kStems; }

    /** Whether the song is loaded as one mixed file. */
    [[nodiscard]] virtual bool fullMix() const { return false; }
    /** Writes the stems the window loads; the electronic song unless a fixture writes its own. */
    [[nodiscard]] virtual bool writeSong (const juce::File& songFolder) const { return writeSongStems (songFolder, songBars(), songStems()); }

    /** The lines that start with "User | " from line `from` on, in log order. */
    [[nodiscard]] juce::StringArray userLinesFrom (int from) const { return log.linesStartingWith (from, "User | "); }

    TempFolder folder;
    CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;
};
} // namespace kestro::test
