// A finished load is applied over several ticks of the 30 Hz timer: the rows first, the versions
// and the library's report built off the message thread between ticks. The tests watch the window
// between those ticks and check that what is asked meanwhile is done once the load is applied.
#include "window/KestrovaWindow.h"

#include "storage/KesDatabase.h"
#include "storage/KesSettings.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/window/KestrovaProcess.h"
#include "tests/window/StoredSong.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
constexpr int kStems = 4;
constexpr int kBars = 64;
constexpr int kGiveUpMs = 60000;
using kestro::test::countStarting;

using kestro::test::storedReport;

class ApplyInSteps : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (kestro::test::writeSongStems (song(), kBars, kStems));
        KesSettings (data()).write ("tourSeen", true);
        window = std::make_unique<KestrovaWindow> (KesStartValues{}, KesPaths{ data() });
        ASSERT_NE (window->getMainView(), nullptr);
    }

    [[nodiscard]] juce::File data() const { return folder.file ("data"); }
    [[nodiscard]] juce::File song() const { return folder.file ("song"); }
    [[nodiscard]] KesArrangeView& arrange() const { return window->getMainView()->arrangeView(); }

    /** Drops the song and runs the message loop until the load is applied. The tick that takes the
        load's result logs "Load | song | ..."; a call posted then runs right after that tick, before
        the next one: there it calls between, for the first result only. Every line also goes to alsoOnLine when set. */
    void loadWatchingBetweenTicks (const std::function<void()>& between)
    {
        log.setOnLine ([this, between] (const juce::String& line)
                       {
                           if (line.startsWith ("Load | song | ") && ! std::exchange (posted, true))
                               juce::MessageManager::callAsync ([this, between]
                                                                {
                                                                    ++stepsBetween;
                                                                    between(); });
                           if (alsoOnLine)
                               alsoOnLine (line); });
        window->getMainView()->onFilesDropped ({ song().getFullPathName() });
        ASSERT_TRUE (window->isLoading());
        ASSERT_TRUE (kestro::test::pumpUntil ([this]
                                              { return stepsBetween > 0 && ! window->isLoading() && arrange().isLoaded(); },
                                              kGiveUpMs));
        log.setOnLine ({});
    }

    std::function<void (const juce::String&)> alsoOnLine;
    bool posted = false; // only the first load's result is watched

    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;
    int stepsBetween = 0;
};
} // namespace

TEST_F (ApplyInSteps, TheRowsComeFirstTheVersionsAndTheStoredReportAfterAndTheLogEndsLast)
{
    // At "Analysis | finished" the library already holds the report.
    juce::String storedAtFinish;
    alsoOnLine = [this, &storedAtFinish] (const juce::String& line)
    {
        if (line.startsWith ("Analysis | finished"))
            storedAtFinish = storedReport (data(), song());
    };

    loadWatchingBetweenTicks ([this]
                              {
                                  EXPECT_TRUE (window->isLoading()) << "the song is not applied yet";
                                  EXPECT_EQ (arrange().getDisplayOrder().size(), static_cast<std::size_t> (kStems)) << "the rows are shown";
                                  EXPECT_EQ (arrange().versionCard (1), nullptr) << "no version yet";
                                  EXPECT_TRUE (window->getMainView()->busyOverlay().isVisible());
                                  EXPECT_EQ (window->getMainView()->busyOverlay().getMessage(), "Rebuilding versions");
                                  EXPECT_TRUE (storedReport (data(), song()).isEmpty());
                                  EXPECT_EQ (countStarting (log.lines(), "Analysis | finished"), 0);
                                  // A second folder dropped meanwhile is ignored, as while the task runs.
                                  window->getMainView()->onFilesDropped ({ song().getFullPathName() }); });
    alsoOnLine = {};
    EXPECT_EQ (stepsBetween, 1);

    EXPECT_NE (arrange().versionCard (1), nullptr);
    EXPECT_FALSE (window->getMainView()->busyOverlay().isVisible());
    EXPECT_EQ (countStarting (log.lines(), "Load | "), 1) << log.lines().joinIntoString ("\n");

    // The report built between ticks is the one a report run of the same song builds on the spot.
    ASSERT_TRUE (storedAtFinish.isNotEmpty());
    const auto stored = juce::JSON::parse (storedAtFinish);
    EXPECT_TRUE ((bool) stored["proposal_built"]);
    EXPECT_GT (stored["gesture_snippet_search"].size(), 0);

    kestro::test::TempFolder other;
    KesStartValues start;
    start.startInput = song().getFullPathName();
    start.reportPath = other.file ("r.json").getFullPathName();
    KestrovaWindow reportRun (start, KesPaths{ other.file ("data") });
    ASSERT_TRUE (kestro::test::pumpUntil ([&reportRun]
                                          { return reportRun.quitWasRequested(); },
                                          kGiveUpMs));
    const auto report = juce::JSON::parse (other.file ("r.json").loadFileAsString());
    for (const auto* key : { "proposal_plan", "proposal_lanes", "proposal_change_list", "gesture_sweep_list", "gesture_sweep_lanes", "gesture_snippet_search" })
        EXPECT_EQ (juce::JSON::toString (stored[key], true), juce::JSON::toString (report[key], true)) << key;
}

TEST_F (ApplyInSteps, WhatIsAskedWhileTheVersionsAreBuiltRunsOnceTheLoadIsApplied)
{
    loadWatchingBetweenTicks ([this]
                              {
                                  // A build option: its shelf build waits for the one running.
                                  arrange().onVariableLengthsChanged (true);
                                  // A role change: the song is analysed again afterwards.
                                  window->changeRole (0, KestrovaLookAndFeel::Role::FX); });
    ASSERT_EQ (stepsBetween, 1);

    // The load's own shelf, the one the option asked for and the re-analysis's.
    ASSERT_TRUE (kestro::test::pumpUntil ([this]
                                          { return ! window->isLoading() && countStarting (log.lines(), "Load | song | ") == 2; },
                                          kGiveUpMs))
        << log.lines().joinIntoString ("\n");
    const auto lines = log.lines();
    EXPECT_EQ (countStarting (lines, "Proposal | shelf | "), 3) << lines.joinIntoString ("\n");
    EXPECT_EQ (countStarting (lines, "Analysis | finished"), 2);
    EXPECT_EQ (window->getMainView()->assistantView().getRoleList().getTracks()[0].role, KestrovaLookAndFeel::Role::FX);
    EXPECT_NE (arrange().versionCard (1), nullptr);
}
