// What the user chose through the views is what the views show afterwards and what the window
// builds, plays and stores: the side panel's options at start and after an undo, bar one picked on
// the measured grid, the shown card's difference switch, strip and badges, the log lines of the
// timeline and the difference switch, and a second song that inherits nothing from the first while
// the first, reopened in a new window, gets its own choices back.
#include "tests/window/LoadedWindow.h"
#include "tests/window/StoredSong.h"

#include "tests/support/AudioFiles.h"
#include "tests/support/SongFixtures.h"
#include "tests/support/SongStems.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
using kestro::test::LoadedWindow;
using kestro::test::pumpMessages;
using kestro::test::pumpUntil;

constexpr int kLoadMs = 60000;
constexpr int kSaveWaitMs = 1400; // longer than the session save's debounce

class ChoiceWindow : public LoadedWindow
{
protected:
    KesMainView& main() { return *window->getMainView(); }
    KesArrangeView& arrange() { return main().arrangeView(); }
    KesSideControls& side() { return arrange().sideDock.controls; }
    KesAssistantView& assistant() { return main().assistantView(); }

    // A job's result is applied on a timer tick after its future is ready: wait for the analysis line
    // the window writes once it has applied a result that started after log line `from`.
    [[nodiscard]] bool waitForAnalysis (int from) const
    {
        return pumpUntil (
            [this, from]
            {
                return ! window->isLoading()
                       && ! (log.linesStartingWith (from, "Analysis | finished").isEmpty() && log.linesStartingWith (from, "Analysis | incomplete").isEmpty());
            },
            kLoadMs);
    }

    // The transition options as the window stores them.
    [[nodiscard]] bool storedFx (const char* key) const { return (bool) window->captureSessionState().transitionFx[key]; }

    // The loudest peak of one track over the mix the player holds.
    [[nodiscard]] float loudest (std::size_t track) const
    {
        float most = 0.0f;
        for (double seconds = 0.0; seconds < window->getPlayer().lengthSeconds(); seconds += 0.25)
        {
            const auto peaks = window->getPlayer().trackPeaksAt (seconds);
            if (track < peaks.size())
                most = std::max (most, peaks[track]);
        }
        return most;
    }

    [[nodiscard]] bool mixSettled() const
    {
        return pumpUntil ([this]
                          {
                              const auto state = window->mixRequestState();
                              return ! state.requested && state.startedGeneration == state.installedGeneration && state.installedGeneration > 0; },
                          kLoadMs);
    }
};

// The electronic song with its last stem named as a reverb return.
class ReturnPathWindow : public ChoiceWindow
{
protected:
    [[nodiscard]] int songStems() const override { return 5; }
    [[nodiscard]] bool writeSong (const juce::File& songFolder) const override
    {
        auto song = kestro::test::electronicSong (songBars(), songStems());
        if (! songFolder.createDirectory())
            return false;
        for (std::size_t i = 0; i < song.stems.size(); ++i)
        {
            const juce::String name = i + 1 == song.stems.size() ? juce::String ("Vocal Reverb") : juce::String (song.stems[i].name);
            if (! kestro::test::writeMonoFile (songFolder.getChildFile (name + ".wav"), song.stems[i].samples))
                return false;
        }
        return true;
    }
};

// The electronic song with accented downbeats (bar one a quarter second in) and an eighth of a bar of
// silence after its last bar: bar one a beat later leaves one whole bar fewer.
class WholeBarsWindow : public ChoiceWindow
{
protected:
    [[nodiscard]] bool writeSong (const juce::File& songFolder) const override
    {
        auto song = kestro::test::electronicSongWithDownbeats (songBars(), songStems());
        if (! songFolder.createDirectory())
            return false;
        const auto tail = kestro::test::samplesFor (240.0 / song.bpm / 8.0);
        for (auto& stem : song.stems)
        {
            stem.samples.resize (stem.samples.size() + tail, 0.0f);
            if (! kestro::test::writeMonoFile (songFolder.getChildFile (juce::String (stem.name) + ".wav"), stem.samples))
                return false;
        }
        return true;
    }
};

