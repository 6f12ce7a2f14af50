// The screens follow the program as it runs: playback on the null device at its real pace, the
// assistant's previews, the click switch and loads started from either screen. Every case acts as
// a user does (a button press, Space, a drop) and reads only what the views show: their getters and
// a few pixels.
#include "tests/window/PlayingWindow.h"
#include "tests/window/WindowPress.h"

#include "storage/KesDatabase.h"
#include "storage/KesSettings.h"
#include "tests/support/SongStems.h"

#include <functional>

namespace
{
using kestro::test::LoadedWindow;
using kestro::test::PlayingWindow;
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;
constexpr auto& pressButton = kestro::test::pressOnWindow;

constexpr int kShowMs = 3000; // a timer tick or a mix build away
constexpr int kPlayMs = 700;
constexpr int kPlayedMs = 30000; // for a stretch to be played at the device's pace on a loaded machine
constexpr juce::uint32 kPlayheadColour = 0xffff8c00;

bool pressSpace (KesMainView& main)
{
    return main.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey), &main);
}

/** The left edge of the playhead line in one pixel row of the track area; -1 when it is not drawn there. */
int playheadX (KesArrangeView& arrange)
{
    auto& area = arrange.trackArea;
    const auto image = kestro::test::renderComponent (area);
    const int y = std::min (area.getHeight() - 1, KesTrackArea::kRowHeight / 2);
    for (int x = area.getHeadWidth(); x < image.getWidth(); ++x)
        if (kestro::test::colourNear (kestro::test::pixelAt (image, x, y), kPlayheadColour, 24))
            return x;
    return -1;
}

int litMeters (const KesArrangeView& arrange)
{
    int lit = 0;
    for (int row = 0; row < arrange.trackArea.trackCount(); ++row)
        if (const auto* r = arrange.trackArea.getRow (row); r != nullptr && r->isMeterActive() && r->getMeter() > 0.0f)
            ++lit;
    return lit;
}
} // namespace

// Each way of starting playback shows it playing while the player really advances, and a second
// press (or Space) shows it stopped again.
TEST_F (PlayingWindow, EveryPlayControlShowsItsStateAndASecondPressStops)
{
    struct Case
    {
        const char* name;
        int screen; // 0 arrange, 1 assistant
        int step; // of the assistant
        bool bySpace;
        std::function<juce::Button&()> button;
        std::function<bool()> shownPlaying;
        std::function<double()> head; // what moves while it plays
    };
    auto& transport = arrange().transport;
    const std::vector<Case> cases{
        { "arrange Play", 0, 1, false, [&]() -> juce::Button&
          { return transport.playButton; },
          [&]
          { return transport.isPlaying(); },
          [&]
          { return arrange().getPlayheadBar(); } },
        { "arrange Space", 0, 1, true, nullptr, [&]
          { return transport.isPlaying(); },
          [&]
          { return arrange().getPlayheadBar(); } },
        { "grid check Listen", 1, 1, false, [&]() -> juce::Button&
          { return assistant().getGridCheck().listenButton(); },
          [&]
          { return assistant().getGridCheck().isAuditioning(); },
          [&]
          { return assistant().getGridCheck().getPreviewPosition(); } },
        { "grid check Space", 1, 1, true, nullptr, [&]
          { return assistant().getGridCheck().isAuditioning(); },
          [&]
          { return assistant().getGridCheck().getPreviewPosition(); } },
        { "roles Play all", 1, 2, false, [&]() -> juce::Button&
          { return assistant().playAllButton(); },
          [&]
          { return assistant().isPlayAllPlaying(); },
          nullptr },
        { "roles Space", 1, 2, true, nullptr, [&]
          { return assistant().isPlayAllPlaying(); },
          nullptr },
    };
    settle();
    auto& main = *window->getMainView();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        main.setScreen (c.screen);
        assistant().setStep (c.step);
        pumpMessages (50);
        const auto press = [&]
        {
            if (c.bySpace)
                EXPECT_TRUE (pressSpace (main));
            else
                pressButton (c.button());
        };

        press();
        ASSERT_TRUE (pumpUntil ([&]
                                { return c.shownPlaying() && window->getPlayer().isPlaying(); },
                                kShowMs));
        ASSERT_TRUE (pumpUntil ([&]
                                { return window->getPlayer().positionSeconds() > 0.05; },
                                kShowMs));
        const double before = c.head ? c.head() : 0.0;
        pumpMessages (kPlayMs);
        EXPECT_TRUE (c.shownPlaying());
        if (c.head)
        {
            EXPECT_TRUE (pumpUntil ([&]
                                    { return c.head() > before; },
                                    kShowMs))
                << "the head follows the player";
        }

        press();
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! c.shownPlaying(); },
                                kShowMs));
        EXPECT_FALSE (window->getPlayer().isPlaying());
        pumpMessages (100);
        EXPECT_FALSE (c.shownPlaying()) << "stays stopped";
        if (c.step == 1 && c.screen == 1)
        {
            EXPECT_LT (assistant().getGridCheck().getPreviewPosition(), 0.0) << "the head goes with the preview";
        }
    }
}

