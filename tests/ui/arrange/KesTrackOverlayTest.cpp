/*
 * Renders the overlay of a track lane and samples single pixels to check its grid and its marked
 * range. Grid detail depends on pixels per bar, so the tests keep the width at 640 and vary only
 * the visible bars.
 */
#include "ui/arrange/KesTrackOverlay.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::pixelAt;
using kestro::test::renderComponent;

KesTimeAxis axisOf (int visible)
{
    KesTimeAxis a;
    a.visibleBars = visible;
    return a;
}

TEST (KesTrackOverlay, GridDensityFollowsTheVisibleBars)
{
    KesTrackOverlay overlay;
    overlay.setSize (640, 46);
    // Renders anew on each call, so it shows the axis set last.
    const auto alphaAt = [&overlay] (int x)
    { return pixelAt (renderComponent (overlay), x, 20).getAlpha(); };

    overlay.setAxis (axisOf (16)); // 40 px per bar: beat lines every 10 px
    EXPECT_GT (alphaAt (10), 0);
    overlay.setAxis (axisOf (32)); // 20 px per bar: bar lines only
    EXPECT_EQ (alphaAt (10), 0);
    EXPECT_GT (alphaAt (20), 0);
    overlay.setAxis (axisOf (128)); // 5 px per bar: no grid, ticks every 16 bars
    EXPECT_EQ (alphaAt (5), 0);
    EXPECT_GT (alphaAt (80), 0);
}

TEST (KesTrackOverlay, MarkedRangeIsEdgedInYellow)
{
    KesTrackOverlay overlay;
    overlay.setSize (640, 46);
    overlay.setAxis (axisOf (64)); // 10 px per bar
    overlay.setMarkedRange (5, 9);
    // Bars 5 to 9 with the end excluded: x = (5 - 1) * 10 = 40 and width 4 * 10, so the last edge
    // pixel is 79.
    EXPECT_EQ (overlay.markArea(), juce::Rectangle<int> (40, 0, 40, 46));
    const auto image = renderComponent (overlay);
    EXPECT_TRUE (kestro::test::colourNear (pixelAt (image, 40, 30), 0xffecd23c));
    EXPECT_TRUE (kestro::test::colourNear (pixelAt (image, 79, 30), 0xffecd23c));
    // x 55 lies between two bar boundaries, so this is the fill without an edge or bar line.
    EXPECT_NEAR (pixelAt (image, 55, 30).getFloatAlpha(), 0.11f, 0.02f);
    overlay.setMarkedRange (0, 0);
    EXPECT_TRUE (overlay.markArea().isEmpty());
}
} // namespace
