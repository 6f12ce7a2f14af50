// Per-bar feature records for section detection: tracks weighted by loudness, bar values averaged
// overall and per role, song-wide curves normalised to 0..1, and the segmentation vector.
// Pure functions over values; any thread. Returned lists are owned by the caller; the sources'
// pointers are borrowed for the duration of a call only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kestro
{
struct Track;
}

namespace kestro::measure
{
struct TrackMeasurement;
}

namespace kestro::sections
{
/** One track taking part in the features: the track (its role picks the role group) and its measurement. */
struct FeatureSource
{
    const Track* track = nullptr;
    const measure::TrackMeasurement* measurement = nullptr;
};

/** The four values of one source in one bar. */
struct AccessValues
{
    double level = 0.0; // loudness 0..1
    double lowShare = 0.0; // share of the bar's energy at or below 150 Hz
    double brightness = 0.0; // spectral centroid / 11025
    double flux = 0.0; // onset sum relative to the track's onset reference
};

/** Reads one source's values at a 0-based bar index. */
using Access = std::function<AccessValues (const FeatureSource&, int)>;

/** A track's loudness weight: `level` is its levelHigh when it sounds (maxBarRms >= 3e-4), else 0. */
struct TrackWeight
{
    double level = 0.0;
    double weight = 0.0;
};

/** The features of one bar. */
struct Feature
{
    int bar = 0; // 1-based
    std::vector<double> levels; // level of every source, in source order
    int active = 0; // sources whose level is above 0.08
    double level = 0.0;
    double lowShare = 0.0;
    double brightness = 0.0;
    double flux = 0.0;
    double kickFlux = 0.0;
    double kick = 0.0;
    double drums = 0.0;
    double perc = 0.0;
    double bass = 0.0;
    double harm = 0.0;
    double vocal = 0.0;
    double fx = 0.0;
    double kickLevel = 0.0; // equals kick
    double bassLevel = 0.0; // equals bass
    double normLevel = 0.0;
    double normLowShare = 0.0;
    double normBrightness = 0.0;
    double normFlux = 0.0;
    double normKickFlux = 0.0;
    std::vector<double> vector; // levels, then the 13 song-wide values
};

/** Exactly barCount features built from the sources through access (called barCount × sources times). */
[[nodiscard]] std::vector<Feature> buildFeatures (int barCount, std::span<const FeatureSource> sources, const Access& access);

/** One loudness weight (0..1) per measurement, in order; all 1 when no track sounds or all sound alike. */
[[nodiscard]] std::vector<TrackWeight> weightedTracks (std::span<const measure::TrackMeasurement* const> measurements);

/** A measured bar (0-based index) of one track, its level the bar's own level beside the track's loud level (the
    sustained, then the normalised level for a measurement without one); values outside the measurement's lists read as 0. */
[[nodiscard]] AccessValues measuredAccess (const measure::TrackMeasurement& measurement, int index);

/** A bar (0-based index) of a proposal lane with per-bar gains and 1-based source bars; all 0 where the gain is not above 0.
    The level is the source bar's own level (the normalised level for a measurement without one) times the gain. */
[[nodiscard]] AccessValues proposalAccess (const measure::TrackMeasurement& measurement, std::span<const float> gains, std::span<const std::int32_t> sourceBars, int index);

/** Values mapped to 0..1 between their 10th and 90th percentile; all 0 when those coincide; same length. */
[[nodiscard]] std::vector<double> robustNormalise (std::span<const double> values);

/** Arithmetic mean; 0 for an empty list. */
[[nodiscard]] double mean (std::span<const double> values);

/** The seven role names in feature order: kick, drums, perc, bass, harm, vocal, fx. */
[[nodiscard]] const std::vector<std::string>& roleOrder();
} // namespace kestro::sections
