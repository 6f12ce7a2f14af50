// Mix requests and playback of a real window playing through the null audio device: requests of one
// turn coalesced into one build, results overtaken by newer work never installed, the play position
// across version switches, play requests made before the first mix exists, gesture edits on track
// rows and the reverse swells rendered for the shown version.
#include "tests/window/PlayingWindow.h"

#include <cmath>
#include <thread>

namespace
{
using kestro::test::PlayingWindow;
using kestro::test::pumpUntil;
using kestro::test::settled;
constexpr int kSettleTimeoutMs = kestro::test::kSettleTimeoutMs;
constexpr int kVersionsStems = kestro::test::kVersionsStems;
} // namespace

TEST_F (PlayingWindow, RequestsOfOneTurnShareOneBuildAndItsLogLine)
{
    settle();
    const int before = log.lines().size();
    const auto previous = window->mixRequestState().installedGeneration;
    arrange().onMuteChanged (0, true);
    arrange().onMuteChanged (1, true);
    arrange().onSoloChanged ({ false, false, true, false });
    EXPECT_TRUE (window->mixRequestState().requested) << "nothing is built before the message loop runs";
    settle();

    EXPECT_EQ (linesSince (before, "Mix | requested | ").joinIntoString ("\n"), "Mix | requested | coalesced 3");
    const auto installed = linesSince (before, "Mix | installed | gen ");
    ASSERT_EQ (installed.size(), 1) << log.lines().joinIntoString ("\n");
    const auto generation = window->mixRequestState().installedGeneration;
    EXPECT_GT (generation, previous);
    EXPECT_TRUE (installed[0].startsWith ("Mix | installed | gen " + juce::String (generation) + " | build ")) << installed[0];
    EXPECT_EQ (linesSince (before, "Player | mix swapped | ").size(), 1);
}

TEST_F (PlayingWindow, OnlyABuildSlowerThanAMomentShowsTheMixUpdatingState)
{
    settle();
    auto& transport = arrange().transport;

    // A quick build: the state never shows (checked only when the build was quick on this machine).
    int before = log.lines().size();
    bool shown = false;
    arrange().onMuteChanged (0, true);
    ASSERT_TRUE (pumpUntil ([&]
                            {
        shown = shown || transport.isMixUpdating();
        return settled (*window); },
                            kSettleTimeoutMs));
    const auto installed = linesSince (before, "Mix | installed | gen ");
    ASSERT_EQ (installed.size(), 1);
    const double waited = installed[0].fromLastOccurrenceOf ("| waited ", false, false).getDoubleValue();
    if (waited < 100.0)
    {
        EXPECT_FALSE (shown) << installed[0];
    }

    // The message loop held up for longer than the delay: the state shows and goes with the install.
    // (A mix that is ready needs no build: unmuting would put the first mix back at once.)
    before = log.lines().size();
    arrange().onMuteChanged (1, true);
    std::this_thread::sleep_for (std::chrono::milliseconds (250));
    shown = false;
    ASSERT_TRUE (pumpUntil ([&]
                            {
        shown = shown || transport.isMixUpdating();
        return settled (*window); },
                            kSettleTimeoutMs));
    EXPECT_TRUE (shown);
    EXPECT_FALSE (transport.isMixUpdating());
}

TEST_F (PlayingWindow, AResultOvertakenByAReanalysisIsNeverInstalled)
{
    settle();
    const int before = log.lines().size();
    arrange().onMuteChanged (0, true);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! window->mixRequestState().requested; },
                            kSettleTimeoutMs));
    const auto stale = window->mixRequestState().startedGeneration;
    // Without the message loop the finished build can only wait for its turn to be installed.
    std::this_thread::sleep_for (std::chrono::milliseconds (1500));
    assistant().onTempoChanged (window->analysisResult().bpm);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! window->isLoading(); },
                            kLoadTimeoutMs));
    settle();

    for (const auto& line : linesSince (before, "Mix | installed | gen "))
        EXPECT_FALSE (line.startsWith ("Mix | installed | gen " + juce::String (stale) + " |")) << line;
    EXPECT_GT (window->mixRequestState().installedGeneration, stale) << "the re-analysed song got a mix of its own";
}

