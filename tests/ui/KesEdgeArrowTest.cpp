/*
 * Tests an arrow strip at a window edge, first by mouse and then by its pixels. The click counter
 * shows that the left button acts on the press, and the drawing is checked in mirrored form for
 * both directions.
 */
#include "ui/foundation/KesEdgeArrow.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;
using kestro::test::TestWindow;

TEST (KesEdgeArrow, OnlyALeftPressCounts)
{
    KesEdgeArrow arrow (KesEdgeArrow::Direction::Right);
    arrow.setSize (40, 60);
    int clicks = 0;
    arrow.onClick = [&clicks]
    { ++clicks; };
    TestWindow window (arrow);
    window.press (arrow, { 20, 30 });
    EXPECT_EQ (clicks, 1) << "on the press";
    window.release (arrow, { 20, 30 });
    EXPECT_EQ (clicks, 1) << "nothing on release";
    window.click (arrow, { 20, 30 }, juce::ModifierKeys::rightButtonModifier);
    window.click (arrow, { 20, 30 }, juce::ModifierKeys::middleButtonModifier);
    EXPECT_EQ (clicks, 1);
    // The pointer has not left since the clicks, so the hover state holds until leave() is sent.
    EXPECT_TRUE (arrow.isHovered());
    window.leave();
    EXPECT_FALSE (arrow.isHovered());
}

TEST (KesEdgeArrow, FadeFromTheOuterEdgeAndTheArrow)
{
    const struct
    {
        KesEdgeArrow::Direction direction;
        // The half-way column is worked out towards the inner edge: 39 - 19 = 20 for Right, 0 + 19
        // = 19 for Left. The fade is read in row 2, well clear of the arrow's tip in row 30.
        int outerX, innerX, arrowX;
    } cases[] = { { KesEdgeArrow::Direction::Right, 39, 0, 33 }, { KesEdgeArrow::Direction::Left, 0, 39, 7 } };
    for (const auto& c : cases)
    {
        KesEdgeArrow arrow (c.direction);
        arrow.setSize (40, 60);
        const auto image = renderComponent (arrow);
        SCOPED_TRACE (static_cast<int> (c.direction));
        EXPECT_TRUE (colourNear (pixelAt (image, c.outerX, 2), 0xff1a1d21, 2)) << "opaque at the outer edge";
        EXPECT_TRUE (colourNear (pixelAt (image, c.outerX + (c.innerX - c.outerX) / 2, 2), 0xff1a1d21, 2)) << "still opaque at half way";
        // A small alpha is allowed, since the centre of the last pixel lies just short of the end
        // of the fade.
        EXPECT_LT (pixelAt (image, c.innerX, 2).getAlpha(), 12) << "transparent at the inner edge";
        EXPECT_TRUE (colourNear (pixelAt (image, c.arrowX, 30), 0xffff8c00, 40)) << "the arrow's tip";
    }
}
} // namespace
