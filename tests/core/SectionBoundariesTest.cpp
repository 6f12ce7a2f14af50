#include "core/SectionBoundaries.h"

#include "core/Grid4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace kestro::sections;

// Bars whose segmentation vectors are the given rows; every bar sounds at level 0.5.
std::vector<Feature> barsOf (const std::vector<std::vector<double>>& rows)
{
    std::vector<Feature> features (rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        features[i].bar = static_cast<int> (i) + 1;
        features[i].level = 0.5;
        features[i].vector = rows[i];
    }
    return features;
}

// n bars of one dimension: 0 before bar `step`, 1 from it on.
std::vector<Feature> stepAt (int n, int step)
{
    std::vector<std::vector<double>> rows;
    for (int b = 1; b <= n; ++b)
        rows.push_back ({ b < step ? 0.0 : 1.0 });
    return barsOf (rows);
}

TEST (NoveltyCurve, PeaksAtAStepAndStaysZeroWhereTheWindowDoesNotFit)
{
    const auto features = stepAt (16, 9);
    const auto curve = noveltyCurve (features, 2);
    ASSERT_EQ (curve.size(), 17u);
    EXPECT_EQ (curve[9], 1.0f);
    EXPECT_EQ (curve[8], 0.5f);
    EXPECT_EQ (curve[10], 0.5f);
    EXPECT_EQ (curve[7], 0.0f);
    EXPECT_EQ (curve[2], 0.0f); // before the first full window
    EXPECT_EQ (curve[16], 0.0f); // after the last full window

    EXPECT_EQ (noveltyCurve (stepAt (8, 5), 8), std::vector<float> (9, 0.0f));
    EXPECT_EQ (noveltyCurve (stepAt (3, 2), 2), std::vector<float> (4, 0.0f));
    EXPECT_EQ (noveltyCurve (barsOf ({}), 2), std::vector<float> (1, 0.0f));
}

// 20 bars sounding at 0.5 but for the first two, so the quiet floor is 0.
std::vector<Feature> quietStart()
{
    auto features = stepAt (20, 30);
    features[0].level = 0.0;
    features[1].level = 0.0;
    return features;
}

TEST (LocalPeaks, ThresholdNeighbourhoodAndSilenceDecide)
{
    const auto features = quietStart();
    std::vector<float> curve (21, 0.0f);
    curve[5] = 0.3f; // at the threshold: a peak
    curve[12] = 0.29f; // below it: not
    curve[17] = 0.8f; // two equal neighbours are both peaks
    curve[18] = 0.8f;
    const auto peaks = localPeaks (curve, features);
    ASSERT_EQ (peaks.size(), 3u);
    EXPECT_EQ (peaks[0].bar, 5);
    EXPECT_EQ (peaks[1].bar, 17);
    EXPECT_EQ (peaks[2].bar, 18);
    EXPECT_EQ (peaks[2].value, static_cast<double> (0.8f));

    // A peak within four entries of a larger one is not a peak.
    curve[14] = 0.5f;
    EXPECT_EQ (localPeaks (curve, features).size(), 3u);

    // A song at one level everywhere has no bar above its quiet floor, so no peaks.
    EXPECT_TRUE (localPeaks (curve, stepAt (20, 30)).empty());

    // Silence on both sides drops the peak; sound on one side keeps it.
    auto quiet = features;
    for (auto& f : quiet)
        f.level = 0.0;
    EXPECT_TRUE (localPeaks (curve, quiet).empty());
    for (int b = 5; b <= 8; ++b)
        quiet[static_cast<std::size_t> (b - 1)].level = 1.0;
    const auto kept = localPeaks (curve, quiet);
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_EQ (kept[0].bar, 5);
}

TEST (CurveAt, TakesTheLargestValueWithinTwoEntriesFromIndexTwo)
{
    const std::vector<float> curve { 9.0f, 9.0f, 0.25f, 0.5f, 0.0f, 0.0f, 0.0f, 0.75f };
    EXPECT_EQ (curveAt (curve, 1), 0.5);
    EXPECT_EQ (curveAt (curve, 5), 0.75);
    EXPECT_EQ (curveAt (curve, 4), 0.5);
    EXPECT_EQ (curveAt (curve, 20), 0.0);
    EXPECT_EQ (curveAt (std::vector<float> { -1.0f, -1.0f, -1.0f }, 2), 0.0);
}

