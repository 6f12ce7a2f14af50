/*
 * Checks how KesCoreBridge turns a proposal into runs of changed bars and into density and energy
 * curves, and how it counts the sounding tracks of a measured song. Small builders fill just the
 * fields the cases need, and tables of cases go through the bridge under a trace that names the
 * failing one. Bars count from 1, while the curves are indexed from 0. The last two tests use the
 * same three-bar song, so the loop reference can be compared directly with the song's own density.
 */
#include "ui/foundation/KesCoreBridge.h"

#include <gtest/gtest.h>

namespace
{
namespace pr = kestro::proposal;

// Both bar and lastBar belong to the clip, so clip (5, 8, 1) covers four bars. It counts as
// unchanged when sourceBar equals bar and moved is false.
pr::Clip clip (int bar, int lastBar, int sourceBar, bool moved = false)
{
    pr::Clip c;
    c.bar = bar;
    c.lastBar = lastBar;
    c.sourceBar = sourceBar;
    c.moved = moved;
    return c;
}

// Marks the result as built, because the bridge answers an unbuilt one with empty lists; cases
// that need that state clear the flag on a copy.
pr::Result proposal (int endBar, std::vector<pr::Clip> clips = {}, std::vector<pr::Lane> lanes = {})
{
    pr::Result r;
    r.built = true;
    r.endBar = endBar;
    r.clips = std::move (clips);
    r.lanes = std::move (lanes);
    return r;
}

kestro::Track track (std::string role)
{
    kestro::Track t;
    t.role = std::move (role);
    return t;
}

// One measurement per level-class list; a valid song of `bars` bars.
kestro::measure::Result measurement (int bars, const std::vector<std::vector<std::uint8_t>>& levelClasses)
{
    kestro::measure::Result m;
    m.bars = bars;
    m.valid = 1;
    for (const auto& classes : levelClasses)
    {
        // Measurements are matched to tracks by position, off tracks included, so the lists must
        // come in the order of the tracks.
        kestro::measure::TrackMeasurement t;
        t.levelClass = classes;
        m.measurements.push_back (std::move (t));
    }
    return m;
}

void expectCurve (const std::vector<float>& actual, const std::vector<float>& expected)
{
    // This must be an ASSERT because the loop indexes actual by the length of expected. It leaves
    // only this helper, so the calling test still goes on to its next curve.
    ASSERT_EQ (actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ (actual[i], expected[i]) << "bar index " << i;
}

TEST (KesCoreBridgeCurves, ChangedBarsJoinCopiedAndMovedClipsIntoRunsWithinTheProposal)
{
    auto unbuilt = proposal (16, { clip (5, 8, 1) });
    unbuilt.built = false;
    struct Case
    {
        const char* what;
        pr::Result result;
        std::vector<juce::Range<int>> runs;
    };
    // Runs are half-open: the end is one bar past the last changed bar. Clips 3..4 and 5..6 become
    // 3 to 5 and 5 to 7, which touch and merge into 3 to 7. With 16 bars the end is cut to 17, so
    // clip 14..20 gives 14 to 17.
    const std::vector<Case> cases {
        { "not built", unbuilt, {} },
        { "no bars", proposal (0, { clip (5, 8, 1) }), {} },
        { "a clip playing its own bars changes nothing", proposal (16, { clip (1, 16, 1) }), {} },
        { "a clip from another bar", proposal (16, { clip (1, 4, 1), clip (5, 8, 1) }), { { 5, 9 } } },
        { "a moved clip on its own bars", proposal (16, { clip (1, 4, 1, true) }), { { 1, 5 } } },
        { "touching clips make one run", proposal (16, { clip (3, 4, 9), clip (5, 6, 1, true) }), { { 3, 7 } } },
        { "clips from other tracks overlap", proposal (16, { clip (3, 6, 9), clip (4, 5, 1) }), { { 3, 7 } } },
        { "separate runs stay apart, in bar order", proposal (16, { clip (9, 9, 1), clip (2, 3, 5) }), { { 2, 4 }, { 9, 10 } } },
        { "bars are cut to 1..end", proposal (16, { clip (0, 2, 7), clip (14, 20, 1) }), { { 1, 3 }, { 14, 17 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (KesCoreBridge::changedBars (c.result), c.runs);
    }
}

TEST (KesCoreBridgeCurves, ChangedFractionsAreTheRunsOverTheProposalLength)
{
    // Bar b starts at (b - 1) / 16, so bars 2..3 span 1/16 to 3/16 and bars 13..16 span 12/16 to
    // exactly 1.
    const auto fractions = KesCoreBridge::changedFractions (proposal (16, { clip (2, 3, 9), clip (13, 16, 1, true) }));
    ASSERT_EQ (fractions.size(), 2u);
    EXPECT_FLOAT_EQ (fractions[0].getStart(), 1.0f / 16.0f);
    EXPECT_FLOAT_EQ (fractions[0].getEnd(), 3.0f / 16.0f);
    EXPECT_FLOAT_EQ (fractions[1].getStart(), 12.0f / 16.0f);
    EXPECT_FLOAT_EQ (fractions[1].getEnd(), 1.0f);
    EXPECT_TRUE (KesCoreBridge::changedFractions (proposal (0, { clip (2, 3, 9) })).empty());
}

TEST (KesCoreBridgeCurves, DensityIsTheMeanLaneGainAndTheEnergyCurveScalesIt)
{
    // Negative gains and bars past a lane's end count 0.
    const auto mixed = proposal (4, {}, { { { 1.0f, 0.5f, -1.0f, 0.5f }, {} }, { { 0.5f, 0.0f }, {} } });
    const auto flat = proposal (3, {}, { { { 0.5f, 0.5f, 0.5f }, {} } });
    auto unbuilt = mixed;
    unbuilt.built = false;
    struct Case
    {
        const char* what;
        pr::Result result;
        std::vector<float> density;
        std::vector<float> energy;
    };
    // In the mixed case bar 1 is (1.0 + 0.5) / 2 = 0.75 and bar 3 is 0, as one gain is negative
    // and the other lane has ended. Energy then spreads 0..0.75 over 0..1, so 0.25 becomes 1/3. A
    // flat curve has no spread to divide by and comes out as 0.5.
    const std::vector<Case> cases {
        { "mixed gains", mixed, { 0.75f, 0.25f, 0.0f, 0.25f }, { 1.0f, 1.0f / 3.0f, 0.0f, 1.0f / 3.0f } },
        { "flat", flat, { 0.5f, 0.5f, 0.5f }, { 0.5f, 0.5f, 0.5f } },
        { "no lanes", proposal (4), {}, {} },
        { "not built", unbuilt, {}, {} },
        { "no bars", proposal (0, {}, { { { 1.0f }, {} } }), {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        expectCurve (KesCoreBridge::proposalDensity (c.result), c.density);
        expectCurve (KesCoreBridge::proposalEnergyCurve (c.result), c.energy);
    }
}

TEST (KesCoreBridgeCurves, OriginalDensityCountsTheSoundingUsedTracksOfEachBar)
{
    const std::vector<kestro::Track> tracks { track ("kick"), track ("off"), track ("bass") };
    // A level class of 0 is silent and a higher one sounds, whatever its size: bar 3 has classes 2
    // and 1 and counts 2 of 2. The off track is at class 3 throughout, so counting it by mistake
    // would change the result in every bar.
    const auto song = measurement (3, { { 1, 0, 2 }, { 3, 3, 3 }, { 0, 0, 1 } });
    auto invalid = song;
    invalid.valid = 0;
    auto noBars = song;
    noBars.bars = 0;
    auto bassUnmeasured = song;
    // Drops only the measurement of the bass. The track still counts in the divisor, so bar 3
    // falls from 1.0 to 0.5.
    bassUnmeasured.measurements.resize (2);
    struct Case
    {
        const char* what;
        std::vector<kestro::Track> tracks;
        kestro::measure::Result measurement;
        std::vector<float> density;
    };
    const std::vector<Case> cases {
        { "the off track is left out", tracks, song, { 0.5f, 0.0f, 1.0f } },
        { "a track without a measurement never sounds", tracks, bassUnmeasured, { 0.5f, 0.0f, 0.5f } },
        { "invalid measurement", tracks, invalid, {} },
        { "no bars", tracks, noBars, {} },
        { "no used track", { track ("off") }, song, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        expectCurve (KesCoreBridge::originalDensity (c.tracks, c.measurement), c.density);
    }
}

TEST (KesCoreBridgeCurves, LoopReferenceReadsTheSourceBarsOfTheLanesAndIgnoresTheirGains)
{
    const std::vector<kestro::Track> tracks { track ("kick"), track ("off"), track ("bass") };
    const auto song = measurement (3, { { 1, 0, 2 }, { 3, 3, 3 }, { 0, 0, 1 } });
    // Silent lanes: the reference follows what they play from, not how loud. Source bar 0 or
    // below means the bar itself; bar 4 lies past the song.
    const pr::Lane kick { { 0.0f, 0.0f, 0.0f, 0.0f }, { 0, 3, 1, 2 } };
    const pr::Lane bass { { 0.0f, 0.0f, 0.0f, 0.0f }, { 0, 3, -1, 0 } };
    // Lanes follow the used tracks, so the bass is lane 1 although it is track 2. Bar 2 plays
    // source bar 3, where both sound, giving 1.0. In bar 3 the kick plays source bar 1 and the
    // bass its own bar 3, again 1.0. In bar 4 the kick's source bar 2 is silent and the bass is
    // past the song, giving 0.
    const auto loop = proposal (4, {}, { kick, bass });
    auto unbuilt = loop;
    unbuilt.built = false;
    auto invalid = song;
    invalid.valid = 0;
    struct Case
    {
        const char* what;
        bool loop;
        pr::Result result;
        kestro::measure::Result measurement;
        std::vector<float> reference;
    };
    const std::vector<Case> cases {
        { "a song compares with its own density", false, loop, song, { 0.5f, 0.0f, 1.0f } },
        { "a loop compares with its source bars", true, loop, song, { 0.5f, 1.0f, 1.0f, 0.0f } },
        { "a loop with fewer lanes than used tracks", true, proposal (4, {}, { kick }), song, {} },
        { "a loop not built", true, unbuilt, song, {} },
        { "a loop on an invalid measurement", true, loop, invalid, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        expectCurve (KesCoreBridge::cardReference (c.loop, tracks, c.measurement, c.result), c.reference);
    }
}
} // namespace
