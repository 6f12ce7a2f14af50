// The genre editor and the tour held by the main view: both cover it whole with the tour on top, the
// genre editor's requests come out of the main view's own members, keys reach whichever of them is
// up, the tour's cards light the main view's controls; and the demo cards the tour shows.
#include "ui/KesMainView.h"
#include "ui/KesTourDemo.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::TestWindow;

constexpr int kWidth = 1200, kHeight = 800;
// Pixels the tour adds on each side of the control it lights; `lit` below grows the expected areas
// by the same amount.
constexpr int kSpotMargin = 6;

// In the component's own coordinates, which is how `TestWindow::click` takes its point together
// with the component.
juce::Point<int> centreOf (const juce::Component& c)
{
    return c.getLocalBounds().getCentre();
}
} // namespace

TEST (KesTourDemo, ThreeCardsTellTheSongLength)
{
    // The escaped bytes are a single UTF-8 character. `juce::String` expects plain ASCII from an
    // ordinary literal, so the text has to pass through `CharPointer_UTF8`.
    const juce::String dot = juce::CharPointer_UTF8 (" \xc2\xb7 ");
    struct Case
    {
        int bars;
        juce::String length;
    };
    // A length of 0 is told as 1, so the first two cases expect the same cards. The word stays
    // "bars" even for one.
    for (const auto& c : { Case{ 0, "1 bars" }, Case{ 1, "1 bars" }, Case{ 2, "2 bars" }, Case{ 128, "128 bars" } })
    {
        SCOPED_TRACE (c.bars);
        const auto cards = KesTourDemo::cards (c.bars);
        // Stops the test on a wrong count, because the loop below uses the index of a card for
        // `expected` as well.
        ASSERT_EQ (cards.size(), 3u);
        const std::vector<std::tuple<juce::String, juce::String, juce::String, bool, float>> expected{
            { "Original", "demo material", c.length, true, 0.55f },
            { "Version 2", "demo rebuild - fewer breakdowns", c.length + dot + "2 drops", false, 0.42f },
            { "Version 3", "demo rebuild - deep breakdown", c.length + dot + "3 drops", false, 0.66f },
        };
        for (std::size_t i = 0; i < cards.size(); ++i)
        {
            const auto& [title, subtitle, detail, original, level] = expected[i];
            EXPECT_EQ (cards[i].title, title);
            EXPECT_EQ (cards[i].subtitle, subtitle);
            EXPECT_EQ (cards[i].resultLine, detail);
            EXPECT_EQ (cards[i].original, original);
            // The demo curve is flat: 48 points at one level, compared exactly, as both sides hold
            // the same float value.
            EXPECT_EQ (cards[i].energyCurve, std::vector<float> (48, level));
            EXPECT_TRUE (cards[i].curve.empty() && cards[i].reference.empty() && cards[i].tooltip.isEmpty());
        }
    }
}

TEST (KesMainViewOverlays, BothCoverTheViewWithTheTourOnTopAndStartHidden)
{
    KesMainView view;
    view.setSize (kWidth, kHeight);
    auto& genres = view.genreWindow();
    auto& tour = view.tourOverlay();
    EXPECT_FALSE (genres.isVisible());
    EXPECT_FALSE (tour.isVisible());
    EXPECT_EQ (genres.getBounds(), view.getLocalBounds());
    EXPECT_EQ (tour.getBounds(), view.getLocalBounds());
    // Children with a higher index are drawn later and lie in front, so whatever follows the tour
    // in the list would cover it.
    for (int i = view.getIndexOfChildComponent (&tour) + 1; i < view.getNumChildComponents(); ++i)
        EXPECT_NE (dynamic_cast<juce::TooltipWindow*> (view.getChildComponent (i)), nullptr) << "only tooltips lie over the tour";
    EXPECT_LT (view.getIndexOfChildComponent (&genres), view.getIndexOfChildComponent (&view.busyOverlay()))
        << "the busy box stays over the genre editor";
}

