/*
 * Checks the layout arithmetic behind the finding views through static functions, with no
 * component or window created. It covers the list's scroll position, the bar's wanted height and
 * the packing of rail flags into two rows.
 */
#include "ui/arrange/KesFindingBar.h"
#include "ui/arrange/KesFindingList.h"
#include "ui/arrange/KesFindingRail.h"

#include <gtest/gtest.h>

namespace
{
TEST (KesFindingList, SelectionScrollsOnlyAsFarAsNeeded)
{
    struct Case
    {
        const char* name;
        int selected, entries, view, expected;
    };
    // The view is four rows of 26 px, 104 in all. Row 7 ends at 208, so the view moves to 104; row
    // 2 starts at 52, so a view at 130 moves up to 52; row 6 covers 156 to 182 and already lies
    // within 104 to 208.
    const Case cases[]{
        { "below the view: becomes the bottom row", 7, 10, 0, 104 },
        { "above the view: becomes the top row", 2, 10, 130, 52 },
        { "inside the view: stays", 6, 10, 104, 104 },
        { "few entries", 2, 3, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KesFindingList::scrollFor (c.selected, c.entries, c.view), c.expected);
    }
}

TEST (KesFindingBar, WantedHeightShowsUpToFourRows)
{
    EXPECT_EQ (KesFindingBar::wantedHeightFor (0, false), 0);
    EXPECT_EQ (KesFindingBar::wantedHeightFor (0, true), 0);
    // One row gives 70 + 26 = 96, and ten are capped at four rows: 70 + 4 * 26 = 174.
    EXPECT_EQ (KesFindingBar::wantedHeightFor (1, false), 96);
    EXPECT_EQ (KesFindingBar::wantedHeightFor (10, false), 174);
    EXPECT_EQ (KesFindingBar::wantedHeightFor (10, true), 30);
}

TEST (KesFindingRail, FlagsPackIntoTwoRowsAndCountTheOverflow)
{
    KesTimeAxis axis; // 128 bars from bar 1
    const std::vector<KesFindingRail::Finding> findings{ { "a", 1, 5, 0 }, { "b", 3, 9, 1 }, { "c", 6, 8, 2 }, { "whole", 1, 200, 0 } };
    // Right of the 340 px head, 1000 px hold 128 bars, about 7.8 px each. Finding "b" starts two
    // bars in, at 355.6, which rounds to 356.
    const auto packing = KesFindingRail::pack (findings, axis, { 0, 0, 1340, 44 }, 340, false);
    // Stops the test here on a wrong size, because indexing past the end of the vector below would
    // be undefined.
    ASSERT_EQ (packing.placed.size(), 2u);
    EXPECT_EQ (packing.overflow, 1); // "whole" spans the view and is not counted
    EXPECT_EQ (packing.placed[0].index, 0);
    EXPECT_EQ (packing.placed[0].bounds, juce::Rectangle<int> (340, 2, 29, 19)); // 31 px span
    EXPECT_EQ (packing.placed[1].index, 1);
    EXPECT_EQ (packing.placed[1].bounds, juce::Rectangle<int> (356, 23, 45, 19));

    const auto narrow = KesFindingRail::pack ({ { "one bar", 10, 11, 1 } }, axis, { 0, 0, 1340, 44 }, 340, false);
    ASSERT_EQ (narrow.placed.size(), 1u);
    // 17 is the smallest flag width. With 50 visible bars one bar spans 20 px, and taking off 2 px
    // gives 18, just above it.
    EXPECT_EQ (narrow.placed[0].bounds.getWidth(), 17); // 8 px span
    KesTimeAxis wide;
    wide.visibleBars = 50;
    const auto twenty = KesFindingRail::pack ({ { "one bar", 10, 11, 1 } }, wide, { 0, 0, 1340, 44 }, 340, false);
    EXPECT_EQ (twenty.placed[0].bounds.getWidth(), 18);

    EXPECT_TRUE (KesFindingRail::pack (findings, axis, { 0, 0, 1340, 1 }, 340, false).placed.empty());
    const auto collapsed = KesFindingRail::pack (findings, axis, { 0, 0, 1340, 44 }, 340, true);
    EXPECT_TRUE (collapsed.placed.empty());
    EXPECT_EQ (collapsed.overflow, 0);
}
} // namespace
