// The loaded window of the mix and playback tests: a song long enough for several versions, played
// through the null audio device, with helpers that wait for the mix requests to settle and read the
// log. Message (test) thread.
#pragma once

#include "tests/window/LoadedWindow.h"

namespace kestro::test
{
inline constexpr int kSettleTimeoutMs = 30000;
inline constexpr double kDeviceRate = 44100.0;
inline constexpr int kDeviceBlock = 512;
inline constexpr int kVersionsBars = 128;
inline constexpr int kVersionsStems = 6;

/** Nothing asked for, nothing building, nothing waiting to be installed. */
inline bool settled (const KestrovaWindow& window)
{
    const auto state = window.mixRequestState();
    return ! state.requested && ! state.pendingShown && state.startedGeneration == state.installedGeneration;
}

/** The bar the player is at (1-based, never before bar 1), on the analysed grid. */
inline double playedBar (const KestrovaWindow& window)
{
    const auto& analysis = window.analysisResult();
    return std::max (1.0, (window.getPlayer().positionSeconds() - analysis.offset) / analysis.measurement.barSeconds + 1.0);
}

class PlayingWindow : public LoadedWindow
{
protected:
    // Long enough for the shelf to hold several versions.
    [[nodiscard]] int songBars() const override { return kVersionsBars; }
    [[nodiscard]] int songStems() const override { return kVersionsStems; }

    void SetUp() override
    {
        LoadedWindow::SetUp();
        if (! HasFatalFailure())
            playThroughNullDevice();
    }

    void playThroughNullDevice() { ASSERT_EQ (window->playThroughNullDevice (kDeviceRate, kDeviceBlock), ""); }

    void settle()
    {
        ASSERT_TRUE (pumpUntil ([this]
                                { return settled (*window); },
                                kSettleTimeoutMs));
    }

    /** The lines logged since line index from that start with prefix. */
    juce::StringArray linesSince (int from, const juce::String& prefix) const { return log.linesStartingWith (from, prefix); }

    [[nodiscard]] double secondsOfBar (double bar) const
    {
        const auto& analysis = window->analysisResult();
        return (bar - 1.0) * analysis.measurement.barSeconds + analysis.offset;
    }

    KesArrangeView& arrange() const { return window->getMainView()->arrangeView(); }
    KesAssistantView& assistant() const { return window->getMainView()->assistantView(); }
};
} // namespace kestro::test
