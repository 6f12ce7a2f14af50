/*
 * Turns measured tracks into one feature record per bar, in two passes over the song.
 * buildFeatures fixes a role group and a loudness weight per source, then reads every source in
 * every bar through the caller's access function and averages the results overall and per role.
 * Only when all bars are filled can the second pass run, because robustNormalise needs a whole
 * column to find its percentiles; it then writes the normalised curves and assembles the
 * segmentation vector. measuredAccess and proposalAccess are the two readers defined here: one
 * reads a bar in place, the other through a lane's gains and source bars. Nothing is kept between
 * calls except the constant role list.
 */
#include "core/SectionFeatures.h"

#include "core/Measure.h"
#include "core/Numbers.h"
#include "core/Track.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace kestro::sections
{
namespace
{
// A track sounds when its loudest bar reaches this RMS.
constexpr double kSoundingRms = 3e-4;
// A source is active in a bar when its level lies above this.
constexpr double kActiveLevel = 0.08;
// Percentile positions of the robust range.
constexpr double kLowPercentile = 0.1;
constexpr double kHighPercentile = 0.9;
// The song-wide values that follow the track levels in the segmentation vector.
constexpr std::size_t kSongValues = 13;
// Must equal the length of roleOrder(), since roleIndex results index arrays of this size in
// buildFeatures.
constexpr std::size_t kRoles = 7;

double at (const std::vector<float>& values, std::size_t index)
{
    return index < values.size() ? static_cast<double> (values[index]) : 0.0;
}

// An unknown role gives -1: such a source stays out of the role means but still counts in the
// overall level, flux and active values.
int roleIndex (const std::string& role)
{
    const auto& roles = roleOrder();
    for (std::size_t r = 0; r < roles.size(); ++r)
        if (roles[r] == role)
            return static_cast<int> (r);
    return -1;
}

double ratio (double numerator, double denominator)
{
    // 0 when the denominator is 0 or NaN.
    return denominator != 0.0 && ! std::isnan (denominator) ? numerator / denominator : 0.0;
}
} // namespace

const std::vector<std::string>& roleOrder()
{
    // The order is a contract: buildFeatures treats index 0 as the kick and copies the role means
    // to named fields by position. The list is built once, so the returned reference stays valid.
    static const std::vector<std::string> roles { "kick", "drums", "perc", "bass", "harm", "vocal", "fx" };
    return roles;
}

double mean (std::span<const double> values)
{
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (const auto v : values)
        sum += v;
    return sum / static_cast<double> (values.size());
}

std::vector<double> robustNormalise (std::span<const double> values)
{
    std::vector<double> out (values.size(), 0.0);
    if (values.empty())
        return out;
    std::vector<double> sorted (values.begin(), values.end());
    std::stable_sort (sorted.begin(), sorted.end(), jsAscending);
    const auto last = static_cast<double> (sorted.size() - 1);
    // The percentile is a plain sorted entry, without interpolation. With 33 values, last is 32,
    // so lo is entry 3 (3.2 floored) and hi is entry 28 (28.8 floored). With two values both
    // positions floor to 0, so the result is all 0.
    const double lo = sorted[static_cast<std::size_t> (std::floor (kLowPercentile * last))];
    const double hi = sorted[static_cast<std::size_t> (std::floor (kHighPercentile * last))];
    // Written as a negation so that a NaN bound also ends here, along with a flat list that would
    // divide by zero.
    if (! (hi > lo))
        return out;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const double q = (values[i] - lo) / (hi - lo);
        // NaN needs its own case: std::max (0.0, q) would return 0 for it, not 1.
        out[i] = std::isnan (q) ? 1.0 : std::min (1.0, std::max (0.0, q));
    }
    return out;
}

