/*
 * Checks a button whose chevron turns when a pane collapses: its angles, its turn and hover
 * animations, and its two drawn forms. The button is driven only while something moves, by the
 * display refresh when it is on screen and by a timer when it is not, and has to stop once both
 * the turn and the glow have settled. Waiting therefore means pumping messages until isDriven
 * turns false. getProgress and animatedProgress differ during a turn, since the latter may pass
 * the target.
 */
#include "ui/foundation/KesChevronButton.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::pumpUntil;
using kestro::test::renderComponent;
using kestro::test::TestWindow;
using Direction = KesChevronButton::Direction;

TEST (KesChevronButton, RestingAngles)
{
    const auto pi = juce::MathConstants<float>::pi;
    // Directions are given as numbers so that values outside the enum can be tried too; 9 and -1
    // fall back to the angle 0.
    const struct
    {
        int direction;
        float angle;
    } cases[] = { { 0, pi }, { 1, 0.0f }, { 2, -pi / 2 }, { 3, pi / 2 }, { 9, 0.0f }, { -1, 0.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (KesChevronButton::angleFor (static_cast<Direction> (c.direction)), c.angle) << c.direction;
}

TEST (KesChevronButton, TurnOvershootsThenSettlesAndStopsDriving)
{
    KesChevronButton chevron ("collapse", Direction::Left);
    chevron.setSize (24, 24);
    TestWindow window (chevron);
    EXPECT_FALSE (chevron.isDriven()) << "idle: nothing runs";
    EXPECT_FLOAT_EQ (chevron.animationPhase(), 1.0f);

    // The second argument chooses between animating and jumping. A new button is expanded, so this
    // call asks for the state it already has.
    chevron.setCollapsed (false, true);
    EXPECT_FALSE (chevron.isAnimating()) << "the same state while idle does nothing";
    EXPECT_FALSE (chevron.isDriven());

    chevron.setCollapsed (true, true);
    EXPECT_TRUE (chevron.isAnimating());
    EXPECT_TRUE (chevron.isDrivenByDisplay()) << "on screen it follows the display refresh";
    float highest = 0.0f;
    ASSERT_TRUE (pumpUntil ([&]
                            {
        // Sampled at each poll, because the overshoot exists only during the turn and is gone when
        // the drive stops.
        highest = std::max (highest, chevron.animatedProgress());
        return ! chevron.isDriven(); },
                            2000));
    EXPECT_GT (highest, 1.0f) << "ease-out-back passes the target";
    EXPECT_FLOAT_EQ (chevron.getProgress(), 1.0f) << "and ends exactly on it";
    EXPECT_FALSE (chevron.isAnimating());
    EXPECT_FLOAT_EQ (chevron.animationPhase(), 1.0f);
    kestro::test::pumpMessages (50);
    EXPECT_FALSE (chevron.isDriven()) << "settled: no more ticks";
}

TEST (KesChevronButton, ImmediateAndRepeatedCollapseDuringAnAnimation)
{
    KesChevronButton chevron ("collapse", Direction::Down);
    chevron.setSize (24, 24);
    // No window holds this button, so there is no display refresh to follow.
    chevron.setCollapsed (true, true);
    EXPECT_TRUE (chevron.isDriven()) << "off screen a timer drives it";
    EXPECT_FALSE (chevron.isDrivenByDisplay());
    // Catch it part way; a loaded machine may deliver ticks late, so try again then.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        ASSERT_TRUE (pumpUntil ([&]
                                { return chevron.getProgress() > 0.3f; },
                                1000));
        if (chevron.isAnimating())
            break;
        // The turn ended before it was caught: jump back to 0 and start another one, for up to
        // five attempts.
        chevron.setCollapsed (false, false);
        chevron.setCollapsed (true, true);
    }
    ASSERT_TRUE (chevron.isAnimating());
    // Past 0.3 but still moving, so a restart that began at 0 would miss the tolerance of 0.02
    // below.
    const auto midway = chevron.getProgress();
    chevron.setCollapsed (true, true);
    EXPECT_TRUE (chevron.isAnimating()) << "the same value during an animation restarts it";
    EXPECT_NEAR (chevron.animatedProgress(), midway, 0.02f) << "from the current progress";

    chevron.setCollapsed (false, false);
    EXPECT_FALSE (chevron.isAnimating());
    EXPECT_FLOAT_EQ (chevron.getProgress(), 0.0f) << "an immediate set stops at its target";
    EXPECT_FALSE (chevron.isDriven());
}

