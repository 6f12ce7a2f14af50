/*
 * Checks the row layout of the recent folder list and what the mouse does on it. The geometry is a
 * 19 px header above rows of 30 px, and the points used for hit tests and clicks are worked out
 * from those two numbers. Clicks go through a test window, and the row numbers that the two
 * callbacks report are collected for comparison.
 */
#include "ui/assistant/KesRecentFolders.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
std::vector<KesRecentFolders::Entry> entries (int n, int unavailable = -1)
{
    std::vector<KesRecentFolders::Entry> out;
    for (int i = 0; i < n; ++i)
        out.push_back ({ "Folder " + juce::String (i), "4 tracks, yesterday", i != unavailable });
    return out;
}

TEST (KesRecentFolders, RowsThatFit)
{
    // Height, entries, rows that fit: 48 is one short of 19 + 30, and 1000 has room for 32 rows
    // but the count stops at 10.
    const std::tuple<int, int, int> cases[] = { { 48, 5, 0 }, { 49, 5, 1 }, { 1000, 25, 10 }, { 109, 5, 3 }, { 500, 0, 0 }, { 500, 2, 2 } };
    for (const auto& [height, n, fits] : cases)
        EXPECT_EQ (KesRecentFolders::countThatFits (height, n), fits) << height << " " << n;
    EXPECT_EQ (KesRecentFolders::heightForCount (3), 109);
    EXPECT_EQ (KesRecentFolders::heightForCount (0), 0);
}

TEST (KesRecentFolders, ClicksLoadAvailableFoldersAndTheCrossForgetsAny)
{
    KesRecentFolders list;
    list.setSize (400, KesRecentFolders::heightForCount (10));
    list.setEntries (entries (12, 1));
    std::vector<int> chosen, forgotten;
    list.onFolderChosen = [&chosen] (int r)
    { chosen.push_back (r); };
    list.onFolderForgotten = [&forgotten] (int r)
    { forgotten.push_back (r); };

    // Row 1 starts at y 49; the cross sits 5 px below that and ends 4 px before the right edge at
    // 400.
    EXPECT_EQ (list.crossBounds (1), juce::Rectangle<int> (376, 54, 20, 20));
    EXPECT_EQ (list.rowAt ({ 10, 10 }), -1); // the header
    EXPECT_EQ (list.rowAt ({ 10, 19 + 30 * 9 }), 9);
    // Twelve entries are set but the height holds ten rows, so a point below row 9 hits nothing.
    EXPECT_EQ (list.rowAt ({ 10, 19 + 30 * 10 + 5 }), -1);

    kestro::test::TestWindow window (list);
    window.move (list, { 10, 10 });
    EXPECT_EQ (list.getHoveredRow(), -1);
    EXPECT_EQ (list.getTooltip(), "Choose a recently used folder to load it again");
    window.click (list, { 20, 19 + 15 }); // row 0, available
    window.click (list, { 20, 49 + 15 }); // row 1, unavailable: nothing
    EXPECT_EQ (list.getTooltip(), "This folder is unavailable until its drive is connected");
    window.move (list, { 386, 64 });
    EXPECT_EQ (list.getTooltip(), "Remove this folder from the recently used list");
    window.click (list, { 386, 64 }); // the cross of the unavailable row
    EXPECT_EQ (chosen, std::vector<int>{ 0 });
    EXPECT_EQ (forgotten, std::vector<int>{ 1 });
    window.leave();
    EXPECT_EQ (list.getTooltip(), "Choose a recently used folder to load it again");
}
} // namespace
