// One walk through the program as a producer goes: start, drop a stem folder, wait for the
// analysis, step through the assistant (Listen and stop, a downbeat, Next), build, play a version,
// switch versions while playing, stop, load a second folder from the arrange screen and cancel a
// third load. Playback runs on the null device at its real pace; every check reads the views. The
// walk is a fixture of its own so that it can run again under a window manager.
#include "tests/window/PlayingWindow.h"
#include "tests/window/StoredSong.h"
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
constexpr int kShortSongBars = 32; // too short for the default template
constexpr int kShortSongStems = 3;

bool pressSpace (KesMainView& main)
{
    return main.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), &main);
}

/** The titles of the version bar's cards, in order. */
juce::StringArray cardTitles (KesArrangeView& arrange)
{
    juce::StringArray titles;
    for (int i = 0; i < arrange.versionBar.getCardCount(); ++i)
        titles.add (arrange.versionBar.getCard (i)->getData().title);
    return titles;
}

/** The first display row whose touches hold a roll in this state; -1 when none does. */
int rowWithRoll (KesArrangeView& arrange, bool on)
{
    for (int row = 0; row < arrange.trackArea.trackCount(); ++row)
        for (const auto& touch : arrange.trackArea.getRow (row)->getTouches())
            if (touch.isRoll && touch.on == on)
                return row;
    return -1;
}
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

        // A third load, cancelled from the drop page; it waits for the press, however quick the machine.
        assistant.setStep (0);
        window->holdLoadsUntilCancelled (true);
        assistant.onFilesDropped ({ folder.file ("third").getFullPathName() });
        press (assistant.cancelButton());
        waitForLoad();
        window->holdLoadsUntilCancelled (false);
        EXPECT_EQ (assistant.getProgressStatus(), "Import cancelled");
        EXPECT_EQ (window->getTitle(), KestrovaWindow::titleWith ("second"));
        EXPECT_EQ (main.headerBar().getSongTitle(), "second") << "the song loaded before stays";
    }

    /** Next through the assistant's steps until "Build arrangement" leads to the arrange screen. */
    void buildFromAssistant()
    {
        auto& main = *window->getMainView();
        for (int guard = 0; guard < 6 && main.getScreen() == 1; ++guard)
            press (main.assistantView().nextButton());
        ASSERT_EQ (main.getScreen(), 0);
    }

    /** The Original card's result line: the song's bars and sections on the grid in use. */
    juce::String originalLine() const { return window->getMainView()->arrangeView().versionBar.getCard (0)->getData().resultLine; }

    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;
};

TEST_F (ProducerWalkthrough, FromTheFirstDropToACancelledLoad)
{
    walk();
}

