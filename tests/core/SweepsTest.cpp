/*
 * Checks how a filter sweep is planned: its kind from the low-frequency share of what sounds, its
 * strength, cutoff and display level along the way, and the lanes that say which track takes part
 * and where it peaks. Song, from the fixture, builds a small arrangement, and input() gives the
 * view the tested functions read. Bars count from 1 while the fixture's vectors count from 0, so
 * target bar 7 is sourceBars[6]. Positions along a sweep run from 0 at its start to 1 at the drop.
 */
#include "core/Sweeps.h"

#include "GestureFixture.h"
#include "core/Mulberry32.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
using namespace kestro::gestures;
using kestro::gestures::testing::Song;

TEST (Sweeps, KindFollowsTheWeightedLowShareOfTheMeasuredBars)
{
    struct Case
    {
        float levelA, shareA, levelB, shareB;
        SweepKind kind;
        double share;
    };
    // The share is the sum of level x share divided by the sum of levels. In the last row that is
    // (3 x 0.1 + 0.9) / 4 = 0.3, a low-pass, although the plain average of 0.5 would choose a
    // high-pass. A track at level 0 has no say. The casts widen the float first, because 0.3499f
    // and 0.3499 are different numbers.
    const Case cases[] = {
        { 0.015f, 0.25f, 0.01f, 0.5f, SweepKind::HighPass, 0.35 }, // exactly 0.35 (checked below)
        { 1.0f, 0.3499f, 0.0f, 0.9f, SweepKind::LowPass, static_cast<double> (0.3499f) },
        { 1.0f, 0.1f, 1.0f, 0.9f, SweepKind::HighPass, (static_cast<double> (0.1f) + static_cast<double> (0.9f)) / 2.0 },
        { 3.0f, 0.1f, 1.0f, 0.9f, SweepKind::LowPass, (3.0 * static_cast<double> (0.1f) + static_cast<double> (0.9f)) / 4.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.share);
        Song song (8);
        song.track ("harm", c.levelA, c.shareA);
        song.track ("bass", c.levelB, c.shareB);
        // Starts from the opposite kind, so a call that never writes its output fails the check.
        auto kind = c.kind == SweepKind::LowPass ? SweepKind::HighPass : SweepKind::LowPass;
        double share = -1.0;
        ASSERT_TRUE (sweepKindFor (song.input(), 5, 5, kind, &share));
        EXPECT_EQ (kind, c.kind);
        EXPECT_DOUBLE_EQ (share, c.share);
    }
}

TEST (Sweeps, AShareOfExactlyTheThresholdIsAHighPass)
{
    // These levels and shares give the double 0.35 itself: (0.015f / 4 + 0.01f / 2) / (0.015f + 0.01f).
    Song song (8);
    song.track ("harm", 0.015f, 0.25f);
    song.track ("bass", 0.01f, 0.5f);
    auto kind = SweepKind::LowPass;
    double share = 0.0;
    ASSERT_TRUE (sweepKindFor (song.input(), 3, 3, kind, &share));
    // Must be exact: a share one rounding step below 0.35 would switch to a low-pass, and
    // EXPECT_DOUBLE_EQ would not notice the difference.
    EXPECT_EQ (share, 0.35);
    EXPECT_EQ (kind, SweepKind::HighPass);
}

TEST (Sweeps, KindReadsTheSourceBarsTheLanesPlay)
{
    Song song (8);
    // The other source bars keep 0.9, which would mean high-pass. Reading target bar 7 by its own
    // number instead of its source bar would therefore fail.
    song.track ("harm", 1.0f, 0.9f);
    song.lists[1][0] = 0.1f; // bar 1 of the source is thin
    song.lanes[0].sourceBars[6] = 1; // target bar 7 plays source bar 1
    auto kind = SweepKind::HighPass;
    double share = 0.0;
    ASSERT_TRUE (sweepKindFor (song.input(), 7, 7, kind, &share));
    EXPECT_EQ (kind, SweepKind::LowPass);
    EXPECT_EQ (share, static_cast<double> (0.1f));
}

