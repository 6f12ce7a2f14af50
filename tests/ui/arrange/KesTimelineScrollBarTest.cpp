#include "ui/arrange/KesTimelineScrollBar.h"

#include "ArrangeEvents.h"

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

    arrangetest::Gesture (bar, 100.0f, 4.0f).release();
    arrangetest::Gesture (bar, 900.0f, 4.0f).release();
    EXPECT_EQ (asked, (std::vector<double>{ 1.0, 65.0 }));

    asked.clear();
    arrangetest::Gesture drag (bar, 300.0f, 4.0f);
    drag.dragTo (362.5f, 4.0f);
    drag.dragTo (200.0f, 4.0f); // unclamped: the owner clamps
    drag.release();
    ASSERT_EQ (asked.size(), 2u);
    EXPECT_DOUBLE_EQ (asked[0], 33.0 + 128.0 * 62 / 1000.0);
    EXPECT_DOUBLE_EQ (asked[1], 33.0 - 128.0 * 100 / 1000.0);
}

TEST (KesTimelineScrollBar, EverythingInViewIgnoresPresses)
{
    KesTimelineScrollBar bar;
    bar.setSize (1000, 8);
    bar.setRange (64, 64, 1.0);
    int calls = 0;
    bar.onScroll = [&] (double)
    { ++calls; };
    arrangetest::Gesture g (bar, 900.0f, 4.0f);
    g.dragTo (950.0f, 4.0f);
    g.release();
    EXPECT_EQ (calls, 0);

    juce::Image image (juce::Image::ARGB, 1000, 8, true);
    juce::Graphics gr (image);
    bar.paintEntireComponent (gr, false);
    EXPECT_EQ (image.getPixelAt (500, 4), juce::Colour (0xff121417)); // no thumb
    bar.setRange (64, 16, 1.0);
    bar.paintEntireComponent (gr, false);
    EXPECT_EQ (image.getPixelAt (100, 4), juce::Colour (0xffff8c00));
}
} // namespace
