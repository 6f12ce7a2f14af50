#include "core/LoadEstimate.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace kestro::load
{
namespace
{
// The arithmetic runs in 80-bit extended precision (long double on the x86-64 targets).
using Wide = long double;

// The decoded track as the system keeps it: mono, 22050 Hz, 4 bytes a sample.
constexpr Wide kKeptBytesPerSecond = 22050.0L * 4.0L;
// While decoding: 176400 bytes a second and 4 bytes a source sample, per channel: each channel is
// decoded whole as floats, and the rest (twice the kept track) covers the resampler's and the
// analysis's arrays. On 12 stereo 44.1 kHz stems of 4 and 10 minutes the load's measured peak was
// 0.61 and 1.41 GB (0.65 and 1.56 with the finished mix loaded after them); this gives 0.93 and
// 2.33 GB, safely above (12 bytes a source sample gave 1.61 and 4.02 GB, near three times the need).
constexpr std::int32_t kWorkingBytesPerChannelSecond = 176400;
constexpr double kWorkingBytesPerSourceSample = 4.0;
constexpr std::int32_t kMaxChannels = 256;
// The loader decodes at most this many files at the same time.
constexpr std::size_t kParallelDecodes = 4;

constexpr Wide kMaxBytes = static_cast<Wide> (std::numeric_limits<std::uint64_t>::max());

struct Terms
{
    Wide kept = 0.0L;
    Wide total = 0.0L;
    bool ok = false;
};

Terms terms (double seconds, double sampleRate, std::int32_t channels)
{
    Terms t;
    if (! std::isfinite (seconds) || seconds < 0.0)
        return t;
    if (! std::isfinite (sampleRate) || ! (sampleRate > 0.0))
        return t;
    if (channels < 1 || channels > kMaxChannels)
        return t;

    t.kept = static_cast<Wide> (seconds) * kKeptBytesPerSecond;
    const double perSample = static_cast<double> (channels) * sampleRate * kWorkingBytesPerSourceSample;
    const Wide perSecond = static_cast<Wide> (channels * kWorkingBytesPerChannelSecond) + static_cast<Wide> (perSample);
    t.total = t.kept + static_cast<Wide> (seconds) * perSecond;

    const auto asDouble = static_cast<double> (t.total);
    t.ok = std::isfinite (asDouble) && t.total >= 0.0L && t.total <= kMaxBytes;
    return t;
}

std::uint64_t roundUp (Wide value)
{
    return static_cast<std::uint64_t> (std::ceil (value));
}

bool add (std::uint64_t& sum, std::uint64_t value)
{
    if (value > std::numeric_limits<std::uint64_t>::max() - sum)
        return false;
    sum += value;
    return true;
}
} // namespace

Estimate decodedLoadBytes (double seconds, double sampleRate, std::int32_t channels)
{
    const auto t = terms (seconds, sampleRate, channels);
    if (! t.ok)
        return {};
    return { roundUp (t.total), true };
}

Estimate decodedLoadBytes (const double* seconds, const double* sampleRates, const std::int32_t* channels, std::int32_t count)
{
    if (count < 0)
        return {};
    if (count == 0)
        return { 0, true };
    if (seconds == nullptr || sampleRates == nullptr || channels == nullptr)
        return {};

    std::uint64_t kept = 0;
    // The largest working sizes so far, largest first.
    std::array<std::uint64_t, kParallelDecodes> largest{};
    for (std::int32_t i = 0; i < count; ++i)
    {
        const auto t = terms (seconds[i], sampleRates[i], channels[i]);
        if (! t.ok)
            return {};
        const auto keptBytes = roundUp (t.kept);
        auto working = roundUp (t.total) - keptBytes;
        if (! add (kept, keptBytes))
            return {};
        for (auto& slot : largest)
            if (working > slot)
                std::swap (working, slot);
    }

    std::uint64_t bytes = kept;
    for (const auto w : largest)
        if (! add (bytes, w))
            return {};
    return { bytes, true };
}

bool exceedsMemoryLimit (std::uint64_t need, std::uint64_t memory, std::uint32_t percent)
{
    constexpr std::uint32_t kWhole = 100;
    if (percent > kWhole)
        return true;
    return static_cast<Wide> (need) * static_cast<Wide> (kWhole) > static_cast<Wide> (memory) * static_cast<Wide> (percent);
}
} // namespace kestro::load
