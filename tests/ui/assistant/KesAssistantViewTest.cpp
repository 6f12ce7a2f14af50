/*
 * Drives the whole assistant view through its pages, as its owner and a user would. The View
 * fixture counts the main callbacks, and setters feed the view with path, step, files, tracks and
 * load state. Child components are clicked through a test window or have their callbacks called
 * directly, and the view moves its step or passes the event on. Setting a path applies a step too,
 * so the tests set the path before the step.
 */
#include "ui/assistant/KesAssistantView.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using Path = KesAssistant::Path;

struct View
{
    KesAssistantView view;
    std::vector<int> stepsChanged;
    int builds = 0, skips = 0, corrections = 0, choose = 0;

    // The default size leaves room for the example column and a recent row. Tests about tight
    // layouts pass their own.
    View (int width = 1000, int height = 760)
    {
        view.setSize (width, height);
        view.onStepChanged = [this] (int s)
        { stepsChanged.push_back (s); };
        view.onBuild = [this]
        { ++builds; };
        view.onSkip = [this]
        { ++skips; };
        view.onPathCorrected = [this]
        { ++corrections; };
        view.onChooseFiles = [this]
        { ++choose; };
    }
};

// Right and bottom are exclusive, as in juce::Rectangle. An empty area has no pixels and gives
// false. The slack of 2 keeps similar shades from matching.
bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (kestro::test::colourNear (kestro::test::pixelAt (image, x, y), argb, 2))
                return true;
    return false;
}

TEST (KesAssistantView, StartsOnTheDropStepOfTheUndecidedPath)
{
    View v;
    EXPECT_EQ (v.view.getStep(), 0);
    EXPECT_EQ (v.view.getPath(), Path::undecided);
    // The undecided path has two steps of its own. The third slot is a "?" for the part that
    // depends on the files, with a state of its own, 3.
    EXPECT_EQ (v.view.stepBar().getSlots().size(), 3u);
    EXPECT_EQ (v.view.stepBar().getStepLabel (2), "?");
    EXPECT_EQ (v.view.stepBar().getStepState (2), 3);
    EXPECT_TRUE (v.view.getDropZone().isVisible());
    EXPECT_FALSE (v.view.getGridCheck().isVisible());
    // Back has nowhere to go from the first step.
    EXPECT_FALSE (v.view.backButton().isEnabled());
    EXPECT_EQ (v.view.nextButton().getButtonText(), "Next");
    EXPECT_EQ (v.view.cancelButton().getButtonText(), "Finishing analysis"); // the view starts at load stage 2
}

TEST (KesAssistantView, StepsMoveToTheNearestStepOfThePath)
{
    View v;
    v.view.setPath (Path::stems);
    const std::pair<int, int> asked[] = { { 7, 4 }, { -3, 0 }, { 3, 4 }, { 2, 2 } };
    for (const auto& [step, shown] : asked)
    {
        v.view.setStep (step);
        EXPECT_EQ (v.view.getStep(), shown) << step;
    }
    v.view.setPath (Path::oneMix); // from step 2 of the stems path
    // The mix path has no step 2, so the next one up, 3, is shown.
    v.view.setStep (2);
    EXPECT_EQ (v.view.getStep(), 3);

    View w;
    w.view.setPath (Path::stems);
    w.view.setStep (2);
    // Changing the path keeps the current number where it can: 2 becomes 3 here, and going back to
    // stems turns 3 into 4. The step the user left, 2, is not remembered.
    w.view.setPath (Path::oneMix);
    EXPECT_EQ (w.view.getStep(), 3);
    w.view.setPath (Path::stems);
    EXPECT_EQ (w.view.getStep(), 4);
    EXPECT_EQ (w.stepsChanged.back(), 4);
    EXPECT_TRUE (w.view.getTemplates().isVisible());
}