TEST (Sweeps, KindFailsWhenNothingSoundsAndLeavesItsOutputsAlone)
{
    Song song (8);
    song.track ("harm", 1.0f, 0.1f);
    song.gain (0, 5, 8, 0.0f);
    const auto input = song.input();

    // Values a failing call must leave as they are; they are compared after the whole series of
    // failures.
    auto kind = SweepKind::HighPass;
    double share = 7.0;
    EXPECT_FALSE (sweepKindFor (input, 5, 8, kind, &share)); // silent lane
    EXPECT_FALSE (sweepKindFor (input, 4, 3, kind, &share)); // empty range
    EXPECT_FALSE (sweepKindFor (input, 9, 12, kind, &share)); // past the lanes
    EXPECT_FALSE (sweepKindFor (input, -3, 0, kind, &share)); // before bar 1

    auto noLanes = input;
    noLanes.lanes = nullptr;
    EXPECT_FALSE (sweepKindFor (noLanes, 1, 4, kind, &share));
    // The copy has its own track entries: clearing lowShare here leaves input usable for the last
    // call.
    auto noLevels = input;
    noLevels.tracks[0].lowShare = nullptr;
    EXPECT_FALSE (sweepKindFor (noLevels, 1, 4, kind, &share));
    EXPECT_EQ (kind, SweepKind::HighPass);
    EXPECT_EQ (share, 7.0);

    EXPECT_TRUE (sweepKindFor (input, 1, 4, kind)); // the share is optional
    EXPECT_EQ (kind, SweepKind::LowPass);
}

// With a peak and depth, the strength rises in a straight line to the depth and then falls as 1 -
// x cubed, x being the way from peak to end. At 0.75 with peak 0.5, x is 0.5 and the result 1 -
// 0.125. The peak is held to 0.1..0.85, so neither side shrinks to nothing.
TEST (Sweeps, StrengthRisesToThePeakAndFallsToTheDrop)
{
    struct Case
    {
        double position, peak, depth, expected;
    };
    const Case cases[] = {
        { 0.0, 0.5, 1.0, 0.0 },
        { 0.25, 0.5, 1.0, 0.5 },
        { 0.5, 0.5, 1.0, 1.0 },
        { 0.5, 0.5, 0.4, 0.4 },
        { 0.75, 0.5, 1.0, 1.0 - 0.125 },
        { 1.0, 0.5, 1.0, 0.0 },
        { 2.0, 0.5, 1.0, 0.0 }, // positions clamp to 0..1
        { -1.0, 0.5, 1.0, 0.0 },
        { 0.05, 0.05, 1.0, 0.5 }, // a peak of 0.05 acts as 0.1
        { 0.1, 0.05, 1.0, 1.0 },
        { 0.85, 0.95, 1.0, 1.0 }, // a peak of 0.95 acts as 0.85
        { 0.5, 0.5, 3.0, 1.0 }, // depth clamps to 0..1
        { 0.5, 0.5, -1.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.position << " peak " << c.peak << " depth " << c.depth);
        EXPECT_DOUBLE_EQ (sweepStrength (c.position, c.peak, c.depth), c.expected);
    }

    // Without a peak the shape is fixed: (1 - p cubed) times a ramp that reaches 1 at p = 0.25. It
    // is largest there, at 0.984375, and so never gets to full strength.
    EXPECT_EQ (sweepStrength (0.0), 0.0);
    EXPECT_EQ (sweepStrength (0.25), 1.0 - 0.25 * 0.25 * 0.25);
    EXPECT_EQ (sweepStrength (0.125), (1.0 - 0.125 * 0.125 * 0.125) * 0.5);
    EXPECT_EQ (sweepStrength (1.0), 0.0);
    EXPECT_EQ (sweepStrength (-2.0), 0.0);
}

