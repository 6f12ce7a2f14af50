// Snippet rolls: the search for one strong attack on a vocal, harmony or drum track, and the roll
// of eighth-bar copies of it that grows louder into a drop, levelled against the mix with clipping
// headroom. Also which source to preselect for rolls and whether a roll piece covers a decay tail.
// Pure functions; any thread. Results are values owned by the caller.
#pragma once

#include "core/Gestures.h"

#include <cstddef>
#include <vector>

namespace kestro::gestures
{
/** Length of one roll piece in bars. */
inline constexpr double kRollPieceBars = 0.125;

/** The outcome of the snippet search: the tracks tried, and the best attack when there is one. */
struct SnippetSearch
{
    bool anyCandidate = false; // some track could be cut from at all
    bool found = false; // some candidate had an attack
    std::size_t track = 0; // the best track
    double sourceAt = 0.0; // 1-based source bar position of its attack
    std::vector<SnippetCandidate> records;
};

/** Indices of the tracks a snippet may be cut from, by role and with some bar above 0: every non-fill track before every fill track. */
[[nodiscard]] std::vector<std::size_t> snippetCandidates (const std::vector<Track>& tracks, CutFrom from);

/** Scans a track from bar 1 for its strongest attack; false without one. start is a 1-based source bar position. */
[[nodiscard]] bool snippetStart (const Track& track, const Input& input, double& start, double& score);

/** Tries the candidates of `from` (those with a lane) in order and keeps the best attack. */
[[nodiscard]] SnippetSearch searchSnippet (const Input& input, CutFrom from);

/** Places the roll into the drop at bar dropBar with gap bars before it, adding its level, pieces and notes. */
void placeRoll (const Input& input, const Settings& settings, const SnippetSearch& search, int dropBar, int gap, Gestures& gestures);

/** The roll source to preselect: the first of Vocal, Drums, Harmony with an attack somewhere; Vocal when none has one. */
[[nodiscard]] CutFrom preferredCutFrom (const Input& input);

/** True when a roll piece of the tail's track overlaps the tail's bar. */
[[nodiscard]] bool pieceCoversTail (const Gestures& gestures, const proposal::Tail& tail);
} // namespace kestro::gestures
