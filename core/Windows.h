// How the proposal steps look at a track's material: one bar's level and sound flag, the
// strongest and most rising windows of a track, the longest runs of set flags, and the
// borrowing of material from a track's strongest window into the silent bars of its lane.
// Pure functions over values; any thread. Returned lists are owned by the caller.
#pragma once

#include "core/BuildState.h"

#include <cstdint>
#include <vector>

namespace kestro::proposal
{
/** A stretch of set flags: its length and its 1-based first position. */
struct Run
{
    std::int32_t length = 0;
    std::int32_t start = 1;
};

/** RMS of source bar index + 1 (-0 read as 0); 0 when the list is missing or the index lies outside it. */
[[nodiscard]] double rmsAt (const TrackView& track, std::int64_t index);

/** True when the track sounds in source bar index + 1; false when the list is missing or the index lies outside it. */
[[nodiscard]] bool soundsAt (const TrackView& track, std::int64_t index);

/** True when the lane plays the track at 1-based target bar `bar` (gain above 0) and its material sounds at the source bar played there. */
[[nodiscard]] bool audibleAt (const TrackView& track, const Lane& lane, std::int32_t bar);

/** True when the track is audible at one of the target bars first..last (false when last < first). */
[[nodiscard]] bool audibleIn (const TrackView& track, const Lane& lane, std::int32_t first, std::int32_t last);

/** True when the track's material sounds at the source bar the lane names at target bar `bar`, whatever the gain. */
[[nodiscard]] bool materialSoundsAt (const TrackView& track, const Lane& lane, std::int32_t bar);

/** Up to three 1-based starts of the strongest windows of `length` bars among the first `limit` bars, best first; empty when none has enough level. */
[[nodiscard]] std::vector<std::int32_t> bestWindows (const TrackView& track, std::int32_t length, std::int32_t limit);

/** Start of the strongest window of `length` bars: 1 for loop material, -1 when the track has none. */
[[nodiscard]] std::int32_t bestWindow (const TrackView& track, std::int32_t length, const Grid& grid);

/** Up to three 1-based starts of the windows of `length` bars in which the track rises most, best first; empty when none rises. */
[[nodiscard]] std::vector<std::int32_t> risingWindows (const TrackView& track, std::int32_t length, std::int32_t limit);

/** The first longest run of non-zero flags; length 0 at start 1 when no flag is set. */
[[nodiscard]] Run longestRun (const std::vector<std::uint8_t>& flags);

/** Every run of non-zero flags as long as the longest, in order; empty when no flag is set. */
[[nodiscard]] std::vector<Run> longestRuns (const std::vector<std::uint8_t>& flags);

/** Fills the silent target bars first..last of the lane from the track's strongest window of that length; returns the bars filled (0 when moving is off). */
std::int32_t borrowIntoSilentBars (const TrackView& track, Lane& lane, std::int32_t first, std::int32_t last, const Context& context);
} // namespace kestro::proposal