TEST_F (ReturnPathWindow, AReturnPathRowSaysWhatTheShownVersionDoesWithIt)
{
    const auto noteOf = [this]
    {
        for (int row = 0; row < arrange().trackArea.trackCount(); ++row)
            if (arrange().trackArea.trackName (row).contains ("Reverb"))
                return arrange().trackArea.getRow (row)->getNote();
        return juce::String ("no such row");
    };
    EXPECT_EQ (noteOf(), "Return path. What plays here is counted as the tail of the other tracks, not as playing of its own.");
    arrange().versionBar.onVersionChosen (1);
    ASSERT_NE (window->shownProposal(), nullptr);
    EXPECT_EQ (noteOf(), "Return path. The proposal keeps it as the tail of the other tracks.");
    arrange().versionBar.onVersionChosen (0);
    EXPECT_EQ (noteOf(), "Return path. What plays here is counted as the tail of the other tracks, not as playing of its own.");
}

TEST_F (ChoiceWindow, TheSidePanelShowsTheOptionsTheWindowBuildsWithAtStartAndAfterAnUndo)
{
    struct Case
    {
        const char* key;
        KesSwitch* view;
    };
    const Case cases[] = { { "roll", &side().snippetRoll }, { "announce", &side().announce } };
    for (const auto& c : cases)
        EXPECT_EQ (c.view->getToggleState(), storedFx (c.key)) << c.key << " at start";

    // Flipped through the panel, then a Wild card and an undo: the options of the state before the roll come back.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        const bool wanted = ! c.view->getToggleState();
        c.view->setToggleState (wanted, juce::sendNotificationSync);
        pumpMessages (100);
        ASSERT_EQ (storedFx (c.key), wanted);

        const auto cards = window->shelf().size();
        arrange().onWild();
        pumpMessages (100);
        ASSERT_GT (window->shelf().size(), cards) << "the roll adds a card";
        // The window's undo, as Ctrl+Z reaches it (the view's key asks whether the frame is active first).
        ASSERT_TRUE (window->restorePreviousShelf());
        EXPECT_EQ (window->shelf().size(), cards);
        for (const auto& shown : cases)
            EXPECT_EQ (shown.view->getToggleState(), storedFx (shown.key)) << shown.key << " after the undo";
        EXPECT_EQ (c.view->getToggleState(), wanted);
    }
}

TEST_F (ChoiceWindow, EachBarOnePickCountsFromTheMeasuredGrid)
{
    const double measured = window->analysisResult().offset;
    const double beat = 60.0 / window->analysisResult().bpm;
    const auto picture = assistant().getGridCheck().getOnsetPositions();
    ASSERT_FALSE (picture.empty());
    // A pick past the first bar is taken back into it by whole bars.
    const auto picked = [&] (int pick)
    { return std::fmod (measured + pick * beat, 4.0 * beat); };

    for (const int pick : { 1, 2, 0 })
    {
        SCOPED_TRACE (pick);
        const int from = log.lines().size();
        assistant().onDownbeatChosen (pick);
        ASSERT_TRUE (waitForAnalysis (from));
        EXPECT_NEAR (window->analysisResult().offset, picked (pick), 1.0e-6);
        EXPECT_EQ (assistant().getGridCheck().getDownbeatOffset(), pick);
        // The picture stays on the measured grid; the view moves bar one's line to the picked beat.
        EXPECT_EQ (assistant().getGridCheck().getOnsetPositions(), picture);
        const auto grid = window->captureSessionState().grid;
        ASSERT_EQ (grid.has_value(), true);
        EXPECT_EQ (grid->downbeat, pick);
        EXPECT_NEAR (grid->offsetSeconds, picked (pick), 1.0e-6);
    }
}

TEST_F (ChoiceWindow, AKeptSoloIsTheSoloPlayedAfterAReanalysis)
{
    arrange().setSoloedTrack (1);
    ASSERT_TRUE (mixSettled());
    ASSERT_GT (loudest (1), 0.0f);
    ASSERT_EQ (loudest (0), 0.0f);

    const int from = log.lines().size();
    assistant().onTempoChanged (window->analysisResult().bpm);
    ASSERT_TRUE (waitForAnalysis (from));
    ASSERT_TRUE (mixSettled());
    const auto shown = arrange().getSoloFlags();
    ASSERT_GE (shown.size(), 2u);
    EXPECT_TRUE (shown[1]);
    EXPECT_FALSE (shown[0]);
    EXPECT_GT (loudest (1), 0.0f);
    EXPECT_EQ (loudest (0), 0.0f) << "the track the view shows unsoloed stays silent";
}

