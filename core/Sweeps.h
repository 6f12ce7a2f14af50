// Filter sweeps: which way a sweep runs (from the low end of the drop's material), which tracks it
// filters and how deeply, and the curves that turn a position in the sweep into a cutoff and a
// display level. Pure, allocation-free curves (the renders call them per block); any thread.
#pragma once

#include "core/Gestures.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::gestures
{
/** Low-band share below which a sweep is a low-pass; at or above it, a high-pass. */
inline constexpr double kLowPassBelowShare = 0.35;

/** Measures bars firstBar..lastBar (1-based, inclusive) and sets kind (and share when given); false, leaving both alone, when nothing sounds there. */
[[nodiscard]] bool sweepKindFor (const Input& input, int firstBar, int lastBar, SweepKind& kind, double* share = nullptr);

/** Filter strength 0..1 at a relative position 0..1 of the sweep, rising to depth at peak and back to 0 at the drop. */
[[nodiscard]] double sweepStrength (double position, double peak, double depth);

/** Filter strength 0..1 of the fixed shape at a relative position 0..1 of the sweep. */
[[nodiscard]] double sweepStrength (double position);

/** Cutoff in Hz of one lane at a relative position 0..1, for a filter running at sampleRate. */
[[nodiscard]] double sweepCutoffHz (const Sweep& sweep, double position, double sampleRate, double peak, double depth);

/** Cutoff in Hz of the fixed shape at a relative position 0..1, for a filter running at sampleRate. */
[[nodiscard]] double sweepCutoffHz (const Sweep& sweep, double position, double sampleRate);

/** How strongly one lane of the sweep filters at a relative position, 0..1, for drawing. */
[[nodiscard]] double sweepDisplayLevel (const Sweep& sweep, double position, double peak, double depth);

/** How strongly the fixed-shape sweep filters at a relative position, 0..1, for drawing. */
[[nodiscard]] double sweepDisplayLevel (const Sweep& sweep, double position);

/** Rewrites the sweep's lanes from the tracks sounding under it; false, after adding a note, when no melodic track carries it. */
[[nodiscard]] bool buildSweepLanes (const Input& input, Sweep& sweep, std::int64_t seed, std::vector<std::string>& notes);

/** True for the rhythm roles "kick", "drums", "perc" and "bass". */
[[nodiscard]] bool rhythmRole (std::string_view role);
} // namespace kestro::gestures
