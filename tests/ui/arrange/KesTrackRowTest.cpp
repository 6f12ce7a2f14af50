/*
 * Tests a single track row: the widths of its head, its badges, seeking and sweep editing in its
 * lane, its dimming and its drag grip. The fixture puts the row in a known geometry and records
 * the callbacks, which tests compare with positions worked out by hand. User edits are reported to
 * callbacks, and the row's data is set through its setters. A press on a sweep handle may become a
 * click, a double click or a drag, so several tests pump messages to see which callback arrives
 * and that no other follows.
 */
#include "ui/arrange/KesTrackArea.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
using Role = KestrovaLookAndFeel::Role;
using kestro::test::pumpMessages;

// 320 px of lane for 32 bars after a 340 px head: 10 px per bar.
KesTimeAxis thirtyTwoBars()
{
    KesTimeAxis a;
    a.visibleBars = 32;
    return a;
}

// The envelope spans bars 9 to 17, which is 80 px here, and peaks at position 0.5, on bar 13.
KesTrackRow::Touch sweepTouch()
{
    KesTrackRow::Touch t;
    t.startBar = 9.0;
    t.endBar = 17.0;
    t.on = true;
    t.sweepNumber = 3;
    t.position = 0.5;
    t.peak = 1.0;
    t.envelope = { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f };
    t.envelopeStart = 9.0;
    t.envelopeEnd = 17.0;
    return t;
}

struct RowFixture
{
    KesTrackRow row{ "Lead vocal", Role::Vocal };
    std::vector<double> seeks;
    std::vector<std::tuple<juce::String, juce::String, bool>> effects;
    std::vector<std::tuple<int, double, double>> sweeps;

    RowFixture()
    {
        row.setSize (660, 46);
        row.setAxis (thirtyTwoBars());
        // One section fills the 32 bars, as its end bar 33 is exclusive.
        row.setSections ({ { 1, 33, 0.5f } });
        row.onSeekToBar = [this] (double b)
        { seeks.push_back (b); };
        row.onEffectToggled = [this] (const juce::String& k, const juce::String& n, bool on)
        { effects.emplace_back (k, n, on); };
        row.onSweepEdited = [this] (int s, double p, double h)
        { sweeps.emplace_back (s, p, h); };
    }

    // Call setTouched first, since this reads touch 0. For the plain sweep the result is x = 340 +
    // (13 - 1) * 10 = 460 and y = 5.
    juce::Point<int> handle() const
    {
        const auto h = KesTrackRow::sweepHandleFor (row.getTouches()[0], { 340, 0, 320, 46 }, thirtyTwoBars());
        return { static_cast<int> (h.x), static_cast<int> (h.y) };
    }
};

TEST (KesTrackRow, HeadWidthsFitTheChipTheNameAndTheBadges)
{
    const int min = KesTrackRow::minHeadWidth();
    EXPECT_GE (min, 196);
    EXPECT_EQ (KesTrackRow::headWidthNeededFor ("a", Role::Kick, {}), min);
    const int plain = KesTrackRow::headWidthNeededFor ("A very long track name for sure", Role::Kick, {});
    EXPECT_GT (plain, min);
    // Badges add exactly their own width to the head, so a name that fits without them still fits
    // with them.
    EXPECT_EQ (KesTrackRow::headWidthNeededFor ("A very long track name for sure", Role::Kick, { "ROLL" }), plain + KesTrackRow::touchedBadgeWidthFor ({ "ROLL" }));
    EXPECT_EQ (KesTrackRow::touchedBadgeWidthFor ({}), 0);
    const int one = KesTrackRow::touchedBadgeWidthFor ({ "ROLL" });
    const int two = KesTrackRow::touchedBadgeWidthFor ({ "ROLL", "ROLL" });
    // A badge is its labels plus 6 px of fixed space, so one - 6 is a bare label.
    EXPECT_EQ (two - one, one - 6 + 3); // another label and one 3 px gap
}

