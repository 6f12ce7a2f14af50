/*
 * Tests the shelf of version cards: choosing, deleting, comparing with the original, highlighting
 * and sideways scrolling. BarFixture records what the bar reports for a shelf built by shelf(),
 * where index 0 is the original. Clicks go to the cards through a test window, and the bar turns
 * them into indices for its owner. Fades and highlights run on time, so those tests pump messages
 * until the state changes or a limit passes.
 */
#include "ui/arrange/KesVersionBar.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
// Builds "Original", "Version 1", "Version 2" and so on, so a card's index is also the number in
// its title. A count of 0 gives an empty list.
std::vector<KesVersionCard::Data> shelf (int count)
{
    std::vector<KesVersionCard::Data> list;
    for (int i = 0; i < count; ++i)
    {
        KesVersionCard::Data d;
        d.title = i == 0 ? "Original" : "Version " + juce::String (i);
        d.original = i == 0;
        d.resultLine = "128 bars";
        list.push_back (d);
    }
    return list;
}

struct BarFixture
{
    KesVersionBar bar;
    std::vector<int> chosen, deletes;
    std::vector<bool> differences;

    BarFixture()
    {
        bar.setSize (1440, 68);
        bar.onVersionChosen = [this] (int i)
        { chosen.push_back (i); };
        bar.onDeleteVersion = [this] (int i)
        { deletes.push_back (i); };
        bar.onDifferenceShownChanged = [this] (bool b)
        { differences.push_back (b); };
        // Filled after the callbacks are set, so a report caused by filling the shelf would show
        // up in the lists the tests compare.
        bar.setVersions (shelf (3));
    }
};

TEST (KesVersionBar, CardsSelectOnReleaseAndTheSelectedOneFiresNothing)
{
    BarFixture f;
    kestro::test::TestWindow window (f.bar);
    auto* card = f.bar.getCard (2);
    window.press (*card, { 20, 20 });
    EXPECT_TRUE (f.chosen.empty());
    window.release (*card, { 20, 20 });
    EXPECT_EQ (f.chosen, (std::vector<int>{ 2 }));
    EXPECT_TRUE (f.bar.getCard (2)->isSelected());
    // The card is selected by now, so a second click adds no further report.
    window.click (*f.bar.getCard (2), { 20, 20 });
    EXPECT_EQ (f.chosen.size(), 1u);
}

TEST (KesVersionBar, OnlyAShelfOfThreeOffersDeletionAndNeverOfTheOriginal)
{
    BarFixture f;
    EXPECT_FALSE (f.bar.getCard (0)->isDeletable());
    EXPECT_TRUE (f.bar.getCard (1)->isDeletable());
    // Version 1 was deletable among three cards. With two left it no longer is, so a refilled
    // shelf must work the flag out again.
    f.bar.setVersions (shelf (2));
    EXPECT_FALSE (f.bar.getCard (1)->isDeletable());
}

TEST (KesVersionBar, ADeleteFadesTheCardAndARefusalBringsItBack)
{
    BarFixture f;
    kestro::test::TestWindow window (f.bar);
    auto* card = f.bar.getCard (1);
    // The pointer goes over the cross first, as a real mouse would before the click.
    window.move (*card, card->crossArea().getCentre());
    window.click (*card, card->crossArea().getCentre());
    EXPECT_TRUE (f.deletes.empty()); // reported after the fade
    // Long enough for the fade to have begun, too short to rely on its end. The report is waited
    // for separately below.
    kestro::test::pumpMessages (60);
    EXPECT_LT (card->getAlpha(), 1.0f);
    EXPECT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return ! f.deletes.empty(); },
                                          1000));
    // The callback only records the index and leaves the shelf as it was, which the bar takes as a
    // refusal.
    EXPECT_EQ (f.deletes, (std::vector<int>{ 1 }));
    // the window kept the card: it is whole again and takes clicks
    EXPECT_EQ (f.bar.getCard (1), card);
    EXPECT_FLOAT_EQ (card->getAlpha(), 1.0f);
    // JUCE returns both flags through references. Only the card's own one matters here.
    bool self = false, children = false;
    card->getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
}

