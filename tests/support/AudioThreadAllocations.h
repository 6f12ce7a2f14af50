// Counts heap allocations and frees made on audio threads, for the tests that prove the audio
// callback clean. The counting functions live in AudioThreadAllocations.cpp, which a test binary
// lists among its own sources. Any thread.
#pragma once

#include <cstdint>

namespace kestro::test
{
/** False where the allocation functions stay as they are (under ThreadSanitizer). */
[[nodiscard]] bool countsAllocations();

/** Marks the calling thread as an audio thread (true) or not; the player's callback counts without it. */
void markAudioThread (bool on);

[[nodiscard]] std::uint64_t audioThreadAllocations();
[[nodiscard]] std::uint64_t audioThreadFrees();
} // namespace kestro::test