// While playing, the transport's time and bar, the playhead and the meters follow the player; after
// a stop the meters go dark and the playhead line stands still.
TEST_F (PlayingWindow, ThePlayheadTimeAndMetersFollowThePlayer)
{
    settle();
    window->getMainView()->setScreen (0);
    pumpMessages (50);
    auto& view = arrange();
    const auto startTime = view.transport.timeText();
    const double secondsPerBar = window->analysisResult().measurement.barSeconds;
    ASSERT_GT (secondsPerBar, 0.0);
    const int xAtStart = playheadX (view);

    view.onSeekToBar (2.0); // as a click on the ruler: past the lead-in, where the line moves at once
    pressButton (view.transport.playButton);
    ASSERT_TRUE (pumpUntil ([&]
                            { return window->getPlayer().isPlaying() && view.getPlayheadBar() > 2.0; },
                            kShowMs));
    const double bar0 = view.getPlayheadBar();
    // A second and a half played, however long a busy machine takes to play it.
    const double played0 = window->getPlayer().positionSeconds();
    ASSERT_TRUE (pumpUntil ([&]
                            { return window->getPlayer().positionSeconds() - played0 >= 1.5; },
                            kPlayedMs));
    // The line is set on the timer's ticks: it follows the player's position within a few of them.
    EXPECT_TRUE (pumpUntil ([&]
                            { return std::abs (view.getPlayheadBar() - kestro::test::playedBar (*window)) < 0.1; },
                            kShowMs))
        << "the playhead moves by the played time: " << view.getPlayheadBar() << " against " << kestro::test::playedBar (*window);
    EXPECT_GT (view.getPlayheadBar() - bar0, 1.0 / secondsPerBar) << "about the 1.5 s played";
    EXPECT_NE (view.transport.timeText(), startTime);
    EXPECT_FALSE (view.transport.barText().startsWith ("bar 1.0"));
    EXPECT_GT (litMeters (view), 0);
    const int xPlaying = playheadX (view);
    EXPECT_GT (xPlaying, xAtStart) << "the playhead line moved along the timeline";

    pressButton (view.transport.playButton);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! window->getPlayer().isPlaying() && litMeters (view) == 0; },
                            kShowMs));
    const int xStopped = playheadX (view);
    const double barStopped = view.getPlayheadBar();
    pumpMessages (500);
    EXPECT_EQ (playheadX (view), xStopped) << "the line stands still after stop";
    EXPECT_EQ (view.getPlayheadBar(), barStopped);
    EXPECT_EQ (litMeters (view), 0);
}

