/*
 * Checks the numeric steps that turn tracks into evidence about beat phase: frame loudness and
 * onsets, the merged onset curve, percentile scaling, one sample per beat, then the phase,
 * reliability and weight formulas. Later steps are fed hand-written structs rather than the output
 * of earlier ones, so a failure points at one step. Many inputs are picked so that the expected
 * floating-point result can be compared with EXPECT_EQ. Curves refer to their track by pointer, so
 * the tracks of a test have to outlive its curves.
 */
#include "core/StemCurves.h"

#include "core/Track.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace kestro::tempo;

// A length of 0 gives a track without audio, enough for tests where role and name decide the
// result.
kestro::Track trackWithRole (const std::string& name, const std::string& role, std::size_t samples, float value = 0.0f)
{
    kestro::Track t;
    t.id = name + ".wav#1";
    t.name = name;
    t.role = role;
    t.samples.assign (samples, value);
    return t;
}

// Stem curves whose onset list has the given length with a 1 at each listed frame.
StemCurves onsetStem (const kestro::Track& track, std::size_t frames, const std::vector<std::size_t>& hits)
{
    StemCurves s;
    // Keeps the address only; a temporary track would leave the pointer dangling.
    s.track = &track;
    s.rms.assign (frames, 0.0f);
    s.onset.assign (frames, 0.0f);
    // The index is unchecked, so a hit must be smaller than frames.
    for (auto h : hits)
        s.onset[h] = 1.0f;
    return s;
}

TEST (StemCurves, FramesAre256SamplesWithRmsAndRisingOnsets)
{
    // One sample short of a frame: no frame comes out and both lists stay empty.
    const auto shortTrack = trackWithRole ("Kick", "kick", 255, 0.5f);
    // One sample short of two frames: the incomplete second one is dropped, leaving a single
    // value.
    const auto oneFrame = trackWithRole ("Kick", "kick", 511, 0.5f);
    auto steps = trackWithRole ("Bass", "bass", 4 * 256);
    for (std::size_t i = 256; i < 512; ++i)
        steps.samples[i] = 0.5f; // frame 1 loud
    // The alternating sign makes the plain average 0 while the RMS is 0.25, so a mean of the
    // samples would not pass.
    for (std::size_t i = 512; i < 768; ++i)
        steps.samples[i] = (i % 2 == 0) ? 0.25f : -0.25f; // frame 2 quieter
    // One NaN among the 256 samples is enough to make the RMS of the whole frame NaN.
    steps.samples[1023] = std::numeric_limits<float>::quiet_NaN(); // frame 3 not a number

    const auto curves = buildStemCurves ({ &shortTrack, &oneFrame, &steps });
    ASSERT_EQ (curves.size(), 3u);
    EXPECT_EQ (curves[0].track, &shortTrack);
    EXPECT_TRUE (curves[0].rms.empty());
    EXPECT_TRUE (curves[0].onset.empty());
    EXPECT_EQ (curves[1].rms, std::vector<float> { 0.5f });
    EXPECT_EQ (curves[1].onset, std::vector<float> { 0.0f });

    ASSERT_EQ (curves[2].rms.size(), 4u);
    EXPECT_EQ (curves[2].rms[0], 0.0f);
    EXPECT_EQ (curves[2].rms[1], 0.5f);
    EXPECT_EQ (curves[2].rms[2], 0.25f);
    EXPECT_TRUE (std::isnan (curves[2].rms[3]));
    // An onset is the rise in RMS over the frame before: 0.5 - 0 = 0.5 at frame 1, while 0.25 -
    // 0.5 is negative and becomes 0. Frame 0 has no predecessor and also gets 0.
    EXPECT_EQ (curves[2].onset, (std::vector<float> { 0.0f, 0.5f, 0.0f, 0.0f })); // falls and NaN give 0
}

