// Turning decoded channels into the analysis signal: the mono fold of a file's channels and
// the windowed-sinc resampler to 22050 Hz. Pure functions, safe on any thread at once;
// every result is a new vector the caller owns.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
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

/** Receives resampled outputs first..first+count-1 (values valid during the call only). */
using OutputSink = std::function<void (std::size_t first, const double* values, std::size_t count)>;

/** The number of samples resampleSinc gives for inputLength samples at sourceRate Hz (0 for a rate that is not above 0). */
[[nodiscard]] std::size_t resampledLength (std::size_t inputLength, double sourceRate);

/** Outputs from..to-1 of resampleSinc (to clipped to resampledLength) handed to sink in order, a few thousand at a time, without holding them all; each output is the one resampleSinc gives. False (after any number of windows, which are then void) when cancelled or when the range holds no output sample. */
[[nodiscard]] bool resampleSincTo (const std::vector<float>& input, double sourceRate, const std::atomic<bool>* cancel, std::size_t from,
                                   std::size_t to, const OutputSink& sink);

/** The inputs that outputs from..to-1 of resampleSinc of inputLength samples at sourceRate Hz may read: first..end-1 (clipped to the signal). */
struct InputReach
{
    std::size_t first = 0;
    std::size_t end = 0;
};
[[nodiscard]] InputReach resampleReach (std::size_t inputLength, double sourceRate, std::size_t from, std::size_t to);

/** Outputs from..to-1 as resampleSincTo gives them for a channel of inputLength samples of which only a window of windowLength samples is held: inputs inputFirst on. Each output is the one of the whole channel. False, with nothing handed over, when the window does not hold resampleReach of the range (or the range holds no output); otherwise as resampleSincTo. */
[[nodiscard]] bool resampleSincTo (const float* window, std::size_t windowLength, std::size_t inputFirst, std::size_t inputLength,
                                   double sourceRate, const std::atomic<bool>* cancel, std::size_t from, std::size_t to, const OutputSink& sink);

/** Adds count samples of one of channelCount channels to the mono mix as mixToMono does. */
void addToMono (float* mono, const double* channel, std::size_t count, std::size_t channelCount);

/** Largest absolute value of count samples, not-a-number samples passed over; 0 for none. */
[[nodiscard]] double largestMagnitude (const float* samples, std::size_t count);

/** The widest vector units of this processor (never widest itself). */
[[nodiscard]] VectorUnits widestVectorUnits();
} // namespace decoder