TEST_F (ChoiceWindow, ARoleChangedOnAnArrangeRowIsLoggedAndMeasuredAgain)
{
    const int before = log.lines().size();
    const int row = arrange().rowFor (0);
    ASSERT_GE (row, 0);
    const int from = log.lines().size();
    arrange().trackArea.onRoleChanged (row, KestrovaLookAndFeel::Role::Vocal);
    EXPECT_TRUE (window->isLoading()) << "the role change starts a re-analysis";
    ASSERT_TRUE (waitForAnalysis (from));
    EXPECT_EQ (userLinesFrom (before).joinIntoString ("\n"),
               "User | role changed | 0 | " + juce::String (static_cast<int> (KestrovaLookAndFeel::Role::Vocal)));
    // The next rebuild keeps it: the assistant's role list and the arrange row both show it.
    window->buildVariations();
    EXPECT_EQ (assistant().getRoleList().getTracks()[0].role, KestrovaLookAndFeel::Role::Vocal);
}

TEST_F (ChoiceWindow, AShownCardOffersItsDifferenceAndItsRowsShowTheirEffectBadges)
{
    side().snippetRoll.setToggleState (true, juce::sendNotificationSync);
    pumpMessages (100);
    ASSERT_FALSE (window->shelf().empty());
    EXPECT_FALSE (arrange().versionBar.differenceSwitch.isEnabled()) << "nothing to compare on the Original";

    // The first card picked after a load, as the user picks it on the version bar.
    arrange().versionBar.onVersionChosen (1);
    ASSERT_EQ (window->shownCard(), 1);
    EXPECT_TRUE (arrange().versionBar.differenceSwitch.isEnabled());

    // The strip's scale is the largest count of the shown card, not its length in bars.
    int largest = 1;
    for (const auto* counts : { &arrange().delta.getAddedCounts(), &arrange().delta.getRemovedCounts() })
        for (const int count : *counts)
            largest = std::max (largest, count);
    EXPECT_EQ (arrange().delta.getScaleMax(), largest);
    EXPECT_LT (arrange().delta.getScaleMax(), window->shownProposal()->endBar);

    // Rows with effects show their badges while the difference is off, and the change colours while it is on.
    const auto badges = [this]
    {
        juce::StringArray texts;
        for (int row = 0; row < arrange().trackArea.trackCount(); ++row)
            texts.add (arrange().trackArea.getRow (row)->touchedKindsText());
        return texts;
    };
    const auto off = badges();
    EXPECT_TRUE (off.joinIntoString (",").contains ("roll:on")) << off.joinIntoString (",");
    const int before = log.lines().size();
    arrange().versionBar.differenceSwitch.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (arrange().isDifferenceShown());
    for (const auto& text : badges())
        EXPECT_EQ (text, "-");
    arrange().versionBar.differenceSwitch.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (badges(), off);
    EXPECT_EQ (userLinesFrom (before).joinIntoString ("\n"), "User | difference shown | yes\nUser | difference shown | no");
}

TEST_F (ChoiceWindow, ATrackDraggedOutOfABuiltVersionIsTheArrangedTrackRendered)
{
    ASSERT_GT (arrange().trackArea.trackCount(), 0);
    EXPECT_FALSE (arrange().trackArea.getRow (0)->isDragRenderRequired()) << "the Original drags its own stems";

    arrange().versionBar.onVersionChosen (1);
    const auto* shown = window->shownProposal();
    ASSERT_NE (shown, nullptr);
    auto* row = arrange().trackArea.getRow (0);
    ASSERT_TRUE (row->isDragRenderRequired());
    ASSERT_TRUE (row->onRenderRequested != nullptr);
    row->onRenderRequested(); // what the row's grip does when a drag starts before the render
    ASSERT_TRUE (pumpUntil ([this]
                            { return arrange().trackArea.getRow (0)->getDragFile().existsAsFile(); },
                            kLoadMs));
    const auto file = arrange().trackArea.getRow (0)->getDragFile();
    EXPECT_EQ (arrange().trackArea.getRow (0)->getDragStatus(), 100);
    EXPECT_TRUE (file.isAChildOf (folder.file ("data").getChildFile ("arrangement_drag_cache")));
    EXPECT_EQ (arrange().trackArea.dragFileForRow (0), file) << "the next drag carries the rendered file";

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    // Laid out bar by bar from bar 1 with half a second after the last bar.
    const double seconds = static_cast<double> (reader->lengthInSamples) / reader->sampleRate;
    EXPECT_NEAR (seconds, shown->endBar * window->analysisResult().measurement.barSeconds + 0.5, 0.05);
}

