/*
 * Checks the static sweep and badge helpers of a track row without a window. One group finds the
 * handle on a sweep's envelope, turns pixel drags into position and height, and rebuilds the
 * curve. The other reduces a list of touches to badge text, kind text and a muted flag.
 */
#include "ui/arrange/KesTrackRow.h"

#include <gtest/gtest.h>

namespace
{
using Touch = KesTrackRow::Touch;

// 100 px lane for 10 bars from bar 1: 10 px per bar.
KesTimeAxis tenBars()
{
    KesTimeAxis a;
    a.firstBar = 1.0;
    a.visibleBars = 10;
    return a;
}

// The envelope is fixed to bars 3 to 5, while the touch's own stretch can be shorter. That lets a
// case place the peak outside the stretch.
Touch sweep (double position, std::vector<float> envelope, double from = 3.0, double to = 5.0)
{
    Touch t;
    t.startBar = from;
    t.endBar = to;
    t.on = true;
    t.sweepNumber = 7;
    t.position = position;
    t.envelope = std::move (envelope);
    t.envelopeStart = 3.0;
    t.envelopeEnd = 5.0;
    return t;
}

TEST (KesTrackRowTouched, SweepHandleSitsOnTheEnvelopeAtItsPeak)
{
    const juce::Rectangle<int> lane (340, 0, 100, 46); // g = 46 - 4 - 6 = 36
    struct Case
    {
        const char* name;
        Touch touch;
        bool valid;
        float x, y;
        bool clamped;
    };
    // Level 0 lies at y 41 and level 1 at y 5, so 0.5 gives 41 - 18 = 23. In the clamped case the
    // peak belongs on bar 5 but the stretch ends at 4, so x is 340 + 3 * 10 = 370 and the level is
    // read there, in the middle of the envelope, where it is 0.
    const Case cases[]{
        { "peak in the middle", sweep (0.5, { 0.0f, 1.0f, 0.0f }), true, 370.0f, 5.0f, false },
        { "start of the envelope", sweep (0.0, { 0.5f, 1.0f, 0.0f }), true, 360.0f, 23.0f, false },
        { "peak clamped into the stretch", sweep (1.0, { 0.0f, 0.0f, 1.0f }, 3.0, 4.0), true, 370.0f, 41.0f, true },
        { "one point is no sweep", sweep (0.5, { 1.0f }), false, 0.0f, 0.0f, false },
        { "empty stretch", sweep (0.5, { 0.0f, 1.0f }, 4.0, 4.0), false, 0.0f, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto h = KesTrackRow::sweepHandleFor (c.touch, lane, tenBars());
        ASSERT_EQ (h.valid, c.valid);
        if (! c.valid)
            continue;
        EXPECT_FLOAT_EQ (h.x, c.x);
        EXPECT_FLOAT_EQ (h.y, c.y);
        EXPECT_EQ (h.clamped, c.clamped);
        // The width is that of the whole envelope, 2 bars at 10 px, even when the stretch is cut
        // to one bar.
        EXPECT_EQ (h.envelopeWidthPx, 20);
    }
    EXPECT_FALSE (KesTrackRow::sweepHandleFor (sweep (0.5, { 0.0f, 1.0f, 0.0f }), { 340, 0, 100, 10 }, tenBars()).valid); // no height left
    KesTimeAxis later = tenBars();
    later.firstBar = 20.0;
    EXPECT_FALSE (KesTrackRow::sweepHandleFor (sweep (0.5, { 0.0f, 1.0f, 0.0f }), lane, later).valid); // out of view
}

TEST (KesTrackRowTouched, SweepDragsStayInRangeAndReshapeTheCurve)
{
    // 10 px of a 40 px envelope adds 0.25. Positions stay within 0.1 and 0.85.
    EXPECT_DOUBLE_EQ (KesTrackRow::sweepPeakAfterDrag (0.5, 10, 40), 0.75);
    EXPECT_DOUBLE_EQ (KesTrackRow::sweepPeakAfterDrag (0.5, -100, 40), 0.1);
    EXPECT_DOUBLE_EQ (KesTrackRow::sweepPeakAfterDrag (0.5, 100, 40), 0.85);
    EXPECT_DOUBLE_EQ (KesTrackRow::sweepPeakAfterDrag (0.5, 1, 0), 0.85); // width taken as 1
    // Dragging up is a negative distance and raises the height: 0.5 + 23 / 46 = 1.0. Heights stay
    // within 0 and 1.
    EXPECT_DOUBLE_EQ (KesTrackRow::sweepHeightAfterDrag (0.5, -23, 46), 1.0);
    EXPECT_DOUBLE_EQ (KesTrackRow::sweepHeightAfterDrag (0.5, 23, 46), 0.0);
    EXPECT_DOUBLE_EQ (KesTrackRow::sweepHeightAfterDrag (0.5, 1, 1), 0.0);

    auto t = sweep (0.5, std::vector<float> (5, 0.0f));
    t.peak = 0.8;
    KesTrackRow::reshapeSweep (t, 1.0);
    // The peak 0.8 falls on the middle point. Halfway up gives 0.4, and halfway down, at u = 0.5,
    // gives 0.8 * (1 - 0.125) = 0.7. The number of points is kept.
    const std::vector<float> expected{ 0.0f, 0.4f, 0.8f, 0.7f, 0.0f }; // rise, then 1 - u^3
    ASSERT_EQ (t.envelope.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR (t.envelope[k], expected[k], 1e-6) << k;
}

TEST (KesTrackRowTouched, BadgeTextsNameTheKindsPresent)
{
    Touch roll, swell, filter;
    roll.isRoll = true;
    roll.on = true;
    swell.isSwell = true;
    struct Case
    {
        const char* name;
        std::vector<Touch> touches;
        const char *badge, *kinds;
        bool muted;
    };
    // A touch that is neither roll nor swell counts as a filter, and a touch is off by default.
    // Kinds come out in a fixed order whatever the input order. The badge is muted when there are
    // touches and none is on, so an empty list is not muted.
    const Case cases[]{
        { "none", {}, "", "-", false },
        { "roll and swell", { swell, roll }, "ROLL + SWELL", "roll:on|swell:off", false },
        { "all three", { filter, roll, swell }, "ROLL + SWELL + FILTER", "roll:on|swell:off|filter:off", false },
        { "swell and filter all off", { filter, swell }, "SWELL + FILTER", "swell:off|filter:off", true },
        { "filter only", { filter }, "FILTER", "filter:off", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KesTrackRow::touchedBadgeTextFor (c.touches), c.badge);
        EXPECT_EQ (KesTrackRow::touchedKindsTextFor (KesTrackRow::badgeKindsFor (c.touches)), c.kinds);
        EXPECT_EQ (KesTrackRow::touchedBadgeMutedFor (c.touches), c.muted);
    }
}
} // namespace
