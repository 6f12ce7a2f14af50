// Frame curves of the audible stems (RMS and onset per 256-sample tempo frame) and, for one
// beat grid, the per-beat evidence of where the bar starts. Pure functions; any thread.
// Every function returns new values the caller owns; StemCurves and TrackMeasurement only
// point at tracks, which must outlive them.
#pragma once

#include "core/Parallel.h"
#include "core/Track.h"

#include <array>
#include <string>
#include <vector>

namespace kestro::tempo
{
/** Frame curves of one stem, one value per complete 256-sample frame. */
struct StemCurves
{
    const Track* track = nullptr;
    std::vector<float> rms;
    std::vector<float> onset;
};

/** One stem sampled on one beat grid: five lists with one value per beat. */
struct BeatSamples
{
    std::vector<double> hits;
    std::vector<double> level;
    std::vector<double> levelChange;
    std::vector<double> entries;
    std::vector<double> hitsBefore;
};

/** One stem measured under one tempo candidate. */
struct TrackMeasurement
{
    const Track* track = nullptr;
    BeatSamples samples;
    std::array<double, 4> phaseValues {};
    double roleWeight = 0.0;
    double reliability = 0.0;
    double weight = 0.0;
};

/** Frames of 256 samples per beat at 1 bpm (86.1328125 frames per second times 60). */
inline constexpr double kFramesPerMinute = 5167.96875;

/** RMS and onset curves of each track, in the given order; a track under 256 samples gets empty curves. The tracks are taken through forEach (in order here when empty). */
[[nodiscard]] std::vector<StemCurves> buildStemCurves (const std::vector<const Track*>& tracks, const ForEach& forEach = {});

/** Sum of the onset curves of the kick stems (else the drums stems, else all); empty when under 200 frames. */
[[nodiscard]] std::vector<float> combinedOnsetCurve (const std::vector<StemCurves>& stems);

/** Sum of the onset curves of the kick, drums and perc stems together; empty when under 200 frames. */
[[nodiscard]] std::vector<float> drumsOnsetCurve (const std::vector<StemCurves>& stems);

/** Per-beat evidence of one stem on the grid of period frames starting at firstBeat frames; empty lists without beats. */
[[nodiscard]] BeatSamples sampleCurve (const StemCurves& curves, double period, double firstBeat);

/** Evidence that the bar starts on beat phase 0, 1, 2 or 3 (larger means more likely). */
[[nodiscard]] std::array<double, 4> stemPhaseValues (const BeatSamples& samples);

/** How clearly one phase value stands out from the others, 0..1 (0 when all are equal). */
[[nodiscard]] double reliability (const std::array<double, 4>& phaseValues);

/** Phase evidence of entries and hits that several stems share, weighted; four zeros without beats. */
[[nodiscard]] std::array<double, 4> simultaneousValues (const std::vector<TrackMeasurement>& measurements);

/** Weight of a stem's downbeat evidence from its role and name, 0..2.5. */
[[nodiscard]] double roleWeight (const Track& track);

/** Values scaled so the 10 % value maps to 0 and the 90 % value to 1, clamped; all 0 when those two are equal. */
[[nodiscard]] std::vector<double> robustNormalise (const std::vector<double>& values);

/** Arithmetic mean; 0 for an empty list. */
[[nodiscard]] double mean (const std::vector<double>& values);
} // namespace kestro::tempo