TEST (KesMainViewOverlays, TheGenreEditorsRequestsComeOutOfTheMainView)
{
    KesMainView view;
    view.setSize (kWidth, kHeight);
    TestWindow window (view);
    // All four callbacks write into one list, so the final comparison checks the order of the
    // requests as well as their contents.
    juce::StringArray heard;
    view.onGenreSaveNew = [&heard] (const juce::String& name, int borrowed, const juce::StringArray& words)
    { heard.add ("new " + name + " " + juce::String (borrowed) + " " + words.joinIntoString (",")); };
    view.onGenreSave = [&heard] (int index, const juce::String& name, int borrowed, const juce::StringArray& words)
    { heard.add ("save " + juce::String (index) + " " + name + " " + juce::String (borrowed) + " " + words.joinIntoString (",")); };
    view.onGenreBorrowChanged = [&heard] (int borrowed)
    { heard.add ("borrow " + juce::String (borrowed)); };
    view.onGenreRemove = [&heard] (int index)
    { heard.add ("remove " + juce::String (index)); };

    auto& genres = view.genreWindow();
    genres.setBorrowChoices ({ "Electronic", "Pop", "Hip-Hop", "Rock" });
    genres.setBorrowedPlaces ({ "intro", "drop", "outro" });
    genres.setEntries ({ { "Mine", false, 1, { "Warmup" } }, { "Electronic", true, 0, { "intro" } } });
    genres.show (false);
    window.click (genres.getSaveButton(), centreOf (genres.getSaveButton()));
    window.click (genres.getRemoveButton(), centreOf (genres.getRemoveButton()));
    // A draft has no index yet, so the same save button now reports through `onGenreSaveNew`
    // instead of `onGenreSave`.
    genres.addDraft ({ "Fresh", false, 2, { "Cypher" } });
    window.click (genres.getSaveButton(), centreOf (genres.getSaveButton()));
    // No click chose the two "borrow" entries: 1 is reported before "Mine" is saved and 2 before
    // the draft is, each matching the borrowed index of the entry being edited.
    EXPECT_EQ (heard.joinIntoString (" / "), "borrow 1 / save 0 Mine 1 Warmup / remove 0 / borrow 2 / new Fresh 2 Cypher");

    // Escape reaches the shown editor through the main view, which hides it.
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (genres.isShown());
}

TEST (KesMainViewOverlays, TheTourLightsTheMainViewsControlsAndTellsItsEnd)
{
    KesMainView view;
    view.setSize (kWidth, kHeight);
    TestWindow window (view);
    std::vector<bool> demo, finished;
    KesMainView::TourHooks hooks;
    hooks.showDemo = [&demo] (bool on)
    { demo.push_back (on); };
    hooks.onFinished = [&finished] (bool completed)
    { finished.push_back (completed); };
    // Starting from the arrange screen makes two things visible: the tour switches to the
    // assistant, and the end of the tour brings this screen back.
    view.setScreen (KesMainView::arrangeScreen);
    view.startTour (hooks);
    auto& tour = view.tourOverlay();
    ASSERT_TRUE (tour.isRunning());
    EXPECT_EQ (tour.getNumSteps(), 8);
    EXPECT_EQ (view.getScreen(), KesMainView::assistantScreen);

    // The expected light is the control's area with the margin, cut at the edge of the overlay: a
    // control 3 px from the edge gets only 3 px of margin there.
    const auto lit = [&tour] (const juce::Rectangle<int>& area)
    { return area.expanded (kSpotMargin).getIntersection (tour.getLocalBounds()); };
    auto& tabs = view.headerBar().screenTabs();
    window.click (tour.getNextButton(), centreOf (tour.getNextButton()));
    EXPECT_EQ (tour.getCurrentStep(), 1);
    // `getLocalArea` turns the tab's bounds into coordinates of the view. They can be compared
    // with the spot directly because the tour covers the view from its top left corner.
    EXPECT_EQ (tour.getSpot(), lit (view.getLocalArea (&tabs, tabs.getTabBounds (0))));
    tour.goToStep (3);
    EXPECT_EQ (tour.getSpot(), lit (view.getLocalArea (&tabs, tabs.getTabBounds (1))));
    auto& arrange = view.arrangeView();
    // Collapsed on purpose, so that step 6 has to open the side dock before it can light it. The
    // dock's area is read only after the step, when it has its open size.
    arrange.setSideCollapsed (true, false);
    tour.goToStep (6);
    EXPECT_FALSE (arrange.isSideCollapsed());
    EXPECT_EQ (tour.getSpot(), lit (view.getLocalArea (&arrange.sideDock, arrange.sideDock.getLocalBounds())));
    tour.goToStep (7);
    auto& exportButton = arrange.transport.exportButton;
    EXPECT_EQ (tour.getSpot(), lit (view.getLocalArea (&exportButton, exportButton.getLocalBounds())));

    // Keys go to the running tour first; Escape ends it as skipped and the screen comes back.
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    // One step back from 7. The left key also shows that the view hands keys to the tour before
    // anything else uses them.
    EXPECT_EQ (tour.getCurrentStep(), 6);
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (tour.isRunning());
    // Exactly one call, with `false` for a tour that was not completed.
    EXPECT_EQ (finished, std::vector<bool> ({ false }));
    // `back()` on an empty vector is undefined, so the test must stop here if the hook was never
    // called.
    ASSERT_FALSE (demo.empty());
    EXPECT_FALSE (demo.back()) << "the demo cards go when the tour ends";
    EXPECT_EQ (view.getScreen(), KesMainView::arrangeScreen);
}