TEST (Sweeps, CutoffEndsAndPeakAreExact)
{
    Sweep high;
    high.kind = SweepKind::HighPass;
    Sweep low;
    low.kind = SweepKind::LowPass;
    for (const double start : kHighPassStartHz)
    {
        high.startHz = start;
        // Both ends rest at the open position: 25 Hz for a high-pass, 0.45 x 22050 = 9922.5 Hz for
        // a low-pass.
        EXPECT_EQ (sweepCutoffHz (high, 0.0, 22050.0, 0.4, 1.0), 25.0);
        EXPECT_EQ (sweepCutoffHz (high, 0.4, 22050.0, 0.4, 1.0), start);
        EXPECT_EQ (sweepCutoffHz (high, 1.0, 22050.0, 0.4, 1.0), 25.0);
        EXPECT_EQ (sweepCutoffHz (high, 0.0, 22050.0), 25.0);
    }
    for (const double start : kLowPassStartHz)
    {
        low.startHz = start;
        EXPECT_EQ (sweepCutoffHz (low, 0.0, 22050.0, 0.4, 1.0), 9922.5);
        EXPECT_EQ (sweepCutoffHz (low, 1.0, 22050.0, 0.4, 1.0), 9922.5);
        // The low-pass peak gets a few rounding steps of tolerance, unlike the exact high-pass
        // check above.
        EXPECT_DOUBLE_EQ (sweepCutoffHz (low, 0.4, 22050.0, 0.4, 1.0), start);
        EXPECT_EQ (sweepCutoffHz (low, 0.0, 22050.0), 9922.5);
        EXPECT_EQ (sweepCutoffHz (low, 1.0, 22050.0), 9922.5);
    }

    // The fixed shape is linear in the strength: at full strength exactly the start frequency.
    high.startHz = 700.0;
    low.startHz = 100.0;
    const double full = 0.5; // strength (0.5) = 0.875: (1 - 0.125) * 1
    // The high-pass line runs from 20 Hz, not 25: 0.875 x (700 - 20) + 20 = 615. At strength 0 it
    // would give 20, which is then raised to the 25 Hz expected at the ends.
    EXPECT_EQ (sweepCutoffHz (high, full, 22050.0), 0.875 * 680.0 + 20.0);
    // A low-pass moves down as strength grows, so 1 - 0.875 of the span remains above the start
    // frequency: 1327.8125 Hz.
    EXPECT_EQ (sweepCutoffHz (low, full, 22050.0), 0.125 * (9922.5 - 100.0) + 100.0);
}

TEST (Sweeps, CutoffMovesOneWayOnEachSideOfThePeakAndStaysInRange)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0 })
        for (const auto kind : { SweepKind::HighPass, SweepKind::LowPass })
            for (int strength = 0; strength < 3; ++strength)
                for (const double peak : { 0.1, 0.45, 0.85 })
                {
                    Sweep sweep;
                    sweep.kind = kind;
                    sweep.startHz = kind == SweepKind::LowPass ? kLowPassStartHz[static_cast<std::size_t> (strength)] : kHighPassStartHz[static_cast<std::size_t> (strength)];
                    SCOPED_TRACE (::testing::Message() << rate << " kind " << static_cast<int> (kind) << " start " << sweep.startHz << " peak " << peak);
                    const double sign = kind == SweepKind::HighPass ? 1.0 : -1.0; // a high-pass rises towards its peak, a low-pass falls
                    double previous = sweepCutoffHz (sweep, 0.0, rate, peak, 1.0);
                    double previousFixed = sweepCutoffHz (sweep, 0.0, rate);
                    // With 400 steps the peaks 0.1, 0.45 and 0.85 and the fixed shape's 0.25 fall
                    // exactly on a step (40, 180, 340 and 100). No step then spans a turning
                    // point, where the direction check below would have no single right answer.
                    constexpr int kSteps = 400;
                    for (int i = 1; i <= kSteps; ++i)
                    {
                        const double position = static_cast<double> (i) / kSteps;
                        const double cutoff = sweepCutoffHz (sweep, position, rate, peak, 1.0);
                        const double fixed = sweepCutoffHz (sweep, position, rate);
                        ASSERT_GE (cutoff, 25.0);
                        ASSERT_LE (cutoff, 0.45 * rate);
                        ASSERT_GE (fixed, 25.0);
                        ASSERT_LE (fixed, 0.45 * rate);
                        const double before = position <= peak ? sign : -sign;
                        // Only movement the wrong way fails; flat stretches pass, and the margin
                        // covers rounding.
                        ASSERT_GE (before * (cutoff - previous), -1e-9 * cutoff) << position;
                        const double beforeFixed = position <= 0.25 ? sign : -sign;
                        ASSERT_GE (beforeFixed * (fixed - previousFixed), -1e-9 * fixed) << position;
                        previous = cutoff;
                        previousFixed = fixed;
                    }
                }
}

