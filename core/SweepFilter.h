// Fourth-order Butterworth low- and high-pass filters designed at run time for filter sweeps:
// the gesture renders redesign them as the cutoff moves and keep the state across redesigns.
// Pure functions; any thread (the per-sample step allocates nothing). Results are plain values.
#pragma once

#include "core/FilterSection.h"

#include <array>

namespace kestro::bands
{
/** Two cascaded second-order sections: the first holds the gain and the pole nearer the origin. */
struct SweepDesign
{
    std::array<Section, 2> sections{};
};

/** The memory of one sweep filter (four doubles); all zero starts a fresh filter. */
struct SweepState
{
    std::array<SectionState, 2> sections{};
};

/** Low-pass with its -3 dB point at cutoff × Nyquist; cutoff is held within 1e-6 and 0.999, NaN gives NaN coefficients. */
[[nodiscard]] SweepDesign designLowPass (double cutoff);

/** High-pass with its -3 dB point at cutoff × Nyquist; cutoff is held within 1e-6 and 0.999, NaN gives NaN coefficients. */
[[nodiscard]] SweepDesign designHighPass (double cutoff);

/** One sample through both sections; the state advances; a non-finite sample is taken as silence (0). */
[[nodiscard]] double filterSweepSample (const SweepDesign& design, SweepState& state, double x);
} // namespace kestro::bands