TEST (NoveltyCandidates, PeaksSnappingToOneGridBarGiveOneCandidate)
{
    const auto features = quietStart();
    std::vector<float> n2 (21, 0.0f), n4 (21, 0.0f), n8 (21, 0.0f);
    n2[8] = 1.0f;
    n4[10] = 1.0f;
    n8[17] = 1.0f; // as strong as either off-grid peak: the usual grid stays
    const auto candidates = noveltyCandidates (features, n2, n4, n8);
    ASSERT_EQ (candidates.size(), 2u);
    EXPECT_EQ (candidates[0].bar, 9);
    EXPECT_EQ (candidates[0].peakBar, 8); // equal values: the short window's peak is named
    EXPECT_EQ (candidates[0].offset, 1);
    EXPECT_EQ (candidates[0].novelty2, 1.0);
    EXPECT_EQ (candidates[0].novelty4, 1.0);
    EXPECT_EQ (candidates[0].novelty8, 0.0);
    EXPECT_EQ (candidates[1].bar, 17);
    EXPECT_EQ (candidates[1].peakBar, 17);
    EXPECT_EQ (candidates[1].novelty8, 1.0);

    // The stronger peak names the candidate.
    n4[10] = 1.0f;
    n2[8] = 0.5f;
    EXPECT_EQ (noveltyCandidates (features, n2, n4, n8)[0].peakBar, 10);
}

TEST (NoveltyCandidates, PeaksOffTheUsualGridSetTheSongsOwnGrid)
{
    const auto features = quietStart();
    std::vector<float> n2 (21, 0.0f), n4 (21, 0.0f), n8 (21, 0.0f);
    n2[8] = 1.0f;
    n4[10] = 1.0f;
    n8[16] = 0.6f;
    // Bars 8 and 16 carry 1.6, bar 10 only 1: the song's sections start on bars 4k + 4.
    EXPECT_EQ (gridPhase (features, n2, n4, n8), 3);
    const auto candidates = noveltyCandidates (features, n2, n4, n8);
    ASSERT_EQ (candidates.size(), 3u);
    EXPECT_EQ (candidates[0].bar, 8);
    EXPECT_EQ (candidates[0].offset, 0);
    EXPECT_EQ (candidates[1].bar, 12);
    EXPECT_EQ (candidates[1].peakBar, 10);
    EXPECT_EQ (candidates[1].offset, 2);
    EXPECT_EQ (candidates[2].bar, 16);

    // Residues only a tie ahead of the usual grid leave it in place; nothing at all does too.
    n8[16] = 0.0f;
    n8[17] = 1.0f;
    EXPECT_EQ (gridPhase (features, n2, n4, n8), 0);
    const std::vector<float> none (21, 0.0f);
    EXPECT_EQ (gridPhase (features, none, none, none), 0);
}

TEST (PhaseGrid, SnapsToTheNearestBarOfThePhaseWithTiesGoingUp)
{
    for (int bar = -2; bar <= 30; ++bar)
        EXPECT_EQ (phaseGrid (bar, 0), kestro::proposal::grid4 (bar)) << bar;
    EXPECT_EQ (phaseGrid (11, 2), 11);
    EXPECT_EQ (phaseGrid (12, 2), 11);
    EXPECT_EQ (phaseGrid (13, 2), 15); // halfway: up
    EXPECT_EQ (phaseGrid (19, 2), 19);
    EXPECT_EQ (phaseGrid (2, 2), 3); // never below 1 + phase
}

TEST (SegmentCost, IsTheMeanSquaredDeviationSumOverDimensions)
{
    const auto prefix = prefixData (barsOf ({ { 1.0, 0.0 }, { 3.0, 0.0 }, { 5.0, 2.0 } }));
    EXPECT_EQ (prefix.dims, 2);
    ASSERT_EQ (prefix.sums[0].size(), 4u);
    EXPECT_EQ (prefix.sums[0][3], 9.0);
    EXPECT_EQ (prefix.squares[0][3], 35.0);
    EXPECT_EQ (segmentCost (prefix, 1, 1), 0.0);
    EXPECT_EQ (segmentCost (prefix, 0, 2), 1.0); // (2 + 0) / 2
    EXPECT_EQ (segmentCost (prefix, 1, 3), 2.0); // (2 + 2) / 2
    EXPECT_TRUE (std::isnan (segmentCost (prefixData (barsOf ({ {}, {} })), 0, 2)));
}