// A drag render belongs to the rows it was asked from: a shelf rebuilt or another card shown while it
// runs ends it, and it never reaches the rows shown after it.
TEST_F (ChoiceWindow, ATrackRenderAskedBeforeARebuildOrACardSwitchNeverReachesTheRowsAfterIt)
{
    const auto dragCache = folder.file ("data").getChildFile ("arrangement_drag_cache");
    const auto renderedFiles = [&dragCache]
    { return dragCache.findChildFiles (juce::File::findFiles, true, "*.wav").size(); };
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
    };
    const std::vector<Case> cases{
        { "the shelf rebuilt", [this]
          { arrange().onSectionThinningChanged (2); } },
        { "another card shown", [this]
          { arrange().onVersionChosen (2); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        arrange().onVersionChosen (1);
        ASSERT_NE (window->shownProposal(), nullptr);
        const int before = renderedFiles();
        auto* row = arrange().trackArea.getRow (0);
        ASSERT_TRUE (row->isDragRenderRequired());
        row->onRenderRequested();
        c.meanwhile();
        pumpMessages (1500);
        for (int r = 0; r < arrange().trackArea.trackCount(); ++r)
        {
            EXPECT_FALSE (arrange().trackArea.getRow (r)->getDragFile().isAChildOf (dragCache)) << "row " << r;
            EXPECT_NE (arrange().trackArea.getRow (r)->getDragStatus(), 100) << "row " << r;
        }
        EXPECT_EQ (renderedFiles(), before) << "the render was ended, not finished";
    }
}

TEST_F (ChoiceWindow, TheUsersZoomIsLoggedAndStoredButTheWindowsOwnAxisIsNot)
{
    const int before = log.lines().size();
    window->showVersion (1);
    window->showVersion (0);
    EXPECT_TRUE (userLinesFrom (before).isEmpty()) << userLinesFrom (before).joinIntoString ("\n");

    auto axis = arrange().getAxis();
    axis.visibleBars = 16;
    axis.firstBar = 5.0;
    arrange().setAxis (axis);
    EXPECT_EQ (userLinesFrom (before).joinIntoString ("\n"), "User | timeline zoom changed");
    pumpMessages (kSaveWaitMs);
    const auto state = kestro::test::storedSessionState (folder.file ("data"), folder.file ("song"));
    ASSERT_TRUE (state.has_value());
    EXPECT_EQ (state->path, folder.file ("song").getFullPathName());
    EXPECT_EQ (state->visibleBars, 16);
    EXPECT_EQ (state->firstBar, 5);
}

// Song A gets a corrected bar one, audition volumes, a solo, a custom track order and a hand-drawn
// plan; song B, of the same length, then shows none of them; A reopened in a new window on the same
// settings and library gets its own volumes and grid back.
TEST_F (ChoiceWindow, ASecondSongStartsCleanAndTheFirstGetsItsOwnChoicesBackAfterARestart)
{
    const double measured = window->analysisResult().offset;
    const double beat = 60.0 / window->analysisResult().bpm;
    const int from = log.lines().size();
    assistant().onDownbeatChosen (1);
    ASSERT_TRUE (waitForAnalysis (from));

    const int row = arrange().rowFor (2);
    ASSERT_GE (row, 0);
    arrange().trackArea.onVolumeChanging (row, 0.5f);
    arrange().trackArea.onVolumeChanged (row, 0.5f);
    arrange().setSoloedTrack (1);
    arrange().trackArea.onRowMoved (0, 2);
    ASSERT_EQ (arrange().getTrackSort(), KesTrackSort::custom);

    window->showVersion (1);
    window->sectionsWentIntoRuler (true, true);
    const auto plan = window->shownProposal()->planSections;
    ASSERT_GE (plan.size(), 2u);
    arrange().onSectionBoundaryMoved (window->currentSectionPlanId(), 1, plan[0].from + 4);
    pumpMessages (100);
    ASSERT_FALSE (window->currentHandPlan().lengths.empty());
    pumpMessages (kSaveWaitMs);

    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("songB"), kBars, kStems));
    main().filesDropped ({ folder.file ("songB").getFullPathName() }, 5, 5);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! window->isLoading() && window->getTitle() == KestrovaWindow::titleWith ("songB"); },
                            kLoadMs));
    EXPECT_TRUE (window->currentHandPlan().lengths.empty());
    EXPECT_EQ (window->lastSectionsResetReason(), "song");
    for (const auto& card : window->shelf())
        EXPECT_EQ (card.arrangement.handPlanUse, kestro::proposal::HandPlanUse::none) << card.label;
    EXPECT_NE (arrange().getTrackSort(), KesTrackSort::custom);
    for (const bool solo : arrange().getSoloFlags())
        EXPECT_FALSE (solo);
    for (const float volume : arrange().getVolumes())
        EXPECT_EQ (volume, 1.0f);
    EXPECT_EQ (assistant().getGridCheck().getDownbeatOffset(), 0);
    EXPECT_FALSE (window->captureSessionState().grid.has_value());
    ASSERT_TRUE (mixSettled());
    for (std::size_t track = 0; track < static_cast<std::size_t> (kStems); ++track)
        EXPECT_GT (loudest (track), 0.0f) << "B plays every track: " << track;

    // A restart: a new window on the same data folder opens song A.
    window.reset();
    KesStartValues start;
    start.startInput = folder.file ("song").getFullPathName();
    const int reopened = log.lines().size();
    window = std::make_unique<KestrovaWindow> (start, KesPaths{ folder.file ("data") });
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! window->isLoading() && window->getMainView()->arrangeView().isLoaded(); },
                            kLoadMs))
        << log.lines().joinIntoString ("\n").fromLastOccurrenceOf ("Kestrova", true, false).getLastCharacters (3000);
    ASSERT_TRUE (waitForAnalysis (reopened));
    EXPECT_NEAR (window->analysisResult().offset, measured + beat, 1.0e-6);
    EXPECT_EQ (assistant().getGridCheck().getDownbeatOffset(), 1);
    const int reopenedRow = arrange().rowFor (2);
    ASSERT_GE (reopenedRow, 0);
    EXPECT_FLOAT_EQ (arrange().getVolumes()[2], 0.5f);
    EXPECT_FLOAT_EQ (arrange().getVolumes()[0], 1.0f);
    // The reopened side panel shows the options the window builds with.
    EXPECT_EQ (side().snippetRoll.getToggleState(), storedFx ("roll"));
    EXPECT_EQ (side().announce.getToggleState(), storedFx ("announce"));
}

