// The guided tour through a real window: it starts on a first run only, fills the arrange screen with
// demo cards while it points there, opens the side dock for its card and gives it back, and counts as
// seen after Done or Skip but not when a load cut it off.
#include "window/KestrovaWindow.h"

#include "ui/foundation/KesAppPresentation.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/GuiEvents.h"
#include "tests/support/TempFolder.h"
#include "tests/window/ChromeWindowFixture.h"
#include "tests/window/KestrovaProcess.h"

#include <gtest/gtest.h>

namespace
{
// The first two limits are upper bounds for pumpUntil, which returns as soon as its condition
// holds, so raising them slows only a failing run.
constexpr int kLoadTimeoutMs = 60000;
constexpr int kStartWaitMs = 3000;
// Pumped in full before a check that something did not happen, so each such check costs this whole
// time.
constexpr int kQuietMs = 300;
constexpr int kVersionsCard = 4; // "Your versions", the first card on the arrange screen
constexpr int kSideDockCard = 6; // "Shape a new version"

// Members are destroyed in reverse order, so the window goes first while the logger and the folder
// holding its data still exist.
class TourWindow : public testing::Test
{
protected:
    [[nodiscard]] juce::File data() const { return folder.file ("data"); }

    // The old window is destroyed before the next is built. Assigning over it would construct the
    // new one first, and two windows would share one data folder for a moment. References taken
    // from the old window are dead after this call.
    void open (const juce::String& input = {})
    {
        window.reset();
        KesStartValues start;
        start.startInput = input;
        window = std::make_unique<KestrovaWindow> (start, KesPaths{ data() });
        ASSERT_NE (window->getMainView(), nullptr);
    }

    [[nodiscard]] KesTourOverlay& tour() const { return window->getMainView()->tourOverlay(); }
    [[nodiscard]] KesArrangeView& arrange() const { return window->getMainView()->arrangeView(); }
    [[nodiscard]] bool tourStarts() const
    {
        return kestro::test::pumpUntil ([this]
                                        { return tour().isRunning(); },
                                        kStartWaitMs);
    }
    // Builds its own KesSettings on the window's data folder, so the answer comes from the stored
    // settings and not from an object the window holds.
    [[nodiscard]] bool tourSeen() const { return KesSettings (data()).getTourSeen(); }
    // Writes the stems on the first call and reuses them afterwards. The check is an EXPECT
    // because ASSERT macros need a function that returns void.
    [[nodiscard]] juce::File song()
    {
        if (! folder.file ("song").isDirectory())
        {
            EXPECT_TRUE (kestro::test::writeSongStems (folder.file ("song"), 32, 3));
        }
        return folder.file ("song");
    }

    kestro::test::TempFolder folder;
    kestro::test::CapturingLogger log;
    std::unique_ptr<KestrovaWindow> window;
};

// Copies each card's data, so a list taken before the tour can still be compared after the cards
// have changed.
std::vector<KesVersionCard::Data> cardsOf (const KesArrangeView& view)
{
    std::vector<KesVersionCard::Data> cards;
    for (int i = 0; i < view.versionBar.getCardCount(); ++i)
        cards.push_back (view.versionBar.getCard (i)->getData());
    return cards;
}
} // namespace