TEST (DynamicBoundaries, SplitsAtTheStepAndNeedsMoreThanThreeBars)
{
    EXPECT_EQ (dynamicBoundaries (stepAt (16, 9), true), std::vector<int> { 9 });
    EXPECT_EQ (dynamicBoundaries (stepAt (16, 9), false), std::vector<int> { 9 });
    EXPECT_TRUE (dynamicBoundaries (stepAt (3, 2), true).empty());
    EXPECT_LE (dynamicBoundaries (stepAt (4, 3), false).size(), 1u);
    // A flat song is one segment.
    EXPECT_TRUE (dynamicBoundaries (stepAt (40, 99), true).empty());
    // Segments are at most 64 bars long.
    const auto starts = dynamicBoundaries (stepAt (130, 999), true);
    ASSERT_FALSE (starts.empty());
    int previous = 1;
    for (const int s : starts)
    {
        EXPECT_LE (s - previous, 64);
        previous = s;
    }
    EXPECT_LE (131 - previous, 64);
}

TEST (BoundaryChanges, ComparesTheBarsEitherSideClampedIntoTheSong)
{
    auto features = barsOf ({ {}, {}, {} });
    features[0].levels = { 0.5, 0.0, 0.5 };
    features[1].levels = { 0.5, 0.5 };
    features[0].kickLevel = 1.0;
    features[1].bassLevel = 0.25;
    features[1].normFlux = 0.5;
    features[0].normLowShare = 0.75;
    const auto c = boundaryChanges (features, 2);
    EXPECT_EQ (c.changes, 2); // the second starts, the third has no value after
    EXPECT_EQ (c.kickChange, 1.0);
    EXPECT_EQ (c.bassChange, 0.25);
    EXPECT_EQ (c.fluxChange, 0.5);
    EXPECT_EQ (c.lowChange, 0.75);
    EXPECT_EQ (boundaryChanges (features, 1).changes, 0); // bar 0 clamps onto bar 1
    EXPECT_EQ (boundaryChanges (features, 99).changes, 0);
    EXPECT_EQ (boundaryChanges (barsOf ({}), 5).changes, 0);
}

struct Curves
{
    std::vector<float> n2, n4, n8;
    explicit Curves (std::size_t size) : n2 (size, 0.0f), n4 (size, 0.0f), n8 (size, 0.0f) {}
};

TEST (BuildBoundaries, ScoresFromNoveltyAgreementChangesAndPartition)
{
    const auto features = stepAt (40, 99); // no track changes anywhere
    const Curves curves (41);
    const std::vector<Candidate> candidates { { 9, 9, 0, 0.5, 0.6, 0.2 } };
    const auto kept = buildBoundaries (features, curves.n2, curves.n4, curves.n8, candidates, std::vector<int> { 9 });
    ASSERT_EQ (kept.size(), 1u);
    // 0.2 near the partition + 0.6 × 0.42 + 2/3 × 0.18 + 0.08 for no offset.
    EXPECT_EQ (kept[0].score, 0.652);
    EXPECT_TRUE (kept[0].nearPartition);
    EXPECT_EQ (kept[0].margin, 0.6); // a single candidate's margin is its peak
    EXPECT_EQ (kept[0].changes, 0);

    // Without the partition two votes need a wide window of at least 0.38.
    const std::vector<Candidate> loose { { 9, 9, 0, 0.5, 0.6, 0.2 }, { 21, 21, 0, 0.5, 0.37, 0.3 } };
    const auto alone = buildBoundaries (features, curves.n2, curves.n4, curves.n8, loose, std::vector<int> {});
    ASSERT_EQ (alone.size(), 1u);
    EXPECT_EQ (alone[0].bar, 9);
    EXPECT_FALSE (alone[0].nearPartition);
    EXPECT_EQ (alone[0].margin, 0.6 - 0.5);
    EXPECT_EQ (alone[0].score, 0.452);

    // A weaker candidate's margin is the distance to the next stronger one, not to the strongest.
    const std::vector<Candidate> three { { 9, 9, 0, 0.9, 0.9, 0.9 }, { 21, 21, 0, 0.7, 0.7, 0.7 }, { 33, 33, 0, 0.5, 0.5, 0.5 } };
    const auto ranked = buildBoundaries (features, curves.n2, curves.n4, curves.n8, three, std::vector<int> {});
    ASSERT_EQ (ranked.size(), 3u);
    EXPECT_NEAR (ranked[0].margin, 0.2, 1e-12); // the strongest stands above the runner-up
    EXPECT_NEAR (ranked[1].margin, 0.2, 1e-12);
    EXPECT_NEAR (ranked[2].margin, 0.2, 1e-12);
}