// The reach is measured on a logarithmic scale: ln(20000 / start) / ln(20000 / 100) for a low-pass
// and ln(start / 25) / ln(700 / 25) for a high-pass. A low-pass at 150 Hz gives 4.893 / 5.298 =
// 0.9235, a high-pass at 200 Hz gives 2.079 / 3.332 = 0.624. The start is held within the scale,
// so 0 Hz yields 0 and not the logarithm of 0. The level is this reach times the strength.
TEST (Sweeps, DisplayLevelScalesByTheReachOfTheStartFrequency)
{
    struct Case
    {
        SweepKind kind;
        double startHz, reach;
    };
    const Case cases[] = {
        { SweepKind::LowPass, 100.0, 1.0 },
        { SweepKind::LowPass, 150.0, 0.9235 },
        { SweepKind::LowPass, 250.0, 0.8271 },
        { SweepKind::HighPass, 200.0, 0.624 },
        { SweepKind::HighPass, 350.0, 0.792 },
        { SweepKind::HighPass, 700.0, 1.0 },
        { SweepKind::HighPass, 25.0, 0.0 },
        { SweepKind::HighPass, 0.0, 0.0 },
        { SweepKind::LowPass, 1e9, 0.0 }, // clamped to 20000 Hz: no reach
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.startHz);
        Sweep sweep;
        sweep.kind = c.kind;
        sweep.startHz = c.startHz;
        EXPECT_NEAR (sweepDisplayLevel (sweep, 0.3, 0.3, 1.0), c.reach, 5e-4);
        EXPECT_NEAR (sweepDisplayLevel (sweep, 0.3, 0.3, 0.5), 0.5 * c.reach, 5e-4);
        EXPECT_NEAR (sweepDisplayLevel (sweep, 0.25), c.reach * sweepStrength (0.25), 5e-4);
        EXPECT_EQ (sweepDisplayLevel (sweep, 1.0), 0.0);
    }
}

TEST (Sweeps, LanesGoToTracksSoundingUnderTheSweep)
{
    Song song (40);
    const auto kick = song.track ("kick", 0.5f);
    const auto pad = song.track ("harm", 0.2f);
    const auto vox = song.track ("vocal", 0.1f);
    const auto late = song.track ("fx", 0.3f);
    song.gain (late, 1, 32, 0.0f); // silent under the sweep, plays in the drop
    (void) kick;

    Sweep sweep;
    // Covers bars 29 to 32, with the drop at bar 33.
    sweep.at = 29.0;
    sweep.length = 4.0;
    std::vector<std::string> notes;
    ASSERT_TRUE (buildSweepLanes (song.input(), sweep, 0, notes));
    EXPECT_TRUE (notes.empty());
    // Lanes follow track order. Seed 0 gives the first peak of each set, 0.25 for rhythm and 0.45
    // for the rest; the carrier has its own peak of 0.65 and half depth. The fx track gets no
    // lane, since it is silent until the drop.
    const std::vector<SweepLane> expected = {
        { 0, 0.25, 1.0, true },
        { pad, 0.65, 0.5, true }, // the loudest melodic track carries the sweep
        { vox, 0.45, 0.85, true },
    };
    EXPECT_EQ (sweep.lanes, expected);
}

