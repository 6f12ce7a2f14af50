/*
 * Tests an on/off switch whose state changes at once while its knob slides after it on a timer.
 * The timer runs just while the knob is on its way, so "settled" is tested as "timer stopped", and
 * animated checks have to pump messages. A third, partial look rests the knob in the middle until
 * a click settles it. The colours are checked on rendered images.
 */
#include "ui/foundation/KesSwitch.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::pumpUntil;
using kestro::test::renderComponent;
using kestro::test::TestWindow;

TEST (KesSwitch, ClickTogglesOnceAndSlidesToTheEnd)
{
    KesSwitch s ("switch");
    // The switch sets its own size when built; the pixel positions in these tests depend on 39 x
    // 21.
    EXPECT_EQ (s.getBounds(), juce::Rectangle<int> (0, 0, 39, 21));
    int clicks = 0;
    s.onClick = [&clicks]
    { ++clicks; };
    TestWindow window (s);
    EXPECT_FALSE (s.isTimerActive()) << "idle: no timer";
    window.click (s, { 20, 10 });
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (s.getToggleState());
    EXPECT_TRUE (s.isAnimating());
    // The toggle state is already on here; just the knob still has to arrive, which takes timer
    // ticks from the message loop.
    ASSERT_TRUE (pumpUntil ([&s]
                            { return ! s.isTimerActive(); },
                            1000));
    EXPECT_FLOAT_EQ (s.getKnobPosition(), 1.0f);
    EXPECT_FALSE (s.isAnimating());
    kestro::test::pumpMessages (50);
    EXPECT_FALSE (s.isTimerActive()) << "settled: no more ticks";

    s.setEnabled (false);
    // Disabled, the switch ignores the click, so the count and the state both stay as they were.
    window.click (s, { 20, 10 });
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (s.getToggleState());
}

TEST (KesSwitch, SetOnWithoutAnimationJumpsAndReversingContinuesFromTheKnob)
{
    KesSwitch s ("switch");
    s.setOn (true, false);
    EXPECT_FLOAT_EQ (s.getKnobPosition(), 1.0f);
    EXPECT_FALSE (s.isTimerActive());
    // Asking for an animation to the place where the knob already rests must not start the timer.
    s.setOn (true, true);
    EXPECT_FALSE (s.isTimerActive()) << "already at the target";

    // Catch the knob on its way; a loaded machine may deliver the first tick late, so try again then.
    for (int attempt = 0; attempt < 5 && ! s.isAnimating(); ++attempt)
    {
        // Each attempt puts the knob back at 1 without animation and then sends it towards 0. If
        // one late tick carries it the whole way, isAnimating() is false again and the loop starts
        // over.
        s.setOn (true, false);
        s.setOn (false, true);
        ASSERT_TRUE (pumpUntil ([&s]
                                { return s.getKnobPosition() < 0.99f; },
                                1000));
    }
    ASSERT_TRUE (s.isAnimating());
    const auto midway = s.getKnobPosition();
    s.setOn (true, true);
    EXPECT_FLOAT_EQ (s.getKnobPosition(), midway) << "no jump";
    kestro::test::pumpMessages (20);
    // At least midway, not beyond it: 20 ms may pass without a single tick.
    EXPECT_GE (s.getKnobPosition(), midway) << "heading back on";
    ASSERT_TRUE (pumpUntil ([&s]
                            { return ! s.isTimerActive(); },
                            1000));
    EXPECT_FLOAT_EQ (s.getKnobPosition(), 1.0f);

    s.setOn (false, true);
    // The target is the same as in the call before, yet the knob still has to jump to 0 and the
    // timer to stop.
    s.setOn (false, false);
    EXPECT_FALSE (s.isTimerActive()) << "an immediate set cuts the animation short";
    EXPECT_FLOAT_EQ (s.getKnobPosition(), 0.0f);
}

TEST (KesSwitch, PartialRestsInTheMiddleUntilClicked)
{
    KesSwitch s ("master");
    // The state under the partial look is off, which is why the click further down turns the
    // switch on.
    s.setOn (false, false);
    s.setPartial (true);
    EXPECT_TRUE (s.isPartial());
    EXPECT_FLOAT_EQ (s.getKnobPosition(), 0.5f);
    auto image = renderComponent (s);
    // { 19, 10 } is the exact centre of 39 x 21, where the dash crosses the knob; { 14, 6 } is
    // still on the knob but above the dash.
    EXPECT_TRUE (colourNear (pixelAt (image, 19, 10), 0xff121417, 3)) << "the dash across the knob";
    EXPECT_FALSE (colourNear (pixelAt (image, 14, 6), 0xff121417, 3)) << "knob around it";

    TestWindow window (s);
    window.click (s, { 20, 10 });
    EXPECT_FALSE (s.isPartial());
    EXPECT_TRUE (s.getToggleState());
    ASSERT_TRUE (pumpUntil ([&s]
                            { return ! s.isTimerActive(); },
                            1000));
    EXPECT_FLOAT_EQ (s.getKnobPosition(), 1.0f);
}

TEST (KesSwitch, KnobAndTrackColours)
{
    KesSwitch s ("switch");
    auto image = renderComponent (s);
    // The knob's two ends are mirrored around x = 19, so it is sampled near 10 when off and near
    // 28 when on, and the bare track on the opposite side.
    EXPECT_TRUE (colourNear (pixelAt (image, 10, 10), 0xff676d76, 3)) << "knob off";
    EXPECT_TRUE (colourNear (pixelAt (image, 30, 10), 0xff121417, 3)) << "track off";
    s.setOn (true, false);
    image = renderComponent (s);
    EXPECT_TRUE (colourNear (pixelAt (image, 28, 10), 0xffff8c00, 3)) << "knob on";
    EXPECT_TRUE (colourNear (pixelAt (image, 8, 10), 0xff1d1610, 3)) << "track on";
    s.setEnabled (false);
    image = renderComponent (s);
    // The veil is the dark track colour at 55 % over the finished drawing: the orange knob comes
    // out near red 125, green 74, blue 13.
    EXPECT_TRUE (colourNear (pixelAt (image, 28, 10), juce::Colour (0xffff8c00).overlaidWith (juce::Colour (0xff121417).withAlpha (0.55f)).getARGB(), 3)) << "disabled veil";
}
} // namespace