TEST (KesAssistantView, NextAndBackWalkThePathAndBuildOnlyAtTheEndOfTheStemsPath)
{
    View v;
    v.view.setPath (Path::stems);
    kestro::test::TestWindow window (v.view);
    // Button positions are local to the button, so its own centre hits it wherever the layout put
    // it.
    const auto click = [&window] (juce::Button& b)
    { window.click (b, b.getLocalBounds().getCentre()); };
    click (v.view.nextButton());
    click (v.view.nextButton());
    EXPECT_EQ (v.view.getStep(), 2);
    // From 2 the path goes straight to 4. The next click, on the last step, builds and leaves the
    // step alone.
    click (v.view.nextButton());
    EXPECT_EQ (v.view.getStep(), 4);
    EXPECT_EQ (v.view.nextButton().getButtonText(), "Build arrangement");
    click (v.view.nextButton());
    EXPECT_EQ (v.builds, 1);
    click (v.view.backButton());
    EXPECT_EQ (v.view.getStep(), 2);
    // The leading 0 comes from setPath. The build click adds no entry, since the step did not
    // change.
    EXPECT_EQ (v.stepsChanged, (std::vector<int>{ 0, 1, 2, 4, 2 })); // a new path applies its step too

    // Step 2 does not exist here, so the view is already back at the last step, 1, where the
    // button offers to build.
    v.view.setPath (Path::undecided);
    v.view.setStep (1);
    EXPECT_EQ (v.view.nextButton().getButtonText(), "Build arrangement");
    click (v.view.nextButton()); // nothing to build yet: back to where files go in
    EXPECT_EQ (v.builds, 1);
    EXPECT_EQ (v.view.getStep(), 0);

    v.view.setPath (Path::oneMix);
    v.view.setStep (3);
    EXPECT_FALSE (v.view.nextButton().isVisible());
    EXPECT_TRUE (v.view.getSectionEditor().isVisible());
}

TEST (KesAssistantView, TheStepBarMovesAndSkips)
{
    View v;
    v.view.setPath (Path::stems);
    // Calling an empty std::function throws, so stop here if the view has not set the callback.
    ASSERT_TRUE (v.view.stepBar().onStepClicked);
    // The bar speaks in slots and the view in steps: slot 3 of { 0, 1, 2, 4 } is step 4, while the
    // bar's current step stays 3.
    v.view.stepBar().onStepClicked (3);
    EXPECT_EQ (v.view.getStep(), 4);
    EXPECT_EQ (v.view.stepBar().getCurrentStep(), 3);
    // The trailing item of the bar is the way to skip the assistant.
    v.view.stepBar().onTrailingClicked();
    EXPECT_EQ (v.skips, 1);
    v.view.setPath (Path::oneMix);
    EXPECT_EQ (v.view.stepBar().getSlots().size(), 3u);
}

TEST (KesAssistantView, TheSelectedStepDotIsOrange)
{
    View v;
    v.view.setPath (Path::stems);
    const auto& slots = v.view.stepBar().getSlots();
    ASSERT_EQ (slots.size(), 4u);
    // Slot areas are relative to the step bar, but the image shows the whole view, so they are
    // shifted by the bar's position.
    const auto inView = [&v] (const KesStepDots::Slot& s)
    { return s.area().translated (v.view.stepBar().getX(), v.view.stepBar().getY()); };
    auto image = kestro::test::renderComponent (v.view);
    EXPECT_TRUE (anyPixelNear (image, inView (slots[0]), 0xffff8c00));
    EXPECT_FALSE (anyPixelNear (image, inView (slots[1]), 0xffff8c00));
    v.view.setStep (1);
    // The image is a snapshot, so it has to be rendered again after the step changed.
    image = kestro::test::renderComponent (v.view);
    EXPECT_TRUE (anyPixelNear (image, inView (slots[1]), 0xffff8c00));
    EXPECT_FALSE (anyPixelNear (image, inView (slots[2]), 0xffff8c00));
}

TEST (KesAssistantView, TheVerdictAndTheCorrectionButtonFollowTheDroppedCount)
{
    View v;
    v.view.setPath (Path::stems);
    // A count of 1 is the case where stem and mix can be mistaken for each other, so the button
    // appears.
    v.view.setDroppedCount (1);
    EXPECT_EQ (v.view.verdictLine(), "One track. I'll build you an arrangement.");
    EXPECT_TRUE (v.view.correctionButton().isVisible());
    EXPECT_EQ (v.view.correctionButton().getButtonText(), "Not stems?");
    {
        kestro::test::TestWindow window (v.view);
        window.click (v.view.correctionButton(), v.view.correctionButton().getLocalBounds().getCentre());
    }
    EXPECT_EQ (v.corrections, 1);
    v.view.setDroppedCount (2);
    EXPECT_EQ (v.view.verdictLine(), "2 tracks. I'll build you an arrangement.");
    EXPECT_FALSE (v.view.correctionButton().isVisible());
    v.view.setPath (Path::oneMix);
    v.view.setDroppedCount (1);
    EXPECT_EQ (v.view.correctionButton().getButtonText(), "Not a mix?");
    // No files means no verdict, even though the path is still set.
    v.view.setDroppedCount (0);
    EXPECT_EQ (v.view.verdictLine(), "");
    EXPECT_FALSE (v.view.correctionButton().isVisible());
}

