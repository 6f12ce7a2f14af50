/*
 * Checks where the playhead line falls, which area a move repaints and what gets painted. The
 * position and repaint rules are mostly tested through static functions on plain rectangles, then
 * through a real component to show that it applies the same rules to its own bounds and axis.
 */
#include "ui/arrange/KesPlayhead.h"

#include <gtest/gtest.h>

namespace
{
KesTimeAxis axisOf (double first, int visible)
{
    KesTimeAxis a;
    a.firstBar = first;
    a.visibleBars = visible;
    return a;
}

TEST (KesPlayhead, LineSitsAtTheBarInsideTheView)
{
    struct Case
    {
        const char* name;
        double first;
        int visible, width;
        double bar;
        juce::Rectangle<int> expected;
    };
    // x is (bar - first) / visible * width: bar 65 gives 64 / 128 * 1000 = 500. Bar 128.99 would
    // give 999, so x is held at width - 2 = 998 to keep both pixels inside. The end bar, first +
    // visible = 129, is already outside and gives an empty rectangle.
    const Case cases[]{
        { "start", 1.0, 128, 1000, 1.0, { 0, 0, 2, 40 } },
        { "middle", 1.0, 128, 1000, 65.0, { 500, 0, 2, 40 } },
        { "last pixel kept inside", 1.0, 128, 1000, 128.99, { 998, 0, 2, 40 } },
        { "at the end is outside", 1.0, 128, 1000, 129.0, {} },
        { "before the view", 9.0, 16, 1000, 8.5, {} },
        { "narrow area pins to 0", 1.0, 4, 2, 4.0, { 0, 0, 2, 40 } },
        { "no area", 1.0, 4, 0, 2.0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (KesPlayhead::lineFor (axisOf (c.first, c.visible), c.width, 40, c.bar), c.expected);
    }
}

TEST (KesPlayhead, AMoveRepaintsOnlyTheOldAndNewLines)
{
    // Copies the rectangle list into a vector so that it can be compared, order included, with a
    // literal.
    const auto region = [] (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        std::vector<juce::Rectangle<int>> out;
        for (const auto& r : KesPlayhead::regionFor (a, b))
            out.push_back (r);
        return out;
    };
    using V = std::vector<juce::Rectangle<int>>;
    // Lines that overlap or touch merge into one rectangle: 10 to 12 and 11 to 13 become x 10,
    // width 3.
    EXPECT_EQ (region ({ 10, 0, 2, 40 }, { 11, 0, 2, 40 }), (V{ { 10, 0, 3, 40 } }));
    EXPECT_EQ (region ({ 10, 0, 2, 40 }, { 12, 0, 2, 40 }), (V{ { 10, 0, 4, 40 } })); // touching
    EXPECT_EQ (region ({ 10, 0, 2, 40 }, { 8, 0, 2, 40 }), (V{ { 8, 0, 4, 40 } }));
    // Lines apart stay two rectangles; one box around both would repaint 22 px instead of 4.
    EXPECT_EQ (region ({ 10, 0, 2, 40 }, { 30, 0, 2, 40 }), (V{ { 10, 0, 2, 40 }, { 30, 0, 2, 40 } }));
    // An empty rectangle stands for a line outside the view and adds nothing.
    EXPECT_EQ (region ({}, { 30, 0, 2, 40 }), (V{ { 30, 0, 2, 40 } }));
    EXPECT_EQ (region ({ 10, 0, 2, 40 }, {}), (V{ { 10, 0, 2, 40 } }));

    KesPlayhead playhead;
    playhead.setBounds (0, 0, 1000, 40);
    playhead.setPositionBar (33.0);
    // With the default axis of 128 bars from bar 1, bar 33 is 32 / 128 of 1000 px, so 250; bar 97
    // gives 750.
    EXPECT_EQ (playhead.lineBounds(), juce::Rectangle<int> (250, 0, 2, 40));
    const auto move = playhead.repaintRegionFor (33.0, 97.0);
    EXPECT_EQ (move.getNumRectangles(), 2);
    EXPECT_EQ (move.getRectangle (1), juce::Rectangle<int> (750, 0, 2, 40));
}

TEST (KesPlayhead, PaintsTheLineInThePlaybackColourAndTakesNoClicks)
{
    KesPlayhead playhead;
    playhead.setBounds (0, 0, 100, 10);
    playhead.setAxis (axisOf (1.0, 10));
    playhead.setPositionBar (6.0);
    // The image starts cleared, so an alpha of 0 at x 52 shows that the line ends after two
    // pixels. Ten bars over 100 px put bar 6 at x 50.
    juce::Image image (juce::Image::ARGB, 100, 10, true);
    juce::Graphics g (image);
    playhead.paintEntireComponent (g, false);
    EXPECT_EQ (image.getPixelAt (50, 5), juce::Colour (0xffff8c00));
    EXPECT_EQ (image.getPixelAt (51, 5), juce::Colour (0xffff8c00));
    EXPECT_EQ (image.getPixelAt (52, 5).getAlpha(), 0);
    EXPECT_EQ (playhead.getComponentAt (50, 5), nullptr);
}
} // namespace
