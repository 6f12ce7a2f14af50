// The desktop window inside the test process on the virtual X server: the main view in its frame,
// the demo arrangement at start, a stem folder filling both screens (read back through the views'
// own readers), and the user lines each wired action writes before it acts.
#include "window/KestrovaWindow.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/window/KestrovaProcess.h"
#include "tests/window/LoadedWindow.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kLoadTimeoutMs = 60000;
constexpr int kStems = 4;
constexpr int kBars = 64;

// The lines that start with "User | ", in log order.
juce::StringArray userLines (const juce::StringArray& lines)
{
    juce::StringArray user;
    for (const auto& line : lines)
        if (line.startsWith ("User | "))
            user.add (line);
    return user;
}

using kestro::test::LoadedWindow;
} // namespace

TEST (KestrovaWindowScreens, StartShowsTheDemoArrangementInTheFrame)
{
    kestro::test::TempFolder folder;
    auto* lookBefore = &juce::LookAndFeel::getDefaultLookAndFeel();
    {
        KestrovaWindow window (KesStartValues{}, KesPaths{ folder.file ("data") });
        auto* main = window.getMainView();
        ASSERT_NE (main, nullptr);
        ASSERT_NE (window.getFrame(), nullptr);
        EXPECT_EQ (window.getFrame()->getContentComponent(), main);
        EXPECT_TRUE (main->isShowing());
        EXPECT_NE (dynamic_cast<KestrovaLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
        EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), lookBefore);

        EXPECT_EQ (main->getScreen(), KesMainView::assistantScreen);
        const auto& arrange = main->arrangeView();
        EXPECT_FALSE (arrange.isLoaded());
        EXPECT_EQ (arrange.getTotalBars(), 128);
        EXPECT_EQ (arrange.getDisplayOrder().size(), 8u) << "the demo's eight sounding tracks";
        EXPECT_EQ (arrange.getSelectedFinding(), 0);
        EXPECT_FALSE (window.isLoading());
    }
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), lookBefore);
}

TEST_F (LoadedWindow, AStemFolderFillsBothScreens)
{
    auto& main = *window->getMainView();
    const auto& arrange = main.arrangeView();
    EXPECT_EQ (arrange.getDisplayOrder().size(), static_cast<std::size_t> (kStems));
    EXPECT_EQ (arrange.getMuteFlags(), std::vector<bool> (kStems, false));
    EXPECT_EQ (arrange.getVolumes(), std::vector<float> (kStems, 1.0f));
    EXPECT_GT (arrange.getAxis().secondsPerBar, 0.0);
    EXPECT_EQ (arrange.getAxis().firstBar, 1.0);
    EXPECT_GE (arrange.getTotalBars(), kBars - 2);
    EXPECT_LE (arrange.getTotalBars(), kBars);
    EXPECT_TRUE (main.headerBar().screenTabs().isSegmentEnabled (1));

    auto& assistant = main.assistantView();
    EXPECT_EQ (assistant.getPath(), KesAssistantView::Path::stems);
    EXPECT_TRUE (assistant.getTempoSummary().isNotEmpty());
    const auto& roles = assistant.getRoleList().getTracks();
    ASSERT_EQ (roles.size(), static_cast<std::size_t> (kStems));
    for (const auto& row : roles)
    {
        EXPECT_TRUE (row.name.endsWith (".wav")) << row.name;
        EXPECT_FALSE (row.waveform.empty()) << row.name;
        EXPECT_LE (*std::max_element (row.waveform.begin(), row.waveform.end()), 1.0f) << row.name;
    }
    EXPECT_EQ (window->getTitle(), KestrovaWindow::titleWith ("song"));
}