TEST (KesVersionBar, ChoosingTheOriginalTurnsTheDifferenceOffSilently)
{
    BarFixture f;
    f.bar.setDifferenceAvailable (true);
    // Selected without notification, which is why chosen holds just { 0 } after the click on the
    // original below.
    f.bar.setSelectedIndex (1, juce::dontSendNotification);
    EXPECT_TRUE (f.bar.differenceSwitch.isEnabled());
    kestro::test::TestWindow window (f.bar);
    window.click (f.bar.differenceSwitch, { 20, 10 });
    EXPECT_EQ (f.differences, (std::vector<bool>{ true }));
    EXPECT_TRUE (f.bar.isDifferenceShown());
    // The legend names the selected card by its title.
    EXPECT_EQ (f.bar.getLegendText(), "new in Version 1");

    window.click (*f.bar.getCard (0), { 20, 20 });
    EXPECT_EQ (f.chosen, (std::vector<int>{ 0 }));
    EXPECT_FALSE (f.bar.isDifferenceShown());
    // The switch went off without a second report, so the owner has to take the choice of the
    // original as the end of the comparison.
    EXPECT_EQ (f.differences.size(), 1u);
    EXPECT_FALSE (f.bar.differenceSwitch.isEnabled());
    EXPECT_EQ (f.bar.getLegendText(), "");
}

TEST (KesVersionBar, HighlightsLastOneSecond)
{
    BarFixture f;
    // Two flags for three cards: index 0 is off, 1 is on, and 2 has no flag and counts as off.
    f.bar.highlightChangedCards ({ false, true });
    EXPECT_TRUE (f.bar.getCard (1)->highlighted);
    EXPECT_FALSE (f.bar.getCard (2)->highlighted); // beyond the flags
    // The limit leaves half a second of slack over the one second highlight.
    EXPECT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return ! f.bar.getCard (1)->highlighted; },
                                          1500));
}

TEST (KesVersionBar, AnEmptyShelfDisablesTheTile)
{
    KesVersionBar bar;
    bar.setSize (1440, 68);
    bar.setVersions ({});
    EXPECT_EQ (bar.getCardCount(), 0);
    EXPECT_FALSE (bar.isMoreTileEnabled());
    // The index stays 0 on an empty shelf, so it does not prove that a card exists. Check the card
    // count before using it.
    EXPECT_EQ (bar.getSelectedIndex(), 0);
    EXPECT_FALSE (bar.differenceSwitch.isEnabled());
}
} // namespace

namespace
{
TEST (KesVersionBar, ANarrowShelfScrollsCardByCardAndShowsItsEdgeArrows)
{
    KesVersionBar bar;
    bar.setSize (700, 68);
    bar.setVersions (shelf (6));
    // An assertion, not an expectation: without overflow the scrolling below would have nothing to
    // move.
    ASSERT_GT (bar.getOverflow(), 0);
    EXPECT_TRUE (bar.hasScrollBar());
    // The flag picks the side: false is the left arrow, true the right. At scroll 0 nothing is
    // hidden on the left.
    EXPECT_FALSE (bar.isEdgeArrowShown (false));
    EXPECT_TRUE (bar.isEdgeArrowShown (true));

    bar.scrollByOneCard (true);
    const int first = bar.getScrollX();
    EXPECT_GT (first, 0);
    EXPECT_TRUE (bar.isEdgeArrowShown (false));
    bar.revealCard (5); // the last card brings the tile into view too
    EXPECT_EQ (bar.getScrollX(), bar.getOverflow());
    EXPECT_FALSE (bar.isEdgeArrowShown (true));
    bar.revealCard (0);
    EXPECT_EQ (bar.getScrollX(), 0);
    bar.scrollByOneCard (false); // at the left end: stays
    EXPECT_EQ (bar.getScrollX(), 0);
}
} // namespace
