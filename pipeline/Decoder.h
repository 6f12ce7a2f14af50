// Turning decoded channels into the analysis signal: the mono fold of a file's channels and
// the windowed-sinc resampler to 22050 Hz. Pure functions, safe on any thread at once;
// every result is a new vector the caller owns.
#pragma once

#include <atomic>
#include <vector>

namespace decoder
{
/** The processor's vector units the resampler may use; each gives the same bits, the wider ones sooner. */
enum class VectorUnits
{
    widest, // the widest the processor offers
    sse2,
    avx2,
    avx512
};

/** Mono mix of the channels (each scaled by 1 / channel count, summed in channel order, stored as float after every channel); empty for no channels. */
[[nodiscard]] std::vector<float> mixToMono (const std::vector<std::vector<double>>& channels);

/** One channel at sourceRate Hz (> 0) resampled to 22050 Hz with a 129-tap windowed sinc; empty when the input gives no output sample or when cancel (may be null) is seen set. */
[[nodiscard]] std::vector<double> resampleSinc (const std::vector<double>& input, double sourceRate, const std::atomic<bool>* cancel);

/** The same for a channel held as floats, each sample taken as its exact double: the result is the one of the double channel. */
[[nodiscard]] std::vector<double> resampleSinc (const std::vector<float>& input, double sourceRate, const std::atomic<bool>* cancel);

/** The same on at most the given vector units (the widest the processor has, when it lacks those asked for). */
[[nodiscard]] std::vector<double> resampleSinc (const std::vector<float>& input, double sourceRate, const std::atomic<bool>* cancel,
                                                VectorUnits units);

/** The widest vector units of this processor (never widest itself). */
[[nodiscard]] VectorUnits widestVectorUnits();
} // namespace decoder