// When the player stops by itself the transport shows stopped, and one press plays again.
TEST_F (PlayingWindow, WhenThePlayerStopsByItselfOnePressPlaysAgain)
{
    settle();
    window->getMainView()->setScreen (0);
    auto& view = arrange();
    struct Case
    {
        const char* name;
        std::function<void()> stopper; // makes the player stop without the play button
    };
    const std::vector<Case> cases{
        { "end of the song", [&]
          {
              view.onSeekToBar (static_cast<double> (view.getTotalBars()) + 0.9);
          } },
        { "a new tempo", [&]
          {
              assistant().onTempoChanged (window->analysisResult().bpm + 1.0);
          } },
    };
    // The re-analysis a new tempo starts is applied after the player stopped: wait for it, or the
    // presses below land before it and its apply stops the player again.
    const auto analysedSince = [&] (int from)
    { return ! linesSince (from, "Analysis | finished").isEmpty(); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        settle();
        pressButton (view.transport.playButton);
        ASSERT_TRUE (pumpUntil ([&]
                                { return window->getPlayer().isPlaying() && view.transport.isPlaying(); },
                                kShowMs));
        const int from = log.lines().size();
        const bool reanalyses = juce::String (c.name) == "a new tempo";
        c.stopper();
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! window->getPlayer().isPlaying() && ! window->isLoading() && (! reanalyses || analysedSince (from)); },
                                60000));
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! view.transport.isPlaying(); },
                                kShowMs))
            << "the transport shows stopped";
        settle();
        pressButton (view.transport.playButton);
        ASSERT_TRUE (pumpUntil ([&]
                                { return window->getPlayer().isPlaying() && view.transport.isPlaying(); },
                                kShowMs))
            << "one press plays";
        pressButton (view.transport.playButton);
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! window->getPlayer().isPlaying(); },
                                kShowMs));
    }
}

// Changing the downbeat while listening re-analyses and then listens again.
TEST_F (PlayingWindow, ChangingTheDownbeatWhileListeningRestartsThePreview)
{
    settle();
    auto& grid = assistant().getGridCheck();
    window->getMainView()->setScreen (1);
    assistant().setStep (1);
    pressButton (grid.listenButton());
    ASSERT_TRUE (pumpUntil ([&]
                            { return grid.isAuditioning() && grid.getPreviewPosition() >= 0.0; },
                            kShowMs));
    const int from = log.lines().size();
    assistant().onDownbeatChosen (1);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! window->isLoading() && linesSince (from, "Analysis | finished").size() == 1; },
                            60000));
    ASSERT_TRUE (pumpUntil ([&]
                            { return grid.isAuditioning() && window->getPlayer().isPlaying() && grid.getPreviewPosition() >= 0.0; },
                            kShowMs))
        << "the preview plays again on the new grid";
    EXPECT_EQ (grid.getDownbeatOffset(), 1);
    pressButton (grid.listenButton());
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! grid.isAuditioning(); },
                            kShowMs));
}

// Both click switches show the stored switch at start and each other's changes.
class StoredClickWindow : public LoadedWindow
{
protected:
    bool writeSong (const juce::File& songFolder) const override
    {
        KesSettings (folder.file ("data")).write ("clickEnabled", true);
        return LoadedWindow::writeSong (songFolder);
    }
};