// The flag affects the first tile alone, which then shows 0.3 of its download. The second is on
// disk either way.
std::vector<KesExampleTiles::Tile> tiles (bool downloading)
{
    return { { "Song", "line", "", "12 MB", downloading ? KesExampleTiles::State::downloading : KesExampleTiles::State::notDownloaded, KesExampleTiles::Icon::stems, 0.3 },
             { "Loops", "line", "", "3 MB", KesExampleTiles::State::onDisk, KesExampleTiles::Icon::loops, 0.0 } };
}

TEST (KesAssistantView, TheDropPageLaysOutTilesRecentFoldersAndCards)
{
    View v;
    v.view.setRecentFolders ({ { "Stems A", "4 tracks", true }, { "Stems B", "drive not connected", false } });
    v.view.setExampleTiles (tiles (false));
    EXPECT_EQ (v.view.getShownExampleCount(), 2);
    EXPECT_EQ (v.view.getExampleColumnRight(), v.view.getBodyBounds().getRight());
    // The column of examples takes 316 px from the body: at 1000 px the body is 956 wide and the
    // drop zone 640.
    EXPECT_EQ (v.view.getDropZoneWidth(), v.view.getBodyBounds().getWidth() - 316);
    EXPECT_EQ (v.view.getShownRecentCount(), 2);
    EXPECT_GT (v.view.getRecentBounds().getY(), v.view.getDropZoneHeight());

    // Busy is read from the tiles' own states, so the next list without a download enables both
    // again, with no separate call.
    v.view.setExampleTiles (tiles (true)); // a download disables the drop zone and the folders
    EXPECT_TRUE (v.view.isExampleBusy());
    EXPECT_FALSE (v.view.getDropZone().isEnabled());
    EXPECT_FALSE (v.view.getRecentFolders().isEnabled());
    v.view.setExampleTiles (tiles (false));
    EXPECT_TRUE (v.view.getDropZone().isEnabled());
    EXPECT_TRUE (v.view.getRecentFolders().isEnabled());

    // Margins take 44 px. Beside the column the drop zone would keep just 479 - 316 = 163, so the
    // column goes and the drop zone gets the full width.
    View narrow (523, 760); // body 479 wide
    narrow.view.setExampleTiles (tiles (false));
    EXPECT_EQ (narrow.view.getShownExampleCount(), 0);
    EXPECT_EQ (narrow.view.getExampleColumnHeight(), 0);
    EXPECT_EQ (narrow.view.getDropZoneWidth(), 479);

    // The folder is still set, but the row needs height that 420 px do not give, so it is left out
    // with empty bounds.
    View shallow (1000, 420); // no room for a recent row
    shallow.view.setRecentFolders ({ { "Stems A", "4 tracks", true } });
    EXPECT_EQ (shallow.view.getShownRecentCount(), 0);
    EXPECT_TRUE (shallow.view.getRecentBounds().isEmpty());
}

TEST (KesAssistantView, ChildActionsAreForwarded)
{
    View v;
    std::vector<juce::StringArray> drops;
    std::vector<int> chosenExamples, recent;
    v.view.onFilesDropped = [&drops] (const juce::StringArray& p)
    { drops.push_back (p); };
    v.view.onExampleChosen = [&chosenExamples] (int t)
    { chosenExamples.push_back (t); };
    v.view.onRecentFolderChosen = [&recent] (int r)
    { recent.push_back (r); };
    // Tiles and folders are filled before the window opens, so they have been laid out when the
    // clicks arrive.
    v.view.setExampleTiles (tiles (false));
    v.view.setRecentFolders ({ { "Stems A", "4 tracks", true } });
    // Called directly, as the system would after a drop. Two paths in one drop make one report.
    v.view.getDropZone().filesDropped ({ "/x/a.txt", "/x/b.wav" }, 1, 1);
    EXPECT_EQ (drops.size(), 1u);
    kestro::test::TestWindow window (v.view);
    window.click (v.view.getDropZone(), { 40, 20 });
    EXPECT_EQ (v.choose, 1);
    // The point lies on the second tile, so the index reported is 1.
    window.click (v.view.getExampleTiles(), { 60, 70 });
    EXPECT_EQ (chosenExamples, std::vector<int>{ 1 });
    window.click (v.view.getRecentFolders(), { 40, 30 });
    EXPECT_EQ (recent, std::vector<int>{ 0 });
}

