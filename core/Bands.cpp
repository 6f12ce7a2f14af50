/*
 * Runs a mix through each band's cascade of filter sections and turns the resulting signals into
 * tracks. bandTracks builds on splitIntoBands, which calls filterBand once per band, which in turn
 * feeds filterSample one sample at a time with a state of its own.
 */
#include "core/Bands.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestro::bands
{
double filterSample (const Band& band, BandState& state, double x)
{
    // A NaN let into the running state could spoil the samples after it, so it is replaced before
    // the first section.
    double y = std::isfinite (x) ? x : 0.0;
    for (std::size_t i = 0; i < kSectionsPerBand; ++i)
        y = processSection (band.sections[i], state.sections[i], y);
    return y;
}

std::vector<float> filterBand (const Band& band, const std::vector<float>& samples)
{
    std::vector<float> out;
    out.reserve (samples.size());
    BandState state;
    for (const float x : samples)
        out.push_back (static_cast<float> (filterSample (band, state, static_cast<double> (x))));
    return out;
}

std::array<std::vector<float>, kBandCount> splitIntoBands (const std::vector<float>& samples, const ForEach& forEach)
{
    std::array<std::vector<float>, kBandCount> split;
    // Each call writes only its own slot, so the bands can run at the same time without a lock.
    forEachIndex (forEach, kBandCount, [&] (std::size_t a)
                  { split[a] = filterBand (kBands[a], samples); });
    return split;
}

std::vector<Track> bandTracks (const std::vector<float>& mix, const ForEach& forEach)
{
    auto split = splitIntoBands (mix, forEach);
    std::array<double, kBandCount> peaks{};
    forEachIndex (forEach, kBandCount, [&] (std::size_t a)
                  {
                      for (const float x : split[a])
                          peaks[a] = std::max (peaks[a], static_cast<double> (std::abs (x))); });
    std::vector<Track> tracks;
    tracks.reserve (kBandCount);
    // The peaks must be complete by now, because the samples are moved out here.
    for (std::size_t a = 0; a < kBandCount; ++a)
        tracks.push_back (buildTrack (kBands[a].name, a + 1, std::move (split[a]), peaks[a]));
    return tracks;
}
} // namespace kestro::bands