TEST (KesChevronButton, HoverGlowDrivesUntilSettled)
{
    KesChevronButton chevron ("collapse", Direction::Right);
    chevron.setSize (24, 24);
    TestWindow window (chevron);
    window.move (chevron, { 12, 12 });
    EXPECT_TRUE (chevron.needsDriving());
    EXPECT_TRUE (chevron.isDriven());
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! chevron.isDriven(); },
                            3000));
    // The drive stops only after the glow has reached its end value exactly, 1 when hovered and 0
    // after leaving.
    EXPECT_FLOAT_EQ (chevron.getGlow(), 1.0f);
    window.leave();
    EXPECT_TRUE (chevron.isDriven());
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! chevron.isDriven(); },
                            3000));
    EXPECT_FLOAT_EQ (chevron.getGlow(), 0.0f);
    EXPECT_FALSE (chevron.needsDriving());
}

TEST (KesChevronButton, BareGlyphShowsTheOpenPane)
{
    // 24 x 24: the 14 x 12 glyph box starts at (5, 6); the right pane is x 14..19.
    KesChevronButton dock ("dock", Direction::Right);
    // The bare form has to be set before rendering; paneSide 1 puts the filled pane on the right.
    dock.bare = true;
    dock.paneSide = 1;
    dock.setSize (24, 24);
    auto image = renderComponent (dock);
    EXPECT_TRUE (colourNear (pixelAt (image, 16, 12), 0xff8b9099, 3)) << "expanded and idle: the pane filled in the muted colour";
    EXPECT_EQ (pixelAt (image, 9, 12).getAlpha(), 0) << "the rest of the box is open";
    EXPECT_EQ (pixelAt (image, 1, 1).getAlpha(), 0) << "no box or background in the bare form";

    dock.setCollapsed (true, false);
    image = renderComponent (dock);
    EXPECT_EQ (pixelAt (image, 16, 12).getAlpha(), 0) << "collapsed: no pane";
    const auto divider = pixelAt (image, 14, 12);
    // The alpha is raised to full to compare the colour alone; how strongly the divider is drawn
    // is checked on the next line.
    EXPECT_TRUE (colourNear (divider.withAlpha (1.0f), 0xffff8c00, 3)) << "the divider at x0 + 9 in the accent";
    EXPECT_GT (divider.getAlpha(), 150);

    KesChevronButton tiny ("tiny", Direction::Up);
    tiny.bare = true;
    // The 14 x 12 box stays centred without being clipped to the size: (16 - 14) / 2 = 1 and (4 -
    // 12) / 2 = -4.
    tiny.setSize (16, 4); // the glyph box overhangs: x 1..15, y -4..8
    EXPECT_GT (pixelAt (renderComponent (tiny), 1, 1).getAlpha(), 0) << "the bare glyph draws at any size";
}

TEST (KesChevronButton, ChevronFormBoxAndSmallSizes)
{
    KesChevronButton chevron ("collapse", Direction::Left);
    chevron.setSize (6, 6);
    auto image = renderComponent (chevron);
    // This is the centre, where a chevron would show; at this size the box colour is expected
    // instead.
    EXPECT_TRUE (colourNear (pixelAt (image, 3, 3), 0xff212429, 3)) << "6 x 6: only the box";

    chevron.setSize (24, 24);
    image = renderComponent (chevron);
    EXPECT_TRUE (colourNear (pixelAt (image, 0, 12), 0xff333840, 3)) << "idle outline";
    EXPECT_TRUE (colourNear (pixelAt (image, 3, 3), 0xff212429, 3)) << "idle box";
    // Pressing turns the outline to the accent and the box darker than at rest. Both points lie
    // away from the chevron in the middle.
    chevron.setState (juce::Button::buttonDown);
    image = renderComponent (chevron);
    EXPECT_TRUE (colourNear (pixelAt (image, 0, 12), 0xffff8c00, 3)) << "pressed outline";
    EXPECT_TRUE (colourNear (pixelAt (image, 3, 3), 0xff121417, 3)) << "pressed box";
}
} // namespace
