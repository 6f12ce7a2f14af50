/*
 * Checks two collapsible panels, the finding bar under the tracks and the dock at the side. Both
 * report a collapse or expansion made by the user through a callback, while their setters can
 * change the state with reporting switched off. The tests also cover the heights involved: what
 * the bar asks for, and what the dock leaves to its viewport.
 */
#include "ui/arrange/KesFindingBar.h"
#include "ui/arrange/KesSideDock.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
std::vector<KesFindingList::Entry> entries (int n)
{
    std::vector<KesFindingList::Entry> list;
    for (int i = 0; i < n; ++i)
        list.push_back ({ "Finding " + juce::String (i), "bars 1-4", 0, false });
    return list;
}

TEST (KesFindingBar, ShowsOnlyWithEntriesAndCollapsesToOneLine)
{
    KesFindingBar bar;
    std::vector<bool> collapses;
    int attention = 0;
    bar.onCollapsedChanged = [&collapses] (bool c)
    { collapses.push_back (c); };
    bar.onAttentionChosen = [&attention]
    { ++attention; };
    EXPECT_FALSE (bar.isVisible());
    EXPECT_EQ (bar.wantedHeight(), 0);

    bar.setSize (1084, 174);
    // The arguments after the entries are the selected index (-1 for none), the count needing
    // attention and the explanation. With an empty explanation the bar shows its general hint
    // instead.
    bar.setEntries (entries (10), -1, 3, "");
    EXPECT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.wantedHeight(), 174);
    EXPECT_EQ (bar.attentionText(), "3 need attention");
    EXPECT_EQ (bar.explanationText(), "Choose a finding. Hide only takes it off the list, nothing in the song changes.");
    EXPECT_EQ (bar.getTooltip(), "Hover here to read the whole finding");
    EXPECT_TRUE (bar.attentionLink().isVisible());

    kestro::test::TestWindow window (bar);
    window.click (bar.attentionLink(), { 4, 10 });
    EXPECT_EQ (attention, 1);
    window.click (bar.chevron, { 9, 9 });
    EXPECT_EQ (collapses, (std::vector<bool>{ true }));
    EXPECT_EQ (bar.wantedHeight(), 30);
    EXPECT_FALSE (bar.getList().isVisible());
    // The click has already collapsed the bar, so repeating the state without reporting must leave
    // the count at one.
    bar.setCollapsed (true, false);
    EXPECT_EQ (collapses.size(), 1u);

    // With a count of 0 the attention link disappears, and the tooltip carries the explanation
    // even while the bar is collapsed.
    bar.setEntries (entries (1), 0, 0, "The drop is quieter than the verse.");
    EXPECT_FALSE (bar.attentionLink().isVisible());
    EXPECT_EQ (bar.getTooltip(), "The drop is quieter than the verse.");
}

TEST (KesSideDock, ACollapsedStripExpandsOnALeftClickOnly)
{
    KesSideDock dock;
    dock.setSize (30, 600);
    std::vector<bool> reports;
    dock.onCollapsedChanged = [&reports] (bool c)
    { reports.push_back (c); };
    dock.setCollapsed (true, false);
    EXPECT_TRUE (reports.empty()); // the setter never reports
    EXPECT_FALSE (dock.viewport.isVisible());
    kestro::test::TestWindow window (dock);
    // A right click on the collapsed strip must leave it as it is. The left click after it expands
    // and reports false, the new state.
    window.click (dock, { 15, 300 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (dock.isCollapsed());
    window.click (dock, { 15, 300 });
    EXPECT_FALSE (dock.isCollapsed());
    EXPECT_EQ (reports, (std::vector<bool>{ false }));
}

TEST (KesSideDock, ALowDockGivesTheViewportNoHeight)
{
    KesSideDock dock;
    dock.setSize (356, 70);
    // At this height 52 px above and 13 px below would leave 5, and the viewport gets none at all.
    EXPECT_EQ (dock.viewport.getHeight(), 0);
    dock.setSize (356, 600);
    EXPECT_EQ (dock.viewport.getBounds(), juce::Rectangle<int> (14, 52, 329, 535));
    // The controls take the width the viewport can show beside its scroll bar, so they need no
    // sideways scrolling.
    EXPECT_EQ (dock.controls.getWidth(), dock.viewport.getMaximumVisibleWidth());
}
} // namespace