TEST (KesTrackRow, ABadgeClickAsksForTheOppositeStateAndLeavesTheTouch)
{
    RowFixture f;
    KesTrackRow::Touch roll;
    roll.isRoll = true;
    roll.on = true;
    roll.startBar = 5.0;
    roll.endBar = 9.0;
    f.row.setTouched ({ roll });
    const auto boxes = f.row.touchedBadgeBoxes();
    ASSERT_EQ (boxes.size(), 1u);
    // The badges end 100 px before the lane, which starts at 340.
    EXPECT_EQ (boxes[0].bounds.getRight(), 340 - 100);
    kestro::test::TestWindow window (f.row);
    window.click (f.row, boxes[0].bounds.getCentre());
    ASSERT_EQ (f.effects.size(), 1u);
    EXPECT_EQ (std::get<0> (f.effects[0]), "roll");
    EXPECT_EQ (std::get<1> (f.effects[0]), "Lead vocal");
    EXPECT_FALSE (std::get<2> (f.effects[0]));
    // The click only reports the wanted state; the touch stays on until new data is set.
    EXPECT_TRUE (f.row.getTouches()[0].on);
    EXPECT_TRUE (f.seeks.empty());

    f.row.setChanges ({ 1, 1, 3 }); // change bytes hide the badges
    EXPECT_TRUE (f.row.touchedBadgeBoxes().empty());
    EXPECT_EQ (f.row.touchedKindsText(), "-");
}

TEST (KesTrackRow, ALaneClickSeeksAtOnceAndAHandleClickAfter250Ms)
{
    RowFixture f;
    f.row.setTouched ({ sweepTouch() });
    kestro::test::TestWindow window (f.row);
    // 55 px into the lane is 5.5 bars after bar 1. At y 40 the click is well below the handle, so
    // it seeks without delay.
    window.click (f.row, { 340 + 55, 40 });
    ASSERT_EQ (f.seeks.size(), 1u);
    EXPECT_DOUBLE_EQ (f.seeks[0], 6.5);

    // A click on the handle could be the first half of a double click, so its seek has to wait.
    window.click (f.row, f.handle());
    EXPECT_EQ (f.seeks.size(), 1u); // not yet
    // The delayed seek needs a running message loop; 1000 ms is the upper limit of the wait, not
    // its length.
    EXPECT_TRUE (kestro::test::pumpUntil ([&f]
                                          { return f.seeks.size() == 2; },
                                          1000));
    EXPECT_NEAR (f.seeks[1], 1.0 + 32.0 * (f.handle().x - 340) / 320.0, 1e-9);
    EXPECT_TRUE (f.sweeps.empty());
}

TEST (KesTrackRow, ADoubleClickOnAHandleResetsTheSweepAndDoesNotSeek)
{
    RowFixture f;
    auto t = sweepTouch();
    // Position and peak both differ from the reset values, so the result cannot pass by leaving
    // them alone. The handle moves to x 480, where the envelope is 0.5.
    t.position = 0.75;
    t.peak = 0.6;
    f.row.setTouched ({ t });
    kestro::test::TestWindow window (f.row);
    window.doubleClick (f.row, f.handle());
    // Waits longer than the 250 ms delay, so a seek left over from the first click would show up.
    pumpMessages (400);
    EXPECT_TRUE (f.seeks.empty());
    ASSERT_EQ (f.sweeps.size(), 1u);
    EXPECT_EQ (f.sweeps[0], std::make_tuple (3, 0.25, 1.0));
}

TEST (KesTrackRow, DraggingAHandleReportsOnReleaseWithinItsLimits)
{
    RowFixture f;
    f.row.setTouched ({ sweepTouch() });
    kestro::test::TestWindow window (f.row);
    const auto start = f.handle();
    window.press (f.row, start);
    window.drag (f.row, start.translated (2, 0));
    // 300 px over an 80 px envelope would add 3.75 to the position, hence the limit. The pointer
    // also leaves the 660 px row, and the drag goes on.
    window.drag (f.row, start.translated (300, 10)); // far right: position stops at 0.85
    EXPECT_TRUE (f.sweeps.empty()); // nothing until the release
    window.release (f.row, start.translated (300, 10));
    ASSERT_EQ (f.sweeps.size(), 1u);
    EXPECT_EQ (std::get<0> (f.sweeps[0]), 3);
    EXPECT_DOUBLE_EQ (std::get<1> (f.sweeps[0]), 0.85);
    // Height uses the full 46 px of the row as its scale, so 10 px down lowers the peak from 1.0
    // to about 0.78.
    EXPECT_NEAR (std::get<2> (f.sweeps[0]), 1.0 - 10.0 / 46.0, 1e-9);
    // A drag that began on the handle must not leave a delayed seek behind.
    pumpMessages (300);
    EXPECT_TRUE (f.seeks.empty());
}

