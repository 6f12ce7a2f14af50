/*
 * Checks a scroll bar whose thumb shows which part of the bars is in view, then checks the
 * magnifier cursor image. Geometry is tested through the static thumbFor, input through simulated
 * mouse events, and colours through rendered pixels. The scroll bar reports a wanted first bar
 * through onScroll and keeps its own range until setRange is called.
 */
#include "ui/arrange/KesTimelineScrollBar.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
TEST (KesTimelineScrollBar, ThumbSpansTheVisibleBarsAndStaysInside)
{
    struct Case
    {
        const char* name;
        int total, visible;
        double first;
        juce::Rectangle<float> expected;
    };
    // Width is 1000 * 32 / 128 = 250 and x is 48 / 128 * 1000 = 375 for first bar 49. The width
    // has the bar's height as its floor, so 1 of 1000 bars still gets 8 px and x then stops at
    // 992.
    const Case cases[]{
        { "first quarter", 128, 32, 1.0, { 0.0f, 0.0f, 250.0f, 8.0f } },
        { "middle", 128, 32, 49.0, { 375.0f, 0.0f, 250.0f, 8.0f } },
        { "never narrower than high", 1000, 1, 1.0, { 0.0f, 0.0f, 8.0f, 8.0f } },
        { "moved back inside at the end", 1000, 1, 1000.0, { 992.0f, 0.0f, 8.0f, 8.0f } },
        { "past the end kept inside", 128, 32, 120.0, { 750.0f, 0.0f, 250.0f, 8.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KesTimelineScrollBar::thumbFor (1000.0f, 8.0f, c.total, c.visible, c.first), c.expected);
    }
}

TEST (KesTimelineScrollBar, PressesPageBesideTheThumbAndDragsOnIt)
{
    KesTimelineScrollBar bar;
    bar.setSize (1000, 8);
    bar.setRange (128, 32, 33.0); // thumb 250..500
    std::vector<double> asked;
    bar.onScroll = [&] (double first)
    { asked.push_back (first); };

    kestro::test::TestWindow window (bar);
    window.click (bar, { 100, 4 });
    window.click (bar, { 900, 4 });
    // A press beside the thumb pages by the 32 visible bars. Both answers start from 33, since the
    // first request did not move the range.
    EXPECT_EQ (asked, (std::vector<double>{ 1.0, 65.0 }));

    asked.clear();
    window.press (bar, { 300, 4 });
    window.drag (bar, { 362, 4 });
    window.drag (bar, { 200, 4 }); // unclamped: the owner clamps
    window.release (bar, { 200, 4 });
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_DOUBLE_EQ (asked[0], 33.0 + 128.0 * 62 / 1000.0);
    // Distances are taken from the press at 300 and not from the previous drag position: 200 - 300
    // = -100 px, or 12.8 bars back.
    EXPECT_DOUBLE_EQ (asked[1], 33.0 - 128.0 * 100 / 1000.0);
}

TEST (KesTimelineScrollBar, EverythingInViewIgnoresPresses)
{
    KesTimelineScrollBar bar;
    bar.setSize (1000, 8);
    // With as many visible bars as there are in total, no scrolling is possible, so neither a
    // press nor a drag may call the listener.
    bar.setRange (64, 64, 1.0);
    int calls = 0;
    bar.onScroll = [&] (double)
    { ++calls; };
    kestro::test::TestWindow window (bar);
    window.press (bar, { 900, 4 });
    window.drag (bar, { 950, 4 });
    window.release (bar, { 950, 4 });
    EXPECT_EQ (calls, 0);

    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (kestro::test::renderComponent (bar), 500, 4), 0xff121417)); // no thumb
    // A quarter of the bars in view gives a thumb from 0 to 250, which covers the sampled x of
    // 100.
    bar.setRange (64, 16, 1.0);
    EXPECT_TRUE (kestro::test::colourNear (kestro::test::pixelAt (kestro::test::renderComponent (bar), 100, 4), 0xffff8c00));
}
} // namespace

#include "ui/arrange/KesMagnifierCursor.h"

namespace
{
TEST (KesMagnifierCursor, ALightLensWithADarkOutlineAtTwiceTheGlyphScale)
{
    const auto image = kesMagnifierCursorImage();
    EXPECT_EQ (image.getWidth(), 48);
    EXPECT_EQ (image.getHeight(), 48);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // transparent around the glyph
    EXPECT_EQ (image.getPixelAt (21, 21).getAlpha(), 0); // the lens is hollow
    // the lens ring's top at (10.5, 4.5) in glyph units is light, one unit above it is the dark outline
    EXPECT_TRUE (kestro::test::colourNear (image.getPixelAt (21, 9), 0xffe6e8ea, 60));
    EXPECT_TRUE (kestro::test::colourNear (image.getPixelAt (21, 6), 0xff121417, 60));
    EXPECT_EQ (&kesMagnifierCursor(), &kesMagnifierCursor()); // one cursor for the process
}
} // namespace