TEST (BuildBoundaries, TrackChangesAtTheBoundaryRaiseTheScore)
{
    // A source stops and the kick falls from 1 to 0 at bar 9: one change plus a kick change of 1.
    auto features = stepAt (40, 99);
    for (std::size_t i = 0; i < features.size(); ++i)
    {
        features[i].levels = { i < 8 ? 0.5 : 0.0 };
        features[i].kickLevel = i < 8 ? 1.0 : 0.0;
    }
    const Curves curves (41);
    const std::vector<Candidate> candidates { { 9, 9, 0, 0.5, 0.6, 0.2 } };
    const auto kept = buildBoundaries (features, curves.n2, curves.n4, curves.n8, candidates, std::vector<int> { 9 });
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_EQ (kept[0].changes, 1);
    EXPECT_EQ (kept[0].kickChange, 1.0);
    // 0.652 as without changes, plus min(1, 2 × 0.25) × 0.12.
    EXPECT_EQ (kept[0].score, 0.712);

    // Four or more units of change count as 1: the change term stops at 0.12.
    for (std::size_t i = 0; i < features.size(); ++i)
        features[i].levels = std::vector<double> (5, i < 8 ? 0.5 : 0.0);
    EXPECT_EQ (buildBoundaries (features, curves.n2, curves.n4, curves.n8, candidates, std::vector<int> { 9 })[0].score, 0.772);
}

TEST (BuildBoundaries, CloseBoundariesMergeToTheHigherScoreAndTheEarlierOnTies)
{
    const auto features = stepAt (40, 99);
    const Curves curves (41);
    const auto run = [&] (std::vector<Candidate> candidates, std::vector<int> starts)
    {
        std::vector<int> bars;
        for (const auto& b : buildBoundaries (features, curves.n2, curves.n4, curves.n8, candidates, starts))
            bars.push_back (b.bar);
        return bars;
    };
    EXPECT_EQ (run ({ { 17, 17, 0, 0.5, 0.5, 0.5 }, { 21, 21, 0, 0.9, 0.9, 0.9 } }, { 17, 21 }), std::vector<int> { 21 });
    EXPECT_EQ (run ({ { 17, 17, 0, 0.5, 0.5, 0.5 }, { 21, 21, 0, 0.5, 0.5, 0.5 } }, { 17, 21 }), std::vector<int> { 17 });
    EXPECT_EQ (run ({ { 17, 17, 0, 0.5, 0.5, 0.5 }, { 22, 22, 0, 0.5, 0.5, 0.5 } }, { 17, 22 }), (std::vector<int> { 17, 22 }));
    // Bar 1 and bars past the end are never boundaries.
    EXPECT_TRUE (run ({ { 1, 1, 0, 0.9, 0.9, 0.9 }, { 45, 45, 0, 0.9, 0.9, 0.9 } }, { 1, 45 }).empty());
}

TEST (BuildBoundaries, PartitionStartsWithEnoughNoveltyJoinThePool)
{
    const auto features = stepAt (40, 99);
    Curves curves (41);
    curves.n4[19] = 0.3f;
    curves.n8[31] = 0.2f;
    const auto kept = buildBoundaries (features, curves.n2, curves.n4, curves.n8, {}, std::vector<int> { 19, 31 });
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_EQ (kept[0].bar, 21); // 19 lies halfway: it snaps up
    EXPECT_EQ (kept[0].offset, 2);
    EXPECT_EQ (kept[0].novelty4, static_cast<double> (0.3f));
    EXPECT_EQ (kept[0].margin, static_cast<double> (0.3f));
}
} // namespace