TEST_F (StoredClickWindow, TheClickSwitchShowsTheSameStateOnBothScreens)
{
    auto& main = *window->getMainView();
    auto& transport = main.arrangeView().transport;
    auto& assistant = main.assistantView();
    EXPECT_TRUE (transport.isClickOn()) << "the stored switch at start";
    EXPECT_TRUE (assistant.isClickOn());

    struct Case
    {
        const char* name;
        int screen;
        int step;
        std::function<juce::Button&()> button;
        bool after;
    };
    const std::vector<Case> cases{
        { "transport off", 0, 1, [&]() -> juce::Button&
          { return transport.metronomeButton; },
          false },
        { "roles step on", 1, 2, [&]() -> juce::Button&
          { return assistant.metronomeButton(); },
          true },
        { "roles step off", 1, 2, [&]() -> juce::Button&
          { return assistant.metronomeButton(); },
          false },
        { "transport on", 0, 1, [&]() -> juce::Button&
          { return transport.metronomeButton; },
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        main.setScreen (c.screen);
        assistant.setStep (c.step);
        pumpMessages (30);
        pressButton (c.button());
        EXPECT_EQ (transport.isClickOn(), c.after);
        EXPECT_EQ (assistant.isClickOn(), c.after);
    }
}

// A load shows its progress where the user is, and what it ends in.
TEST_F (LoadedWindow, ALoadShowsItsProgressWhereItWasStartedAndHowItEnded)
{
    auto& main = *window->getMainView();
    auto& assistant = main.assistantView();
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("second"), 64, 3));
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("third"), 64, 2));
    EXPECT_EQ (assistant.getStep(), 1) << "after a load the assistant shows the grid check";
    EXPECT_EQ (assistant.getLoadStage(), KesAssistantView::LoadStage::finished);
    EXPECT_FALSE (assistant.getProgressStatus().contains ("analysing")) << "the analysis has ended";
    EXPECT_FALSE (main.busyOverlay().isVisible());

    struct Case
    {
        const char* name;
        int screen;
        juce::String folderName;
        bool cancel;
        bool busyShown; // over the arrange screen only
    };
    const std::vector<Case> cases{
        { "dropped on the arrange screen", 0, "second", false, true },
        { "dropped on the assistant", 1, "third", false, false },
        { "cancelled", 1, "second", true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        main.setScreen (c.screen);
        assistant.setStep (0); // the drop page, where a load shows its progress and can be cancelled
        pumpMessages (30);
        const auto before = window->getTitle();
        const auto path = folder.file (c.folderName).getFullPathName();
        // A cancelled load waits for the press, however quickly the machine would finish it.
        window->holdLoadsUntilCancelled (c.cancel);
        if (c.screen == 0)
            main.onFilesDropped ({ path });
        else
            assistant.onFilesDropped ({ path });
        ASSERT_TRUE (window->isLoading());
        EXPECT_EQ (assistant.getPath(), KesAssistantView::Path::stems) << "the path is known while loading";
        EXPECT_TRUE (assistant.verdictLine().isNotEmpty());
        EXPECT_TRUE (window->getTitle().contains ("files read from " + c.folderName)) << window->getTitle();
        EXPECT_EQ (main.busyOverlay().isVisible(), c.busyShown);
        if (c.busyShown)
        {
            EXPECT_TRUE (main.busyOverlay().getMessage().contains (c.folderName));
        }
        if (c.cancel)
            pressButton (assistant.cancelButton());
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! window->isLoading(); },
                                kLoadTimeoutMs));
        pumpMessages (50);
        EXPECT_FALSE (main.busyOverlay().isVisible());
        EXPECT_EQ (assistant.getLoadStage(), KesAssistantView::LoadStage::finished);
        EXPECT_FALSE (assistant.getProgressStatus().contains ("analysing"));
        if (c.cancel)
        {
            EXPECT_EQ (assistant.getProgressStatus(), "Import cancelled");
            EXPECT_EQ (window->getTitle(), before) << "the title loses its progress text";
        }
        else
        {
            EXPECT_EQ (window->getTitle(), KestrovaWindow::titleWith (c.folderName));
            EXPECT_EQ (main.getScreen(), 1);
            EXPECT_EQ (assistant.getStep(), 1);
            EXPECT_EQ (main.headerBar().getSongTitle(), c.folderName);
        }
    }
}

// Copying the stem path says so in the header for a moment, then the song's name comes back.
TEST_F (LoadedWindow, CopyingTheStemPathShowsItInTheHeaderForAMoment)
{
    auto& header = window->getMainView()->headerBar();
    window->getMainView()->headerBar().onCopyStemPath();
    EXPECT_EQ (header.getSongTitle(), "Path copied");
    EXPECT_TRUE (pumpUntil ([&]
                            { return header.getSongTitle() == "song"; },
                            kShowMs));
}

