// The version cards' texts and the undo history, on small hand-made proposals and snapshots.
#include "window/KesVersionText.h"
#include "window/KesVersionHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A proposal of `bars` bars with one lane playing each bar from itself at full gain.
kestro::proposal::Result straight (int bars)
{
    kestro::proposal::Result r;
    r.built = true;
    r.endBar = bars;
    kestro::proposal::Lane lane;
    for (int bar = 1; bar <= bars; ++bar)
    {
        lane.gains.push_back (1.0f);
        lane.sourceBars.push_back (bar);
    }
    r.lanes.push_back (lane);
    return r;
}
} // namespace

TEST (KesVersionText, TheDifferenceNamesTheBarsWhereACardPlaysOtherwise)
{
    struct Case
    {
        const char* name;
        std::vector<int> silencedBars; // bars of the copy whose gain drops to 0
        int movedBar; // a bar of the copy that plays another source bar; 0 for none
        int length; // of the copy
        const char* expected;
    };
    const Case cases[] = {
        { "identical", {}, 0, 16, "same bars as Version 1" },
        { "one bar", { 5 }, 0, 16, "differs at bar 5" },
        { "a moved bar", {}, 9, 16, "differs at bar 9" },
        { "runs are listed", { 2, 3, 4, 9 }, 0, 16, "differs at bars 2-4, 9" },
        { "three places", { 1, 5, 9 }, 0, 16, "differs at bars 1, 5, 9" },
        { "many places", { 2, 4, 6, 8 }, 0, 16, "differs at 4 places from bar 2" },
        { "a longer copy", {}, 0, 18, "differs at bars 17-18" },
    };
    const auto first = straight (16);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto copy = straight (c.length);
        for (const int bar : c.silencedBars)
            copy.lanes[0].gains[static_cast<std::size_t> (bar - 1)] = 0.0f;
        if (c.movedBar > 0)
            copy.lanes[0].sourceBars[static_cast<std::size_t> (c.movedBar - 1)] = 1;
        EXPECT_EQ (KesVersionText::difference (copy, first, "Version 1"), juce::String (c.expected));
    }

    // A silent bar plays nothing, so the source bar it names does not count.
    auto quiet = straight (16);
    quiet.lanes[0].gains[3] = 0.0f;
    auto quietElsewhere = quiet;
    quietElsewhere.lanes[0].sourceBars[3] = 12;
    EXPECT_TRUE (KesVersionText::differingBars (quiet, quietElsewhere).empty());
}

TEST (KesVersionText, DiceShapeAndDistinguishingTexts)
{
    EXPECT_EQ (KesVersionText::dice (0), "no dice");
    EXPECT_EQ (KesVersionText::dice (17), "dice 17");

    std::vector<kestro::proposal::PlanSection> plan (3);
    plan[0].name = "intro";
    plan[1].name = "drop";
    plan[2].name = "";
    EXPECT_EQ (KesVersionText::shape (plan), "ID");
    EXPECT_EQ (KesVersionText::shape ({}), "");

    // Only cards that read alike get their dice text; the original never does.
    std::vector<KesVersionCard::Data> cards (4);
    cards[0].original = true;
    cards[0].subtitle = cards[1].subtitle = cards[2].subtitle = "Techno";
    cards[0].resultLine = cards[1].resultLine = cards[2].resultLine = "64 bars";
    cards[3].subtitle = "Techno";
    cards[3].resultLine = "32 bars";
    KesVersionText::distinguish (cards, { "", "no dice", "dice 17", "dice 18" });
    EXPECT_EQ (cards[0].resultLine, "64 bars");
    EXPECT_EQ (cards[1].resultLine, "64 bars · no dice");
    EXPECT_EQ (cards[2].resultLine, "64 bars · dice 17");
    EXPECT_EQ (cards[3].resultLine, "32 bars");
}

TEST (KesVersionHistory, KeepsTheTenNewestAndUndoesNewestFirst)
{
    using Snapshot = KesVersionSnapshot<std::string, std::vector<int>>;
    KesVersionHistory<Snapshot> history;
    Snapshot out{ "untouched", { 7 }, 3, 9 };
    EXPECT_FALSE (history.undo (out));
    EXPECT_EQ (out.state, "untouched") << "an empty history leaves the argument alone";

    for (int change = 1; change <= 11; ++change)
        history.push ({ "state " + std::to_string (change), { change }, change, change + 1 });
    EXPECT_EQ (history.size(), 10u);
    ASSERT_NE (history.newest(), nullptr);
    EXPECT_EQ (history.newest()->state, "state 11");

    for (int change = 11; change >= 2; --change)
    {
        SCOPED_TRACE (change);
        ASSERT_TRUE (history.undo (out));
        EXPECT_EQ (out.state, "state " + std::to_string (change));
        EXPECT_EQ (out.shelf, std::vector<int> ({ change }));
        EXPECT_EQ (out.shownCard, change);
        EXPECT_EQ (out.nextVersionNumber, change + 1);
    }
    EXPECT_FALSE (history.undo (out)) << "the first change was dropped when the eleventh came";
    history.push ({});
    history.clear();
    EXPECT_TRUE (history.empty());
}
