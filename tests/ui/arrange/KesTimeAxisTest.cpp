/*
 * Checks the conversions between bars, pixels and time labels, and the zoom drag that derives a
 * new axis from the one held at the press. An axis is a plain value made of a first bar, a visible
 * bar count and the seconds per bar. Bars count from 1, so the offsets below subtract the first
 * bar before scaling.
 */
#include "ui/arrange/KesTimeAxis.h"

#include <gtest/gtest.h>

namespace
{
KesTimeAxis axisOf (double first, int visible, double seconds = 1.92)
{
    KesTimeAxis a;
    a.firstBar = first;
    a.visibleBars = visible;
    a.secondsPerBar = seconds;
    return a;
}

TEST (KesTimeAxis, DefaultsToOneHundredTwentyEightBarsAt125Bpm)
{
    const KesTimeAxis a;
    EXPECT_EQ (a.firstBar, 1.0);
    EXPECT_EQ (a.visibleBars, 128);
    // A bar of four beats at 125 bpm lasts 4 * 60 / 125 = 1.92 s.
    EXPECT_EQ (a.secondsPerBar, 1.92);
}

TEST (KesTimeAxis, TickBarsFollowGridOrSectionStarts)
{
    struct Case
    {
        const char* name;
        double first;
        int visible, width;
        std::vector<int> starts, expected;
    };
    // At 128 bars on 900 px a bar is about 7 px, so section start 5 is 28 px after 1 and is
    // dropped, while 9 is 56 px away and stays. Grid ticks fall on 1 plus multiples of the step,
    // even when the view starts elsewhere: 305 is 1 + 19 * 16.
    const std::vector<Case> cases{
        { "sections thinned to 50 px", 1.0, 128, 900, { 1, 5, 9, 17 }, { 1, 9, 17 } },
        { "grid of 4 on 32 bars", 1.0, 32, 900, {}, { 1, 5, 9, 13, 17, 21, 25, 29 } },
        { "step doubles to 8 on 100 px", 1.0, 16, 100, {}, { 1, 9 } },
        { "grid from a fractional first bar", 2.5, 16, 900, {}, { 5, 9, 13, 17 } },
        { "sections left of the view use the grid", 300.0, 200, 900, { 1, 50 }, { 305, 321, 337, 353, 369, 385, 401, 417, 433, 449, 465, 481, 497 } },
        { "sections ignored below 65 bars", 1.0, 64, 900, { 1, 3 }, { 1, 9, 17, 25, 33, 41, 49, 57 } },
        { "no width keeps the base step", 1.0, 16, 0, { 1 }, { 1, 5, 9, 13 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (axisOf (c.first, c.visible).tickBars (c.width, c.starts), c.expected);
    }
}

TEST (KesTimeAxis, TimeLabelsRoundToWholeSeconds)
{
    struct Case
    {
        double bar, seconds;
        const char* expected;
    };
    // Bar 33 starts 32 * 1.92 = 61.44 s in, hence 1:01. A half second rounds up, and bars before 1
    // read as zero.
    const Case cases[]{ { 1.0, 1.92, "0:00" }, { 33.0, 1.92, "1:01" }, { -4.0, 1.92, "0:00" }, { 2.0, 9.5, "0:10" }, { 61.0, 2.0, "2:00" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        EXPECT_EQ (axisOf (1.0, 128, c.seconds).timeLabelForBar (c.bar), c.expected);
    }
}

TEST (KesTimeAxis, MapsBarsToPixelsAndBack)
{
    const auto a = axisOf (1.0, 128);
    EXPECT_EQ (a.xForBar (1.0, 900), 0);
    EXPECT_EQ (a.xForBar (5.0, 900), 28); // 28.125
    EXPECT_EQ (a.xForBar (129.0, 900), 900);
    EXPECT_DOUBLE_EQ (a.barForX (450.0, 900), 65.0);
    // With no width there is nothing to scale by, so the first bar comes back; zero visible bars
    // likewise give x 0.
    EXPECT_EQ (a.barForX (10.0, 0), 1.0);
    EXPECT_EQ (axisOf (3.0, 0).xForBar (50.0, 900), 0);
}

TEST (KesTimeAxis, ChangeTestToleratesRoundingOnly)
{
    const auto a = axisOf (17.0, 64);
    auto b = a;
    b.firstBar = 17.0 + 1e-15;
    EXPECT_TRUE (a.sameAs (b));
    b.firstBar = 17.001;
    EXPECT_FALSE (a.sameAs (b));
    b = a;
    b.visibleBars = 65;
    EXPECT_FALSE (a.sameAs (b));
    b = a;
    b.secondsPerBar = 2.0;
    EXPECT_FALSE (a.sameAs (b));
}

TEST (KesZoomRange, DraggingDownWidensAndSidewaysPans)
{
    const auto press = axisOf (1.0, 64);
    struct Case
    {
        const char* name;
        double anchor;
        int dx, dy;
        int visible;
        double first;
    };
    // The visible count is 64 * 2^(dy / 90). The bar under the anchor keeps its pixel: at 450 px
    // that is bar 33, and with 128 bars shown 64 lie left of it, so the first bar becomes -31. The
    // result is not held at bar 1.
    const Case cases[]{
        { "no movement keeps the range", 300.0, 0, 0, 64, 1.0 },
        { "90 px down doubles", 0.0, 0, 90, 128, 1.0 },
        { "90 px up halves", 0.0, 0, -90, 32, 1.0 },
        { "anchor at the middle stays put", 450.0, 0, 90, 128, 33.0 - 64.0 },
        { "sideways drag pans with the pointer", 0.0, 90, 0, 64, 1.0 - 90.0 * 64 / 900 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = KesZoomRange::dragged (press, 900, c.anchor, c.dx, c.dy, 90.0);
        EXPECT_EQ (r.visibleBars, c.visible);
        EXPECT_NEAR (r.firstBar, c.first, 1e-9);
    }
}
} // namespace
