// Frequency response of cascaded second-order sections, for filter tests.
// Header-only; any thread.
#pragma once

#include "core/FilterSection.h"

#include <cmath>
#include <complex>
#include <span>

namespace kestro::test
{
/** Magnitude of the cascade's response at frequency Hz for the given sample rate. */
inline double cascadeMagnitude (std::span<const kestro::bands::Section> sections, double frequency, double sampleRate)
{
    const double w = 2.0 * 3.141592653589793 * frequency / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w); // z^-1
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h{ 1.0, 0.0 };
    for (const auto& s : sections)
        h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    return std::abs (h);
}
} // namespace kestro::test