// Song A with the user's own bar one, a role, an effect switched off on one track and a track
// dragged out after an effect change; then a song too short for the default template; then A again
// in a new window. Each song shows only what belongs to it, and A gets back what the user set on it.
TEST_F (ProducerWalkthrough, EachSongKeepsWhatTheUserSetOnItAndShowsNoOtherSongsVersions)
{
    auto& main = *window->getMainView();
    auto& assistant = main.assistantView();
    auto& arrange = main.arrangeView();
    auto& side = arrange.sideDock.controls;
    const auto songA = folder.file ("first");

    assistant.onFilesDropped ({ songA.getFullPathName() });
    waitForLoad();
    settle();

    // Bar one on beat 2: a bar fewer; a role changed afterwards keeps it, on the screen and in the library.
    assistant.getGridCheck().onDownbeatChosen (1);
    waitForLoad();
    ASSERT_EQ (assistant.getGridCheck().getDownbeatOffset(), 1);
    const auto pickedLine = originalLine();
    const int changedTrack = arrange.trackArea.trackCount() - 1;
    ASSERT_GT (changedTrack, 0);
    using Role = KestrovaLookAndFeel::Role;
    const auto changedRole = assistant.getRoleList().chip (changedTrack)->getRole() == Role::Harmony ? Role::Perc : Role::Harmony;
    arrange.onRoleChanged (changedTrack, changedRole);
    waitForLoad();
    settle();
    EXPECT_EQ (assistant.getGridCheck().getDownbeatOffset(), 1) << "the role change kept bar one";
    EXPECT_EQ (originalLine(), pickedLine);
    EXPECT_EQ (assistant.getRoleList().chip (changedTrack)->getRole(), changedRole);
    EXPECT_TRUE (pumpUntil ([&]
                            {
                                const auto stored = kestro::test::storedSessionState (folder.file ("data"), songA);
                                return stored.has_value() && stored->grid.has_value() && stored->grid->downbeat == 1; },
                            kShowMs))
        << "the stored session keeps the grid too";

    // A version with rolls: one track's roll switched off.
    buildFromAssistant();
    arrange.onVersionChosen (1);
    side.snippetRoll.setToggleState (true, juce::sendNotificationSync);
    settle();
    const int rollRow = rowWithRoll (arrange, true);
    ASSERT_GE (rollRow, 0) << "the version has a roll";
    const int rollTrack = arrange.trackFor (rollRow);
    arrange.onEffectToggled (rollTrack, "roll", "", false);
    settle();
    const auto& rollTouches = arrange.trackArea.getRow (arrange.rowFor (rollTrack))->getTouches();
    EXPECT_TRUE (std::none_of (rollTouches.begin(), rollTouches.end(), [] (const KesTrackRow::Touch& t)
                               { return t.isRoll && t.on; }));

    // A track dragged out, then a filter sweep switched on: the row renders the version anew.
    const int dragRow = arrange.rowFor (rollTrack);
    auto* row = arrange.trackArea.getRow (dragRow);
    ASSERT_TRUE (row->isDragRenderRequired());
    row->onRenderRequested();
    ASSERT_TRUE (pumpUntil ([&]
                            { return arrange.trackArea.getRow (dragRow)->getDragFile().existsAsFile(); },
                            kLoadMs));
    const auto firstRender = arrange.trackArea.getRow (dragRow)->getDragFile();
    side.sweep.setToggleState (true, juce::sendNotificationSync);
    settle();
    row = arrange.trackArea.getRow (dragRow);
    EXPECT_FALSE (row->getDragFile().existsAsFile()) << "no longer ready after the effect change";
    EXPECT_NE (arrange.trackArea.dragFileForRow (dragRow), firstRender) << "the next drag does not carry the render without the sweep";
    row->onRenderRequested();
    ASSERT_TRUE (pumpUntil ([&]
                            { return arrange.trackArea.getRow (dragRow)->getDragFile().existsAsFile(); },
                            kLoadMs));
    EXPECT_NE (arrange.trackArea.getRow (dragRow)->getDragFile(), firstRender);
    const auto shownLabel = cardTitles (arrange)[1];

    // Song B, too short for the default template: its Original alone, the reason, and it plays.
    const auto songB = folder.file ("short");
    ASSERT_TRUE (kestro::test::writeSongStems (songB, kShortSongBars, kShortSongStems));
    main.onFilesDropped ({ songB.getFullPathName() });
    waitForLoad();
    settle();
    EXPECT_EQ (main.headerBar().getSongTitle(), "short");
    EXPECT_EQ (cardTitles (arrange), juce::StringArray ({ "Original" })) << cardTitles (arrange).joinIntoString (", ");
    const auto shortBars = originalLine().upToFirstOccurrenceOf (" ", false, false).getIntValue();
    EXPECT_TRUE (shortBars > kShortSongBars - 2 && shortBars <= kShortSongBars) << originalLine();
    EXPECT_EQ (arrange.versionBar.getSelectedIndex(), 0);
    buildFromAssistant();
    EXPECT_TRUE (arrange.ruler.sectionNoticeText().isNotEmpty());
    EXPECT_TRUE (arrange.ruler.sectionNoticeTooltip().contains (juce::String (shortBars) + " bars")) << arrange.ruler.sectionNoticeTooltip();
    EXPECT_TRUE (arrange.ruler.sectionNoticeTooltip().contains ("Choose")) << "it says what to change";
    ASSERT_TRUE (pressSpace (main));
    ASSERT_TRUE (pumpUntil ([&]
                            { return window->getPlayer().isPlaying() && arrange.transport.isPlaying() && arrange.getPlayheadBar() > 1.2; },
                            kShowMs));
    EXPECT_LE (arrange.getPlayheadBar(), kShortSongBars + 1.0) << "B's own mix plays";
    ASSERT_TRUE (pressSpace (main));
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! window->getPlayer().isPlaying(); },
                            kShowMs));

    // A reopened in a new window: its grid, its role and its switched-off roll come back.
    window.reset();
    KesStartValues start;
    start.startInput = songA.getFullPathName();
    window = std::make_unique<KestrovaWindow> (start, KesPaths{ folder.file ("data") });
    ASSERT_EQ (window->playThroughNullDevice (kestro::test::kDeviceRate, kestro::test::kDeviceBlock), "");
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! window->isLoading() && window->getMainView()->arrangeView().isLoaded(); },
                            kLoadMs));
    pumpMessages (50);
    settle();
    auto& reopened = window->getMainView()->arrangeView();
    EXPECT_EQ (window->getMainView()->assistantView().getGridCheck().getDownbeatOffset(), 1);
    EXPECT_EQ (originalLine(), pickedLine);
    EXPECT_EQ (window->getMainView()->assistantView().getRoleList().chip (changedTrack)->getRole(), changedRole);
    ASSERT_GE (reopened.versionBar.getSelectedIndex(), 1);
    EXPECT_EQ (cardTitles (reopened)[reopened.versionBar.getSelectedIndex()], shownLabel);
    const auto& reopenedTouches = reopened.trackArea.getRow (reopened.rowFor (rollTrack))->getTouches();
    EXPECT_TRUE (std::any_of (reopenedTouches.begin(), reopenedTouches.end(), [] (const KesTrackRow::Touch& t)
                              { return t.isRoll && ! t.on; }))
        << "the roll switched off on that track is off again";
    EXPECT_TRUE (std::none_of (reopenedTouches.begin(), reopenedTouches.end(), [] (const KesTrackRow::Touch& t)
                               { return t.isRoll && t.on; }));
}
