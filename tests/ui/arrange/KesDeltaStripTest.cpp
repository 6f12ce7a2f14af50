#include "ui/arrange/KesDeltaStrip.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;

TEST (KesDeltaStrip, AdditionsRiseGreenAndRemovalsFallRed)
{
    KesDeltaStrip strip;
    strip.setSize (340 + 128, 30); // one pixel per bar
    strip.setCounts ({ 1, 0, 40 }, { 0, 20 }, 40);
    const auto image = renderComponent (strip);
    // half height 14: one addition still draws 1 px at bar 1, 40 fill half the strip at bar 3
    EXPECT_TRUE (colourNear (pixelAt (image, 340, 14), 0xff4ecb8d));
    EXPECT_TRUE (colourNear (pixelAt (image, 340, 13), 0xff121417));
    EXPECT_TRUE (colourNear (pixelAt (image, 342, 1), 0xff4ecb8d));
    EXPECT_TRUE (colourNear (pixelAt (image, 341, 15), 0xffe05a4a)); // bar 2 removals: 7 px down from the middle
    EXPECT_TRUE (colourNear (pixelAt (image, 341, 21), 0xffe05a4a));
    EXPECT_TRUE (colourNear (pixelAt (image, 341, 22), 0xff121417));
    EXPECT_TRUE (colourNear (pixelAt (image, 100, 5), 0xff1a1d21)); // head
}

TEST (KesDeltaStrip, ScaleAndHeadWidthAreKeptInRange)
{
    KesDeltaStrip strip;
    strip.setCounts ({ 3 }, {}, 0);
    EXPECT_EQ (strip.getScaleMax(), 1);
    strip.setCounts ({ 3 }, {}, 1);
    EXPECT_EQ (strip.getScaleMax(), 1);
    strip.setHeadWidth (1000);
    EXPECT_EQ (strip.getHeadWidth(), 640);
    strip.setHeadWidth (-5);
    EXPECT_EQ (strip.getHeadWidth(), 0);
    EXPECT_TRUE (strip.hasCounts());
    strip.setCounts ({}, {}, 1);
    EXPECT_FALSE (strip.hasCounts());
}
} // namespace