TEST (StemCurves, CombinedCurveTakesKickElseDrumsElseAllStems)
{
    const auto kickA = trackWithRole ("Kick A", "kick", 0);
    const auto kickB = trackWithRole ("Kick B", "kick", 0);
    const auto kickC = trackWithRole ("Kick C", "kick", 0);
    const auto drums = trackWithRole ("Drums", "drums", 0);
    const auto bass = trackWithRole ("Bass", "bass", 0);
    const auto capital = trackWithRole ("Kick", "Kick", 0);

    // The 150- and 180-frame kicks are below the 200 frames a result needs, yet they still add
    // their hit at frame 10, because the longest kick (250) decides the length. Frame 249 lies
    // past their ends, so just one kick counts there.
    const std::vector<StemCurves> kicks { onsetStem (kickA, 150, { 10 }), onsetStem (kickB, 250, { 10, 249 }),
                                          onsetStem (kickC, 180, { 10 }), onsetStem (bass, 400, { 20 }) };
    const auto combined = combinedOnsetCurve (kicks);
    ASSERT_EQ (combined.size(), 250u);
    EXPECT_EQ (combined[10], 3.0f);
    EXPECT_EQ (combined[249], 1.0f);
    EXPECT_EQ (combined[20], 0.0f); // the bass is not a kick

    // Only the chosen group's length counts: a 199-frame kick gives nothing beside a long bass.
    EXPECT_TRUE (combinedOnsetCurve ({ onsetStem (kickA, 199, { 1 }), onsetStem (bass, 400, { 2 }) }).empty());

    // No kick: the drums alone; a role "Kick" is no kick.
    const auto noKick = combinedOnsetCurve ({ onsetStem (capital, 300, { 5 }), onsetStem (drums, 200, { 7 }) });
    // 200 frames is the shortest length accepted here, against the rejected 199 above. The
    // 300-frame stem with role "Kick" neither adds its hit nor stretches the result.
    ASSERT_EQ (noKick.size(), 200u);
    EXPECT_EQ (noKick[7], 1.0f);
    EXPECT_EQ (noKick[5], 0.0f);

    // Neither kick nor drums: every stem.
    const auto all = combinedOnsetCurve ({ onsetStem (capital, 300, { 5 }), onsetStem (bass, 200, { 5, 7 }) });
    ASSERT_EQ (all.size(), 300u);
    EXPECT_EQ (all[5], 2.0f);
    EXPECT_EQ (all[7], 1.0f);

    EXPECT_TRUE (combinedOnsetCurve ({}).empty());
}

TEST (StemCurves, RobustNormaliseMapsTheTenthAndNinetiethPercentile)
{
    // An empty list and a list without spread are the two inputs that have no range to divide by.
    EXPECT_TRUE (robustNormalise ({}).empty());
    EXPECT_EQ (robustNormalise ({ 2.0, 2.0, 2.0 }), (std::vector<double> { 0.0, 0.0, 0.0 }));
    // 11 values 0..10: lo = sorted[1] = 1, hi = sorted[9] = 9.
    const std::vector<double> v { 10, 0, 5, 1, 9, 2, 3, 4, 6, 7, 8 };
    // Values map to (v - 1) / 8 and are then held to 0..1: 10 would give 1.125 and becomes 1, 0
    // would give -0.125 and becomes 0, and 2 gives 1/8.
    const auto n = robustNormalise (v);
    ASSERT_EQ (n.size(), v.size());
    EXPECT_EQ (n[0], 1.0);
    EXPECT_EQ (n[1], 0.0);
    EXPECT_EQ (n[2], 0.5);
    EXPECT_EQ (n[3], 0.0);
    EXPECT_EQ (n[4], 1.0);
    EXPECT_EQ (n[5], 1.0 / 8.0);
    // Equal percentiles with an outlier still give zeros.
    EXPECT_EQ (robustNormalise ({ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 50 }), std::vector<double> (11, 0.0));

    EXPECT_EQ (mean ({}), 0.0);
    EXPECT_EQ (mean ({ 1.0, 2.0, 6.0 }), 3.0);
}