TEST (KesAssistantView, LoadProgressDotsAndTheCancelButton)
{
    View v;
    int cancels = 0;
    v.view.onCancelLoad = [&cancels]
    { ++cancels; };
    v.view.setLoadStage (KesAssistant::LoadStage::reading);
    // Dot 0 is reading and dot 1 is analysing, with the codes of loadDotsFor: 2 running, 0 not
    // begun, 1 done.
    EXPECT_EQ (v.view.loadDots().getStepState (0), 2);
    EXPECT_EQ (v.view.loadDots().getStepState (1), 0);
    v.view.setLoadCancellable (true);
    EXPECT_TRUE (v.view.cancelButton().isVisible());
    EXPECT_EQ (v.view.cancelButton().getButtonText(), "Cancel import");
    {
        kestro::test::TestWindow window (v.view);
        window.click (v.view.cancelButton(), v.view.cancelButton().getLocalBounds().getCentre());
    }
    EXPECT_EQ (cancels, 1);
    // The owner confirms the request. From then on the button is disabled, so it cannot be asked
    // twice.
    v.view.setLoadCancelRequested (true);
    EXPECT_EQ (v.view.cancelButton().getButtonText(), "Cancelling");
    EXPECT_FALSE (v.view.cancelButton().isEnabled());
    v.view.setLoadCancellable (true); // a new load clears the request
    EXPECT_EQ (v.view.cancelButton().getButtonText(), "Cancel import");
    v.view.setLoadStage (KesAssistant::LoadStage::analysing);
    EXPECT_EQ (v.view.loadDots().getStepState (0), 1);
    EXPECT_EQ (v.view.loadDots().getStepState (1), 2);
    // A negative progress is the JUCE way to ask for an indeterminate bar.
    EXPECT_EQ (v.view.loadDots().getProgress(), -1.0);
    // The stage changes the text, but the button goes away only once the load is no longer
    // cancellable.
    v.view.setLoadStage (KesAssistant::LoadStage::finished);
    EXPECT_EQ (v.view.loadDots().getStepState (1), 1);
    EXPECT_EQ (v.view.cancelButton().getButtonText(), "Finishing analysis");
    v.view.setLoadCancellable (false);
    EXPECT_FALSE (v.view.cancelButton().isVisible());
}

TEST (KesAssistantView, TheTempoFieldTakesHundredthsAndTheSummary)
{
    View v;
    std::vector<double> tempos;
    v.view.onTempoChanged = [&tempos] (double bpm)
    { tempos.push_back (bpm); };
    // The field holds whole hundredths of a BPM: 124.996 * 100 = 12499.6 rounds to 12500. Setting
    // the tempo this way is not reported.
    v.view.setTempo (124.996, 0.5, 96, true, true);
    EXPECT_EQ (v.view.getTempoField().getValue(), 12500);
    EXPECT_EQ (v.view.getTempoField().getDefaultValue(), 12500);
    EXPECT_EQ (v.view.getTempoSummary(), juce::String (juce::CharPointer_UTF8 ("Sure within 0.50 BPM \xc2\xb7 96 bars \xc2\xb7 downbeat is a guess")));
    EXPECT_TRUE (tempos.empty());
    // Sent synchronously, so the callback has run before the next line. 12850 / 100 = 128.5
    // reaches the owner.
    v.view.getTempoField().setValue (12850, juce::sendNotificationSync);
    ASSERT_EQ (tempos.size(), 1u);
    EXPECT_DOUBLE_EQ (tempos[0], 128.5);
    // With both flags false the default stays 12500, so a reset still leads back to the earlier
    // tempo and not to 90.
    v.view.setTempo (90.0, 1.0, 8, false, false);
    EXPECT_EQ (v.view.getTempoField().getDefaultValue(), 12500);
}