TEST_F (LoadedWindow, EachWiredActionLogsItsUserLineBeforeItActs)
{
    auto& main = *window->getMainView();
    auto& arrange = main.arrangeView();
    auto& assistant = main.assistantView();
    const int before = log.lines().size();

    // Mixing and playback.
    arrange.onMuteChanged (0, true);
    assistant.onMuteChanged (1, false);
    arrange.onSoloChanged ({ false, true, false, true });
    arrange.onSoloChanged ({});
    assistant.onSoloClicked (2);
    arrange.onPlayToggled (true);
    arrange.onPlayToggled (false);
    arrange.onSeekToBar (3.5);
    arrange.onJumpToStart();
    arrange.onPreviewLevelChanged (-3.25);
    assistant.onClickToggled (true);
    arrange.transport.onClickToggled (false);
    arrange.onPlayRange (2.0, 3.5);
    assistant.onListenToggled (true);
    assistant.onListenToggled (false);
    assistant.onPlayAllToggled (true);
    assistant.onPlayAllToggled (false);
    assistant.onSectionsPlayToggled (true);
    assistant.onSectionsSeek (5.25);
    assistant.onSectionsPlayToggled (false);
    arrange.onVolumeChanging (1, 0.5f);
    arrange.onVolumeChanged (1, 0.5f);
    // Arrange options and versions.
    arrange.onMayMoveChanged (false);
    arrange.onRebuildChanged (0);
    arrange.onGestureRollChanged (true);
    arrange.onGestureRollPiecesChanged (8);
    arrange.onReverseSwellChanged (true);
    arrange.onReverseSwellCutFromChanged (1);
    arrange.onGestureSweepChanged (true);
    arrange.onGestureCutFromChanged (2);
    arrange.onGestureStrengthChanged (0);
    arrange.onVersionChosen (0);
    arrange.onStartOver();
    // Screens.
    assistant.onSkip();
    const int screenAfterSkip = main.getScreen();
    arrange.onLoadStems();
    const int screenAfterLoadStems = main.getScreen();
    assistant.onBuild();

    juce::StringArray after;
    const auto all = log.lines();
    for (int i = before; i < all.size(); ++i)
        after.add (all[i]);
    const juce::StringArray expected{
        "User | mute changed | 0 | on",
        "User | track mute changed | 1 | off",
        "User | solo changed | 1,3",
        "User | solo changed | none",
        "User | track solo changed | 2",
        "User | play toggled | on",
        "User | play toggled | off",
        "User | seek | 3.50",
        "User | to start",
        "User | volume changed | -3.25",
        "User | click toggled | on",
        "User | click toggled | off",
        "User | play range | 2.00 | 3.50",
        "User | audition | on",
        "User | audition | off",
        "User | play all | on",
        "User | play all | off",
        "User | sections play | on",
        "User | sections seek | 5.25",
        "User | sections play | off",
        "User | track audition volume changed | 1 | 0.50000",
        "User | track audition volume saved | 1 | 0.50000",
        "User | may move changed | off",
        "User | rebuild changed | fix problems",
        "User | gesture roll changed | on",
        "User | gesture roll pieces changed | 8",
        "User | reverse swell changed | on",
        "User | reverse swell source changed | 1",
        "User | gesture sweep changed | on",
        "User | gesture cut from changed | 2",
        "User | gesture strength changed | 0",
        "User | version chosen | 0",
        "User | start over",
        "User | skip",
        "User | build",
    };
    EXPECT_EQ (userLines (after).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_EQ (screenAfterSkip, KesMainView::arrangeScreen);
    EXPECT_EQ (screenAfterLoadStems, KesMainView::assistantScreen);
    EXPECT_EQ (main.getScreen(), KesMainView::arrangeScreen);

    // The user line comes before what the action does: the shelf rebuilt by Start over logs after it.
    const int startOver = after.indexOf ("User | start over");
    int shelfAfter = -1;
    for (int i = startOver + 1; i < after.size() && shelfAfter < 0; ++i)
        if (after[i].startsWith ("Proposal | shelf | "))
            shelfAfter = i;
    EXPECT_GT (shelfAfter, startOver) << after.joinIntoString ("\n");
}

TEST_F (LoadedWindow, AFolderDroppedOnTheWindowLoadsAfterItsUserLine)
{
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("other"), kBars / 2, kStems));
    auto& main = *window->getMainView();
    const int before = log.lines().size();
    main.filesDropped ({ folder.file ("other").getFullPathName(), folder.file ("notes.txt").getFullPathName() }, 5, 5);
    EXPECT_TRUE (window->isLoading());
    // The finished load is applied on the window's timer, after its task ends.
    EXPECT_TRUE (kestro::test::pumpUntil ([&main]
                                          { return main.arrangeView().getTotalBars() <= kBars / 2; },
                                          kLoadTimeoutMs));

    const auto all = log.lines();
    int dropped = -1, loaded = -1;
    for (int i = before; i < all.size(); ++i)
    {
        if (dropped < 0 && all[i] == "User | files dropped on window | 1 path(s)")
            dropped = i;
        if (loaded < 0 && all[i].startsWith ("Load | other | "))
            loaded = i;
    }
    EXPECT_GE (dropped, 0);
    EXPECT_GT (loaded, dropped) << all.joinIntoString ("\n");
}

TEST_F (LoadedWindow, TheSessionStateTakesTheScreenAndScrollTheViewsShow)
{
    auto& main = *window->getMainView();
    auto& tabs = main.headerBar().screenTabs();
    ASSERT_TRUE (tabs.onChange);
    tabs.onChange (1);
    main.arrangeView().setViewRange (16, 9.0);
    auto state = window->captureSessionState();
    EXPECT_EQ (state.screen, "arrange");
    EXPECT_EQ (state.firstBar, 9);
    EXPECT_EQ (state.visibleBars, 16);

    tabs.onChange (0);
    state = window->captureSessionState();
    EXPECT_EQ (state.screen, "assistant");
}

TEST_F (LoadedWindow, LoadFamilyActionsLogFirstAndOwnFilesDroppedBackAreRefused)
{
    auto& main = *window->getMainView();
    auto& assistant = main.assistantView();
    const int before = log.lines().size();

    // A loaded source file dropped back on the window is the program's own: no line, no load.
    const auto source = folder.file ("song").findChildFiles (juce::File::findFiles, false, "*.wav");
    ASSERT_FALSE (source.isEmpty());
    EXPECT_FALSE (main.acceptsDrop ({ source[0].getFullPathName() }));
    main.filesDropped ({ source[0].getFullPathName() }, 5, 5);
    EXPECT_FALSE (window->isLoading());

    assistant.onRecentFolderForgotten (99);
    assistant.onRecentFolderChosen (-1);
    assistant.onCancelLoad();
    assistant.onRoleChanged (0, KestrovaLookAndFeel::Role::Bass);
    assistant.onTempoChanged (126.5);
    EXPECT_TRUE (kestro::test::pumpUntil ([this]
                                          { return ! window->isLoading(); },
                                          kLoadTimeoutMs));

    juce::StringArray after;
    const auto all = log.lines();
    for (int i = before; i < all.size(); ++i)
        after.add (all[i]);
    const juce::StringArray expected{
        "User | recent folder forgotten | 99",
        "User | recent folder chosen | -1",
        "User | cancel load",
        "User | role changed | 0 | " + juce::String (static_cast<int> (KestrovaLookAndFeel::Role::Bass)),
        "User | tempo changed | 126.50",
    };
    EXPECT_EQ (userLines (after).joinIntoString ("\n"), expected.joinIntoString ("\n"));
}
