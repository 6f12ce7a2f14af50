// The seeded pseudo-random generator behind every reproducible choice of the proposal engine.
// A value record: copying it copies the position in the stream. Use one instance per thread.
#pragma once

#include <cstdint>

namespace kestro
{
struct Mulberry32
{
    /** Step added to the state on every draw. */
    static constexpr std::uint32_t kIncrement = 0x6D2B79F5u;

    /** 2^-32: maps a 32-bit draw into [0, 1). */
    static constexpr double kUnitScale = 1.0 / 4294967296.0;

    std::uint32_t state = 0;

    constexpr Mulberry32() = default;

    /** Starts the stream at seed, which becomes the state unchanged. */
    constexpr explicit Mulberry32 (std::uint32_t seed)
        : state (seed)
    {
    }

    /** The next 32-bit value of the stream; advances the state by one step. */
    [[nodiscard]] constexpr std::uint32_t nextUint32()
    {
        state += kIncrement;
        std::uint32_t t = state;
        t = (t ^ (t >> 15)) * (t | 1u);
        t = t ^ (t + (t ^ (t >> 7)) * (t | 61u));
        return t ^ (t >> 14);
    }

    /** The next value as a double in [0, 1), never 1; advances the state by one step. */
    [[nodiscard]] constexpr double next() { return static_cast<double> (nextUint32()) * kUnitScale; }

    /** An index in [0, count) drawn uniformly; 0 without touching the state when count < 1. */
    [[nodiscard]] constexpr int choose (int count)
    {
        if (count < 1)
            return 0;
        return static_cast<int> (static_cast<double> (count) * next());
    }
};
} // namespace kestro