TEST (KesAssistantView, TheTargetStepperStepsByEightBarsAndNeverBelowSixteen)
{
    View v;
    std::vector<int> targets;
    v.view.onTargetBarsChanged = [&targets] (int bars)
    { targets.push_back (bars); };
    // The stepper belongs to the last stems step, so the view has to be there before its buttons
    // can be clicked.
    v.view.setPath (Path::stems);
    v.view.setStep (4);
    // 10 is raised to the lower limit of 16, which also disables the button for less.
    v.view.setTargetBars (10, 40);
    EXPECT_EQ (v.view.getTargetStepper().getValueText(), "16 bars");
    EXPECT_FALSE (v.view.getTargetStepper().lessButton().isEnabled());
    EXPECT_EQ (v.view.getTargetNote(), "Your stems run 40 bars. 16 is the closest halving.");
    kestro::test::TestWindow window (v.view);
    auto& more = v.view.getTargetStepper().moreButton();
    // 16 + 8 = 24.
    window.click (more, more.getLocalBounds().getCentre());
    // 20 is not a multiple of 8. One step down would be 12, which the limit raises to 16.
    v.view.setTargetBars (20, 40);
    auto& less = v.view.getTargetStepper().lessButton();
    window.click (less, less.getLocalBounds().getCentre());
    EXPECT_EQ (targets, (std::vector<int>{ 24, 16 }));
}

TEST (KesAssistantView, ThePlanShowsOnlyWithSectionsOnTheTargetStep)
{
    View v;
    v.view.setPath (Path::stems);
    v.view.setStep (4);
    // A named plan without sections has nothing to draw, so strip and viewport stay hidden on the
    // right step.
    v.view.setTemplatePlan ({ "Radio edit", 0, {} });
    EXPECT_FALSE (v.view.getPlanStrip().isVisible());
    EXPECT_FALSE (v.view.getPlanViewport().isVisible());
    v.view.setWorkOrder ("Pick a template.\nThen a length.");
    v.view.setTemplatePlan ({ "Radio edit", 0, { { "Intro", 8 }, { "Drop", 16 } } });
    EXPECT_TRUE (v.view.getPlanStrip().isVisible());
    EXPECT_EQ (v.view.getPlanList().getPlan().sections.size(), 2u);
    // The strip goes below the templates and must not overlap them.
    EXPECT_GT (v.view.getPlanStrip().getY(), v.view.getTemplates().getBottom());
    // The plan is kept but hidden, since it belongs to the target step.
    v.view.setStep (2);
    EXPECT_FALSE (v.view.getPlanStrip().isVisible());
}

TEST (KesAssistantView, PagesKeepTheirHeightsWithinTheirLimits)
{
    // A short, a medium and a tall window: the page must neither shrink below its lower limit nor
    // stretch beyond its upper one.
    for (const int height : { 400, 700, 1400 })
    {
        SCOPED_TRACE (height);
        View v (1000, height);
        v.view.setPath (Path::oneMix);
        v.view.setStep (1);
        EXPECT_GE (v.view.getGridCheck().getHeight(), 186);
        EXPECT_LE (v.view.getGridCheck().getHeight(), 392);
        v.view.setStep (3);
        EXPECT_GE (v.view.getSectionEditor().getHeight(), 313);
        EXPECT_LE (v.view.getSectionEditor().getHeight(), 363);
    }
}

TEST (KesAssistantView, TheRoleListScrollsWhenTallerThanItsRoom)
{
    View v (1000, 500);
    v.view.setPath (Path::stems);
    v.view.setStep (2);
    std::vector<KesRoleCheckList::Track> tracks;
    // The last field tells whether the role is certain. It is false for index 3 alone, so the note
    // counts one shaky guess and names Track 3.
    for (int i = 0; i < 12; ++i)
        tracks.push_back ({ "Track " + juce::String (i), KestrovaLookAndFeel::Role::Drums, { 0.1f, 0.5f }, i != 3 });
    v.view.setTracks (tracks);
    EXPECT_GT (v.view.getTrackListOverflow(), 0);
    EXPECT_TRUE (v.view.hasTrackListScrollBar());
    EXPECT_EQ (v.view.headingNoteOf (2), "One guess is shaky: Track 3. Fix it, leave the rest.");
    // One certain track fits without scrolling, and the note is worked out again from the new
    // list.
    v.view.setTracks ({ tracks[0] });
    EXPECT_EQ (v.view.getTrackListOverflow(), 0);
    EXPECT_EQ (v.view.headingNoteOf (2), "Every role matched a known word. Change any of them you disagree with.");
}