TEST_F (PlayingWindow, SwitchingVersionsKeepsThePlayPositionByTheSwapRule)
{
    ASSERT_GE (window->shelf().size(), 2u) << "the song builds at least two versions";
    struct Case
    {
        const char* name;
        int from;
        int to;
        bool playing;
        const char* mode;
    };
    const Case cases[] = {
        { "two versions on one grid", 1, 2, true, "keepCursor" },
        { "back again", 2, 1, true, "keepCursor" },
        { "a stopped player", 1, 2, false, "restart" },
        { "from a version to the original", 2, 0, true, "restart" },
        { "from the original to a version", 0, 1, true, "restart" },
    };
    constexpr double kStartBar = 9.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        arrange().onVersionChosen (c.from);
        settle();
        arrange().onSeekToBar (kStartBar);
        if (c.playing)
        {
            arrange().onPlayToggled (true);
            ASSERT_TRUE (pumpUntil ([this]
                                    { return window->getPlayer().positionSeconds() > secondsOfBar (kStartBar) + 0.2; },
                                    10000));
        }
        const int before = log.lines().size();
        const double position = window->getPlayer().positionSeconds();
        const auto switched = juce::Time::getMillisecondCounterHiRes();
        arrange().onVersionChosen (c.to);
        settle();
        const double elapsed = (juce::Time::getMillisecondCounterHiRes() - switched) / 1000.0;

        EXPECT_EQ (window->mixRequestState().lastSwapMode, c.mode);
        EXPECT_EQ (window->getPlayer().isPlaying(), c.playing);
        const double after = window->getPlayer().positionSeconds();
        EXPECT_GE (after, position - 0.05);
        EXPECT_LE (after, position + elapsed + 0.1);
        const auto swapped = linesSince (before, "Player | mix swapped | ");
        ASSERT_EQ (swapped.size(), 1);
        EXPECT_TRUE (swapped[0].startsWith (juce::String ("Player | mix swapped | playing ") + (c.playing ? "yes" : "no") + " | seek "
                                            + (juce::String (c.mode) == "keepCursor" ? "none" : "")))
            << swapped[0];
        arrange().onPlayToggled (false);
    }
}

namespace
{
struct WishCase
{
    const char* name;
    std::function<void (KesArrangeView&, KesAssistantView&)> press;
    int playMode;
    double stopBar; // 0: no stop position
};

class FirstMixWish : public PlayingWindow,
                     public testing::WithParamInterface<WishCase>
{
protected:
    // The request is made as the freshly loaded song fills the arrange screen: its first mix is asked for, not yet built.
    FirstMixWish()
    {
        log.setOnLine ([this] (const juce::String& line)
                       {
            if (pressed || ! line.startsWith ("Screens | arrange filled") || ! juce::MessageManager::existsAndIsCurrentThread())
                return;
            pressed = true;
            playThroughNullDevice();
            hadMix = window->getPlayer().lengthSeconds() > 0.0;
            GetParam().press (arrange(), assistant());
            wishKind = window->mixRequestState().wishKind; });
    }

    void SetUp() override { LoadedWindow::SetUp(); }

    bool pressed = false;
    bool hadMix = true;
    int wishKind = -1;
};
} // namespace