TEST_F (TourWindow, AFirstRunShowsTheDemoCardsAndEitherEndMarksTheTourSeen)
{
    struct Case
    {
        // The end function finishes a running tour; completed picks "done" or "skipped" in the
        // expected log line.
        const char* how;
        std::function<void (KesMainView&)> end;
        bool completed;
    };
    const std::vector<Case> cases{
        { "Done on the last card", [] (KesMainView& main)
          {
              auto& overlay = main.tourOverlay();
              // Clicks Next until a click ends the tour, so the case does not depend on how many
              // cards follow the current one.
              while (overlay.isRunning())
                  overlay.getNextButton().onClick();
          },
          true },
        { "Skip tour", [] (KesMainView& main)
          { main.tourOverlay().getSkipButton().onClick(); },
          false },
        { "Escape", [] (KesMainView& main)
          { EXPECT_TRUE (main.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // Every case needs a first run again, so the data folder is emptied, and the window using
        // it has to go before that. Deleting a folder that does not exist yet also succeeds.
        window.reset();
        ASSERT_TRUE (data().deleteRecursively());
        open();
        // Collapsed beforehand so that both effects show: the dock card has to open it, and the
        // end has to collapse it again.
        arrange().setSideCollapsed (true, false);
        ASSERT_TRUE (tourStarts());
        EXPECT_TRUE (log.lines().contains ("Start | tour started"));
        auto& main = *window->getMainView();
        // Children with a higher index are drawn in front, so the loop starts one past the tour's
        // own index.
        for (int i = main.getIndexOfChildComponent (&tour()) + 1; i < main.getNumChildComponents(); ++i)
            EXPECT_NE (dynamic_cast<juce::TooltipWindow*> (main.getChildComponent (i)), nullptr) << "only tooltips lie over the tour";
        EXPECT_EQ (main.getScreen(), KesMainView::assistantScreen);

        tour().goToStep (kVersionsCard);
        EXPECT_EQ (main.getScreen(), KesMainView::arrangeScreen);
        EXPECT_TRUE (arrange().isLoaded());
        const auto cards = cardsOf (arrange());
        // Fatal on a wrong count, because the lines below index the cards 0 to 2.
        ASSERT_EQ (cards.size(), 3u);
        // A juce::String built from a plain char pointer expects ASCII, so these bytes go through
        // CharPointer_UTF8.
        const juce::String dot = juce::CharPointer_UTF8 (" \xc2\xb7 ");
        EXPECT_EQ (cards[0].title, "Original");
        EXPECT_EQ (cards[0].resultLine, "128 bars");
        EXPECT_TRUE (cards[0].original);
        EXPECT_EQ (cards[1].resultLine, "128 bars" + dot + "2 drops");
        EXPECT_EQ (cards[2].resultLine, "128 bars" + dot + "3 drops");
        // The bar's bounds are converted to the main view's coordinates, widened by 6 on each side
        // and cut to the tour's area. A bar from x 0 to 100 becomes -6 to 106, then 0 to 106 if
        // the tour is wider.
        const auto bar = main.getLocalArea (&arrange().versionBar, arrange().versionBar.getLocalBounds());
        EXPECT_EQ (tour().getSpot(), bar.expanded (6).getIntersection (tour().getLocalBounds())) << "the version bar is lit";

        tour().goToStep (kSideDockCard);
        EXPECT_FALSE (arrange().isSideCollapsed());

        // Each ending starts from the dock card with demo cards loaded, so it has to undo the
        // screen, the cards and the dock together.
        c.end (main);
        EXPECT_FALSE (tour().isRunning());
        EXPECT_TRUE (tourSeen());
        EXPECT_TRUE (log.lines().contains (juce::String ("Start | tour ended | ") + (c.completed ? "done" : "skipped") + " | marked seen"));
        EXPECT_EQ (main.getScreen(), KesMainView::assistantScreen) << "the screen shown before the tour";
        EXPECT_FALSE (arrange().isLoaded());
        EXPECT_EQ (arrange().versionBar.getCardCount(), 0);
        EXPECT_TRUE (arrange().isSideCollapsed()) << "the side dock as it was";

        // Seen once, it does not come back by itself.
        open();
        // The data folder was kept this time, so the new window finds the stored mark.
        kestro::test::pumpMessages (kQuietMs);
        EXPECT_FALSE (tour().isRunning());
    }
}

TEST_F (TourWindow, ALoadCutsTheTourOffAndItIsOfferedAgainLater)
{
    open();
    ASSERT_TRUE (tourStarts());
    tour().goToStep (kVersionsCard);
    window->beginLoad (KesAppPresentation::normaliseStemInput ({ song().getFullPathName() }), KesAudioLoader::Mode::stems);
    // No messages are pumped after beginLoad, so the tour has to end inside that call.
    EXPECT_FALSE (tour().isRunning());
    EXPECT_FALSE (tourSeen());
    EXPECT_TRUE (log.lines().contains ("Start | tour ended | skipped | cut off by a load, offered again at the next start"));

    // Asked for again while the load runs: nothing.
    window->startTour();
    EXPECT_FALSE (tour().isRunning());
    // Both conditions are needed: isLoaded was also true for the demo cards, and a load that ends
    // without a song must not pass.
    ASSERT_TRUE (kestro::test::pumpUntil ([this]
                                          { return ! window->isLoading() && arrange().isLoaded(); },
                                          kLoadTimeoutMs));

    // With stems loaded the tour leaves the real cards alone.
    const auto real = cardsOf (arrange());
    window->startTour();
    ASSERT_TRUE (tour().isRunning());
    tour().goToStep (kVersionsCard);
    EXPECT_EQ (cardsOf (arrange()).size(), real.size());
    tour().skip();
    EXPECT_TRUE (arrange().isLoaded());
    EXPECT_EQ (cardsOf (arrange()).size(), real.size());
    EXPECT_TRUE (tourSeen()) << "a skip marks it seen";
}

TEST_F (TourWindow, NoTourWhenTheFirstStartLoadsSomething)
{
    struct Case
    {
        const char* what;
        bool pathGiven;
    };
    // The order matters: the first pass leaves behind the session that the second one reopens.
    for (const auto& c : { Case{ "a path on the command line", true }, Case{ "the last session reopened", false } })
    {
        SCOPED_TRACE (c.what);
        if (! c.pathGiven)
        {
            // The previous run loaded the song and left the tour unseen; this start reopens it.
            ASSERT_FALSE (tourSeen());
            open();
            EXPECT_TRUE (window->isLoading());
        }
        else
        {
            open (song().getFullPathName());
        }
        kestro::test::pumpMessages (kQuietMs);
        EXPECT_FALSE (tour().isRunning());
        // The load is finished before the next pass replaces the window.
        ASSERT_TRUE (kestro::test::pumpUntil ([this]
                                              { return ! window->isLoading(); },
                                              kLoadTimeoutMs));
    }

    // Without a folder to reopen the unseen tour starts.
    KesSettings (data()).setReopenLastSession (false);
    open();
    EXPECT_TRUE (tourStarts());
}

namespace
{
// Adds nothing to ChromeWindow; the name of the fixture class becomes the name of the test suite.
class TourFromSettings : public kestro::test::ChromeWindow
{
};
} // namespace

TEST_F (TourFromSettings, TheSettingsRowStartsTheTourUnlessALoadRuns)
{
    auto& tour = main().tourOverlay();
    change ("Show tour again");
    EXPECT_FALSE (overlay().isOpen());
    EXPECT_TRUE (tour.isRunning());
    tour.skip();

    ASSERT_TRUE (kestro::test::writeSongStems (folder.file ("song"), 32, 3));
    window->beginLoad (KesAppPresentation::normaliseStemInput ({ folder.file ("song").getFullPathName() }), KesAudioLoader::Mode::stems);
    // Without a running load the refusal below would prove nothing.
    ASSERT_TRUE (window->isLoading());
    // The first use of the row closed the overlay, so it is opened again. The row closes it even
    // when the tour is refused.
    overlay().setOpen (true, false);
    change ("Show tour again");
    EXPECT_FALSE (overlay().isOpen());
    EXPECT_FALSE (tour.isRunning()) << "not while a load runs";
}
