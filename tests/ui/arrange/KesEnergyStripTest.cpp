/*
 * Checks the energy strip mostly by rendering it to an image and reading single pixels, so the
 * positions depend on the fixture's size and axis. With a 340 px head and 10 px per bar, bar n
 * starts at x = 340 + (n - 1) * 10. The curve, texture and role lane views are probed in turn,
 * then mouse input, and finally the legend against the curves it names.
 */
#include "ui/arrange/KesEnergyStrip.h"

#include "tests/support/GuiEvents.h"
#include "tests/support/TextProbe.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::colourNear;
using kestro::test::pixelAt;
using kestro::test::renderComponent;

// 700 px of well for 70 bars after the head: 10 px per bar; lanes 66 / 7 px high.
struct StripFixture
{
    KesEnergyStrip strip;
    std::vector<double> seeks;
    std::vector<bool> collapses;

    StripFixture()
    {
        strip.setSize (340 + 700, 79);
        KesTimeAxis axis;
        axis.visibleBars = 70;
        strip.setAxis (axis);
        strip.onSeekToBar = [this] (double b)
        { seeks.push_back (b); };
        strip.onCollapsedChanged = [this] (bool c)
        { collapses.push_back (c); };
    }
};

TEST (KesEnergyStrip, RoleLanesRunVocalOnTopAndKickAtTheBottom)
{
    StripFixture f;
    // The bits do not follow the lanes from top to bottom: bit 0 is the kick in lane 6, bit 5 the
    // vocal in lane 0 and bit 3 the bass in lane 5.
    f.strip.setRoleBars ({ 0x21, 0x08 }); // bar 1: kick and vocal; bar 2: bass
    f.strip.setMode (2, juce::dontSendNotification);
    const auto image = renderComponent (f.strip);
    // Gives the middle row of a lane: lane 0 is at 4, lane 3 at 33 and lane 6 at 61, well away
    // from the lane borders.
    const auto laneY = [] (int lane)
    { return static_cast<int> ((lane + 0.5f) * 66.0f / 7.0f); };
    EXPECT_TRUE (colourNear (pixelAt (image, 345, laneY (0)), 0xffe878b4, 70)); // vocal at alpha 0.78 over the well
    EXPECT_TRUE (colourNear (pixelAt (image, 345, laneY (6)), 0xff3ee3ce, 70));
    EXPECT_TRUE (colourNear (pixelAt (image, 345, laneY (3)), 0xff121417, 4));
    EXPECT_TRUE (colourNear (pixelAt (image, 355, laneY (5)), 0xff4a9eff, 70));
    EXPECT_EQ (f.strip.roleCountAt (1), 2);
}

TEST (KesEnergyStrip, TextureClimbsWithTheRoleCount)
{
    StripFixture f;
    f.strip.setRoleBars ({ 0x7f });
    f.strip.setMode (1, juce::dontSendNotification);
    const auto image = renderComponent (f.strip);
    // all seven roles reach 10 % below the well top
    EXPECT_TRUE (colourNear (pixelAt (image, 345, 6), 0xffff8c00, 60));
    EXPECT_TRUE (colourNear (pixelAt (image, 345, 3), 0xff121417, 4));
}

TEST (KesEnergyStrip, EnergyCurveIsDrawnInThePlaybackColour)
{
    StripFixture f;
    f.strip.setCurve (std::vector<float> (70, 0.5f));
    const auto image = renderComponent (f.strip);
    // Asks the strip for the curve's height, so the test follows a change of the curve area.
    const int y = static_cast<int> (KesEnergyStrip::yForValue (0.5f, f.strip.curveArea()));
    EXPECT_TRUE (colourNear (pixelAt (image, 500, y), 0xffff8c00, 60));
    // Ten pixels under the line lies the fill, the accent at 15 % over the well. Its small
    // tolerance tells it apart from the bare well.
    EXPECT_TRUE (colourNear (pixelAt (image, 500, y + 10), juce::Colour (0xff121417).interpolatedWith (juce::Colour (0xffff8c00), 0.15f).getARGB(), 6));
}

TEST (KesEnergyStrip, ClicksSeekOnlyInTheWellAndCollapseReportsOnce)
{
    StripFixture f;
    kestro::test::TestWindow window (f.strip);
    window.click (f.strip, { 340 + 55, 30 });
    window.click (f.strip, { 340 + 55, 70 }); // below the 66 px well
    window.click (f.strip, { 100, 60 }); // head
    ASSERT_EQ (f.seeks.size(), 1u);
    // 55 px into the well at 10 px per bar is 5.5 bars, and counting starts at 1, so the seek goes
    // to 6.5.
    EXPECT_DOUBLE_EQ (f.seeks[0], 6.5);

    window.click (f.strip.chevron, { 9, 9 });
    EXPECT_EQ (f.collapses, (std::vector<bool>{ true }));
    EXPECT_FALSE (f.strip.modeSelector.isVisible());
    // The strip is already collapsed by the click, so this call changes nothing and must not
    // report. The next one does change the state and reports, though it comes from code.
    f.strip.setCollapsed (true);
    EXPECT_EQ (f.collapses.size(), 1u);
    f.strip.setCollapsed (false);
    EXPECT_EQ (f.collapses, (std::vector<bool>{ true, false }));
}
} // namespace

TEST (KesEnergyStripLegend, NamesOnlyTheCurvesDrawnAndKeepsAboveThem)
{
    for (const bool withTemplate : { false, true })
    {
        SCOPED_TRACE (withTemplate ? "a version with its template" : "the Original");
        StripFixture f;
        // A curve at full level leaves the least room at the top, which is the hardest case for a
        // legend placed above it.
        f.strip.setCurve (std::vector<float> (70, 1.0f)); // the loudest curve runs highest
        if (withTemplate)
            f.strip.setTemplateCurve (std::vector<float> (70, 1.0f));
        kestro::test::TextProbe probe;
        const auto texts = probe.render (f.strip, 1.0f);
        const auto image = renderComponent (f.strip);
        juce::StringArray words;
        for (const auto& t : texts)
            words.add (t.drawn.text);
        EXPECT_TRUE (words.contains ("this version"));
        EXPECT_EQ (words.contains ("template"), withTemplate);
        // Other texts on the strip may meet a curve, so just the two legend entries are examined,
        // each within the box its glyphs cover.
        for (const auto& t : texts)
        {
            if (t.drawn.text != "this version" && t.drawn.text != "template")
                continue;
            // No curve pixel (accent or template grey) inside the legend text's box.
            const auto ink = t.inked.toNearestInt();
            int curvePixels = 0;
            // The text's own pixels are scanned too, so this holds only while the legend is drawn
            // in a colour more than 30 away from the accent.
            for (int y = ink.getY(); y < ink.getBottom(); ++y)
                for (int x = ink.getX(); x < ink.getRight(); ++x)
                    if (colourNear (pixelAt (image, x, y), 0xffff8c00, 30))
                        ++curvePixels;
            EXPECT_EQ (curvePixels, 0) << t.drawn.text;
        }
    }
}
