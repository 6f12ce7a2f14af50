/*
 * Drives a splitter with simulated mouse events in a window and records the widths it reports. A
 * press starts from the current width, each drag is measured from that press, and the release
 * commits the last dragged width once. The width limit applies to dragged and default widths
 * alike. Wheel turns go to a target viewport if one is set, otherwise to a callback.
 */
#include "ui/foundation/KesSplitter.h"
#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using kestro::test::TestWindow;

// The callbacks capture this, so a Panel has to stay where it was built; its Component member
// already rules out copies. The splitter is 8 px wide, which makes { 4, 50 } its centre.
struct Panel
{
    juce::Component host;
    KesSplitter splitter;
    std::vector<int> drags, commits;

    Panel()
    {
        host.setSize (400, 100);
        splitter.setBounds (200, 0, 8, 100);
        host.addAndMakeVisible (splitter);
        splitter.currentWidth = 300;
        splitter.onDrag = [this] (int w)
        { drags.push_back (w); };
        splitter.onCommit = [this] (int w)
        { commits.push_back (w); };
    }
};

TEST (KesSplitter, DragReportsWidthsAndReleaseCommitsTheLast)
{
    // From 300, a dx of 40 gives 340, or 260 when reversed. A dx of 150 would give 450 or 150,
    // which the 200 to 400 limit turns into 400 and 200.
    const struct
    {
        bool reversed, clamped;
        int dx, expected;
    } cases[] = { { false, false, 40, 340 }, { true, false, 40, 260 }, { false, true, 150, 400 }, { true, true, 150, 200 } };
    for (const auto& c : cases)
    {
        Panel p;
        p.splitter.dragReversed = c.reversed;
        if (c.clamped)
            p.splitter.clampWidth = [] (int w)
            { return juce::jlimit (200, 400, w); };
        TestWindow window (p.host);
        window.press (p.splitter, { 4, 50 });
        window.drag (p.splitter, { 4 + c.dx / 2, 50 });
        window.drag (p.splitter, { 4 + c.dx, 50 });
        window.release (p.splitter, { 4 + c.dx, 50 });
        SCOPED_TRACE (testing::Message() << "reversed " << c.reversed << " clamped " << c.clamped);
        ASSERT_FALSE (p.drags.empty());
        EXPECT_EQ (p.drags.back(), c.expected);
        EXPECT_EQ (p.commits, std::vector<int>{ c.expected });
    }
}

TEST (KesSplitter, DoubleClickCommitsOnlyTheDefaultWidth)
{
    Panel p;
    p.splitter.defaultWidth = []
    { return 500; };
    // The default width goes through this limit too: 500 becomes 450 before it is committed.
    p.splitter.clampWidth = [] (int w)
    { return std::min (w, 450); };
    TestWindow window (p.host);
    window.doubleClick (p.splitter, { 4, 50 });
    ASSERT_FALSE (p.commits.empty());
    EXPECT_EQ (p.commits.back(), 450);
    // The single click before it commits the width as it stood; no dragged width is committed.
    EXPECT_EQ (p.commits, (std::vector<int>{ 300, 450 }));
    EXPECT_EQ (p.splitter.limitedWidth (1000), 450);
}

TEST (KesSplitter, WheelGoesToTheTargetOrTheCallback)
{
    Panel p;
    int wheels = 0;
    p.splitter.onWheel = [&wheels] (const juce::MouseEvent&, const juce::MouseWheelDetails&)
    { ++wheels; };
    TestWindow window (p.host);
    window.wheel (p.splitter, { 4, 50 }, 0.5f);
    EXPECT_EQ (wheels, 1);

    juce::Viewport viewport;
    juce::Component tall;
    tall.setSize (100, 2000);
    // The false keeps ownership here: tall lives on the stack and must not be deleted by the
    // viewport.
    viewport.setViewedComponent (&tall, false);
    viewport.setBounds (0, 0, 100, 100);
    p.host.addAndMakeVisible (viewport);
    p.splitter.wheelTarget = &viewport;
    window.wheel (p.splitter, { 4, 50 }, -0.5f);
    EXPECT_EQ (wheels, 1) << "the viewport takes it";
    EXPECT_GT (viewport.getViewPositionY(), 0);
}
} // namespace