TEST_P (FirstMixWish, PlaysInTheRequestedModeOnceTheMixIsInstalled)
{
    const auto& c = GetParam();
    ASSERT_TRUE (pressed);
    EXPECT_FALSE (hadMix);
    EXPECT_GT (wishKind, 0) << "the request waited for the mix";
    settle();
    log.setOnLine (nullptr);
    EXPECT_EQ (linesSince (0, "Playback | wish kept until mix is ready").size(), 1);
    const auto state = window->mixRequestState();
    EXPECT_EQ (state.wishKind, 0);
    EXPECT_EQ (state.playMode, c.playMode);
    EXPECT_TRUE (window->getPlayer().isPlaying());
    if (c.stopBar <= 0.0)
    {
        EXPECT_EQ (state.stopSeconds, -1.0);
        return;
    }
    // The window's timer stops the range where it ends.
    EXPECT_NEAR (state.stopSeconds, secondsOfBar (c.stopBar), 1e-9);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! window->getPlayer().isPlaying(); },
                            20000));
    EXPECT_GE (window->getPlayer().positionSeconds(), secondsOfBar (c.stopBar) - 0.01);
    EXPECT_LT (window->getPlayer().positionSeconds(), secondsOfBar (c.stopBar) + 0.5) << "stopped by the timer, not at the end of the mix";
    EXPECT_FALSE (arrange().transport.isPlaying());
}

INSTANTIATE_TEST_SUITE_P (
    Requests, FirstMixWish,
    testing::Values (WishCase{ "arrange", [] (KesArrangeView& a, KesAssistantView&)
                               { a.onPlayToggled (true); },
                               3, 0.0 },
                     WishCase{ "range", [] (KesArrangeView& a, KesAssistantView&)
                               { a.onPlayRange (3.0, 4.5); },
                               3, 4.5 },
                     WishCase{ "playAll", [] (KesArrangeView&, KesAssistantView& s)
                               { s.onPlayAllToggled (true); },
                               2, 0.0 },
                     WishCase{ "sections", [] (KesArrangeView&, KesAssistantView& s)
                               { s.onSectionsPlayToggled (true); },
                               4, 0.0 }),
    [] (const testing::TestParamInfo<WishCase>& param)
    { return std::string (param.param.name); });