// Weights are linear in decibels between the quietest and the loudest sounding track. Levels of 1,
// 0.1 and 0.01 lie at 0, -20 and -40 dB and get weights 1, 0.5 and 0, so the quietest sounding
// track weighs as little as a silent one.
std::vector<TrackWeight> weightedTracks (std::span<const measure::TrackMeasurement* const> measurements)
{
    std::vector<TrackWeight> weights (measurements.size());
    std::vector<double> loudness (measurements.size(), 0.0);
    bool anySounding = false;
    double lowest = 0.0;
    double highest = 0.0;
    for (std::size_t i = 0; i < measurements.size(); ++i)
    {
        const auto& m = *measurements[i];
        weights[i].level = m.maxBarRms >= kSoundingRms ? m.levelHigh : 0.0;
        if (weights[i].level > 0.0)
        {
            constexpr double kDecibels = 20.0;
            loudness[i] = kDecibels * jsLog10 (weights[i].level);
            // The first sounding track seeds both bounds, so their initial 0 never takes part;
            // anySounding may only be set after both lines.
            lowest = anySounding ? std::min (lowest, loudness[i]) : loudness[i];
            highest = anySounding ? std::max (highest, loudness[i]) : loudness[i];
            anySounding = true;
        }
    }

    const auto allOne = [&weights]
    {
        for (auto& w : weights)
            w.weight = 1.0;
    };
    if (! anySounding)
    {
        allOne();
        return weights;
    }

    double sum = 0.0;
    if (highest - lowest > 0.0)
    {
        for (std::size_t i = 0; i < weights.size(); ++i)
        {
            weights[i].weight = weights[i].level > 0.0 ? (loudness[i] - lowest) / (highest - lowest) : 0.0;
            sum += weights[i].weight;
        }
    }
    // The sum is still 0 when the sounding tracks are equally loud or only one sounds. Every track
    // then gets 1, silent ones included, so the weighted level becomes a plain mean.
    if (! (sum > 0.0))
        allOne();
    return weights;
}

AccessValues measuredAccess (const measure::TrackMeasurement& measurement, int index)
{
    AccessValues values;
    if (index < 0)
        return values;
    const auto i = static_cast<std::size_t> (index);
    // A measured song reads every bar at its own level; a measurement without one (built by hand) reads its
    // sustained, then its normalised level.
    if (! measurement.ownLevel.empty())
        values.level = at (measurement.ownLevel, i);
    else if (! measurement.sustainedLevel.empty() && i < measurement.sustainedLevel.size())
        values.level = measurement.sustainedLevel[i];
    else
        values.level = at (measurement.level, i);
    values.lowShare = at (measurement.lowShare, i);
    values.brightness = at (measurement.centroid, i);
    values.flux = at (measurement.onsetRelative, i);
    return values;
}

AccessValues proposalAccess (const measure::TrackMeasurement& measurement, std::span<const float> gains, std::span<const std::int32_t> sourceBars, int index)
{
    AccessValues values;
    if (index < 0 || static_cast<std::size_t> (index) >= gains.size())
        return values;
    const double gain = gains[static_cast<std::size_t> (index)];
    if (! (gain > 0.0))
        return values;

    double sourceBar = static_cast<std::size_t> (index) < sourceBars.size() ? static_cast<double> (sourceBars[static_cast<std::size_t> (index)]) : 0.0;
    // A source bar of 0, or a missing entry, means the lane plays the bar at its own position:
    // index 4 gives source bar 5 and position 4.
    if (sourceBar == 0.0)
        sourceBar = index + 1.0;
    const auto position = static_cast<std::size_t> (jsMax (0.0, sourceBar - 1.0));

    // The same level the song's own bars are read at, so a version's bar reads as the song's bar it plays.
    const auto& level = measurement.ownLevel.empty() ? measurement.level : measurement.ownLevel;
    values.level = jsOrZero (at (level, position)) * gain;
    values.lowShare = jsOrZero (at (measurement.lowShare, position)) * gain;
    // Gain changes how loud a bar is, not where its spectrum is centred, so brightness stays
    // unscaled.
    values.brightness = jsOrZero (at (measurement.centroid, position));
    values.flux = jsOrZero (at (measurement.onsetRelative, position)) * gain;
    return values;
}