// Bar one on beat 2, then every kind of re-analysis the user can start: each measures the song again
// on that grid, on the screen and in the library. Back on beat 1, the length follows the grid back.
TEST_F (WholeBarsWindow, BarOneSurvivesEveryReanalysisAndTheLengthFollowsTheGridBack)
{
    const int measuredTarget = side().target.getValue();
    const auto originalLine = arrange().versionBar.getCard (0)->getData().resultLine;
    int from = log.lines().size();
    assistant().onDownbeatChosen (1);
    ASSERT_TRUE (waitForAnalysis (from));
    ASSERT_EQ (assistant().getGridCheck().getDownbeatOffset(), 1);
    const int pickedTarget = side().target.getValue();
    const auto pickedLine = arrange().versionBar.getCard (0)->getData().resultLine;
    EXPECT_EQ (pickedLine.getIntValue(), originalLine.getIntValue() - 1) << "the fixture's bar count changes with bar one: " << originalLine << " then " << pickedLine;
    EXPECT_EQ (juce::String (pickedTarget) + " bars", pickedLine.upToFirstOccurrenceOf (" · ", false, false)) << "the length follows the song";

    using Role = KestrovaLookAndFeel::Role;
    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        { "a role on the assistant", [this]
          { assistant().onRoleChanged (1, Role::Perc); } },
        { "a role on the arrange screen", [this]
          { arrange().onRoleChanged (2, Role::Harmony); } },
        { "another genre", [this]
          { arrange().onStyleChosen (1); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        from = log.lines().size();
        c.change();
        ASSERT_TRUE (waitForAnalysis (from));
        EXPECT_EQ (assistant().getGridCheck().getDownbeatOffset(), 1);
        EXPECT_EQ (arrange().versionBar.getCard (0)->getData().resultLine, pickedLine);
        EXPECT_EQ (side().target.getValue(), pickedTarget);
        pumpMessages (kSaveWaitMs);
        const auto stored = kestro::test::storedSessionState (folder.file ("data"), folder.file ("song"));
        ASSERT_TRUE (stored.has_value() && stored->grid.has_value());
        EXPECT_EQ (stored->grid->downbeat, 1);
    }

    from = log.lines().size();
    assistant().onDownbeatChosen (0);
    ASSERT_TRUE (waitForAnalysis (from));
    EXPECT_EQ (assistant().getGridCheck().getDownbeatOffset(), 0);
    EXPECT_EQ (side().target.getValue(), measuredTarget) << "the length the pick took away comes back";
}

TEST_F (ChoiceWindow, AReopenClosedBeforeItsStoredGridIsMeasuredAgainKeepsThatGrid)
{
    const int from = log.lines().size();
    assistant().onDownbeatChosen (1);
    ASSERT_TRUE (waitForAnalysis (from));
    pumpMessages (kSaveWaitMs);
    const auto stored = kestro::test::storedSessionState (folder.file ("data"), folder.file ("song"));
    ASSERT_TRUE (stored.has_value() && stored->grid.has_value());

    // A restart on the same folder: the first pass measures it, a second one measures it again on the
    // stored grid. The window is closed between the two, and its closing save must not drop the grid.
    window.reset();
    const int reopened = log.lines().size();
    KesStartValues start;
    start.startInput = folder.file ("song").getFullPathName();
    window = std::make_unique<KestrovaWindow> (start, KesPaths{ folder.file ("data") });
    ASSERT_TRUE (pumpUntil ([this, reopened]
                            { return ! log.linesStartingWith (reopened, "Load | song | ").isEmpty(); },
                            kLoadMs));
    ASSERT_TRUE (window->isLoading()) << "the second pass runs";
    window.reset();

    const auto after = kestro::test::storedSessionState (folder.file ("data"), folder.file ("song"));
    ASSERT_TRUE (after.has_value());
    ASSERT_TRUE (after->grid.has_value());
    EXPECT_EQ (after->grid->downbeat, stored->grid->downbeat);
    EXPECT_DOUBLE_EQ (after->grid->offsetSeconds, stored->grid->offsetSeconds);
}

TEST_F (ChoiceWindow, AChoiceMadeJustBeforeTheNextSongIsDroppedIsStoredForItsOwnSong)
{
    // The option's save is still waiting for its debounce when song B is dropped.
    arrange().onVariableLengthsChanged (true);
    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("songB"), kBars, kStems));
    main().filesDropped ({ folder.file ("songB").getFullPathName() }, 5, 5);
    ASSERT_TRUE (pumpUntil ([this]
                            { return ! window->isLoading() && window->getTitle() == KestrovaWindow::titleWith ("songB"); },
                            kLoadMs));
    pumpMessages (kSaveWaitMs);

    const auto songA = kestro::test::storedSessionState (folder.file ("data"), folder.file ("song"));
    const auto songB = kestro::test::storedSessionState (folder.file ("data"), folder.file ("songB"));
    ASSERT_TRUE (songA.has_value() && songB.has_value());
    EXPECT_TRUE (songA->variableLengths) << "song A keeps its choice";
    EXPECT_EQ (songB->path, folder.file ("songB").getFullPathName());
}
} // namespace