TEST_F (PlayingWindow, GestureEditsOnARowBecomeOverridesOfTheShownVersion)
{
    arrange().onVersionChosen (1);
    arrange().onGestureRollChanged (true);
    arrange().onGestureSweepChanged (true);
    settle();
    const auto* shown = window->shownProposal();
    ASSERT_NE (shown, nullptr);
    const auto generated = window->gesturesFor (*shown);
    const auto piecesOn = [] (const kestro::gestures::Gestures& g, std::size_t track)
    { return std::count_if (g.pieces.begin(), g.pieces.end(), [track] (const auto& p)
                            { return p.track == track; }); };
    const auto activeOverrides = [this]
    { return window->captureSessionState().gestureOverrides.getProperty ("active", {}); };

    int rollRow = -1;
    for (std::size_t t = 0; t < kVersionsStems && rollRow < 0; ++t)
        if (piecesOn (generated, t) > 0)
            rollRow = static_cast<int> (t);
    ASSERT_GE (rollRow, 0) << "the song has a roll";
    ASSERT_FALSE (generated.sweeps.empty() || generated.sweeps.front().lanes.empty()) << "the song has a sweep";

    // Edits that have nothing to change write no line.
    int before = log.lines().size();
    arrange().onEffectToggled (-1, "roll", "", false);
    arrange().onEffectToggled (kVersionsStems, "roll", "", false);
    arrange().onSweepEdited (kVersionsStems, 9, 0.5, 0.5);
    EXPECT_TRUE (linesSince (before, "User | ").isEmpty());
    EXPECT_EQ (activeOverrides().size(), 0);

    // A roll switched off: one entry per drop, defaults kept; switched on again, the pieces come back.
    before = log.lines().size();
    arrange().onEffectToggled (rollRow, "roll", "", false);
    const auto toggled = linesSince (before, "User | gesture toggled | ");
    ASSERT_EQ (toggled.size(), 1);
    EXPECT_TRUE (toggled[0].startsWith ("User | gesture toggled | track ") && toggled[0].endsWith (".wav | roll | off")) << toggled[0];
    EXPECT_EQ (piecesOn (window->gesturesFor (*shown), static_cast<std::size_t> (rollRow)), 0);
    const auto entries = activeOverrides();
    ASSERT_GE (entries.size(), 1);
    for (const auto& entry : *entries.getArray())
    {
        EXPECT_EQ (entry.getProperty ("kind", {}).toString(), "roll");
        EXPECT_FALSE (static_cast<bool> (entry.getProperty ("on", true)));
        EXPECT_EQ (static_cast<double> (entry.getProperty ("peak", 0.0)), 0.25);
        EXPECT_EQ (static_cast<double> (entry.getProperty ("depth", 0.0)), 1.0);
    }
    // The row shows the switched-off roll greyed over the bar before its drop.
    const auto touchesOf = [this] (int track)
    {
        const auto& order = arrange().getDisplayOrder();
        const auto at = std::find (order.begin(), order.end(), track);
        EXPECT_NE (at, order.end());
        return arrange().trackArea.getRow (static_cast<int> (at - order.begin()))->getTouches();
    };
    const auto offRolls = touchesOf (rollRow);
    const auto firstDrop = static_cast<int> (entries[0].getProperty ("drop", 0));
    EXPECT_TRUE (std::any_of (offRolls.begin(), offRolls.end(), [firstDrop] (const KesTrackRow::Touch& t)
                              { return t.isRoll && ! t.on && t.endBar == firstDrop && t.startBar == std::max (1, firstDrop - 1); }));
    EXPECT_TRUE (std::none_of (offRolls.begin(), offRolls.end(), [] (const KesTrackRow::Touch& t)
                               { return t.isRoll && t.on; }));
    arrange().onEffectToggled (rollRow, "roll", "", true);
    const auto onRolls = touchesOf (rollRow);
    EXPECT_TRUE (std::any_of (onRolls.begin(), onRolls.end(), [] (const KesTrackRow::Touch& t)
                              { return t.isRoll && t.on; }));
    EXPECT_EQ (piecesOn (window->gesturesFor (*shown), static_cast<std::size_t> (rollRow)), piecesOn (generated, static_cast<std::size_t> (rollRow)));

    // A sweep lane reshaped, then reset to the defaults, which removes its entry.
    const auto& sweep = generated.sweeps.front();
    const auto lane = sweep.lanes.front();
    const int drop = static_cast<int> (std::nearbyint (sweep.at + sweep.length));
    const int countBefore = activeOverrides().size();
    before = log.lines().size();
    arrange().onSweepEdited (static_cast<int> (lane.track), drop, 0.5, 0.7);
    const auto edited = window->gesturesFor (*shown).sweeps.front().lanes.front();
    EXPECT_DOUBLE_EQ (edited.peak, 0.5);
    EXPECT_DOUBLE_EQ (edited.depth, 0.7);
    EXPECT_EQ (activeOverrides().size(), countBefore + 1);
    arrange().onSweepEdited (static_cast<int> (lane.track), drop, 0.25, 1.0);
    EXPECT_EQ (activeOverrides().size(), countBefore);
    const auto sweepLines = linesSince (before, "User | sweep peak ");
    ASSERT_EQ (sweepLines.size(), 2);
    EXPECT_TRUE (sweepLines[0].startsWith ("User | sweep peak | drop bar " + juce::String (drop) + " | track ")) << sweepLines[0];
    EXPECT_TRUE (sweepLines[0].endsWith (" | peak 0.5000 depth 0.7000")) << sweepLines[0];
    EXPECT_TRUE (sweepLines[1].startsWith ("User | sweep peak reset | drop bar " + juce::String (drop) + " | track ")) << sweepLines[1];
    settle();

    // The Original has no gestures to edit.
    arrange().onVersionChosen (0);
    before = log.lines().size();
    arrange().onEffectToggled (rollRow, "roll", "", false);
    EXPECT_TRUE (linesSince (before, "User | gesture toggled").isEmpty());
}