std::vector<Feature> buildFeatures (int barCount, std::span<const FeatureSource> sources, const Access& access)
{
    std::vector<const measure::TrackMeasurement*> measurements;
    measurements.reserve (sources.size());
    std::vector<int> groups;
    groups.reserve (sources.size());
    for (const auto& source : sources)
    {
        measurements.push_back (source.measurement);
        groups.push_back (roleIndex (source.track->role));
    }
    // Computed once from the measurements, not through access, so gains applied by a reader do not
    // alter the weights.
    const auto weights = weightedTracks (measurements);

    // Clamped before the cast, as a negative count would wrap to a huge size.
    const auto bars = static_cast<std::size_t> (std::max (0, barCount));
    std::vector<Feature> features (bars);
    for (std::size_t i = 0; i < bars; ++i)
    {
        auto& f = features[i];
        f.bar = static_cast<int> (i) + 1;
        f.levels.reserve (sources.size());
        std::array<double, kRoles> roleSums {};
        std::array<int, kRoles> roleCounts {};
        double sumWeight = 0.0, sumWeighted = 0.0, sumLevel = 0.0, sumLow = 0.0, sumBright = 0.0, sumFlux = 0.0;
        double kickFlux = 0.0;
        int kickSources = 0;
        for (std::size_t s = 0; s < sources.size(); ++s)
        {
            const auto v = access (sources[s], static_cast<int> (i));
            f.levels.push_back (v.level);
            if (groups[s] >= 0)
            {
                roleSums[static_cast<std::size_t> (groups[s])] += v.level;
                ++roleCounts[static_cast<std::size_t> (groups[s])];
            }
            if (v.level > kActiveLevel)
                ++f.active;
            const double w = weights[s].weight;
            sumWeight += w;
            sumWeighted += w * v.level;
            sumLevel += v.level;
            // Weighted by level so that loud sources dominate: levels 0.8 and 0.2 with low shares
            // 0.5 and 0 give 0.4 / 1.0 = 0.4. When all levels are 0, ratio returns 0.
            sumLow += v.level * v.lowShare;
            sumBright += v.level * v.brightness;
            sumFlux += v.flux;
            if (groups[s] == 0)
            {
                kickFlux += v.flux;
                ++kickSources;
            }
        }
        f.level = ratio (sumWeighted, sumWeight);
        f.lowShare = ratio (sumLow, sumLevel);
        f.brightness = ratio (sumBright, sumLevel);
        // Divides by all sources, so silent ones pull the mean down.
        f.flux = sources.empty() ? 0.0 : sumFlux / static_cast<double> (sources.size());
        f.kickFlux = kickSources == 0 ? 0.0 : kickFlux / kickSources;
        std::array<double, kRoles> roleMeans {};
        for (std::size_t r = 0; r < kRoles; ++r)
            roleMeans[r] = roleCounts[r] == 0 ? 0.0 : roleSums[r] / roleCounts[r];
        f.kick = roleMeans[0];
        f.drums = roleMeans[1];
        f.perc = roleMeans[2];
        f.bass = roleMeans[3];
        f.harm = roleMeans[4];
        f.vocal = roleMeans[5];
        f.fx = roleMeans[6];
        f.kickLevel = f.kick;
        f.bassLevel = f.bass;
    }

    const auto column = [&features] (auto get)
    {
        std::vector<double> values;
        values.reserve (features.size());
        for (const auto& f : features)
            values.push_back (get (f));
        return values;
    };
    const auto active = robustNormalise (column ([] (const Feature& f) { return static_cast<double> (f.active); }));
    const auto level = robustNormalise (column ([] (const Feature& f) { return f.level; }));
    const auto low = robustNormalise (column ([] (const Feature& f) { return f.lowShare; }));
    const auto bright = robustNormalise (column ([] (const Feature& f) { return f.brightness; }));
    const auto flux = robustNormalise (column ([] (const Feature& f) { return f.flux; }));
    const auto kickFlux = robustNormalise (column ([] (const Feature& f) { return f.kickFlux; }));

    for (std::size_t i = 0; i < bars; ++i)
    {
        auto& f = features[i];
        f.normLevel = level[i];
        f.normLowShare = low[i];
        f.normBrightness = bright[i];
        f.normFlux = flux[i];
        f.normKickFlux = kickFlux[i];
        // Each bar's vector has the same length, sources plus 13, so dimensions line up across
        // bars. Source levels and role means go in as read; only the six song-wide curves are
        // normalised.
        f.vector.reserve (sources.size() + kSongValues);
        f.vector.assign (f.levels.begin(), f.levels.end());
        for (const double v : { f.normLevel, active[i], f.normLowShare, f.normBrightness, f.normFlux, f.normKickFlux, f.kick, f.drums, f.perc, f.bass, f.harm, f.vocal, f.fx })
            f.vector.push_back (v);
    }
    return features;
}
} // namespace kestro::sections
