/*
 * Checks a scrolling list of finding rows: how it follows the selection, reuses row components,
 * reports presses and paints finished rows. Tests feed it through setEntries with generated
 * entries and a wanted index, then read back scroll position, rows or recorded callbacks. The
 * fixture's height of four 26 px rows is the basis of the scroll numbers.
 */
#include "ui/arrange/KesFindingList.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
std::vector<KesFindingList::Entry> entries (int n)
{
    std::vector<KesFindingList::Entry> list;
    // Levels cycle 0, 1, 2 through i % 3; done starts false and tests set it where they need it.
    for (int i = 0; i < n; ++i)
        list.push_back ({ "Finding " + juce::String (i), "bars 1-4", i % 3, false });
    return list;
}

struct ListFixture
{
    KesFindingList list;
    std::vector<int> chosen, played, toggled;

    ListFixture()
    {
        list.setSize (800, 4 * 26);
        list.onRowChosen = [this] (int i)
        { chosen.push_back (i); };
        list.onPlayRow = [this] (int i)
        { played.push_back (i); };
        list.onToggleRowDone = [this] (int i)
        { toggled.push_back (i); };
    }
};

TEST (KesFindingList, SelectionScrollsIntoViewOnlyWhenItChanges)
{
    ListFixture f;
    f.list.setEntries (entries (10), 7);
    // Row 7 ends at 8 * 26 = 208, and 208 less the 104 px view gives 104, the smallest scroll that
    // shows it whole.
    EXPECT_EQ (f.list.getScrollY(), 104); // row 7 is the bottom visible row
    f.list.getViewport().setViewPosition (0, 130); // rows 5..8
    f.list.setEntries (entries (10), 2);
    EXPECT_EQ (f.list.getScrollY(), 52);
    // 156 is the furthest scroll for ten rows (260 - 104) and hides row 2, so a list that scrolled
    // on each update would jump back to 52 here.
    f.list.getViewport().setViewPosition (0, 156);
    f.list.setEntries (entries (10), 2); // same wanted index: no scroll
    EXPECT_EQ (f.list.getScrollY(), 156);
    f.list.setEntries (entries (10), 12); // out of range selects nothing
    EXPECT_EQ (f.list.getSelectedIndex(), -1);
    EXPECT_EQ (f.list.getScrollY(), 156);
}

TEST (KesFindingList, RowsAreKeptWhileTheListGrowsAndRemovedFromTheEnd)
{
    ListFixture f;
    f.list.setEntries (entries (3), -1);
    // The pointer is compared, not the content: row 0 must stay the same component through growing
    // and shrinking.
    auto* first = f.list.rowComponent (0);
    f.list.setEntries (entries (5), -1);
    EXPECT_EQ (f.list.rowComponent (0), first);
    EXPECT_EQ (f.list.getNumRows(), 5);
    f.list.setEntries (entries (2), -1);
    EXPECT_EQ (f.list.rowComponent (0), first);
    EXPECT_EQ (f.list.rowComponent (2), nullptr);
    EXPECT_EQ (f.list.rowBoundsInList (1), juce::Rectangle<int> (0, 26, 800, 26));
}

TEST (KesFindingList, ButtonsAndRowPressesReportTheRowIndex)
{
    ListFixture f;
    auto list = entries (3);
    list[1].done = true;
    f.list.setEntries (list, 0);
    EXPECT_EQ (f.list.doneButton (1)->getButtonText(), "Show");
    EXPECT_EQ (f.list.doneButton (0)->getButtonText(), "Hide");
    EXPECT_TRUE (f.list.isRowDone (1));
    EXPECT_EQ (f.list.doneButton (0)->getWidth(), f.list.doneButton (1)->getWidth()); // no jump when the text flips

    // Declared after the fixture, so it is destroyed first, while the list it was given still
    // exists.
    kestro::test::TestWindow window (f.list);
    auto* row = f.list.rowComponent (2);
    window.click (*f.list.playButton (2), { 5, 5 });
    EXPECT_EQ (f.played, (std::vector<int>{ 2 }));
    // A press on a button must not also count as a press on its row.
    EXPECT_TRUE (f.chosen.empty());
    window.click (*f.list.doneButton (1), { 5, 5 });
    EXPECT_EQ (f.toggled, (std::vector<int>{ 1 }));
    window.click (*row, { 40, 10 });
    EXPECT_EQ (f.chosen, (std::vector<int>{ 2 }));
}

TEST (KesFindingList, DoneRowsArePaleAndStruckThrough)
{
    ListFixture f;
    auto list = entries (1);
    list[0].done = true;
    list[0].level = 0;
    f.list.setEntries (list, -1);
    auto* row = f.list.rowComponent (0);
    const auto image = kestro::test::renderComponent (*row);
    const auto title = row->titleBounds();
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, title.getX() + 1, title.getCentreY()), 0xff6a7078, 4));
    const auto marker = kestro::test::pixelAt (image, 15, 13);
    EXPECT_NEAR (marker.getFloatAlpha(), 0.4f, 0.05f); // the red marker at alpha 0.4
    EXPECT_NEAR (marker.getRed(), 0xe0, 4);
}
} // namespace
