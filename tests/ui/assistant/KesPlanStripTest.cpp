/*
 * Checks how the bar counts of a plan become box positions in the strip and running bar ranges in
 * the list. Both tests build their plans from bar counts alone, among them a section of no bars
 * and a plan of no sections.
 */
#include "ui/assistant/KesPlanStrip.h"

#include <gtest/gtest.h>

namespace
{
KesPlanStrip::Plan planOf (std::initializer_list<int> bars)
{
    KesPlanStrip::Plan plan{ "Club, long intro", 2, {} };
    int i = 0;
    for (const int b : bars)
        plan.sections.push_back ({ "Section " + juce::String (++i), b });
    return plan;
}

TEST (KesPlanStrip, BoxWidthsFollowTheBarsAndTheLastEndsAtTheRightEdge)
{
    KesPlanStrip strip;
    strip.set (planOf ({ 16, 0, 32, 16, 3 }));
    EXPECT_EQ (strip.getPlan().totalBars(), 67);
    const auto boxes = strip.boxesFor (301, 80);
    ASSERT_EQ (boxes.size(), 5u);
    EXPECT_EQ (boxes[0].getX(), 0);
    EXPECT_EQ (boxes[0].getWidth(), 70); // right edge nearest(16/67 * 301) = 72, less the 2 px gap
    EXPECT_EQ (boxes[1].getWidth(), 3); // a section of no bars still shows
    // Box 2 starts at the rounded share of the bars before it, so the 3 px given to the empty
    // section do not push it along.
    EXPECT_EQ (boxes[2].getX(), 72);
    EXPECT_EQ (boxes[4].getRight() + 2, 301);
    EXPECT_GT (boxes[0].getY(), 0);
    EXPECT_EQ (boxes[0].getBottom(), 80);
    EXPECT_TRUE (strip.boxesFor (301, 80).size() == 5u);

    strip.set (planOf ({}));
    EXPECT_TRUE (strip.boxesFor (301, 80).empty());
    EXPECT_EQ (strip.getPlan().totalBars(), 0);
    EXPECT_GT (strip.preferredHeight(), 60);
}

TEST (KesPlanList, RowsCountTheRunningBarRange)
{
    KesPlanList list;
    EXPECT_EQ (list.preferredHeight(), 0);
    list.setPlan (planOf ({ 16, 0, 8 }));
    EXPECT_EQ (list.preferredHeight(), 60);
    const juce::String dash (juce::CharPointer_UTF8 ("\xe2\x80\x93"));
    // A range starts one past the bars so far: 1 to 16, then no text for 0 bars, then 17 to 24.
    EXPECT_EQ (list.rowTexts (0), juce::StringArray (juce::String ("1."), juce::String ("Section 1"), juce::String ("16 bars"), "bars 1 " + dash + " 16"));
    EXPECT_EQ (list.rowTexts (1), juce::StringArray ({ "2.", "Section 2", "0 bars", "" }));
    EXPECT_EQ (list.rowTexts (2), juce::StringArray (juce::String ("3."), juce::String ("Section 3"), juce::String ("8 bars"), "bars 17 " + dash + " 24"));
    EXPECT_TRUE (list.rowTexts (3).isEmpty());
}
} // namespace