TEST (KesTrackRow, MutedAndDimmedRowsAreDrawnAtAThirdWithTheirToggles)
{
    RowFixture f;
    // Returns the colour of one lane pixel. The row is painted as a child because JUCE applies a
    // component's alpha when its parent paints it.
    const auto laneAlpha = [&f]
    {
        juce::Component parent;
        parent.setSize (660, 46);
        parent.addAndMakeVisible (f.row);
        const auto image = kestro::test::renderComponent (parent);
        // Detaches the row before the local parent is destroyed; the row belongs to the fixture
        // and is used again.
        parent.removeChildComponent (&f.row);
        return kestro::test::pixelAt (image, 500, 20);
    };
    const auto full = laneAlpha();
    f.row.setMuted (true);
    EXPECT_TRUE (f.row.muteToggle.getToggleState());
    EXPECT_NEAR (f.row.getAlpha(), 0.32f, 0.005f);
    const auto muted = laneAlpha();
    EXPECT_NEAR (muted.getFloatAlpha(), full.getFloatAlpha() * 0.32f, 0.03f);
    f.row.setMuted (false);
    // Dimming is checked after the mute is lifted, so the 0.32 here comes from the other solo
    // alone.
    f.row.setDimmedByOtherSolo (true);
    EXPECT_NEAR (f.row.getAlpha(), 0.32f, 0.005f);
    f.row.setDimmedByOtherSolo (false);
    EXPECT_FLOAT_EQ (f.row.getAlpha(), 1.0f);
}

TEST (KesTrackRow, NoteShowsOnlyInASilentLane)
{
    RowFixture f;
    f.row.setSections ({ { 1, 33, 0.0f } });
    f.row.setNote ("Return path: not measured");
    const auto image = kestro::test::renderComponent (f.row);
    bool noteInk = false;
    // Glyph positions depend on the font, so the scan runs along the middle of the lane and stops
    // at the first pixel near the text colour.
    for (int x = 348; x < 500 && ! noteInk; ++x)
        noteInk = kestro::test::colourNear (kestro::test::pixelAt (image, x, 23), 0xff8b9099, 30);
    EXPECT_TRUE (noteInk);
}
} // namespace

namespace
{
TEST (KesTrackRow, TheDragGripAsksForARenderOncePerPressUntilTheFileIsReady)
{
    RowFixture f;
    int requests = 0;
    f.row.onRenderRequested = [&requests]
    { ++requests; };
    f.row.setDragRenderRequired (true);
    kestro::test::TestWindow window (f.row);
    const auto grip = f.row.handleArea().getCentre();
    window.click (f.row, grip); // a plain click starts the render
    EXPECT_EQ (requests, 1);
    window.press (f.row, grip);
    // Two drag steps in one press check that the request is not repeated while the pointer moves.
    window.drag (f.row, grip.translated (6, 0));
    window.drag (f.row, grip.translated (12, 0));
    window.release (f.row, grip.translated (12, 0)); // the drag asked once, the release asks no more
    EXPECT_EQ (requests, 2);

    f.row.setDragRenderProgress (40);
    EXPECT_EQ (f.row.getDragStatus(), 40);
    f.row.setDragRenderReady (juce::File ("/no/such/rendered.wav"));
    EXPECT_EQ (f.row.getDragStatus(), -2); // a missing file counts as failed
    // Progress replaces the failed state and is capped at 100. Clearing gives -1, which is
    // distinct from 0 percent and from the failure value -2.
    f.row.setDragRenderProgress (140);
    EXPECT_EQ (f.row.getDragStatus(), 100);
    f.row.clearDragRenderState();
    EXPECT_EQ (f.row.getDragStatus(), -1);
}
} // namespace
