// The in-place radix-2 FFT and the symmetric Hann window used by the bar features and the
// sound-role spectrum. Pure functions; any thread. The twiddle and window tables are built
// once on first use (thread-safe) and only read afterwards.
#pragma once

#include <cstddef>
#include <span>

namespace kestro
{
/** Forward, unscaled transform of (re, im) in place; lengths must be equal powers of two, otherwise (or below 2) nothing changes. */
void fft (std::span<double> re, std::span<double> im);

/** Symmetric Hann window value at index i of a window of n points; 0 when n < 2. */
[[nodiscard]] double hann (std::size_t i, std::size_t n);

/** The stored window value for n = 512 or 2048 and i < n, written to value; false (value untouched) otherwise. */
[[nodiscard]] bool hannFromTable (std::size_t i, std::size_t n, double& value);
} // namespace kestro
