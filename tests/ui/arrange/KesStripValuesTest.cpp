/*
 * Checks the static arithmetic behind two bar-based strips without creating a component. The
 * energy strip looks up a curve value or a bit mask by bar and maps values to a y position. The
 * delta strip turns counts into heights and bars into pixel columns. The energy lookups number
 * bars from 1, while columnOf takes an index from 0.
 */
#include "ui/arrange/KesDeltaStrip.h"
#include "ui/arrange/KesEnergyStrip.h"

#include <gtest/gtest.h>

namespace
{
TEST (KesEnergyStrip, CurveValuesClampToTheEndsAndMapIntoTheWell)
{
    const std::vector<float> curve{ 0.2f, 0.4f, 0.9f };
    EXPECT_EQ (KesEnergyStrip::valueAt (curve, 0), 0.2f);
    // Bar 2 reads element 1. Bars 0 and 99 fall back to the first and last elements, and an empty
    // curve gives 0.
    EXPECT_EQ (KesEnergyStrip::valueAt (curve, 2), 0.4f);
    EXPECT_EQ (KesEnergyStrip::valueAt (curve, 99), 0.9f);
    EXPECT_EQ (KesEnergyStrip::valueAt ({}, 3), 0.0f);

    const juce::Rectangle<int> well (340, 0, 500, 100);
    // In a 100 px well the value range covers y 95 down to 10, so y = top + 95 - 85 * value, and
    // 0.5 gives 52.5.
    EXPECT_FLOAT_EQ (KesEnergyStrip::yForValue (0.0f, well), 95.0f);
    EXPECT_FLOAT_EQ (KesEnergyStrip::yForValue (1.0f, well), 10.0f);
    EXPECT_FLOAT_EQ (KesEnergyStrip::yForValue (2.0f, well), 10.0f);
    EXPECT_FLOAT_EQ (KesEnergyStrip::yForValue (-1.0f, well), 95.0f);
    EXPECT_FLOAT_EQ (KesEnergyStrip::yForValue (0.5f, { 0, 20, 10, 100 }), 20.0f + 52.5f);
}

TEST (KesEnergyStrip, RoleCountsIgnoreTheTopBit)
{
    const std::vector<std::uint8_t> bars{ 0x7f, 0x80, 0x05 };
    struct Case
    {
        int bar, mask, count;
    };
    const Case cases[]{ { 1, 0x7f, 7 }, { 2, 0x80, 0 }, { 3, 0x05, 2 }, { 9, 0x05, 2 }, { -2, 0x7f, 7 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        EXPECT_EQ (KesEnergyStrip::maskIn (bars, c.bar), c.mask);
        EXPECT_EQ (KesEnergyStrip::roleCountOf (KesEnergyStrip::maskIn (bars, c.bar)), c.count);
    }
    EXPECT_EQ (KesEnergyStrip::maskIn ({}, 1), 0);
}

TEST (KesDeltaStrip, BarHeightsScaleToHalfTheStripAndNeverVanish)
{
    struct Case
    {
        int count, scale, half, expected;
    };
    // Height is count * half / scale: 20 * 14 / 40 = 7. A nonzero count gets at least 1 px, 80
    // overshoots the half to 28, and scale 0 counts as 1.
    const Case cases[]{ { 1, 40, 14, 1 }, { 40, 40, 14, 14 }, { 20, 40, 14, 7 }, { 80, 40, 14, 28 }, { 0, 40, 14, 0 }, { 3, 0, 14, 42 } };
    for (const auto& c : cases)
        EXPECT_EQ (KesDeltaStrip::barHeightFor (c.count, c.scale, c.half), c.expected) << c.count << "/" << c.scale;
}

TEST (KesDeltaStrip, ColumnsFollowTheAxisAndClipAtTheWell)
{
    KesTimeAxis axis;
    axis.firstBar = 2.5;
    axis.visibleBars = 10;
    // well from 100 to 200: 10 px per bar
    EXPECT_EQ (KesDeltaStrip::columnOf (axis, 100, 200, 0), juce::Range<int>()); // bar 1 left of the view
    EXPECT_EQ (KesDeltaStrip::columnOf (axis, 100, 200, 1), juce::Range<int> (100, 105)); // bar 2 starts left, ends inside
    // Index 2 is bar 3, which starts (3 - 2.5) * 10 = 5 px into the well.
    EXPECT_EQ (KesDeltaStrip::columnOf (axis, 100, 200, 2), juce::Range<int> (105, 115));
    EXPECT_EQ (KesDeltaStrip::columnOf (axis, 100, 200, 11), juce::Range<int> (195, 200));
    EXPECT_EQ (KesDeltaStrip::columnOf (axis, 100, 200, 12), juce::Range<int>());
}
} // namespace