TEST (Sweeps, OnlyRhythmUnderTheSweepLeavesItWithoutCarrier)
{
    Song song (40);
    for (const char* role : { "kick", "drums", "perc", "bass" })
        song.track (role, 0.5f);
    // Silent, so it can neither carry the sweep nor get a lane.
    song.track ("harm", 0.0f);

    Sweep sweep;
    sweep.at = 29.0;
    sweep.length = 4.0;
    sweep.lanes.push_back ({ 9, 0.1, 0.1, false }); // rewritten
    std::vector<std::string> notes = { "earlier" };
    // False means that no carrier was found, not that nothing was done: the four rhythm lanes are
    // still written. The stale lane is replaced, whereas the note is added after the existing one.
    EXPECT_FALSE (buildSweepLanes (song.input(), sweep, 0, notes));
    ASSERT_EQ (sweep.lanes.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ (sweep.lanes[k], (SweepLane { k, 0.25, 1.0, true }));
    EXPECT_EQ (notes, (std::vector<std::string> { "earlier", "bar 33: sweep without carrier" }));
}

TEST (Sweeps, CarrierTiesGoByRoleThenTrackOrder)
{
    struct Case
    {
        std::vector<std::string> roles;
        std::size_t carrier;
    };
    // With equal levels vocal comes before harm, and fx comes last. The two rows with lead and
    // harm swapped show that these rank equally, so the earlier track wins.
    const Case cases[] = {
        { { "harm", "vocal" }, 1 },
        { { "lead", "harm" }, 0 },
        { { "harm", "lead" }, 0 },
        { { "fx", "lead" }, 1 },
        { { "fx", "vocal", "harm" }, 1 },
        { { "fx", "fx" }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.carrier);
        Song song (12);
        for (const auto& role : c.roles)
            song.track (role, 0.25f);
        Sweep sweep;
        sweep.at = 5.0;
        sweep.length = 4.0;
        std::vector<std::string> notes;
        ASSERT_TRUE (buildSweepLanes (song.input(), sweep, 0, notes));
        // Half depth marks the carrier, and this checks both ways: the expected track has it and
        // no other lane does.
        for (const auto& lane : sweep.lanes)
            EXPECT_EQ (lane.depth == 0.5, lane.track == c.carrier) << lane.track;
    }
}

TEST (Sweeps, SeededPeaksAreRepeatableAndDrawnFromTheirSets)
{
    Song song (40);
    song.track ("drums", 0.5f);
    song.track ("harm", 0.4f);
    song.track ("fx", 0.1f);
    const auto input = song.input();

    // Forty seeds are enough for both values of each set to turn up; comparing whole sets also
    // catches a peak from the wrong pair.
    std::set<double> rhythmPeaks, otherPeaks;
    for (std::int64_t seed = 1; seed <= 40; ++seed)
    {
        Sweep first;
        first.at = 25.0;
        first.length = 8.0;
        auto second = first;
        std::vector<std::string> notes;
        ASSERT_TRUE (buildSweepLanes (input, first, seed, notes));
        ASSERT_TRUE (buildSweepLanes (input, second, seed, notes));
        ASSERT_EQ (first.lanes, second.lanes);
        ASSERT_EQ (first.lanes.size(), 3u);
        rhythmPeaks.insert (first.lanes[0].peak);
        EXPECT_EQ (first.lanes[1].peak, 0.65); // the carrier is never drawn
        otherPeaks.insert (first.lanes[2].peak);
    }
    EXPECT_EQ (rhythmPeaks, (std::set<double> { 0.25, 0.35 }));
    EXPECT_EQ (otherPeaks, (std::set<double> { 0.45, 0.55 }));

    // The draw is the published generator seeded from track, seed and place.
    Sweep sweep;
    sweep.at = 25.0;
    sweep.length = 8.0;
    std::vector<std::string> notes;
    // Wider than 32 bits on purpose: the expected seed below uses just its low half, 0x34567890.
    constexpr std::int64_t kSeed = 0x1234567890ll;
    ASSERT_TRUE (buildSweepLanes (input, sweep, kSeed, notes));
    for (const std::size_t k : { 0u, 2u })
    {
        // The place is the drop bar, 25 + 8 = 33. The products are unsigned and wrap at 32 bits,
        // which is part of the expected result, so signed or wider arithmetic would change the
        // draw.
        kestro::Mulberry32 dice ((static_cast<std::uint32_t> (k) * 0x9E3779B9u) ^ 0x34567890u ^ (33u * 0x85EBCA6Bu));
        // kPeaks holds the rhythm pair at index 0 and 1 and the other pair at 2 and 3; the draw
        // picks within a pair.
        EXPECT_EQ (sweep.lanes[k].peak, kPeaks[(k == 0 ? 0u : 2u) + static_cast<std::size_t> (dice.choose (2))]) << k;
    }
}
} // namespace
