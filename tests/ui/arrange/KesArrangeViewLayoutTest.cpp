/*
 * Checks the rectangles that a pure layout function returns for a given view size and set of state
 * flags, without building a component. A helper supplies the loaded state, each test changes size
 * or flags, and the results are compared as absolute pixels. Because the bands stack, one band's
 * height shifts the top of those below it, so a changed constant shows up in several expectations.
 */
#include "ui/arrange/KesArrangeViewLayout.h"

#include <gtest/gtest.h>

namespace layout = KesArrangeLayout;

namespace
{
layout::Input loadedAt (int w, int h)
{
    layout::Input in;
    in.bounds = { 0, 0, w, h };
    in.findingBarWanted = 96;
    in.scrollNeeded = true;
    in.loadButtonWidth = 120;
    return in;
}

TEST (KesArrangeLayout, BandsStackFromTheTopWithTheDockOnTheRight)
{
    const auto b = layout::compute (loadedAt (1440, 900));
    EXPECT_EQ (b.transport, juce::Rectangle<int> (0, 0, 1440, 48));
    EXPECT_EQ (b.versionBar, juce::Rectangle<int> (0, 48, 1440, 68));
    EXPECT_EQ (b.sideDock, juce::Rectangle<int> (1084, 116, 356, 784));
    // The splitter is wider than the edge it moves: 9 px from 1081 reach 3 px left of the dock's
    // edge at 1084 and lie over the dock.
    EXPECT_EQ (b.sideSplitter, juce::Rectangle<int> (1081, 116, 9, 784));
    EXPECT_EQ (b.energy, juce::Rectangle<int> (0, 116, 1074, 79));
    EXPECT_EQ (b.ruler, juce::Rectangle<int> (0, 195, 1074, 51));
    EXPECT_FALSE (b.deltaVisible);
    EXPECT_EQ (b.rail.getHeight(), 0);
    EXPECT_EQ (b.findingBar, juce::Rectangle<int> (0, 804, 1084, 96));
    EXPECT_EQ (b.scrollBar, juce::Rectangle<int> (0, 796, 1074, 8));
    // The viewport gets what the fixed bands leave: 246 is the ruler's bottom (195 + 51) and 796
    // the scroll bar's top, hence 550.
    EXPECT_EQ (b.viewport, juce::Rectangle<int> (0, 246, 1074, 550));
    EXPECT_EQ (b.headSplitter, juce::Rectangle<int> (336, 116, 9, 680));
    EXPECT_EQ (b.stripTops, (std::array<int, 8>{ 0, 48, 116, 195, 246, 246, 246, 804 }));
    EXPECT_EQ (b.emptyBox, juce::Rectangle<int> (490, 364, 460, 172));
    EXPECT_EQ (b.loadButton, juce::Rectangle<int> (660, 482, 120, 32));
}

TEST (KesArrangeLayout, StatesChangeWhatTheBandsTake)
{
    auto in = loadedAt (1440, 900);
    in.sideCollapsed = true;
    in.energyCollapsed = true;
    in.deltaShown = true;
    in.scrollNeeded = false;
    const auto b = layout::compute (in);
    EXPECT_EQ (b.sideDock, juce::Rectangle<int> (1410, 116, 30, 784));
    EXPECT_FALSE (b.sideSplitterVisible);
    EXPECT_EQ (b.energy.getHeight(), 30);
    // The delta band sits under the ruler: 116 + 30 for the collapsed energy band + 51 for the
    // ruler = 197.
    EXPECT_EQ (b.delta, juce::Rectangle<int> (0, 197, 1400, 30));
    EXPECT_EQ (b.stripTops[5], 197);
    EXPECT_EQ (b.stripTops[4], 227);
    EXPECT_FALSE (b.scrollBarVisible);
    EXPECT_EQ (b.viewport, juce::Rectangle<int> (0, 227, 1400, 577));

    in.loaded = false;
    const auto empty = layout::compute (in);
    EXPECT_FALSE (empty.dockVisible);
    // Without a dock the strips take the whole width less 10 px, so 1430 instead of 1400.
    EXPECT_EQ (empty.energy.getWidth(), 1430);
}

TEST (KesArrangeLayout, ALowViewLeavesNothingForTheStrips)
{
    const auto b = layout::compute (loadedAt (1440, 100));
    EXPECT_EQ (b.transport.getHeight(), 48);
    // The version bar takes what is left, 100 - 48 = 52 of its usual 68, and the bands after it
    // get zero, not negative, heights.
    EXPECT_EQ (b.versionBar.getHeight(), 52);
    EXPECT_EQ (b.energy.getHeight(), 0);
    EXPECT_EQ (b.ruler.getHeight(), 0);
    EXPECT_EQ (b.findingBar.getHeight(), 0);
    EXPECT_EQ (b.viewport.getHeight(), 0);
}

TEST (KesArrangeLayout, ANarrowViewGivesTheStripsNoWidth)
{
    auto in = loadedAt (360, 600);
    const auto b = layout::compute (in);
    EXPECT_EQ (b.sideDock.getWidth(), 356);
    EXPECT_EQ (b.energy.getWidth(), 0); // 4 px left is under the 11 px a strip needs
}
} // namespace