TEST (KesAssistantView, SpacePlaysOnTheRolesAndGridStepsOnlyWithoutModifiers)
{
    View v;
    std::vector<bool> playAll, listen;
    v.view.onPlayAllToggled = [&playAll] (bool p)
    { playAll.push_back (p); };
    v.view.onListenToggled = [&listen] (bool l)
    { listen.push_back (l); };
    v.view.setPath (Path::stems);
    const juce::KeyPress space (juce::KeyPress::spaceKey);
    v.view.setStep (2);
    EXPECT_TRUE (v.view.keyPressed (space));
    // With a modifier the key is a shortcut of someone else, so the view must not take it.
    EXPECT_FALSE (v.view.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::commandModifier, 0)));
    // The space key only asks. The owner sets the new state, and the next press then asks for the
    // opposite, false.
    v.view.setPlayAllPlaying (true);
    EXPECT_EQ (v.view.playAllButton().getButtonText(), "Stop");
    EXPECT_TRUE (v.view.keyPressed (space));
    EXPECT_EQ (playAll, (std::vector<bool>{ true, false }));
    v.view.setStep (1);
    // Step 1 uses the same key for listening. Already on, so the press reports false.
    v.view.setAuditioning (true);
    EXPECT_TRUE (v.view.keyPressed (space));
    EXPECT_EQ (listen, std::vector<bool>{ false });
    v.view.setPath (Path::oneMix);
    v.view.setStep (3);
    // The section page leaves the key alone, although the callbacks are still set.
    EXPECT_FALSE (v.view.keyPressed (space));
    v.view.onListenToggled = {};
    v.view.setStep (1);
    EXPECT_FALSE (v.view.keyPressed (space)); // no callback: the key is left to the parents
}

TEST (KesAssistantView, GridAcceptAndCheckGridMoveTheStep)
{
    View v;
    v.view.setPath (Path::oneMix);
    v.view.setStep (1);
    kestro::test::TestWindow window (v.view);
    auto& accept = v.view.getGridCheck().nextButton();
    // Accepting the grid goes on to the next step of the path, which for a mix is 3.
    window.click (accept, accept.getLocalBounds().getCentre());
    EXPECT_EQ (v.view.getStep(), 3);
    auto& save = v.view.getSectionEditor().saveButton();
    // No callback for saving is set in this test, so the click must cope with an empty one.
    window.click (save, save.getLocalBounds().getCentre());
    auto& check = v.view.getSectionEditor().checkButton();
    // Checking the grid is the way back from the sections to step 1.
    window.click (check, check.getLocalBounds().getCentre());
    EXPECT_EQ (v.view.getStep(), 1);
}

TEST (KesAssistantView, MetronomeAndPlayAllReportTheOppositeState)
{
    View v;
    std::vector<bool> clicks;
    v.view.onClickToggled = [&clicks] (bool on)
    { clicks.push_back (on); };
    v.view.setPath (Path::stems);
    v.view.setStep (2);
    kestro::test::TestWindow window (v.view);
    window.click (v.view.metronomeButton(), { 12, 12 });
    // The view does not flip the button by itself. Without this call the second click would report
    // true again.
    v.view.setClickOn (true);
    EXPECT_EQ (v.view.metronomeButton().getTone(), KesIconButton::Tone::Accent);
    window.click (v.view.metronomeButton(), { 12, 12 });
    EXPECT_EQ (clicks, (std::vector<bool>{ true, false }));
}
} // namespace

namespace
{
TEST (KesAssistantView, RoleListActionsReachTheWindowAndAClearedSoloReadsMinusOne)
{
    View v;
    v.view.setPath (Path::stems);
    v.view.setStep (2);
    // Empty curves are allowed here, as the test is about the toggles.
    v.view.setTracks ({ { "Kick", KestrovaLookAndFeel::Role::Kick, {}, true }, { "Pad", KestrovaLookAndFeel::Role::Harmony, {}, false } });
    std::vector<int> solos;
    std::vector<std::pair<int, bool>> mutes;
    v.view.onSoloClicked = [&solos] (int t)
    { solos.push_back (t); };
    v.view.onMuteChanged = [&mutes] (int t, bool m)
    { mutes.emplace_back (t, m); };
    kestro::test::TestWindow window (v.view);
    auto& list = v.view.getRoleList();
    window.click (*list.soloToggle (1), { 10, 9 });
    // The second click on the same toggle ends the solo, reported as -1 instead of a track index.
    // Unlike the metronome, the list needs no answer from the owner in between.
    window.click (*list.soloToggle (1), { 10, 9 });
    window.click (*list.muteToggle (0), { 10, 9 });
    EXPECT_EQ (solos, (std::vector<int>{ 1, -1 }));
    EXPECT_EQ (mutes, (std::vector<std::pair<int, bool>>{ { 0, true } }));
    // Without mix controls the toggles are hidden, not merely disabled.
    v.view.setMixControlsAvailable (false);
    EXPECT_FALSE (list.soloToggle (0)->isVisible());
}
} // namespace

