// Memory estimate of a load: the bytes that decoding a set of audio files will take, and the test
// against a share of the machine's physical memory (which the caller supplies). Pure functions;
// any thread; nothing here reads or decodes audio.
#pragma once

#include <cstdint>

namespace kestro::load
{
/** An estimate in bytes; `bytes` means nothing when `ok` is false. */
struct Estimate
{
    std::uint64_t bytes = 0;
    bool ok = false;
};

/** Bytes to decode one file (seconds >= 0, sample rate > 0, 1..256 channels); not ok (bytes 0) on bad input or overflow. */
[[nodiscard]] Estimate decodedLoadBytes (double seconds, double sampleRate, std::int32_t channels);

/** Bytes to decode count files given as parallel arrays: all kept bytes plus the four largest working sizes; not ok on any bad file, missing array or overflow. */
[[nodiscard]] Estimate decodedLoadBytes (const double* seconds, const double* sampleRates, const std::int32_t* channels, std::int32_t count);

/** True when need (bytes) is more than percent % of memory (bytes), and always for a percent above 100. */
[[nodiscard]] bool exceedsMemoryLimit (std::uint64_t need, std::uint64_t memory, std::uint32_t percent);
} // namespace kestro::load
