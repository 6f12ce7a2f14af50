// Bar measurement: cuts every track into four-beat bars of the chosen grid and measures each bar
// (level, envelope points, low share, centroid, onsets), then the per-track statistics and the
// role heard from the sound. Pure functions; any thread. Results are values owned by the caller;
// the sound-role record inside is shared, immutable data.
#pragma once

#include "core/Parallel.h"
#include "core/SoundRole.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestro
{
struct Track;
}

namespace kestro::measure
{
/** Bars (and sound-role windows) whose RMS lies below this level are silent. */
inline constexpr double kAudibleRms = 3e-4;

/** The per-bar measurement of one track; per-bar lists are indexed by bar number from 0. */
struct TrackMeasurement
{
    int bars = 0; // complete bars of this track
    int pointsPerBar = 0; // envelope points per bar (the same for all tracks)
    double peakPoint = 0.0; // largest envelope point, 0 if none
    double maxBarRms = 0.0; // largest bar RMS, 0 without bars
    double onsetReference = 0.0; // 90th-percentile onset sum of audible bars, 1 when none
    double levelHigh = 0.0; // high end of the robust bar-RMS range, 0 when the loudest bar is below 3e-4
    std::vector<float> barRms; // one per bar
    std::vector<float> envelope; // pointsPerBar × bars, bar after bar
    std::vector<float> lowShare; // share of spectral power at or below 150 Hz, per bar
    std::vector<float> centroid; // spectral centroid as a fraction of 11025 Hz, per bar
    std::vector<float> onsetSum; // per bar
    std::vector<float> onsetRelative; // onset sum / onset reference, per bar

    // The rest is filled only for a valid Result, with one entry per bar of the song.
    std::vector<std::uint8_t> levelClass; // 0 silent or absent; 1, 2, 3 lower, middle, upper third of the level
    std::vector<float> level; // normalised level of audible bars, else 0
    std::vector<float> sustainedLevel;
    std::vector<float> fallingLevel;
    // The bar's own loudness beside the track's loud level: RMS / levelHigh, at most 1, for audible bars of a track
    // that is no return path; 0 elsewhere. Unlike the normalised level it keeps a bar played at the track's ordinary
    // level audible wherever the track is louder somewhere else.
    std::vector<float> ownLevel;
    int activeBars = 0; // bars with a level class other than 0
    int longestRun = 0; // longest run of consecutive active bars
    double barsPerEntry = 0.0; // active bars / runs of active bars
    double meanCentroid = 0.0; // mean centroid of the active bars
    double onsetDensity = 0.0; // mean onset sum of active bars / level high
    std::shared_ptr<const SoundRole> soundRole; // absent for an invalid Result
    bool soundRoleFlag = false; // the sound clearly says kick, bass or perc against a role no name word chose
};

/** The measurement of one song at one grid. */
struct Result
{
    int bars = 0; // the most complete bars of any track
    double barSeconds = 0.0; // seconds per bar, 60 / bpm × 4
    double offsetSeconds = 0.0; // start of bar 0 in seconds, as passed in
    int valid = 0; // 1 when bars > 7, else 0
    std::vector<TrackMeasurement> measurements; // one per input track, in input order
};

/** The three spectral and onset features of one bar. */
struct BarFeatures
{
    double lowShare = 0.0;
    double centroid = 0.0; // fraction of 11025 Hz
    double onsetSum = 0.0;
};

/** Low and high end of the robust range of a list of levels. */
struct RobustRange
{
    double low = 0.0;
    double high = 1.0;
};

/** Every bar of every track at bpm with bar 0 at offset seconds (non-finite samples count as silence); an unusable grid (non-finite, bpm <= 0, bars under 512 samples, offset beyond an hour) gives no bars. Tracks and bars are measured through forEach (in order here when empty); the result is the same either way. */
[[nodiscard]] Result measureTracks (const std::vector<Track>& tracks, double bpm, double offset, const ForEach& forEach = {});

/** Sample indices of the bar starts of a track of length samples (the first always kept); empty for an unusable grid. */
[[nodiscard]] std::vector<std::int64_t> barBoundaries (std::int64_t length, double bpm, double offset);

/** The most complete bars of any track at the grid; 0 when bpm <= 0 or the grid is unusable. */
[[nodiscard]] int barsAtGrid (const std::vector<Track>& tracks, double bpm, double offset);

/** Low share, centroid and onset sum of the bar [start, end) of samples; samples outside the signal or non-finite count as 0. */
[[nodiscard]] BarFeatures barFeatures (const std::vector<float>& samples, std::int64_t start, std::int64_t end);

/** (low, high) of the values >= 3e-4 at their 10th and 90th percentile; (0, 1) when there are none. */
[[nodiscard]] RobustRange robustRange (const std::vector<float>& values);

/** Length of the longest run of non-zero bytes; 0 for an empty list. */
[[nodiscard]] int longestRun (const std::vector<std::uint8_t>& bytes);
} // namespace kestro::measure