TEST_F (PlayingWindow, ReverseSwellsAreRenderedOnceAndDroppedWhenTheOptionChanges)
{
    arrange().onVersionChosen (1);
    arrange().onReverseSwellCutFromChanged (1); // drums
    arrange().onReverseSwellChanged (true);
    const auto* shown = window->shownProposal();
    ASSERT_NE (shown, nullptr);
    ASSERT_FALSE (window->gesturesFor (*shown).swells.empty()) << "the song has a swell";
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! window->finishedSwellClips().empty() && settled (*window); },
                            kSettleTimeoutMs));
    const auto* clips = window->finishedSwellClips().data();

    // A change that leaves the swells as they are renders nothing again.
    arrange().onMuteChanged (0, true);
    settle();
    EXPECT_EQ (window->finishedSwellClips().data(), clips);
    EXPECT_FALSE (window->finishedSwellClips().empty());

    arrange().onReverseSwellCutFromChanged (2);
    EXPECT_TRUE (window->finishedSwellClips().empty());
    arrange().onReverseSwellChanged (false);
    settle();
    EXPECT_TRUE (window->finishedSwellClips().empty());
}

TEST_F (PlayingWindow, DraggingATrackVolumeRemixesAboutTenTimesASecond)
{
    settle();
    const int before = log.lines().size();
    const double start = juce::Time::getMillisecondCounterHiRes();
    int changes = 0;
    while (juce::Time::getMillisecondCounterHiRes() - start < 1000.0)
    {
        arrange().onVolumeChanging (1, 0.2f + 0.0005f * static_cast<float> (changes++));
        (void) pumpUntil ([]
                          { return false; },
                          10);
    }
    settle();
    // One remix at most every 100 ms; a busy machine may pump the message loop too slowly for all ten.
    const int remixes = linesSince (before, "Mix | requested | ").size();
    EXPECT_GE (remixes, 2) << changes << " changes";
    EXPECT_LE (remixes, 12) << changes << " changes";
    EXPECT_LE (remixes, changes / 2 + 1) << changes << " changes";
}

TEST_F (PlayingWindow, ASavedTrackVolumeIsStoredForItsFolderAndTrack)
{
    const auto& rows = assistant().getRoleList().getTracks();
    ASSERT_GE (rows.size(), 2u);
    arrange().onVolumeChanged (1, 0.4321f);
    arrange().onVolumeChanged (static_cast<int> (rows.size()), 0.9f); // outside the rows: not stored

    KesDatabase database;
    ASSERT_TRUE (database.open (KesDatabase::libraryFile (folder.file ("data"))));
    // Stored under the key the arrange screen reads it back with: the track's id, the file name the role
    // list shows and the track's place among the loaded tracks.
    const auto stem = "track-audition-gain|" + folder.file ("song").getFullPathName() + "|" + rows[1].name + "#";
    juce::StringArray stored;
    for (int place = 0; place < 16; ++place)
        if (database.getConfig (stem + juce::String (place)).isNotEmpty())
            stored.add (database.getConfig (stem + juce::String (place)));
    EXPECT_EQ (stored, juce::StringArray ("0.4321000")) << stem;
}

namespace
{
/** Every 97th sample of the player's current mix, for comparing two installs of the same card. */
std::vector<float> mixProbe (const KesPlayer& player)
{
    std::vector<float> probe;
    const auto samples = static_cast<std::size_t> (player.lengthSeconds() * kestro::test::kDeviceRate * 2.0);
    for (std::size_t i = 0; i < samples; i += 97)
        probe.push_back (player.mixedSampleForCheck (i));
    return probe;
}
} // namespace

