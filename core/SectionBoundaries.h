// Section boundaries: novelty curves over the per-bar segmentation vectors, their peaks as
// candidates on the four-bar grid, an optimal partition by dynamic programming, and the scored
// boundaries kept at least five bars apart. Bars are 1-based: a boundary at bar B starts a section
// there. Pure functions over values; any thread. Returned lists are owned by the caller.
#pragma once

#include "core/SectionFeatures.h"

#include <span>
#include <vector>

namespace kestro::sections
{
/** A local maximum of a novelty curve. */
struct Peak
{
    int bar = 0;
    double value = 0.0;
};

/** A boundary candidate on the four-bar grid. */
struct Candidate
{
    int bar = 0; // grid bar
    int peakBar = 0; // bar of the strongest peak or partition start behind it
    int offset = 0; // |peakBar - bar|
    double novelty2 = 0.0; // curve values near bar
    double novelty4 = 0.0;
    double novelty8 = 0.0;
};

/** Prefix sums of the segmentation vectors, one list of barCount + 1 sums per dimension. */
struct Prefix
{
    std::vector<std::vector<double>> sums;
    std::vector<std::vector<double>> squares;
    int dims = 0; // length of the first bar's vector
};

/** How the tracks change from the bar before a boundary to the bar after it. */
struct BoundaryChanges
{
    int changes = 0; // sources that start or stop sounding
    double kickChange = 0.0;
    double bassChange = 0.0;
    double fluxChange = 0.0;
    double lowChange = 0.0;
};

/** A chosen section start with its evidence. */
struct Boundary
{
    int bar = 0;
    double score = 0.0; // 0..1, three decimals
    double novelty2 = 0.0;
    double novelty4 = 0.0;
    double novelty8 = 0.0;
    double margin = 0.0;
    bool nearPartition = false;
    int changes = 0;
    double kickChange = 0.0;
    double bassChange = 0.0;
    double fluxChange = 0.0;
    double lowChange = 0.0;
    int offset = 0;
};

/** Novelty of a section start at every bar for a window of bars: barCount + 1 entries in 0..1, all 0 when barCount < 2 × window. */
[[nodiscard]] std::vector<float> noveltyCurve (std::span<const Feature> features, int window);

/** Peaks of at least 0.3 not exceeded within four entries, dropped where the music is silent on both sides. */
[[nodiscard]] std::vector<Peak> localPeaks (std::span<const float> curve, std::span<const Feature> features);

/** Largest curve value within two entries of bar (never below index 2), at least 0; 0 for an empty range. */
[[nodiscard]] double curveAt (std::span<const float> curve, int bar);

/** The song's own grid phase (0..3): the residue of (peak bar - 1) mod 4 whose novelty peaks, over all three curves,
    add up to the most; 0 unless another residue carries strictly more. */
[[nodiscard]] int gridPhase (std::span<const Feature> features, std::span<const float> novelty2, std::span<const float> novelty4, std::span<const float> novelty8);

/** The nearest bar of the form 4k + 1 + phase to bar (ties go up), never below 1 + phase. */
[[nodiscard]] int phaseGrid (int bar, int phase);

/** One candidate per grid bar (on the song's grid phase) that a peak of any of the three curves snaps to, in ascending bar order. */
[[nodiscard]] std::vector<Candidate> noveltyCandidates (std::span<const Feature> features, std::span<const float> novelty2, std::span<const float> novelty4, std::span<const float> novelty8);

/** Prefix sums of values and squares of every vector dimension. */
[[nodiscard]] Prefix prefixData (std::span<const Feature> features);

/** Mean over dimensions of the squared deviations of bars a + 1 … b; 0 when a = b, NaN without dimensions. */
[[nodiscard]] double segmentCost (const Prefix& prefix, int a, int b);

/** Section starts (ascending, bar 1 left out) of the optimal partition into runs of 2 to 64 bars; empty for 3 bars or fewer. */
[[nodiscard]] std::vector<int> dynamicBoundaries (std::span<const Feature> features, bool penalised);

/** Changes from bar - 1 to bar, both clamped into the song; all 0 without features. */
[[nodiscard]] BoundaryChanges boundaryChanges (std::span<const Feature> features, int bar);

/** The scored boundaries in bar order, more than four bars apart, each with 1 < bar <= barCount. */
[[nodiscard]] std::vector<Boundary> buildBoundaries (std::span<const Feature> features, std::span<const float> novelty2, std::span<const float> novelty4, std::span<const float> novelty8, std::span<const Candidate> candidates, std::span<const int> partitionStarts);
} // namespace kestro::sections
