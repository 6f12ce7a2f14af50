// Play differences between the measured song and one proposal: which bars each used track plays
// as measured, which it plays in the proposal, and the cell-by-cell comparison with per-bar counts.
// Pure functions; any thread; the returned records are values the caller owns.
#pragma once

#include "core/Measure.h"
#include "core/ProposalTypes.h"
#include "core/Track.h"

#include <cstdint>
#include <vector>

namespace KesDiff
{
/** One track in one bar; the values are the bytes the arrange rows draw. */
enum class Cell : std::uint8_t
{
    silent = 0, // silent in both
    both = 1, // plays in both
    measuredOnly = 2, // the user's arrangement plays it, the version drops it
    proposedOnly = 3, // the version adds it
};

/** Plays per track: one row per track, one flag per bar from bar index 0. */
using Plays = std::vector<std::vector<bool>>;

/** The comparison of one proposal with the measured song. */
struct Result
{
    std::vector<std::vector<Cell>> cells; // one row per compared track, one cell per bar
    std::vector<int> onlyProposed; // per bar: rows whose cell is proposedOnly
    std::vector<int> onlyMeasured; // per bar: rows whose cell is measuredOnly
    int maxCount = 1; // largest per-bar count, at least 1 (scale of the change strip)
};

/** One row per used track (role not "off", in track order), bars flags each: the bar's sound level is set; a used track without a measurement gives a row of false; no rows when bars <= 0. */
[[nodiscard]] Plays playsMeasured (const std::vector<kestro::Track>& tracks, const kestro::measure::Result& measurement, int bars);

/** One row per lane, bars flags each: the bar lies before the end bar and the lane's gain there is above 0; no rows when the proposal is not built or bars <= 0. */
[[nodiscard]] Plays playsProposed (const kestro::proposal::Result& proposal, int bars);

/** Compares row by row over bars bars; a row missing on one side counts as silent there; an empty result when bars <= 0. The end bar is not needed: proposed rows already end there. */
[[nodiscard]] Result compare (const Plays& measured, const Plays& proposed, int bars, int endBar);
} // namespace KesDiff
