// Mixes for the player tests, built the way the window builds them (track set, buildMix), and the
// output the player should give for a mix sample index at a device rate.
#pragma once

#include "pipeline/KesMixBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kestro::test
{
/** A built mix of these tracks as they are (no mute, solo or gain). */
inline BuiltMix builtOfTracks (const std::vector<std::vector<float>>& signals)
{
    std::vector<kestro::Track> tracks;
    for (std::size_t i = 0; i < signals.size(); ++i)
    {
        kestro::Track t;
        t.name = "Track " + std::to_string (i + 1);
        t.role = "harm";
        t.samples = signals[i];
        tracks.push_back (std::move (t));
    }
    auto built = buildMix (mixInputForTracks (tracks, {}, {}, {}));
    return std::move (*built);
}

/** A built mix of one track holding exactly these samples. */
inline BuiltMix builtOf (const std::vector<float>& samples)
{
    return builtOfTracks ({ samples });
}

inline std::shared_ptr<const KesMix> mixOf (std::vector<float> samples)
{
    auto mix = std::make_shared<KesMix>();
    mix->samples = std::move (samples);
    return mix;
}

inline std::vector<float> negated (std::vector<float> samples)
{
    for (auto& s : samples)
        s = -s;
    return samples;
}

/** The mix at output sample n of a device at rate, read by linear interpolation from 22050 Hz (0 past the end). */
inline double mixAt (const std::vector<float>& mix, std::size_t n, double rate)
{
    const double at = static_cast<double> (n) * (22050.0 / rate);
    const double whole = std::floor (at);
    const auto k = static_cast<std::size_t> (whole);
    if (k >= mix.size())
        return 0.0;
    const double a = mix[k];
    const double b = mix[std::min (k + 1, mix.size() - 1)];
    return a + (b - a) * (at - whole);
}

/** The largest step between neighbouring output samples of the mix at rate. */
inline double largestStep (const std::vector<float>& mix, double rate)
{
    const auto n = static_cast<std::size_t> (static_cast<double> (mix.size()) * rate / 22050.0);
    double largest = 0.0;
    for (std::size_t i = 1; i < n; ++i)
        largest = std::max (largest, std::abs (mixAt (mix, i, rate) - mixAt (mix, i - 1, rate)));
    return largest;
}
} // namespace kestro::test
