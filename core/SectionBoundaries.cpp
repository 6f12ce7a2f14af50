/*
 * Finds the bars where a song's sections start by joining two views of its per-bar features.
 * Novelty curves compare the bars before and after each bar, and their peaks, moved to a four-bar
 * grid whose phase the peaks themselves decide, become candidates. Separately, dynamic programming
 * cuts the song into segments that vary little inside. buildBoundaries pools both, then scores,
 * filters and merges them. Bars count from 1 but features are stored from 0, so curves are indexed
 * directly by bar and features by bar - 1.
 */
#include "core/SectionBoundaries.h"

#include "core/Grid4.h"
#include "core/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <map>

namespace kestro::sections
{
namespace
{
// A curve value must reach this to be a peak, and a vote counts from it.
constexpr double kPeakFloor = 0.3;
// Peaks must not be exceeded within this many entries either side.
constexpr int kPeakReach = 4;
// curveAt looks this many entries either side.
constexpr int kCurveReach = 2;
// The first curve entry that can hold a value: bar 1 never starts a new section.
constexpr int kFirstStart = 2;
// The level a tenth of the way up the sorted bars marks the quiet floor: with 64 bars that is
// index 6, the seventh quietest.
constexpr double kLowPercentile = 0.1;
// Longest and shortest segment of the optimal partition, in bars.
constexpr int kLongestSegment = 64;
constexpr int kShortestSegment = 2;
// The partition's penalty per segment: at least this, else the whole song's cost per bar × 7.
constexpr double kMinPenalty = 0.04;
constexpr double kPenaltyPerBarCost = 7.0;
// A source sounds in a bar above this level.
constexpr double kActiveLevel = 0.08;
// A partition start added to the pool needs this much novelty.
constexpr double kPartitionNovelty = 0.25;
// A candidate lies near the partition when a start is closer than this many bars.
constexpr int kNearPartition = 3;
// Score weights.
constexpr double kPartitionBonus = 0.2;
constexpr double kPeakWeight = 0.42;
constexpr double kAgreementWeight = 0.18;
constexpr double kChangeWeight = 0.12;
constexpr double kChangeScale = 0.25;
constexpr double kOffsetBonus = 0.08;
constexpr double kOffsetCost = 0.02;
constexpr double kScoreSteps = 1000.0;
constexpr double kStrengthEpsilon = 1e-9;
// Without a partition start nearby, two votes and this much wider novelty keep a candidate.
constexpr int kKeepVotes = 2;
constexpr double kKeepNovelty = 0.38;
// Section starts lie on a grid of this many bars.
constexpr int kGridBars = 4;
// Kept boundaries lie more than this many bars apart.
constexpr int kMergeBars = 4;

// A vector shorter than the first bar's reads as 0 in the missing dimensions, so vectors of uneven
// length never index past their end.
double valueAt (const std::vector<double>& vector, std::size_t d)
{
    return d < vector.size() ? vector[d] : 0.0;
}

double max3 (double a, double b, double c)
{
    return jsMax (jsMax (a, b), c);
}

int barCountOf (std::span<const Feature> features)
{
    return static_cast<int> (features.size());
}
} // namespace

// Entry b is the root mean square difference, over the feature dimensions, between the mean of the
// `window` bars before b and the mean of the `window` bars from b on. A song shorter than two
// windows gets a curve of zeros.
std::vector<float> noveltyCurve (std::span<const Feature> features, int window)
{
    const int n = barCountOf (features);
    std::vector<float> curve (static_cast<std::size_t> (n) + 1, 0.0f);
    if (window < 1 || n < 2 * window)
        return curve;
    const std::size_t dims = features.front().vector.size();
    if (dims == 0)
        return curve;

    const auto w = static_cast<double> (window);
    // Both windows must fit inside the song. With 8 bars and a window of 2, b runs from 3 (bars
    // 1-2 against 3-4) to 7 (bars 5-6 against 7-8); the other entries stay 0.
    for (int b = window + 1; b <= n - window + 1; ++b)
    {
        double sum = 0.0;
        for (std::size_t d = 0; d < dims; ++d)
        {
            double left = 0.0;
            for (int bar = b - window; bar <= b - 1; ++bar)
                left += valueAt (features[static_cast<std::size_t> (bar - 1)].vector, d);
            double right = 0.0;
            for (int bar = b; bar <= b + window - 1; ++bar)
                right += valueAt (features[static_cast<std::size_t> (bar - 1)].vector, d);
            const double diff = left / w - right / w;
            sum += diff * diff;
        }
        curve[static_cast<std::size_t> (b)] = static_cast<float> (std::sqrt (sum / static_cast<double> (dims)));
    }

    // Scales the curve so its largest value is 1, which makes thresholds such as kPeakFloor
    // relative to the song's strongest change. An unchanging song has a peak of 0 and must skip
    // the division.
    const double peak = jsMaxOf (curve);
    if (peak > 0.0)
        for (auto& v : curve)
            v = static_cast<float> (static_cast<double> (v) / peak);
    return curve;
}

// A peak reaches the floor, has no larger value within reach and touches at least one stretch that
// isn't quiet.
std::vector<Peak> localPeaks (std::span<const float> curve, std::span<const Feature> features)
{
    const int n = barCountOf (features);
    std::vector<double> levels;
    levels.reserve (features.size());
    for (const auto& f : features)
        levels.push_back (f.level);
    std::stable_sort (levels.begin(), levels.end(), jsAscending);
    const double floorLevel = levels.empty() ? 0.0 : jsOrZero (levels[static_cast<std::size_t> (std::floor (kLowPercentile * static_cast<double> (n - 1)))]);

    // Mean level of bars first … last (1-based, inclusive); 0 for an empty range.
    const auto meanLevel = [&features] (int first, int last)
    {
        std::vector<double> values;
        for (int bar = first; bar <= last; ++bar)
            values.push_back (features[static_cast<std::size_t> (bar - 1)].level);
        return mean (values);
    };

    std::vector<Peak> peaks;
    const int size = static_cast<int> (curve.size());
    if (size <= 2)
        return peaks;
    for (int b = kFirstStart; b < size; ++b)
    {
        const double value = curve[static_cast<std::size_t> (b)];
        if (value < kPeakFloor)
            continue;
        bool exceeded = false;
        // Only a strictly larger neighbour rules a bar out, so two equal maxima close together
        // both become peaks.
        for (int j = std::max (kFirstStart, b - kPeakReach); j <= std::min (b + kPeakReach, size - 1); ++j)
            exceeded = exceeded || static_cast<double> (curve[static_cast<std::size_t> (j)]) > value;
        if (exceeded)
            continue;
        // Compares up to four bars before b with up to four from b on. A change between two quiet
        // stretches is dropped, while a rise out of silence or a fall into it stays. The ranges
        // are clamped to the bars that have features.
        const double before = meanLevel (std::max (1, b - kPeakReach), std::min (b - 1, n));
        const double after = meanLevel (b, std::min (b + kPeakReach - 1, n));
        if (before <= floorLevel && after <= floorLevel)
            continue;
        peaks.push_back ({ b, value });
    }
    return peaks;
}

// Takes the largest value around the bar rather than the exact entry, because a grid bar may lie
// beside the peak that led to it. A bar too far outside the curve leaves no entries and gives 0.
double curveAt (std::span<const float> curve, int bar)
{
    const int size = static_cast<int> (curve.size());
    const int first = std::max (kFirstStart, bar - kCurveReach);
    const int last = std::min (bar + kCurveReach, size - 1);
    if (first > last)
        return 0.0;
    double largest = -std::numeric_limits<double>::infinity();
    for (int j = first; j <= last; ++j)
        largest = std::max (largest, static_cast<double> (curve[static_cast<std::size_t> (j)]));
    return std::max (0.0, largest);
}

// Adds up the peak values of all three curves by their bar's remainder and returns the heaviest.
// Peaks at bars 11 and 27 both add to remainder 2, as 10 % 4 and 26 % 4 are 2. A tie goes to the
// smaller phase, and no peaks at all give 0.
int gridPhase (std::span<const Feature> features, std::span<const float> novelty2, std::span<const float> novelty4, std::span<const float> novelty8)
{
    // A song whose sections start off the usual four-bar grid (a ten-bar intro) shows it in where its peaks fall.
    std::array<double, kGridBars> weight{};
    for (const auto curve : { novelty2, novelty4, novelty8 })
        for (const auto& peak : localPeaks (curve, features))
            weight[static_cast<std::size_t> ((peak.bar - 1) % kGridBars)] += peak.value;
    int phase = 0;
    for (int r = 1; r < kGridBars; ++r)
        if (weight[static_cast<std::size_t> (r)] > weight[static_cast<std::size_t> (phase)])
            phase = r;
    return phase;
}

// Shifts the bar back by the phase, snaps it with grid4 and shifts it forward again, so phase 0 is
// plain grid4.
int phaseGrid (int bar, int phase)
{
    return proposal::grid4 (bar - phase) + phase;
}

// Peaks from different curves that snap to the same grid bar become one candidate. The map is
// ordered by grid bar, so the candidates come out in bar order.
std::vector<Candidate> noveltyCandidates (std::span<const Feature> features, std::span<const float> novelty2, std::span<const float> novelty4, std::span<const float> novelty8)
{
    const int phase = gridPhase (features, novelty2, novelty4, novelty8);
    std::map<int, std::vector<Peak>> groups;
    for (const auto curve : { novelty2, novelty4, novelty8 })
        for (const auto& peak : localPeaks (curve, features))
            groups[phaseGrid (peak.bar, phase)].push_back (peak);

    std::vector<Candidate> candidates;
    candidates.reserve (groups.size());
    for (auto& [grid, peaks] : groups)
    {
        // The strongest peak gives the candidate its peakBar. The sort is stable, so among equal
        // values the peak of the shorter window comes first.
        std::stable_sort (peaks.begin(), peaks.end(), [] (const Peak& a, const Peak& b) { return jsDescending (a.value, b.value); });
        const int peakBar = peaks.front().bar;
        // The novelty values are read around the grid bar, not copied from the peaks, so they can
        // differ from the value of the peak that won.
        candidates.push_back ({ grid, peakBar, std::abs (peakBar - grid), curveAt (novelty2, grid), curveAt (novelty4, grid), curveAt (novelty8, grid) });
    }
    return candidates;
}

// Entry i of each running total covers the first i bars, so any run of bars can be summed with one
// subtraction, which keeps segmentCost cheap inside the partition's double loop.
Prefix prefixData (std::span<const Feature> features)
{
    Prefix prefix;
    const std::size_t n = features.size();
    prefix.dims = features.empty() ? 0 : static_cast<int> (features.front().vector.size());
    const auto dims = static_cast<std::size_t> (prefix.dims);
    prefix.sums.assign (dims, std::vector<double> (n + 1, 0.0));
    prefix.squares.assign (dims, std::vector<double> (n + 1, 0.0));
    for (std::size_t d = 0; d < dims; ++d)
    {
        auto& sums = prefix.sums[d];
        auto& squares = prefix.squares[d];
        for (std::size_t i = 0; i < n; ++i)
        {
            const double v = valueAt (features[i].vector, d);
            sums[i + 1] = sums[i] + v;
            squares[i + 1] = squares[i] + v * v;
        }
    }
    return prefix;
}

// Cost of bars a + 1 to b: the squared deviations from the segment's own mean, averaged over the
// dimensions. Values 1 and 3 have sum 4 and squares 10, giving 10 - 16 / 2 = 2; equal bars cost 0.
double segmentCost (const Prefix& prefix, int a, int b)
{
    if (a == b)
        return 0.0;
    // NaN fails every comparison in dynamicBoundaries, so features without dimensions yield no
    // starts there.
    if (prefix.dims <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    const auto from = static_cast<std::size_t> (a);
    const auto to = static_cast<std::size_t> (b);
    const auto length = static_cast<double> (b - a);
    double total = 0.0;
    for (std::size_t d = 0; d < static_cast<std::size_t> (prefix.dims); ++d)
    {
        const double sum = prefix.sums[d][to] - prefix.sums[d][from];
        const double squares = prefix.squares[d][to] - prefix.squares[d][from];
        // Rounding can push the difference slightly below zero for nearly equal bars, hence the
        // lower limit.
        total += jsMax (0.0, squares - sum * sum / length);
    }
    return total / static_cast<double> (prefix.dims);
}

// cost[i] holds the cheapest way to cut the first i bars into allowed segments, and back[i] the
// number of bars before the last of those segments. Filling i upwards means each shorter prefix is
// settled before it is used.
std::vector<int> dynamicBoundaries (std::span<const Feature> features, bool penalised)
{
    constexpr int kFewestBars = 3;
    const int n = barCountOf (features);
    // Two segments of the shortest length need four bars, so a shorter song has no inner start.
    if (n <= kFewestBars)
        return {};
    const auto prefix = prefixData (features);
    const double total = segmentCost (prefix, 0, n);
    // Each further segment must save more than the penalty. A total cost of 3.2 over 64 bars gives
    // 0.05 × 7 = 0.35; for a uniform song the minimum of 0.04 keeps it in one piece.
    const double penalty = penalised ? jsMax (kMinPenalty, total / n * kPenaltyPerBarCost) : 0.0;

    const auto size = static_cast<std::size_t> (n) + 1;
    std::vector<double> cost (size, std::numeric_limits<double>::infinity());
    std::vector<int> back (size, 0);
    // Cancels the penalty of the first segment, so a partition of k segments pays for its k - 1
    // cuts.
    cost[0] = -penalty;
    for (int i = kShortestSegment; i <= n; ++i)
    {
        for (int j = std::max (0, i - kLongestSegment); j <= i - kShortestSegment; ++j)
        {
            const double before = cost[static_cast<std::size_t> (j)];
            // One bar alone can't form a segment, so cost[1] stays infinite and nothing may build
            // on it.
            if (! std::isfinite (before))
                continue;
            const double candidate = before + segmentCost (prefix, j, i) + penalty;
            // Being strict, this keeps the earliest j on a tie, and so the longest last segment.
            if (candidate < cost[static_cast<std::size_t> (i)])
            {
                cost[static_cast<std::size_t> (i)] = candidate;
                back[static_cast<std::size_t> (i)] = j;
            }
        }
    }

    std::vector<int> starts;
    // Follows the cuts from the song's end; j bars lie before a segment, so it starts at bar j +
    // 1. With back[16] = 8 and back[8] = 0 the only start is 9. Bar 1 is never listed.
    for (int j = back[static_cast<std::size_t> (n)]; j > 0; j = back[static_cast<std::size_t> (j)])
        starts.push_back (j + 1);
    std::reverse (starts.begin(), starts.end());
    return starts;
}

// Compares the bar with the one before it. Clamping makes bar 1 compare with itself, which gives
// no change at all.
BoundaryChanges boundaryChanges (std::span<const Feature> features, int bar)
{
    BoundaryChanges result;
    const int n = barCountOf (features);
    if (n == 0)
        return result;
    const auto& before = features[static_cast<std::size_t> (std::clamp (bar - 1, 1, n) - 1)];
    const auto& after = features[static_cast<std::size_t> (std::clamp (bar, 1, n) - 1)];
    for (std::size_t s = 0; s < before.levels.size(); ++s)
    {
        const bool wasOn = before.levels[s] > kActiveLevel;
        // A source missing from the later bar counts as off.
        const bool isOn = s < after.levels.size() && after.levels[s] > kActiveLevel;
        if (wasOn != isOn)
            ++result.changes;
    }
    result.kickChange = std::abs (before.kickLevel - after.kickLevel);
    result.bassChange = std::abs (before.bassLevel - after.bassLevel);
    result.fluxChange = std::abs (before.normFlux - after.normFlux);
    result.lowChange = std::abs (before.normLowShare - after.normLowShare);
    return result;
}

// Pools the candidates with partition starts they don't cover, scores each entry, keeps those
// backed by the partition or by the curves, and thins out close neighbours.
std::vector<Boundary> buildBoundaries (std::span<const Feature> features, std::span<const float> novelty2, std::span<const float> novelty4, std::span<const float> novelty8, std::span<const Candidate> candidates, std::span<const int> partitionStarts)
{
    std::vector<double> strengths;
    strengths.reserve (candidates.size());
    for (const auto& c : candidates)
        strengths.push_back (max3 (c.novelty2, c.novelty4, c.novelty8));
    // Holds only the novelty candidates' strengths; partition starts pooled later are measured
    // against them but not added.
    std::stable_sort (strengths.begin(), strengths.end(), jsDescending);

    const int phase = gridPhase (features, novelty2, novelty4, novelty8);
    std::vector<Candidate> pool (candidates.begin(), candidates.end());
    for (const int start : partitionStarts)
    {
        const int grid = phaseGrid (start, phase);
        // The pool grows inside this loop, so two partition starts that snap to the same grid bar
        // add only one entry.
        const bool known = std::any_of (pool.begin(), pool.end(), [grid] (const Candidate& c) { return c.bar == grid; });
        if (known)
            continue;
        const double n2 = curveAt (novelty2, grid);
        const double n4 = curveAt (novelty4, grid);
        const double n8 = curveAt (novelty8, grid);
        // The start itself serves as peakBar, so such an entry is always near the partition and
        // passes the keep test below.
        if (max3 (n2, n4, n8) >= kPartitionNovelty)
            pool.push_back ({ grid, start, std::abs (start - grid), n2, n4, n8 });
    }

    std::vector<Boundary> kept;
    for (const auto& c : pool)
    {
        const int votes = (c.novelty2 >= kPeakFloor ? 1 : 0) + (c.novelty4 >= kPeakFloor ? 1 : 0) + (c.novelty8 >= kPeakFloor ? 1 : 0);
        // Measured from the peak's bar, not the grid bar, so snapping doesn't affect whether the
        // two views agree.
        const bool nearPartition = std::any_of (partitionStarts.begin(), partitionStarts.end(), [&c] (int start) { return std::abs (start - c.peakBar) < kNearPartition; });
        const double peak = max3 (c.novelty2, c.novelty4, c.novelty8);
        const double agreement = jsMin (1.0, votes / 3.0);
        const auto changes = boundaryChanges (features, c.bar);
        // The summed changes reach full weight at 4, for example four sources switching with no
        // other difference.
        const double change = jsMin (1.0, (changes.changes + changes.kickChange + changes.bassChange + changes.fluxChange + changes.lowChange) * kChangeScale);
        // The parts add up to at most 0.2 + 0.42 + 0.18 + 0.12 + 0.08 = 1. An offset of 1 bar
        // leaves 0.06 of the last part, and 4 bars or more leave none.
        const double raw = (nearPartition ? kPartitionBonus : 0.0) + peak * kPeakWeight + agreement * kAgreementWeight + change * kChangeWeight + std::max (0.0, kOffsetBonus - kOffsetCost * c.offset);
        const double score = jsRound (raw * kScoreSteps) / kScoreSteps;

        // How far this candidate stands from the next stronger one, or above the runner-up.
        double margin = 0.0;
        bool found = false;
        // Walks from the weakest strength up, so the first one above the peak is the nearest. With
        // strengths 1.0, 0.6 and 0.5, the peak 0.5 gets 0.1, 0.6 gets 0.4, and 1.0 gets 0.4 over
        // the runner-up.
        for (auto s = strengths.rbegin(); s != strengths.rend() && ! found; ++s)
            if (*s > peak + kStrengthEpsilon)
            {
                margin = *s - peak;
                found = true;
            }
        if (! found)
            margin = strengths.size() < 2 ? peak : peak - strengths[1];
        // The runner-up may exceed the peak by up to the epsilon without counting as stronger,
        // which would leave a tiny negative margin.
        margin = jsMax (0.0, margin);

        if (! (nearPartition || (votes >= kKeepVotes && jsMax (c.novelty4, c.novelty8) >= kKeepNovelty)))
            continue;
        Boundary b;
        b.bar = c.bar;
        b.score = score;
        b.novelty2 = c.novelty2;
        b.novelty4 = c.novelty4;
        b.novelty8 = c.novelty8;
        b.margin = margin;
        b.nearPartition = nearPartition;
        b.changes = changes.changes;
        b.kickChange = changes.kickChange;
        b.bassChange = changes.bassChange;
        b.fluxChange = changes.fluxChange;
        b.lowChange = changes.lowChange;
        b.offset = c.offset;
        kept.push_back (b);
    }
    // Partition entries were appended at the pool's end, and the merge below relies on bar order.
    std::stable_sort (kept.begin(), kept.end(), [] (const Boundary& a, const Boundary& b) { return a.bar < b.bar; });

    std::vector<Boundary> merged;
    for (const auto& b : kept)
    {
        // Each boundary is compared with the last one kept, and a replacement becomes the new
        // reference. Bar 13 scoring 0.7 replaces bar 9 scoring 0.6, and bar 17 is then measured
        // from 13. Equal scores keep the earlier bar.
        if (merged.empty() || b.bar > merged.back().bar + kMergeBars)
            merged.push_back (b);
        else if (b.score > merged.back().score)
            merged.back() = b;
    }

    const int n = barCountOf (features);
    std::vector<Boundary> result;
    // Bar 1 opens the song without being a boundary, and bars past the end have no features. Such
    // entries are dropped only here, after taking part in the merge.
    for (const auto& b : merged)
        if (b.bar > 1 && b.bar <= n)
            result.push_back (b);
    return result;
}
} // namespace kestro::sections