TEST_F (PlayingWindow, ASwitchToACardBuiltAheadPlaysItsOwnMixAndAChangedInputIsNeverPlayedStale)
{
    ASSERT_GE (window->shelf().size(), 2u) << "the song builds at least two versions";
    struct Case
    {
        const char* name;
        std::function<void (KesArrangeView&)> change, undo;
        bool changesAudio;
    };
    const Case cases[] = {
        { "a mute", [] (KesArrangeView& a)
          { a.onMuteChanged (0, true); },
          [] (KesArrangeView& a)
          { a.onMuteChanged (0, false); },
          true },
        { "a track volume", [] (KesArrangeView& a)
          { a.trackArea.onVolumeChanging (1, 0.5f); },
          [] (KesArrangeView& a)
          { a.trackArea.onVolumeChanging (1, 1.0f); },
          true },
        // The effects may leave this card's audio as it was; then a ready mix is as good as a new one.
        { "the gesture strength", [] (KesArrangeView& a)
          { a.onGestureStrengthChanged (2); },
          [] (KesArrangeView& a)
          { a.onGestureStrengthChanged (1); },
          false },
    };
    const auto waitForAhead = [this] (int from)
    {
        ASSERT_TRUE (pumpUntil ([this, from]
                                { return ! linesSince (from, "Mix | built ahead | card 2 |").isEmpty() && settled (*window); },
                                kSettleTimeoutMs))
            << log.lines().joinIntoString ("\n");
    };
    // Every change here asks for a mix: its install (built or ready) is what is waited for.
    const auto installedAfter = [this] (const std::function<void()>& act)
    {
        const auto generation = window->mixRequestState().installedGeneration;
        act();
        ASSERT_TRUE (pumpUntil ([this, generation]
                                { return window->mixRequestState().installedGeneration > generation && settled (*window); },
                                kSettleTimeoutMs));
    };
    settle();
    arrange().onPlayToggled (true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The mixes as a build on demand makes them, before and after the change.
        window->setBuildsMixesAhead (false);
        arrange().onVersionChosen (2);
        settle();
        const auto plain = mixProbe (window->getPlayer());
        installedAfter ([&]
                        { c.change (arrange()); });
        const auto changed = mixProbe (window->getPlayer());
        installedAfter ([&]
                        { c.undo (arrange()); });
        if (c.changesAudio)
        {
            EXPECT_NE (changed, plain);
        }

        // Built ahead while card 1 plays: the switch puts it in during the click, and it is the same audio.
        window->setBuildsMixesAhead (true);
        int from = log.lines().size();
        arrange().onVersionChosen (1);
        settle();
        waitForAhead (from);
        from = log.lines().size();
        const auto generation = window->mixRequestState().installedGeneration;
        arrange().onVersionChosen (2);
        EXPECT_GT (window->mixRequestState().installedGeneration, generation) << "a ready mix needs no build";
        EXPECT_EQ (linesSince (from, "Mix | ready | gen ").size(), 1u);
        EXPECT_TRUE (mixProbe (window->getPlayer()) == plain);
        const double position = window->getPlayer().positionSeconds();
        ASSERT_TRUE (pumpUntil ([this, position]
                                { return window->getPlayer().positionSeconds() > position + 0.2; },
                                kSettleTimeoutMs))
            << "the ready mix plays";

        // The change made on card 1 and the switch in the same turn: card 2's ready mix (the one just
        // played) is stale.
        arrange().onVersionChosen (1);
        settle();
        from = log.lines().size();
        installedAfter ([&]
                        {
            c.change (arrange());
            arrange().onVersionChosen (2); });
        EXPECT_TRUE (mixProbe (window->getPlayer()) == changed);
        if (c.changesAudio)
        {
            // Built for the switch; a later remix of the same input (the throttled volume) may use it ready.
            const auto lines = linesSince (from, "Mix | ");
            const auto firstOf = [&lines] (const char* prefix)
            {
                for (int i = 0; i < lines.size(); ++i)
                    if (lines[i].startsWith (prefix))
                        return i;
                return lines.size();
            };
            EXPECT_LT (firstOf ("Mix | proposal built"), firstOf ("Mix | ready | gen ")) << lines.joinIntoString ("\n");
        }
        installedAfter ([&]
                        { c.undo (arrange()); });
    }
    arrange().onPlayToggled (false);
}
