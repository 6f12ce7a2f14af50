/*
 * Checks a stepper made of a less button, a value text and a more button: how the width is shared
 * out, which callback a click reaches and where the dividing lines are drawn.
 */
#include "ui/foundation/KesStepper.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::TestWindow;

TEST (KesStepper, ButtonsKeepAtMost32PixelsEach)
{
    // The less button takes its share first, up to 32 px, and the more button gets up to 32 px of
    // what is left, aligned right. At 50 px that is 32 and 18; at 20 px it is 20 and nothing.
    const struct
    {
        int width;
        juce::Rectangle<int> less, more;
    } cases[] = {
        { 200, { 0, 0, 32, 28 }, { 168, 0, 32, 28 } },
        { 64, { 0, 0, 32, 28 }, { 32, 0, 32, 28 } },
        { 50, { 0, 0, 32, 28 }, { 32, 0, 18, 28 } },
        { 20, { 0, 0, 20, 28 }, { 20, 0, 0, 28 } },
    };
    for (const auto& c : cases)
    {
        KesStepper stepper;
        stepper.setSize (c.width, 28);
        EXPECT_EQ (stepper.lessButton().getBounds(), c.less) << c.width;
        EXPECT_EQ (stepper.moreButton().getBounds(), c.more) << c.width;
    }
}

TEST (KesStepper, ClicksCallTheirSideAndLimitsDisableIt)
{
    KesStepper stepper;
    stepper.setSize (160, 28);
    stepper.setValueText ("3:20");
    EXPECT_EQ (stepper.getValueText(), "3:20");
    EXPECT_EQ (stepper.lessButton().getName(), "Less");
    int less = 0, more = 0;
    TestWindow window (stepper);
    // Points are relative to the button, so { 16, 14 } is the centre of either one.
    window.click (stepper.lessButton(), { 16, 14 });
    EXPECT_EQ (less + more, 0) << "no callbacks set: nothing happens";
    stepper.onLess = [&less]
    { ++less; };
    stepper.onMore = [&more]
    { ++more; };
    window.click (stepper.lessButton(), { 16, 14 });
    window.click (stepper.moreButton(), { 16, 14 });
    EXPECT_EQ (less, 1);
    EXPECT_EQ (more, 1);
    // The two flags work apart: less is blocked here while more goes on counting.
    stepper.setCanStep (false, true);
    window.click (stepper.lessButton(), { 16, 14 });
    window.click (stepper.moreButton(), { 16, 14 });
    EXPECT_EQ (less, 1) << "at the lower limit";
    EXPECT_EQ (more, 2);
}

TEST (KesStepper, DividerLines)
{
    KesStepper stepper;
    stepper.setSize (160, 28);
    const auto image = kestro::test::renderComponent (stepper);
    // The buttons cover x = 0 to 31 and 128 to 159. The lines are the first pixel columns beside
    // them, at 32 and 127, so they stay visible next to the buttons.
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 32, 14), 0xff333840, 3));
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 160 - 33, 14), 0xff333840, 3));
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (image, 40, 4), 0xff121417, 3));
}
} // namespace