TEST (StemCurves, SampleCurveTakesOnePointPerBeatWithNeighbourPeaks)
{
    const auto track = trackWithRole ("Bass", "bass", 0);
    StemCurves s;
    s.track = &track;
    s.rms.assign (100, 0.0f);
    s.onset.assign (100, 0.0f);
    for (std::size_t i = 0; i < 100; ++i)
        s.rms[i] = i < 40 ? 0.0f : 1.0f; // enters at frame 40
    s.onset[21] = 0.8f; // one frame after beat 1
    s.onset[40] = 1.0f;
    s.onset[59] = 0.4f; // one frame before beat 3

    // Beats fall on frames 0, 20, 40 and 60. Frame 80 lies inside the curve but has no full beat
    // left before frame 99, so it is not counted. A hit is the largest onset among the beat's
    // frame and its two neighbours, which is how frames 21 and 59 are picked up.
    const auto b = sampleCurve (s, 20.0, 0.0);
    ASSERT_EQ (b.hits.size(), 4u); // floor(99 / 20)
    // Raw hits 0, 0.8, 1, 0.4: lo = sorted[0] = 0, hi = sorted[2] = 0.8.
    EXPECT_EQ (b.hits, (std::vector<double> { 0.0, 1.0, 1.0, 0.5 }));
    EXPECT_EQ (b.level, (std::vector<double> { 0.0, 0.0, 1.0, 1.0 }));
    // Changes 0, 0, 1, 0: the 10 % and 90 % values are both 0, so all are 0.
    EXPECT_EQ (b.levelChange, (std::vector<double> { 0.0, 0.0, 0.0, 0.0 }));
    EXPECT_EQ (b.entries, (std::vector<double> { 0.0, 0.0, 1.0, 0.0 }));
    // The hit values moved one beat later, with 0 for the first beat, which has none before it.
    EXPECT_EQ (b.hitsBefore, (std::vector<double> { 0.0, 0.0, 1.0, 1.0 }));

    // From frame 90, floor(9 / 20) = 0 beats fit, and the five lists come back empty together.
    const auto none = sampleCurve (s, 20.0, 90.0);
    EXPECT_TRUE (none.hits.empty());
    EXPECT_TRUE (none.level.empty());
    EXPECT_TRUE (none.levelChange.empty());
    EXPECT_TRUE (none.entries.empty());
    EXPECT_TRUE (none.hitsBefore.empty());
    EXPECT_TRUE (sampleCurve (s, std::numeric_limits<double>::quiet_NaN(), 0.0).hits.empty());
    EXPECT_TRUE (sampleCurve (s, -20.0, 0.0).hits.empty());
    EXPECT_EQ (sampleCurve (s, 0.5, 0.0).hits.size(), 198u); // finer than a frame is still sampled
    // 99 / 1e-300 is far beyond any usable beat count, so the result is empty rather than a huge
    // allocation.
    EXPECT_TRUE (sampleCurve (s, 1e-300, 0.0).hits.empty());

    // A grid that starts one frame early sees onset[0] at beat 0; two frames early sees nothing there.
    StemCurves early = s;
    early.onset[0] = 0.6f;
    // Guards against moving a negative beat to frame 0: the neighbour search would then find this
    // 0.9, and the start at -2 would no longer give 0.
    early.onset[1] = 0.9f;
    EXPECT_EQ (sampleCurve (early, 20.0, -1.0).hits.size(), 5u); // floor(100 / 20)
    const auto g1 = sampleCurve (early, 20.0, -1.0).hits;
    const auto g2 = sampleCurve (early, 20.0, -2.0).hits;
    EXPECT_GT (g1[0], 0.0);
    EXPECT_EQ (g2[0], 0.0);
}

