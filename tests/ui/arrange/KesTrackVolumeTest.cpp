/*
 * Pins down a track volume slider that doubles as a level meter: its decibel scale, what it
 * reports to its owner, and how meter and peak fall. Reports collects the two callbacks, simulated
 * mouse events drive the control, and pumped messages let its timing run. The controls here are 70
 * px wide, where x maps to (x - 3) / 64, clipped to 0 to 1.
 */
#include "ui/arrange/KesTrackVolume.h"

#include "tests/support/GuiEvents.h"

#include <gtest/gtest.h>

namespace
{
struct Reports
{
    std::vector<float> changing, changed;

    // The lambdas keep this object's address, so it must stay in place while the control can still
    // call back.
    void attach (KesTrackVolume& v)
    {
        v.onChanging = [this] (float x)
        { changing.push_back (x); };
        v.onChanged = [this] (float x)
        { changed.push_back (x); };
    }
};

TEST (KesTrackVolume, MeterMapsMinus48DecibelsToFull)
{
    struct Case
    {
        float level, position;
    };
    // 0.0631 is about -24 dB, halfway up the 48 dB range. Levels past either end clip, so 4.0
    // reads 1 and -1.0 reads 0.
    const Case cases[]{ { 0.0f, 0.0f }, { 0.0039810715f, 0.0f }, { 0.0631f, 0.5f }, { 1.0f, 1.0f }, { 4.0f, 1.0f }, { -1.0f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (KesTrackVolume::meterPositionFor (c.level), c.position, 1e-3) << c.level;
}

TEST (KesTrackVolume, DragsReportLiveAndOnceAtTheEnd)
{
    KesTrackVolume v;
    v.setSize (70, 17);
    Reports r;
    r.attach (v);

    kestro::test::TestWindow window (v);
    window.press (v, { 35, 8 }); // (35 - 3) / 64 = 0.5
    // (-20 - 3) / 64 is negative and clips to 0.
    window.drag (v, { -20, 8 });
    window.drag (v, { -30, 8 }); // still pinned at 0: no new report
    window.release (v, { -30, 8 });
    EXPECT_EQ (r.changing, (std::vector<float>{ 0.5f, 0.0f }));
    EXPECT_EQ (r.changed, (std::vector<float>{ 0.0f }));

    r = {};
    r.attach (v);
    window.click (v, { 3, 8 }); // already 0
    EXPECT_TRUE (r.changing.empty());
    EXPECT_TRUE (r.changed.empty());
}

TEST (KesTrackVolume, DoubleClickRestoresFullVolumeOnlyWhenNeeded)
{
    KesTrackVolume v;
    v.setSize (70, 17);
    v.setValue (0.25f, false);
    Reports r;
    r.attach (v);
    kestro::test::TestWindow window (v);
    // (19 - 3) / 64 = 0.25 is the value already shown, so only the restore to 1.0 reports.
    window.doubleClick (v, { 19, 8 }); // the presses themselves set 0.25
    EXPECT_EQ (r.changing, (std::vector<float>{ 1.0f }));
    EXPECT_EQ (r.changed, (std::vector<float>{ 1.0f }));

    r = {};
    r.attach (v);
    v.setValue (1.0f, false);
    window.doubleClick (v, { 67, 8 }); // at 1.0 already
    EXPECT_TRUE (r.changing.empty());
    EXPECT_TRUE (r.changed.empty());

    v.setValue (0.5f, false); // shown without notification
    v.setValue (0.5f, true); // equal: nothing
    EXPECT_TRUE (r.changing.empty());
}

TEST (KesTrackVolume, PeakHoldsOneSecondThenFalls)
{
    KesTrackVolume v;
    v.setSize (70, 17);
    v.setMeter (1.0f, true);
    EXPECT_EQ (v.getMeter(), 1.0f);
    EXPECT_EQ (v.getPeakHold(), 1.0f);
    // 0.94 to the power of 12 is about 0.48, so twelve ticks bring the meter below a half.
    kestro::test::pumpMessages (500);
    EXPECT_LT (v.getMeter(), 0.5f); // 0.94 per tick
    EXPECT_EQ (v.getPeakHold(), 1.0f); // held
    // 1400 ms in all, past the one second hold.
    kestro::test::pumpMessages (900);
    EXPECT_LT (v.getPeakHold(), 1.0f);
    // An inactive meter ignores the level passed with it and drops the held peak at once.
    v.setMeter (0.5f, false);
    EXPECT_EQ (v.getMeter(), 0.0f);
    EXPECT_EQ (v.getPeakHold(), 0.0f);
}

TEST (KesTrackVolume, BarShowsTheMeterWhileActiveAndTheValueOtherwise)
{
    KesTrackVolume v;
    v.setSize (70, 17);
    // The value fills to 3 + 0.2 * 64, about x = 16, so x = 60 is bare track unless the meter
    // covers it.
    v.setValue (0.2f, false);
    const auto barAt = [&v] (int x)
    { return kestro::test::pixelAt (kestro::test::renderComponent (v), x, 8); };
    const auto track = juce::Colour (0xff121417);
    EXPECT_EQ (barAt (60), track);
    v.setMeter (1.0f, true);
    EXPECT_NE (barAt (60), track);
    v.setMeter (0.0f, false);
    EXPECT_EQ (barAt (60), track);
}
} // namespace