// Without an audio output every play control says so and shows nothing playing.
TEST_F (LoadedWindow, WithoutAnAudioOutputEveryPlayControlSaysSo)
{
    struct Warnings : KesWindowBoxes
    {
        explicit Warnings (juce::StringArray& into)
            : titles (into)
        {
        }
        void warning (const juce::String& title, const juce::String&) override { titles.add (title); }
        juce::StringArray& titles;
    };
    juce::StringArray titles;
    window->closeAudioOutput();
    window->setBoxes (std::make_unique<Warnings> (titles));
    auto& main = *window->getMainView();
    auto& view = main.arrangeView();
    auto& assistant = main.assistantView();

    struct Case
    {
        const char* name;
        int screen;
        int step;
        std::function<void()> ask;
        std::function<bool()> shownPlaying;
    };
    const std::vector<Case> cases{
        { "arrange Play", 0, 1, [&]
          { pressButton (view.transport.playButton); },
          [&]
          { return view.transport.isPlaying(); } },
        { "arrange Space", 0, 1, [&]
          { EXPECT_TRUE (pressSpace (main)); },
          [&]
          { return view.transport.isPlaying(); } },
        { "grid check Listen", 1, 1, [&]
          { pressButton (assistant.getGridCheck().listenButton()); },
          [&]
          { return assistant.getGridCheck().isAuditioning(); } },
        { "roles Play all", 1, 2, [&]
          { pressButton (assistant.playAllButton()); },
          [&]
          { return assistant.isPlayAllPlaying(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        main.setScreen (c.screen);
        assistant.setStep (c.step);
        pumpMessages (30);
        const int before = titles.size();
        c.ask();
        pumpMessages (100);
        ASSERT_EQ (titles.size(), before + 1);
        EXPECT_EQ (titles[before], "No audio output");
        EXPECT_FALSE (c.shownPlaying());
        EXPECT_FALSE (window->getPlayer().isPlaying());
    }
}

// The Original's rows draw the display waves at 64 columns a bar, as the built versions do.
TEST_F (LoadedWindow, TheOriginalsRowsShowDisplayWaves)
{
    auto& view = window->getMainView()->arrangeView();
    window->showVersion (0);
    ASSERT_GT (view.trackArea.trackCount(), 0);
    for (int row = 0; row < view.trackArea.trackCount(); ++row)
    {
        SCOPED_TRACE (row);
        const auto* r = view.trackArea.getRow (row);
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (r->getEnvelopeColumns(), 64);
        EXPECT_GE (r->getEnvelope().size(), static_cast<std::size_t> (64 * (kBars - 1)));
    }
}

// The recent folders and the stored audition volumes of a folder reach the assistant and the arrange screen.
class RememberedFolderWindow : public LoadedWindow
{
protected:
    bool writeSong (const juce::File& songFolder) const override
    {
        if (! LoadedWindow::writeSong (songFolder))
            return false;
        KesDatabase db;
        if (! db.open (KesDatabase::libraryFile (folder.file ("data"))))
            return false;
        // Files load in natural name order: Bass, Hats, Kick, Lead.
        const auto key = "track-audition-gain|" + songFolder.getFullPathName() + "|";
        return db.setConfig (key + "Bass.wav#1", "1.7") && db.setConfig (key + "Hats.wav#2", "-3") && db.setConfig (key + "Kick.wav#3", "0.25");
    }
};

TEST_F (RememberedFolderWindow, TheFolderIsListedAndItsStoredVolumesAreClampedAndMissingOnesFull)
{
    const auto& recent = window->getMainView()->assistantView().getRecentFolders().getEntries();
    ASSERT_EQ (recent.size(), 1u);
    EXPECT_EQ (recent[0].name, "song");
    EXPECT_TRUE (recent[0].detail.startsWith (juce::String (juce::CharPointer_UTF8 ("4 tracks \xc2\xb7 today, ")))) << recent[0].detail;
    EXPECT_TRUE (recent[0].available);
    EXPECT_EQ (window->getMainView()->arrangeView().getVolumes(), (std::vector<float>{ 1.0f, 0.0f, 0.25f, 1.0f }));
}