// A phase value adds up, per list, the mean over the beats of that phase minus the mean over the
// other beats, times the list's factor. The constant level and levelChange lists cancel out and
// add nothing here.
TEST (StemCurves, PhaseValuesAndReliability)
{
    BeatSamples s;
    s.hits = { 1, 0, 0, 0, 1, 0, 0, 0 };
    s.level = { 1, 1, 1, 1, 1, 1, 1, 1 };
    s.levelChange = { 0, 0, 0, 0, 0, 0, 0, 0 };
    s.entries = { 1, 0, 0, 0, 0, 0, 0, 0 };
    s.hitsBefore = { 0, 1, 0, 0, 0, 1, 0, 0 };
    const auto p = stemPhaseValues (s);
    // Phase 0: hits 1 - 0, entries 1.2 x (0.5 - 0), hits before 0.7 x (0 - 2/6).
    EXPECT_DOUBLE_EQ (p[0], 1.0 + 1.2 * 0.5 + 0.7 * (0.0 - 2.0 / 6.0));
    EXPECT_DOUBLE_EQ (p[1], (0.0 - 2.0 / 6.0) + 1.2 * (0.0 - 1.0 / 6.0) + 0.7 * 1.0);
    EXPECT_GT (p[0], p[2]);

    // Equal values have deviation 0, and the result is 0 instead of 0 / 0.
    EXPECT_EQ (reliability ({ 1.0, 1.0, 1.0, 1.0 }), 0.0);
    // The gap of 2 is larger than the divisor 1.5, so the result is capped at 1.
    EXPECT_EQ (reliability ({ 3.0, 1.0, 1.0, 1.0 }), 1.0);
    // Mean 1, deviation 0.75, gap 0.5: reliability 0.5 / 1.5.
    EXPECT_EQ (reliability ({ 2.0, 1.5, 0.5, 0.0 }), 0.5 / 1.5);
    // The same values in another order: the gap is taken between the two largest, wherever they
    // stand.
    EXPECT_EQ (reliability ({ 0.0, 2.0, 0.5, 1.5 }), 0.5 / 1.5);
    EXPECT_EQ (stemPhaseValues (BeatSamples {}), (std::array<double, 4> {}));
}

TEST (StemCurves, SimultaneousValuesWeighEntriesAndHitsOverTheShortestStem)
{
    EXPECT_EQ (simultaneousValues ({}), (std::array<double, 4> {}));
    TrackMeasurement a, b;
    a.samples.entries = { 1, 0, 0, 0, 1, 0, 0, 0 };
    a.samples.hits = { 1, 0, 0, 0, 1, 0, 0, 0 };
    a.weight = 1.0;
    b.samples.entries = { 0, 0, 0, 0 };
    b.samples.hits = { 0, 0, 0, 0 };
    b.weight = 1.0;
    // Four beats count; x(0) = 4 / 2 = 2, others 0.
    const auto s = simultaneousValues ({ a, b });
    // The contrast between phases is doubled: 2 x (2 - 0) = 4 for phase 0, and 2 x (0 - 2/3) =
    // -4/3 for phase 1, whose other beats include the one with 2.
    EXPECT_EQ (s[0], 4.0);
    EXPECT_EQ (s[1], -4.0 / 3.0);

    b.weight = 0.0;
    a.weight = 0.0;
    EXPECT_EQ (simultaneousValues ({ a, b }), (std::array<double, 4> {})); // no weight: x = 0
    b.samples.entries.clear();
    EXPECT_EQ (simultaneousValues ({ a, b }), (std::array<double, 4> {}));
}

// The table shows the precedence. Role "off" gives 0 whatever the name, and an effect word in the
// name beats the role, in any case of letters. Snare and clap names halve a drums track but not a
// perc one. The short form "snr" has to stand as its own word: a space or hyphen separates words,
// an underscore does not.
TEST (StemCurves, RoleWeightFromRoleAndName)
{
    struct Case
    {
        const char* name;
        const char* role;
        double weight;
    };
    const Case cases[] = {
        { "Impact", "off", 0.0 },       { "Riser", "fx", 2.5 },        { "Crash FX", "drums", 2.5 },
        { "Big UPLIFT", "harm", 2.5 },  { "Sub", "bass", 2.0 },        { "Keys", "harm", 2.0 },
        { "Lead Vox", "vocal", 2.0 },   { "Kick", "kick", 1.0 },       { "Snr Top", "drums", 0.5 },
        { "SnrTop", "drums", 1.0 },     { "Top_snr", "drums", 1.0 },   { "Top-snr", "drums", 0.5 },
        { "Clap Stack", "drums", 0.5 }, { "Snare", "drums", 0.5 },     { "Perc Snare", "perc", 1.0 },
        { "Drums", "drums", 1.0 },      { "Toms", "other", 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (roleWeight (trackWithRole (c.name, c.role, 0)), c.weight);
    }
}
} // namespace
