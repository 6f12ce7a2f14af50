/*
 * Checks the arithmetic behind head and side widths, zooming, scrolling and the playhead's texts
 * as plain functions on a time axis. Bars are counted from 1 and may be fractional, and a view of
 * the song starts no later than total - visible + 1. Functions that return an optional give
 * nullopt when the clamped result equals the current axis, which tells the caller that nothing
 * moved. Most tests run a table of cases, with a trace naming the failing row.
 */
#include "ui/arrange/KesArrangeViewNavigation.h"

#include <gtest/gtest.h>

namespace nav = KesArrangeNavigation;

namespace
{
KesTimeAxis axisOf (double first, int visible)
{
    KesTimeAxis a;
    a.firstBar = first;
    a.visibleBars = visible;
    return a;
}

TEST (KesArrangeNavigation, HeadWidthsStopAtHalfTheViewBelow1280)
{
    constexpr int minHead = 250;
    struct Case
    {
        int wanted, view, expected;
    };
    // The cap is half the view, at most 640, with integer division: 1279 / 2 = 639. A view of
    // width 0 falls back to 640. In a 400 px view half would be 200, below the minimum head, so
    // the minimum of 250 wins.
    const Case cases[]{ { 900, 1000, 500 }, { 900, 1279, 639 }, { 900, 1280, 640 }, { 900, 0, 640 }, { 100, 1440, 250 }, { 400, 400, 250 }, { 300, 1440, 300 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.wanted << " in " << c.view);
        EXPECT_EQ (nav::clampHeadWidth (c.wanted, c.view, minHead), c.expected);
    }
    EXPECT_EQ (nav::boundHeadWidth (1000, minHead), 640);
    EXPECT_EQ (nav::boundHeadWidth (10, minHead), minHead);
    EXPECT_EQ (nav::boundHeadWidth (10, 700), 700); // the lower bound wins
}

TEST (KesArrangeNavigation, SideWidthsAreAtLeast356AndAtMostHalfAWideView)
{
    struct Case
    {
        int wanted, view, expected;
    };
    // The cap is half the view but never under 356: 713 / 2 = 356 and 714 / 2 = 357, so 714 is the
    // first width at which the cap exceeds the minimum.
    const Case cases[]{ { 500, 713, 356 }, { 200, 713, 356 }, { 500, 714, 357 }, { 500, 1440, 500 }, { 900, 1440, 720 }, { 100, 1440, 356 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.wanted << " in " << c.view);
        EXPECT_EQ (nav::clampSideWidth (c.wanted, c.view), c.expected);
    }
}

TEST (KesArrangeNavigation, ViewRangeIsClampedToTheSong)
{
    struct Case
    {
        const char* name;
        int total, visible;
        double first;
        int expectedVisible;
        double expectedFirst;
    };
    const Case cases[]{
        { "one-bar song keeps two bars", 1, 1, 5.0, 2, 1.0 },
        { "more than the song", 64, 128, 3.0, 64, 1.0 },
        { "before bar 1", 128, 32, -3.0, 32, 1.0 },
        { "past the end", 128, 32, 120.0, 32, 97.0 },
        { "fractional first bar kept", 128, 32, 10.5, 32, 10.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto a = nav::viewRange (KesTimeAxis(), c.total, c.visible, c.first);
        EXPECT_EQ (a.visibleBars, c.expectedVisible);
        EXPECT_EQ (a.firstBar, c.expectedFirst);
        // The bar length comes through unchanged from the axis passed in, so clamping the range
        // must not rebuild the axis from scratch.
        EXPECT_EQ (a.secondsPerBar, 1.92);
    }
}

TEST (KesArrangeNavigation, ZoomKeepsThePlayheadOrTheMiddleInPlace)
{
    struct Case
    {
        const char* name;
        double first;
        int visible, wanted;
        double playhead;
        int total;
        std::optional<double> expectedFirst;
        int expectedVisible;
    };
    // Off screen, the middle is held: 1 + 64 / 2 = 33, and 33 - 32 / 2 = 17. On screen, the
    // playhead keeps its fraction: (49 - 1) / 64 = 0.75, and 49 - 0.75 * 32 = 25. Near the end the
    // middle 113 would give 113 - 32 = 81, which is clamped to 128 - 64 + 1 = 65.
    const Case cases[]{
        { "playhead off screen keeps the middle", 1.0, 64, 32, 100.0, 128, 17.0, 32 },
        { "playhead on screen keeps its fraction", 1.0, 64, 32, 49.0, 128, 25.0, 32 },
        { "zoom out near the end is clamped", 97.0, 32, 64, 1.0, 128, 65.0, 64 },
        { "zoom out never passes the song", 1.0, 64, 256, 1.0, 128, 1.0, 128 },
        { "the same count changes nothing", 1.0, 64, 64, 1.0, 128, std::nullopt, 64 },
        { "two bars at least", 1.0, 2, 1, 1.0, 1, std::nullopt, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto a = nav::withVisibleBars (axisOf (c.first, c.visible), c.total, c.wanted, c.playhead);
        // This must be an ASSERT: the block below reads the expected value, which rows with
        // nullopt do not have.
        ASSERT_EQ (a.has_value(), c.expectedFirst.has_value());
        if (a)
        {
            EXPECT_EQ (a->visibleBars, c.expectedVisible);
            EXPECT_EQ (a->firstBar, *c.expectedFirst);
        }
    }
}

TEST (KesArrangeNavigation, ZoomInKeyHalvesDownToTwoBars)
{
    struct Case
    {
        int visible, total, expected;
    };
    // Halving uses integer division and is then bounded both ways: 3 / 2 = 1 is raised to 2, and
    // 256 / 2 = 128 is lowered to the song's 64.
    const Case cases[]{ { 128, 128, 64 }, { 3, 128, 2 }, { 2, 1, 2 }, { 5, 128, 2 }, { 256, 64, 64 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.visible);
        EXPECT_EQ (nav::zoomedIn (axisOf (1.0, c.visible), c.total, 1.0).visibleBars, c.expected);
    }
}

TEST (KesArrangeNavigation, ArrowStepsAndFirstBarLimits)
{
    // An arrow moves by a quarter of the visible bars, rounded down, and by at least one: 7 / 4 =
    // 1, while 2 / 4 = 0 becomes 1.
    EXPECT_EQ (nav::arrowStep (32), 8);
    EXPECT_EQ (nav::arrowStep (8), 2);
    EXPECT_EQ (nav::arrowStep (7), 1);
    EXPECT_EQ (nav::arrowStep (2), 1);

    EXPECT_FALSE (nav::withFirstBar (axisOf (1.0, 32), 128, -7.0).has_value()); // Left at bar 1 stays
    const auto right = nav::withFirstBar (axisOf (90.0, 32), 128, 98.0);
    ASSERT_TRUE (right.has_value());
    EXPECT_EQ (right->firstBar, 97.0); // stops at total - visible + 1
}

TEST (KesArrangeNavigation, ZoomLabelShowsAllOrTheRange)
{
    EXPECT_EQ (nav::zoomLabel (axisOf (1.0, 128), 64), "all 64 bars");
    EXPECT_EQ (nav::zoomLabel (axisOf (1.0, 128), 128), "all 128 bars");
    EXPECT_EQ (nav::zoomLabel (axisOf (17.0, 32), 128), "bars 17-48");
    // A range from 16.5 up to 48.5 touches bars 16 to 48, so the label names 33 bars although 32
    // are visible.
    EXPECT_EQ (nav::zoomLabel (axisOf (16.5, 32), 128), "bars 16-48");
}

TEST (KesArrangeNavigation, PlayheadTextsTruncateTimeAndBeat)
{
    struct Case
    {
        double bar, seconds;
        const char *time, *barText;
    };
    // Time is (bar - 1) * seconds, cut to tenths: 16.5 * 1.92 = 31.68 reads 31.6. The beat is the
    // fraction times 4, cut, plus 1: 0.99 * 4 = 3.96 gives beat 4, where rounding would give a
    // fifth beat.
    const Case cases[]{ { 17.5, 1.92, "0:31.6", "17.3" }, { 1.0, 1.92, "0:00.0", "1.1" }, { 33.0, 1.92, "1:01.4", "33.1" }, { 2.99, 2.0, "0:03.9", "2.4" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        const auto texts = nav::playheadTexts (c.bar, c.seconds);
        EXPECT_EQ (texts.time, c.time);
        EXPECT_EQ (texts.bar, c.barText);
    }
}
} // namespace