namespace
{
TEST (KesAssistantView, TinySizesLayOutEveryPageWithoutNegativeBounds)
{
    // From no area at all to a window too small for the pages. Subtracting margins from such sizes
    // is where negative widths would come from.
    for (const auto& [w, h] : { std::pair{ 0, 0 }, std::pair{ 40, 40 }, std::pair{ 300, 120 } })
    {
        SCOPED_TRACE (testing::Message() << w << " x " << h);
        View v (w, h);
        v.view.setExampleTiles (tiles (false));
        v.view.setRecentFolders ({ { "Stems A", "4 tracks", true } });
        v.view.setTemplatePlan ({ "Radio edit", 0, { { "Intro", 8 } } });
        v.view.setWorkOrder ("One.\nTwo.");
        for (const auto path : { Path::stems, Path::oneMix })
        {
            v.view.setPath (path);
            // The loop also asks for steps the path lacks. They land on the nearest one, such as 4
            // for 3 on the stems path.
            for (int step = 0; step < 5; ++step)
            {
                v.view.setStep (step);
                for (auto* child : v.view.getChildren())
                    EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << child->getName();
                EXPECT_GE (v.view.getSpareBelow(), 0);
                // The image is not looked at. Rendering makes every visible child paint at these
                // sizes.
                juce::ignoreUnused (kestro::test::renderComponent (v.view));
            }
        }
    }
}
} // namespace

namespace
{
TEST (KesAssistantView, ChildCallbacksReachTheWindowWithTheirArguments)
{
    View v;
    std::vector<juce::String> log;
    // Each callback below holds a copy of this lambda, but the copies share one log through the
    // reference, so the order of calls is kept.
    const auto note = [&log] (juce::String s)
    { log.push_back (std::move (s)); };
    v.view.onDownbeatChosen = [note] (int b)
    { note ("downbeat " + juce::String (b)); };
    v.view.onListenToggled = [note] (bool l)
    { note (l ? "listen on" : "listen off"); };
    v.view.onSaveSectionsAsTemplate = [note]
    { note ("save"); };
    v.view.onSectionsPlayToggled = [note] (bool p)
    { note (p ? "play on" : "play off"); };
    // Two decimals, so 5.5 is logged as 5.50.
    v.view.onSectionsSeek = [note] (double bar)
    { note ("seek " + juce::String (bar, 2)); };
    v.view.onGridConfirmed = [note] (bool c)
    { note (c ? "confirmed" : "not confirmed"); };
    v.view.onRecentFolderForgotten = [note] (int r)
    { note ("forget " + juce::String (r)); };
    v.view.onExampleCancelled = [note] (int t)
    { note ("cancel " + juce::String (t)); };
    v.view.onTemplateChosen = [note] (int i)
    { note ("template " + juce::String (i)); };
    v.view.onHelp = [note]
    { note ("help"); };

    // The callbacks of the children are called directly, without layout or mouse. Each has its own
    // text or number, so a crossed connection would show in the log.
    v.view.getGridCheck().onDownbeatChosen (2);
    v.view.getGridCheck().onListenToggled (true);
    auto& editor = v.view.getSectionEditor();
    editor.onSaveAsTemplate();
    editor.onPlayToggled (false);
    editor.onSeekToBar (5.5);
    editor.onGridConfirmed (true);
    v.view.getRecentFolders().onFolderForgotten (3);
    v.view.getExampleTiles().onCancelDownload (1);
    // The selector's own change callback is what the view turns into onTemplateChosen.
    v.view.getTemplates().onChange (2);
    {
        // Help is a button of the view itself, so it needs a real click and with it a window.
        kestro::test::TestWindow window (v.view);
        window.click (v.view.helpButton(), { 12, 12 });
    }
    EXPECT_EQ (log, (std::vector<juce::String>{ "downbeat 2", "listen on", "save", "play off", "seek 5.50", "confirmed", "forget 3", "cancel 1", "template 2", "help" }));
}
} // namespace
