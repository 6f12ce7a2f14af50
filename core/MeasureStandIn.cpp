// Stand-in for the two bar-grid helpers of the bar measurement that the loop probe needs, until
// the measurement itself is in the library. Remove this file when core/Measure.cpp exists.
#include "core/Measure.h"

#include "core/Numbers.h"
#include "core/Units.h"

#include <algorithm>
#include <cmath>

namespace kestro::measure
{
std::vector<std::int64_t> barBoundaries (std::int64_t length, double bpm, double offset)
{
    if (! (std::isfinite (bpm) && bpm > 0.0 && std::isfinite (offset)))
        return {};
    const double d = jsRound (kSampleRate * offset);
    const double bar = barSamples (bpm);
    const double n = static_cast<double> (length);
    const double m = std::max (0.0, jsRound ((n - d) / bar));
    std::vector<std::int64_t> out;
    for (std::int64_t j = 0; static_cast<double> (j) <= m; ++j)
        out.push_back (static_cast<std::int64_t> (d + jsRound (static_cast<double> (j) * bar)));
    if (m > 0.0 && out.back() > length && static_cast<double> (out.back() - length) <= 0.02 * bar)
        out.back() = length;
    while (out.size() > 1 && out.back() > length)
        out.pop_back();
    return out;
}

RobustRange robustRange (const std::vector<float>& values)
{
    std::vector<double> v;
    for (float x : values)
        if (static_cast<double> (x) >= 3e-4)
            v.push_back (x);
    if (v.empty())
        return { 0.0, 1.0 };
    std::stable_sort (v.begin(), v.end(), jsAscending);
    const auto c = static_cast<double> (v.size() - 1);
    RobustRange r { v[static_cast<std::size_t> (std::floor (0.1 * c))], v[static_cast<std::size_t> (std::floor (c * 0.9))] };
    if (! (r.high > r.low))
        r.high = r.low + 3e-4;
    return r;
}
} // namespace kestro::measure
