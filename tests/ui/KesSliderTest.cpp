/*
 * Checks the slider's geometry helpers as plain functions, then its painting, by rendering the
 * component to an image and comparing single pixels with the expected colours.
 */
#include "ui/foundation/KesSlider.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;

TEST (KesSlider, ProportionIsZeroWithoutARange)
{
    EXPECT_DOUBLE_EQ (KesSlider::proportion (5, 0, 10), 0.5);
    // An empty or reversed range yields 0 instead of a division by zero or a negative share.
    EXPECT_DOUBLE_EQ (KesSlider::proportion (5, 5, 5), 0.0);
    EXPECT_DOUBLE_EQ (KesSlider::proportion (5, 10, 0), 0.0);
    EXPECT_EQ (KesSlider::gripSize (KesSlider::Grip::Bar), juce::Point<float> (13, 19));
    EXPECT_EQ (KesSlider::gripSize (KesSlider::Grip::Round), juce::Point<float> (12, 12));
}

TEST (KesSlider, TrackFillFollowsTheValueAndTheGripSitsOnIt)
{
    KesSlider slider (KesSlider::Grip::Round);
    slider.setRange (0.0, 1.0);
    // 212 px less the 12 px round grip leaves 200 px of travel: the grip's centre runs from x = 6
    // to x = 206, and x = 106 is the middle of the gradient.
    slider.setSize (212, 20);
    slider.setValue (0.0, juce::dontSendNotification);
    auto image = renderComponent (slider);
    EXPECT_TRUE (colourNear (pixelAt (image, 106, 10), 0xff0e1012, 3)) << "no fill at the minimum";
    EXPECT_TRUE (colourNear (pixelAt (image, 6, 10), 0xffd8dde0, 3)) << "grip at the left end";

    slider.setValue (1.0, juce::dontSendNotification);
    image = renderComponent (slider);
    EXPECT_TRUE (colourNear (pixelAt (image, 106, 10), juce::Colour (0xffa85c00).interpolatedWith (juce::Colour (0xffff8c00), 0.5f).getARGB(), 6)) << "gradient";
    EXPECT_TRUE (colourNear (pixelAt (image, 206, 10), 0xffd8dde0, 3)) << "grip at the right end";

    KesSlider bar (KesSlider::Grip::Bar);
    bar.setRange (0.0, 10.0);
    bar.setValue (5.0);
    // 113 px less the 13 px grip leaves 100 px of travel, so value 5 of 10 puts the grip at x = 50
    // to 63. Centred in 24 px, it leaves 2.5 px free above.
    bar.setSize (113, 24);
    image = renderComponent (bar);
    EXPECT_TRUE (colourNear (pixelAt (image, 56, 5), 0xffd8dde0, 3)) << "a 19 px tall bar grip in the middle";
    EXPECT_EQ (pixelAt (image, 56, 1).getAlpha(), 0);
    EXPECT_EQ (pixelAt (image, 56 + 8, 5).getAlpha(), 0) << "13 px wide";
}
} // namespace
