/*
 * Picks a sweep's direction from the loudness-weighted low-band share of the material, decides
 * which sounding tracks it filters, and turns a position in the sweep into a cutoff and a display
 * level. buildSweepLanes gives each sounding track a depth and a peak, the two values that one set
 * of curve overloads takes; the other set uses a single fixed shape instead. Cutoff and display
 * level both start from sweepStrength, so a drawing follows the filter. Nothing is kept between
 * calls, and the drawn peaks depend only on the seed, the track index and the sweep's place.
 */
#include "core/Sweeps.h"

#include "core/GestureReading.h"
#include "core/Mulberry32.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestro::gestures
{
namespace
{
using detail::laneBar;

/** Peak and depth bounds of a lane's strength curve. */
constexpr double kMinPeak = 0.1;
// Staying below 1 keeps the divisor 1 - peak of the falling branch at 0.15 or more, as the lower
// bound keeps position / peak away from a division by zero.
constexpr double kMaxPeak = 0.85;

/** Share of the sample rate where a low-pass sweep stands fully open. */
constexpr double kLowPassTopShare = 0.45;

/** Lowest cutoff of a high-pass sweep, and the frequency its curve starts from. */
constexpr double kHighPassFloorHz = 25.0;
// The curve starts under the floor, so a high-pass sweep rests at 25 Hz until its curve has
// climbed past that value.
constexpr double kHighPassBaseHz = 20.0;

/** The fixed shape reaches full strength after a quarter of the sweep. */
constexpr double kFixedRiseRate = 4.0;

/** Frequencies against which the display level measures a sweep's reach, and its clamp range. */
constexpr double kLowPassReferenceHz = 20000.0;
constexpr double kHighPassReferenceHz = 25.0;
constexpr double kDisplayMinHz = 25.0;
constexpr double kDisplayMaxHz = 20000.0;

/** Lane depths and fixed peaks. */
constexpr double kRhythmDepth = 1.0;
constexpr double kCarrierDepth = 0.5;
constexpr double kOtherDepth = 0.85;
constexpr double kRhythmPeak = 0.25;
constexpr double kCarrierPeak = 0.65;
constexpr double kOtherPeak = 0.45;
constexpr std::size_t kOtherPeakOffset = 2; // seeded other lanes draw from kPeaks[2..3]

/** Mixing constants of the per-lane generator state. */
constexpr std::uint32_t kTrackMix = 0x9E3779B9u;
constexpr std::uint32_t kPlaceMix = 0x85EBCA6Bu;

double cube (double x)
{
    return x * x * x;
}

/** A double as a 64-bit integer, truncated; 0 when it is not finite or out of range. */
std::int64_t wholeNumber (double x)
{
    // Just under 2^63 (about 9.22e18), since casting a double outside the 64-bit range is
    // undefined behaviour.
    constexpr double kLimit = 9.2e18;
    if (! std::isfinite (x) || x >= kLimit || x <= -kLimit)
        return 0;
    return static_cast<std::int64_t> (x);
}

double lowPassTop (double sampleRate)
{
    return kLowPassTopShare * sampleRate;
}

const std::array<double, 3>& startTable (SweepKind kind)
{
    return kind == SweepKind::LowPass ? kLowPassStartHz : kHighPassStartHz;
}

double referenceHz (SweepKind kind)
{
    return kind == SweepKind::LowPass ? kLowPassReferenceHz : kHighPassReferenceHz;
}

/** Octaves between the reference and a frequency clamped to the display range; 0 for unusable values. */
double octavesFrom (double reference, double hz)
{
    if (! std::isfinite (hz) || hz <= 0.0)
        return 0.0;
    // Taking the magnitude lets one formula serve both kinds: a low-pass at 5000 Hz lies 2 octaves
    // below 20000 Hz, a high-pass at 100 Hz lies 2 octaves above 25 Hz.
    return std::fabs (std::log2 (reference / std::clamp (hz, kDisplayMinHz, kDisplayMaxHz)));
}

/** How far a sweep's start frequency reaches, relative to the farthest entry of its table. */
double reach (const Sweep& sweep)
{
    const double reference = referenceHz (sweep.kind);
    double farthest = 0.0;
    for (const double hz : startTable (sweep.kind))
        farthest = std::max (farthest, octavesFrom (reference, hz));
    if (farthest == 0.0)
        return 0.0;
    // Exceeds 1 when startHz lies beyond the farthest table entry; the display functions clamp
    // their product for that reason.
    return octavesFrom (reference, sweep.startHz) / farthest;
}

/** Rank among melodic carriers: a lower rank wins on equal energy. */
int carrierRank (const std::string& role)
{
    if (role == "vocal")
        return 0;
    if (role == "lead" || role == "harm")
        return 1;
    return 2;
}

/** Energy of track k under bars first..last: gain times bar RMS over the bars where it sounds. */
double energyUnder (const Input& input, std::size_t k, std::int64_t first, std::int64_t last)
{
    const auto& track = input.tracks[k];
    if (input.lanes == nullptr || k >= input.lanes->size() || track.barRms == nullptr)
        return 0.0;
    const auto& lane = (*input.lanes)[k];
    const auto& barRms = *track.barRms;
    double energy = 0.0;
    for (auto b = first; b <= last; ++b)
    {
        const auto bar = laneBar (lane, b);
        // The negated comparison also skips a NaN gain. Source bars count from 1, so 0 must be
        // ruled out before the subtraction makes an index.
        if (! bar.valid || ! (bar.gain > 0.0) || bar.source < 1 || ! detail::hasIndex (track.barRms, bar.source - 1))
            continue;
        const double level = barRms[static_cast<std::size_t> (bar.source - 1)];
        if (level > 0.0)
            energy += bar.gain * level;
    }
    return energy;
}
} // namespace

bool rhythmRole (std::string_view role)
{
    return role == "kick" || role == "drums" || role == "perc" || role == "bass";
}

bool sweepKindFor (const Input& input, int firstBar, int lastBar, SweepKind& kind, double* share)
{
    if (input.lanes == nullptr || input.tracks.empty() || input.lanes->empty() || lastBar < firstBar)
        return false;

    double weightedShare = 0.0;
    double total = 0.0;
    const auto count = detail::laneTrackCount (input);
    for (std::size_t k = 0; k < count; ++k)
    {
        const auto& track = input.tracks[k];
        if (track.barRms == nullptr || track.lowShare == nullptr)
            continue;
        const auto& lane = (*input.lanes)[k];
        // The 64-bit counter can step past lastBar even when that is the largest int.
        for (std::int64_t b = firstBar; b <= lastBar; ++b)
        {
            const auto bar = laneBar (lane, b);
            if (! bar.valid || bar.gain <= 0.0 || bar.source <= 0)
                continue;
            const auto s = bar.source - 1;
            // A bar missing from either table stays out of both sums; counting its weight alone
            // would pull the share down.
            if (! detail::hasIndex (track.barRms, s) || ! detail::hasIndex (track.lowShare, s))
                continue;
            const double w = bar.gain * static_cast<double> ((*track.barRms)[static_cast<std::size_t> (s)]);
            weightedShare += w * static_cast<double> ((*track.lowShare)[static_cast<std::size_t> (s)]);
            total += w;
        }
    }
    if (total <= 0.0)
        return false;
    const double measured = weightedShare / total;
    if (share != nullptr)
        *share = measured;
    kind = measured < kLowPassBelowShare ? SweepKind::LowPass : SweepKind::HighPass;
    return true;
}

double sweepStrength (double position, double peak, double depth)
{
    position = std::clamp (position, 0.0, 1.0);
    peak = std::clamp (peak, kMinPeak, kMaxPeak);
    depth = std::clamp (depth, 0.0, 1.0);
    const double shape = position <= peak ? position / peak : 1.0 - cube ((position - peak) / (1.0 - peak));
    return depth * shape;
}

double sweepStrength (double position)
{
    position = std::clamp (position, 0.0, 1.0);
    // The falling cube already acts during the rise, so the maximum, at position 0.25, is 1 -
    // 0.015625 = 0.984375 and not quite 1.
    return (1.0 - cube (position)) * std::min (1.0, kFixedRiseRate * position);
}

// Interpolates by ratio, so equal steps of strength cover equal musical intervals. At 48000 Hz a
// low-pass opens at 21600 Hz; with startHz 216 and strength 0.5 the cutoff is 21600 × 0.01^0.5 =
// 2160 Hz.
double sweepCutoffHz (const Sweep& sweep, double position, double sampleRate, double peak, double depth)
{
    const double s = sweepStrength (position, peak, depth);
    if (sweep.kind == SweepKind::LowPass)
    {
        const double top = lowPassTop (sampleRate);
        return top * std::pow (std::min (top, sweep.startHz) / top, s);
    }
    return std::max (kHighPassFloorHz, kHighPassBaseHz * std::pow (std::max (kHighPassBaseHz, sweep.startHz) / kHighPassBaseHz, s));
}

// Interpolates in hertz, unlike the overload with peak and depth: for the same 21600 Hz top,
// startHz 216 and strength 0.5 it gives 10908 Hz. Swapping one overload for the other therefore
// changes the sound, not just the timing.
double sweepCutoffHz (const Sweep& sweep, double position, double sampleRate)
{
    const double s = sweepStrength (position);
    if (sweep.kind == SweepKind::LowPass)
    {
        const double top = lowPassTop (sampleRate);
        return std::min (top, (1.0 - s) * (top - sweep.startHz) + sweep.startHz);
    }
    return std::max (kHighPassFloorHz, s * (sweep.startHz - kHighPassBaseHz) + kHighPassBaseHz);
}

double sweepDisplayLevel (const Sweep& sweep, double position, double peak, double depth)
{
    return std::clamp (sweepStrength (position, peak, depth) * reach (sweep), 0.0, 1.0);
}

double sweepDisplayLevel (const Sweep& sweep, double position)
{
    return std::clamp (sweepStrength (position) * reach (sweep), 0.0, 1.0);
}

bool buildSweepLanes (const Input& input, Sweep& sweep, std::int64_t seed, std::vector<std::string>& notes)
{
    sweep.lanes.clear();
    const std::int64_t first = std::max<std::int64_t> (1, wholeNumber (std::floor (sweep.at)));
    // The last bar is inclusive: a sweep at 9 of length 4 ends at 13 and covers bars 9 to 12,
    // while one at 9.5 ends at 13.5 and covers 9 to 13. The maximum keeps at least one bar for a
    // very short sweep.
    const std::int64_t last = std::max (first, wholeNumber (std::ceil (sweep.at + sweep.length)) - 1);

    std::vector<double> energies (input.tracks.size(), 0.0);
    for (std::size_t k = 0; k < input.tracks.size(); ++k)
        energies[k] = energyUnder (input, k, first, last);

    constexpr auto kNone = std::numeric_limits<std::size_t>::max();
    std::size_t carrier = kNone;
    for (std::size_t k = 0; k < input.tracks.size(); ++k)
    {
        const auto& role = input.tracks[k].role;
        if (rhythmRole (role) || ! (energies[k] > 0.0))
            continue;
        // The strict comparisons leave the earlier track as carrier when both energy and rank are
        // equal.
        if (carrier == kNone || energies[k] > energies[carrier]
            || (energies[k] == energies[carrier] && carrierRank (role) < carrierRank (input.tracks[carrier].role)))
            carrier = k;
    }

    // Only the sum counts, so a sweep at 8 of length 4 and one at 4 of length 8 share the same
    // place and draw the same peaks.
    const auto place = static_cast<std::uint32_t> (wholeNumber (std::trunc (sweep.length)) + wholeNumber (std::floor (sweep.at)));
    const auto seedBits = static_cast<std::uint32_t> (static_cast<std::uint64_t> (seed));
    for (std::size_t k = 0; k < input.tracks.size(); ++k)
    {
        if (! (energies[k] > 0.0))
            continue;
        // Each track seeds its own generator from its index, so a track that falls silent does not
        // shift the draws of the others.
        Mulberry32 dice ((static_cast<std::uint32_t> (k) * kTrackMix) ^ seedBits ^ (place * kPlaceMix));
        const auto r = static_cast<std::size_t> (dice.choose (2));
        SweepLane lane;
        lane.track = k;
        if (rhythmRole (input.tracks[k].role))
        {
            lane.depth = kRhythmDepth;
            // Seed 0 selects the fixed peaks; other seeds use the draw.
            lane.peak = seed == 0 ? kRhythmPeak : kPeaks[r];
        }
        else if (k == carrier)
        {
            // The carrier ignores the seed and gets the smallest depth of the three groups, so the
            // filter closes least on it.
            lane.depth = kCarrierDepth;
            lane.peak = kCarrierPeak;
        }
        else
        {
            lane.depth = kOtherDepth;
            lane.peak = seed == 0 ? kOtherPeak : kPeaks[kOtherPeakOffset + r];
        }
        sweep.lanes.push_back (lane);
    }

    // Rhythm lanes are already stored here, so a false result does not mean that sweep.lanes is
    // empty.
    if (carrier == kNone)
    {
        notes.push_back ("bar " + std::to_string (wholeNumber (std::floor (sweep.at + sweep.length))) + ": sweep without carrier");
        return false;
    }
    return true;
}
} // namespace kestro::gestures
