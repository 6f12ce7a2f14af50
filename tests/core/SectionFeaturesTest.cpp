/*
 * Checks how measured tracks turn into one feature record per bar. Small pieces come first:
 * robustNormalise and mean as arithmetic, weightedTracks for loudness weights, and the two access
 * functions that read one bar of one track. buildFeatures then combines them, reaching a track
 * through an Access callback, which lets a test count the reads. Most measurements are filled in
 * by hand so that expected values can be worked out on paper, while measuredKick synthesises audio
 * and runs the real measurement on it. Bar arguments of the access functions count from 0, but
 * Feature::bar counts from 1.
 */
#include "core/SectionFeatures.h"

#include "core/Measure.h"
#include "core/Track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace
{
using namespace kestro;
using namespace kestro::sections;

// Fills a measurement without audio. Level and sustained level start out equal and ownLevel stays
// unset, so a test that cares which series is read has to change one of them. The constants 0.5,
// 0.25 and 1.0 are exact in binary, which lets the tests compare results with EXPECT_EQ.
measure::TrackMeasurement measured (std::vector<float> level, double levelHigh = 0.5, double maxBarRms = 0.5)
{
    measure::TrackMeasurement m;
    m.bars = static_cast<int> (level.size());
    m.levelHigh = levelHigh;
    m.maxBarRms = maxBarRms;
    m.level = level;
    m.sustainedLevel = level;
    m.lowShare.assign (level.size(), 0.5f);
    m.centroid.assign (level.size(), 0.25f);
    m.onsetRelative.assign (level.size(), 1.0f);
    return m;
}

Track withRole (const char* role)
{
    Track t;
    t.role = role;
    return t;
}

// Adapts measuredAccess to the callback that buildFeatures takes. It dereferences the source's
// measurement unconditionally, so a source used with it must have one; the track pointer is not
// read.
Access measuredTrackAccess()
{
    return [] (const FeatureSource& s, int i) { return measuredAccess (*s.measurement, i); };
}

// For the eleven values 0 to 10 the 10th and 90th percentiles are 1 and 9, so 5 gives (5 - 1) / 8
// = 0.5 and 3 gives 0.25, while 0 and 10 lie outside and clamp to 0 and 1. Results keep the input
// order, whatever sorting the percentiles need. Equal values give zeros instead of a division by
// zero, and two distinct values give zeros as well.
TEST (RobustNormalise, MapsTheTenthToNinetiethPercentileOntoZeroToOne)
{
    EXPECT_TRUE (robustNormalise (std::vector<double>{}).empty());
    EXPECT_EQ (robustNormalise (std::vector<double> { 3, 3, 3 }), (std::vector<double> { 0, 0, 0 }));
    EXPECT_EQ (robustNormalise (std::vector<double> { 1, 2 }), (std::vector<double> { 0, 0 }));
    const std::vector<double> shuffled { 5, 0, 10, 3, 1, 9, 2, 8, 4, 7, 6 };
    const auto out = robustNormalise (shuffled);
    EXPECT_EQ (out[0], 0.5);
    EXPECT_EQ (out[1], 0.0);
    EXPECT_EQ (out[2], 1.0);
    EXPECT_EQ (out[3], 0.25);
}

// The NaN sits last, and its own result is the 1.0 checked here. The 0 still maps to 0, so one NaN
// bar does not spread to the lowest value through the percentiles.
TEST (RobustNormalise, ANanQuotientGivesOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> values { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, nan };
    const auto out = robustNormalise (values);
    EXPECT_EQ (out.back(), 1.0);
    EXPECT_EQ (out[0], 0.0);
}

TEST (Mean, IsZeroForNothing)
{
    EXPECT_EQ (mean (std::vector<double>{}), 0.0);
    EXPECT_EQ (mean (std::vector<double> { 1, 2, 6 }), 3.0);
}

// Weights run linearly in decibels from the quietest to the loudest sounding track. A levelHigh of
// 1.0, 0.1 and 0.01 is 0, -20 and -40 dB, so the middle track gets (-20 + 40) / 40 = 0.5. The
// tracks have no bars, since the weight comes from levelHigh and maxBarRms.
TEST (WeightedTracks, LoudnessSpreadsWeightsAndDegenerateCasesGiveOne)
{
    const auto loud = measured ({}, 1.0);
    const auto quiet = measured ({}, 0.01);
    const auto middle = measured ({}, 0.1);
    const auto silent = measured ({}, 0.5, 1e-4);
    {
        const std::vector<const measure::TrackMeasurement*> list { &loud, &quiet, &middle, &silent };
        const auto w = weightedTracks (list);
        ASSERT_EQ (w.size(), 4u);
        EXPECT_EQ (w[0].weight, 1.0);
        EXPECT_EQ (w[1].weight, 0.0);
        EXPECT_EQ (w[2].weight, 0.5);
        // This track has an ordinary levelHigh of 0.5; its maxBarRms of 1e-4 is what makes it
        // count as silent, which zeroes both weight and level.
        EXPECT_EQ (w[3].weight, 0.0);
        EXPECT_EQ (w[3].level, 0.0);
        EXPECT_EQ (w[2].level, 0.1);
    }
    {
        // One sounding track: max = min, so every weight is 1, the silent one's included.
        const std::vector<const measure::TrackMeasurement*> list { &loud, &silent };
        const auto w = weightedTracks (list);
        EXPECT_EQ (w[0].weight, 1.0);
        EXPECT_EQ (w[1].weight, 1.0);
    }
    {
        // With no sounding track there is no loudness range at all, and the weights fall back to 1
        // as in the case of a single one.
        const std::vector<const measure::TrackMeasurement*> list { &silent, &silent };
        for (const auto& w : weightedTracks (list))
            EXPECT_EQ (w.weight, 1.0);
    }
}

// The level is looked up per bar: sustained level where that series reaches the bar, otherwise the
// plain level, otherwise 0. Here the sustained series has one bar, so bar 0 reads 0.3 and bar 1
// falls back to 0.4.
TEST (MeasuredAccess, PrefersTheSustainedLevelAndReadsZeroOutside)
{
    auto m = measured ({ 0.2f, 0.4f });
    m.sustainedLevel = { 0.3f };
    // The expected value is widened from float, because 0.3f as a double differs from the literal
    // 0.3 and the comparison is exact.
    EXPECT_EQ (measuredAccess (m, 0).level, static_cast<double> (0.3f));
    EXPECT_EQ (measuredAccess (m, 1).level, static_cast<double> (0.4f));
    const auto outside = measuredAccess (m, 2);
    EXPECT_EQ (outside.level, 0.0);
    EXPECT_EQ (outside.lowShare, 0.0);
    EXPECT_EQ (outside.brightness, 0.0);
    EXPECT_EQ (outside.flux, 0.0);
    EXPECT_EQ (measuredAccess (m, 1).brightness, 0.25);
    EXPECT_EQ (measuredAccess (m, -1).level, 0.0);

    // A measured song's own level comes first, and alone: outside it a bar is silent.
    m.ownLevel = { 0.7f };
    EXPECT_EQ (measuredAccess (m, 0).level, static_cast<double> (0.7f));
    EXPECT_EQ (measuredAccess (m, 1).level, 0.0);
}

// A kick track of 120-bpm bars (44100 samples each), bar b played at rms[b], measured as a song is.
measure::Result measuredKick (const std::vector<double>& rms, const char* fileName = "Kick.wav")
{
    // At 22050 samples per second 44100 samples last 2 seconds, which is four beats at 120 bpm. A
    // hit starts every 11025 samples and lasts 3000, so hits do not overlap.
    constexpr std::size_t kBar = 44100;
    std::vector<float> hit (kBar, 0.0f);
    for (std::size_t beat = 0; beat < 4; ++beat)
        for (std::size_t i = 0; i < 3000; ++i)
        {
            const double t = static_cast<double> (i) / 22050.0;
            hit[beat * kBar / 4 + i] = static_cast<float> (std::sin (2.0 * 3.141592653589793 * 60.0 * t) * std::exp (-t * 30.0));
        }
    double sum = 0.0;
    for (const float v : hit)
        sum += static_cast<double> (v) * v;
    // The RMS is taken over the whole bar, gaps between hits included, so scaling by target /
    // hitRms gives the bar exactly the requested RMS up to float rounding.
    const double hitRms = std::sqrt (sum / kBar);
    std::vector<float> samples;
    for (const double target : rms)
        for (const float v : hit)
            samples.push_back (static_cast<float> (v * target / hitRms));
    float peak = 0.0f;
    for (const float v : samples)
        peak = std::max (peak, std::abs (v));
    return measure::measureTracks ({ buildTrack (fileName, 1, samples, peak) }, 120.0, 0.0);
}

std::vector<Feature> featuresOf (const measure::Result& result)
{
    static Track track;
    track.role = "kick";
    // The source points at the static track and at the caller's result, so a temporary result is
    // fine as long as it lives until buildFeatures returns. The role is kick whatever file name
    // the audio was built with.
    const FeatureSource source{ &track, &result.measurements[0] };
    return buildFeatures (result.bars, std::span (&source, 1), measuredTrackAccess());
}

TEST (MeasuredAccess, ABarAtTheTracksOrdinaryLevelReadsAsLoudAsItIs)
{
    {
        SCOPED_TRACE ("a kick at 0.10 RMS for 12 bars, then 4 dB louder for 4");
        std::vector<double> rms (12, 0.10);
        // 0.158 / 0.10 is 1.58, close to 4 dB. Levels read relative to the loud bars, so those
        // give 1 and the quieter twelve give about 0.633 instead of dropping to 0 as the low end
        // of a normalised range.
        rms.insert (rms.end(), 4, 0.158);
        const auto result = measuredKick (rms);
        ASSERT_EQ (result.bars, 16);
        const auto features = featuresOf (result);
        for (int b = 0; b < 12; ++b)
        {
            EXPECT_EQ (features[static_cast<std::size_t> (b)].active, 1) << b;
            EXPECT_GT (features[static_cast<std::size_t> (b)].levels[0], 0.08) << b;
            EXPECT_NEAR (features[static_cast<std::size_t> (b)].levels[0], 0.10 / 0.158, 0.01) << b;
        }
        for (int b = 12; b < 16; ++b)
            EXPECT_NEAR (features[static_cast<std::size_t> (b)].levels[0], 1.0, 1e-6) << b;
    }
    {
        SCOPED_TRACE ("a player's touch: every bar of the phrase a little softer or harder");
        std::vector<double> rms;
        // The softest bar of the phrase is 0.17 / 0.2 = 0.85 of the loudest, which leaves room
        // above the 0.8 limit.
        for (int phrase = 0; phrase < 4; ++phrase)
            rms.insert (rms.end(), { 0.2, 0.18, 0.19, 0.17 });
        const auto features = featuresOf (measuredKick (rms));
        for (const auto& f : features)
        {
            EXPECT_EQ (f.active, 1) << f.bar;
            EXPECT_GT (f.levels[0], 0.8) << f.bar;
        }
    }
    {
        SCOPED_TRACE ("a return path stays out of the sections, as its falling level keeps it");
        // The samples are the same kick pattern at a steady level and the role is still kick; the
        // file name is what differs, so the zero level comes out of the measurement and not from
        // the role.
        const auto features = featuresOf (measuredKick (std::vector<double> (12, 0.1), "Reverb Return.wav"));
        for (const auto& f : features)
            EXPECT_EQ (f.levels[0], 0.0) << f.bar;
    }
}

// Each played bar has a gain and a source number. Source 0 means the bar plays itself; a positive
// source is a measured bar counted from 1. Brightness describes the tone and not the amount, so it
// ignores the gain, except that a gain of 0 clears it with the rest.
TEST (ProposalAccess, GainScalesEverythingButBrightness)
{
    const auto m = measured ({ 0.2f, 0.4f, 0.8f });
    const std::vector<float> gains { 0.0f, 0.5f, 1.0f };
    const std::vector<std::int32_t> sources { 0, 0, 1 };
    const auto muted = proposalAccess (m, gains, sources, 0);
    EXPECT_EQ (muted.level + muted.lowShare + muted.brightness + muted.flux, 0.0);
    const auto half = proposalAccess (m, gains, sources, 1);
    EXPECT_EQ (half.level, static_cast<double> (0.4f) * 0.5);
    EXPECT_EQ (half.lowShare, 0.25);
    EXPECT_EQ (half.brightness, 0.25);
    EXPECT_EQ (half.flux, 0.5);
    // Source bar 1 reads the first measured bar.
    EXPECT_EQ (proposalAccess (m, gains, sources, 2).level, static_cast<double> (0.2f));
    // Bar 3 lies past the end of the gains, the sources and the measurement, and reads as silence.
    EXPECT_EQ (proposalAccess (m, gains, sources, 3).level, 0.0);
}

// A measured song reads its bars at their own level; a version playing those bars reads them the same way.
TEST (ProposalAccess, AMeasuredBarReadsAtTheLevelTheSongReadsIt)
{
    auto m = measured ({ 0.0f, 1.0f, 0.0f }); // a flat track: normalised level 0, own level 1
    m.ownLevel = { 1.0f, 1.0f, 0.25f };
    const std::vector<float> gains{ 1.0f, 0.5f, 1.0f };
    const std::vector<std::int32_t> sources{ 1, 3, 3 };
    for (int bar = 0; bar < 3; ++bar)
    {
        SCOPED_TRACE (bar);
        // Sources count from 1 and measuredAccess from 0, hence the subtraction. The sources used
        // here are all positive; a 0 would turn into bar -1.
        const auto source = sources[static_cast<std::size_t> (bar)] - 1;
        EXPECT_EQ (proposalAccess (m, gains, sources, bar).level, measuredAccess (m, source).level * gains[static_cast<std::size_t> (bar)]);
    }
    // The loop would also pass if both functions read the normalised level of 0, so this pins the
    // own level of 1.
    EXPECT_EQ (proposalAccess (m, gains, sources, 0).level, 1.0);
}

// The vector holds one level per source followed by 13 fixed values, so without sources it is 13
// long. The callback is never needed here.
TEST (BuildFeatures, WithoutSourcesEveryBarIsZeroWithThirteenValues)
{
    const auto features = buildFeatures (3, {}, measuredTrackAccess());
    ASSERT_EQ (features.size(), 3u);
    for (std::size_t i = 0; i < features.size(); ++i)
    {
        EXPECT_EQ (features[i].bar, static_cast<int> (i) + 1);
        EXPECT_TRUE (features[i].levels.empty());
        EXPECT_EQ (features[i].active, 0);
        EXPECT_EQ (features[i].vector, std::vector<double> (13, 0.0));
    }
    EXPECT_TRUE (buildFeatures (0, {}, measuredTrackAccess()).empty());
}

// Checks the averages against hand-worked numbers and the vector layout by index. Reordering the
// fixed values breaks the index checks below, and anything that compares these vectors depends on
// the same order.
TEST (BuildFeatures, AveragesByWeightAndRoleAndCallsAccessOncePerSourceAndBar)
{
    const auto kickM = measured ({ 0.5f, 1.0f, 0.0f, 0.5f }, 1.0);
    const auto vocalM = measured ({ 0.25f, 0.0f, 0.5f, 0.5f }, 0.1);
    const auto offM = measured ({ 0.75f, 0.75f, 0.75f, 0.75f }, 0.01);
    const auto kick = withRole ("kick");
    const auto vocal = withRole ("vocal");
    const auto off = withRole ("off");
    const std::vector<FeatureSource> sources { { &kick, &kickM }, { &vocal, &vocalM }, { &off, &offM } };
    int calls = 0;
    const Access counting = [&calls] (const FeatureSource& s, int i)
    {
        ++calls;
        return measuredAccess (*s.measurement, i);
    };
    const auto f = buildFeatures (4, sources, counting);
    // Three sources times four bars: a source of weight 0 is still read, and a bar is not read
    // twice.
    EXPECT_EQ (calls, 12);
    ASSERT_EQ (f.size(), 4u);
    // Weights 1, 0.5, 0 by loudness (0, -20, -40 dB).
    EXPECT_EQ (f[0].levels, (std::vector<double> { 0.5, 0.25, 0.75 }));
    // The weighted mean is (1 * 0.5 + 0.5 * 0.25 + 0 * 0.75) / (1 + 0.5 + 0), about 0.417. The
    // quietest track has no say in it, yet its level is still listed above.
    EXPECT_EQ (f[0].level, (0.5 + 0.5 * 0.25) / 1.5);
    // Active counts sounding tracks regardless of weight, so the track of weight 0 is included. In
    // bar index 2 the kick is at 0, which leaves two.
    EXPECT_EQ (f[0].active, 3);
    EXPECT_EQ (f[2].active, 2);
    EXPECT_EQ (f[0].kick, 0.5);
    EXPECT_EQ (f[0].vocal, 0.25);
    // The role "off" is none of the seven known ones, so its level of 0.75 must not show up in any
    // role value.
    EXPECT_EQ (f[0].harm + f[0].fx + f[0].bass + f[0].drums + f[0].perc, 0.0);
    EXPECT_EQ (f[1].kickLevel, f[1].kick);
    EXPECT_EQ (f[1].bassLevel, f[1].bass);
    EXPECT_EQ (f[0].lowShare, 0.5);
    EXPECT_EQ (f[0].brightness, 0.25);
    EXPECT_EQ (f[0].flux, 1.0);
    EXPECT_EQ (f[0].kickFlux, 1.0);
    // Three source levels come first, so the fixed values start at index 3.
    ASSERT_EQ (f[0].vector.size(), 3u + 13u);
    EXPECT_EQ (f[0].vector[3], f[0].normLevel);
    EXPECT_EQ (f[0].vector[9], f[0].kick);
    EXPECT_EQ (f[0].vector[14], f[0].vocal);
    // Active counts 3, 2, 2, 3 normalise between 2 and 3.
    EXPECT_EQ (f[0].vector[4], 1.0);
    EXPECT_EQ (f[1].vector[4], 0.0);
}

// The fixture gives bar 0 a low share of 0.5 and a brightness of 0.25 although its level is 0. The
// features must still read 0 there, without a division by the zero level.
TEST (BuildFeatures, SilentBarsHaveNoShareOrBrightness)
{
    const auto m = measured ({ 0.0f, 0.5f });
    const auto t = withRole ("bass");
    const std::vector<FeatureSource> sources { { &t, &m } };
    const auto f = buildFeatures (2, sources, measuredTrackAccess());
    EXPECT_EQ (f[0].lowShare, 0.0);
    EXPECT_EQ (f[0].brightness, 0.0);
    EXPECT_EQ (f[1].lowShare, 0.5);
    EXPECT_EQ (f[1].bass, 0.5);
}

// The order matters as well as the names: in the feature vector above, kick and vocal sit at 9 and
// 14, five apart as they are here.
TEST (RoleOrder, ListsTheSevenRoles)
{
    EXPECT_EQ (roleOrder(), (std::vector<std::string> { "kick", "drums", "perc", "bass", "harm", "vocal", "fx" }));
}
} // namespace
