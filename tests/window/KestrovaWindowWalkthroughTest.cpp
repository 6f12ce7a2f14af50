// One walk through the program as a producer goes: start, drop a stem folder, wait for the
// analysis, step through the assistant (Listen and stop, a downbeat, Next), build, play a version,
// switch versions while playing, stop, load a second folder from the arrange screen and cancel a
// third load. Playback runs on the null device at its real pace; every check reads the views. The
// walk is a fixture of its own so that it can run again under a window manager.
#include "tests/window/PlayingWindow.h"
#include "tests/window/WindowPress.h"

#include "core/Vocabulary.h"
#include "storage/KesSettings.h"

namespace
{
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;
constexpr auto& press = kestro::test::pressOnWindow;

constexpr int kShowMs = 5000;
constexpr int kLoadMs = 90000;
constexpr int kPlaySeconds = 2;
} // namespace

class ProducerWalkthrough : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("first"), kestro::test::kVersionsBars, kestro::test::kVersionsStems));
        ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("second"), 64, 3));
        ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("third"), 64, 2));
        KesSettings (folder.file ("data")).write ("tourSeen", true);
        window = std::make_unique<KestrovaWindow> (KesStartValues{}, KesPaths{ folder.file ("data") });
        ASSERT_NE (window->getMainView(), nullptr);
        ASSERT_EQ (window->playThroughNullDevice (kestro::test::kDeviceRate, kestro::test::kDeviceBlock), "");
    }

    void settle()
    {
        ASSERT_TRUE (pumpUntil ([this]
                                { return kestro::test::settled (*window); },
                                kestro::test::kSettleTimeoutMs));
    }

    void waitForLoad()
    {
        ASSERT_TRUE (pumpUntil ([this]
                                { return ! window->isLoading(); },
                                kLoadMs));
        pumpMessages (50);
    }

    /** The whole walk; each step asserts on what the views show. */
    void walk()
    {
        auto& main = *window->getMainView();
        auto& assistant = main.assistantView();
        auto& arrange = main.arrangeView();
        auto& grid = assistant.getGridCheck();

        // Start: the drop page, no running work on its progress card.
        EXPECT_EQ (main.getScreen(), 1);
        EXPECT_EQ (assistant.getStep(), 0);
        EXPECT_FALSE (assistant.loadDots().isSearchlightRunning());

        // Drop a stem folder: its verdict shows while it loads; the analysis ends on the grid check.
        assistant.onFilesDropped ({ folder.file ("first").getFullPathName() });
        EXPECT_TRUE (assistant.verdictLine().isNotEmpty());
        EXPECT_TRUE (window->getTitle().contains ("first")) << window->getTitle();
        waitForLoad();
        ASSERT_TRUE (arrange.isLoaded());
        EXPECT_EQ (assistant.getStep(), 1);
        EXPECT_FALSE (assistant.getProgressStatus().contains ("analysing"));
        EXPECT_EQ (window->getTitle(), KestrovaWindow::titleWith ("first"));
        settle();

        // Listen, then stop.
        press (grid.listenButton());
        ASSERT_TRUE (pumpUntil ([&]
                                { return grid.isAuditioning() && grid.getPreviewPosition() >= 0.0; },
                                kShowMs));
        const double head = grid.getPreviewPosition();
        EXPECT_TRUE (pumpUntil ([&]
                                { return grid.getPreviewPosition() > head; },
                                kShowMs))
            << "the head runs";
        press (grid.listenButton());
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! grid.isAuditioning(); },
                                kShowMs));
        EXPECT_FALSE (window->getPlayer().isPlaying());

        // Pick a downbeat: the song is analysed again on the shifted grid.
        grid.onDownbeatChosen (1);
        waitForLoad();
        EXPECT_EQ (grid.getDownbeatOffset(), 1);
        settle();

        // Next through the steps, then build.
        for (int guard = 0; guard < 6 && main.getScreen() == 1; ++guard)
            press (assistant.nextButton());
        ASSERT_EQ (main.getScreen(), 0) << "Build arrangement leads to the arrange screen";

        // Play a version for two seconds: the playhead moves by about the played time.
        ASSERT_GE (window->shelf().size(), 2u);
        arrange.onVersionChosen (1);
        settle();
        const double secondsPerBar = window->analysisResult().measurement.barSeconds;
        const double offset = window->analysisResult().offset;
        press (arrange.transport.playButton);
        ASSERT_TRUE (pumpUntil ([&]
                                { return window->getPlayer().isPlaying() && arrange.transport.isPlaying(); },
                                kShowMs));
        const double startBar = arrange.getPlayheadBar();
        pumpMessages (kPlaySeconds * 1000);
        EXPECT_TRUE (pumpUntil ([&]
                                { return std::abs (arrange.getPlayheadBar() - kestro::test::playedBar (*window)) < 0.1; },
                                kShowMs));
        EXPECT_GT (arrange.getPlayheadBar() - startBar, (kPlaySeconds - 0.6 - std::max (0.0, offset)) / secondsPerBar);
        EXPECT_FALSE (arrange.transport.timeText() == "0:00.0");
        // The transport names the section under the playhead by its word, as the version's plan strip does.
        juce::String word;
        for (const auto& section : window->shelf().front().arrangement.planSections)
            if (section.from <= static_cast<int> (arrange.getPlayheadBar()) && static_cast<int> (arrange.getPlayheadBar()) <= section.to)
                word = kestro::vocabularyWordForKey (section.name.c_str(), kestro::Vocabulary::electronic);
        ASSERT_TRUE (word.isNotEmpty());
        EXPECT_TRUE (arrange.transport.barText().endsWith (juce::String::fromUTF8 (" · ") + word)) << arrange.transport.barText() << " against " << word;

        // Switch versions while playing: it keeps playing and the playhead keeps moving.
        arrange.onVersionChosen (2);
        settle();
        const double afterSwitch = arrange.getPlayheadBar();
        EXPECT_TRUE (pumpUntil ([&]
                                { return arrange.getPlayheadBar() > afterSwitch + 0.1; },
                                kShowMs));
        EXPECT_TRUE (arrange.transport.isPlaying());

        // Stop.
        press (arrange.transport.playButton);
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! window->getPlayer().isPlaying() && ! arrange.transport.isPlaying(); },
                                kShowMs));

        // A second folder dropped on the arrange screen: the busy box shows its progress.
        main.onFilesDropped ({ folder.file ("second").getFullPathName() });
        ASSERT_TRUE (window->isLoading());
        EXPECT_TRUE (main.busyOverlay().isVisible());
        EXPECT_TRUE (main.busyOverlay().getMessage().contains ("second"));
        waitForLoad();
        EXPECT_FALSE (main.busyOverlay().isVisible());
        EXPECT_EQ (main.headerBar().getSongTitle(), "second");

        // A third load, cancelled from the drop page.
        assistant.setStep (0);
        assistant.onFilesDropped ({ folder.file ("third").getFullPathName() });
        press (assistant.cancelButton());
        waitForLoad();
        EXPECT_EQ (assistant.getProgressStatus(), "Import cancelled");
        EXPECT_EQ (window->getTitle(), KestrovaWindow::titleWith ("second"));
        EXPECT_EQ (main.headerBar().getSongTitle(), "second") << "the song loaded before stays";
    }

    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;
};

TEST_F (ProducerWalkthrough, FromTheFirstDropToACancelledLoad)
{
    walk();
}
