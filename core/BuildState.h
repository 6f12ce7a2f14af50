// The state one proposal build shares between its steps: the bar geometry, the read-only context
// with the build's one seeded random source, the tracks grouped by role, and the working lists the
// steps change in place; plus the small readers every step uses. All of it lives for one build call
// on the calling thread; the helpers are pure and may run on any thread.
#pragma once

#include "core/Mulberry32.h"
#include "core/ProposalTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::proposal
{
/** The bar geometry every step reads. */
struct Grid
{
    std::int32_t sourceBars = 0; // the song's bar count
    bool loop = false;
    std::int32_t targetBars = 0; // the proposal's length, fixed before the first step
};

/** The build's one random source. Draws happen only when seed is not 0, in the order the steps run. */
struct SeededRandom
{
    std::int64_t seed = 0;
    kestro::Mulberry32 generator;

    SeededRandom() = default;

    /** The generator starts at the low 32 bits of a positive seed, at 0 otherwise. */
    explicit SeededRandom (std::int64_t seedValue);

    /** True when choices are drawn (seed not 0). */
    [[nodiscard]] bool draws() const { return seed != 0; }

    /** An index in [0, count): 0 without drawing when seed is 0 (or count < 1), else the generator's choice. */
    [[nodiscard]] int choose (int count);
};

/** The read-only context passed to the steps; random is never null in a build. */
struct Context
{
    Grid grid;
    double barSeconds = 0.0;
    bool mayMove = false; // Settings::mayMove and not a loop
    std::int64_t seed = 0;
    SeededRandom* random = nullptr;
    BreakdownDepth breakdownDepth = BreakdownDepth::Carrier;
    bool genreRules = false;

    /** The random choice of a step: 0 without a source or with seed 0, else drawn from the source. */
    [[nodiscard]] int choose (int count) const;
};

/** Track indices (into Input::tracks, ascending) grouped by the seven role words. */
struct Roles
{
    std::vector<std::uint64_t> kick;
    std::vector<std::uint64_t> drums;
    std::vector<std::uint64_t> perc;
    std::vector<std::uint64_t> bass;
    std::vector<std::uint64_t> harm;
    std::vector<std::uint64_t> vocal;
    std::vector<std::uint64_t> fx;

    /** The harm indices, then the vocal indices. */
    [[nodiscard]] std::vector<std::uint64_t> melodic() const;

    /** The kick, drums, perc and bass indices, in that order. */
    [[nodiscard]] std::vector<std::uint64_t> rhythm() const;
};

/** A bar range, both ends inclusive. */
struct BarRange
{
    std::int32_t first = 0;
    std::int32_t last = 0;

    bool operator== (const BarRange&) const = default;
};

/** The working state the steps change in place; its lists move into the Result at the end. */
struct Build
{
    std::vector<Lane> lanes; // one per track, targetBars entries each
    std::vector<Change> changes;
    std::vector<std::int32_t> announcementTargetBars;
    std::int32_t breakdownStart = 0; // 0 = none
    std::int32_t breakdownLength = 0;
    std::int32_t outroStart = 0; // 0 = none
    std::vector<std::uint64_t> breakdownCarriers;
    std::vector<std::uint64_t> hatCarriers;
    std::int32_t breakdownCue = -1; // track brought back before the drop, -1 = none
    std::int32_t kickDropBar = 0; // 0 = none
    std::vector<BarRange> soloRanges;
};

/** The tracks grouped by role word (exact, case-sensitive); other roles are in no group. */
[[nodiscard]] Roles rolesOf (const std::vector<TrackView>& tracks);

/** The source bar played at target bar: wrapped into 1..sourceBars for a loop, unchanged otherwise. */
[[nodiscard]] std::int32_t sourceBar (std::int32_t bar, const Grid& grid);

/** The track's sound level 0..3 at a 0-based bar index (wrapped for a loop); 0 for a negative index or a missing or short list. */
[[nodiscard]] std::int32_t levelInTarget (const TrackView& track, std::int64_t barIndex, const Grid& grid);

/** The start time of a 1-based bar as "m:ss" (whole seconds rounded half up); bar 1 is "0:00". */
[[nodiscard]] std::string barTime (std::int32_t bar, double barSeconds);

/** The longest target in bars: 5.5 minutes of bars for a loop with positive barSeconds, else the song's own bars. */
[[nodiscard]] std::int32_t longestTargetBars (double bars, double barSeconds, bool loop);
} // namespace kestro::proposal
