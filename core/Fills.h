// Fill tracks and what finally plays: recognising fill tracks, moving their passages before
// the drops, cutting lanes into clips, the decay tails where lanes stop, and the clip lists
// of the explanation. Pure functions over values; any thread. Returned lists are owned by the caller.
#pragma once

#include "core/BuildState.h"
#include "core/Templates.h"

#include <vector>

namespace kestro::proposal
{
/** True for a drums, perc or fx track that sounds in at most a quarter of its bars and is named like a fill. */
[[nodiscard]] bool isFillTrack (const TrackView& track);

/** One flag per track, true for a fill track; all false when `enabled` is false. */
[[nodiscard]] std::vector<bool> fillTracks (const std::vector<TrackView>& tracks, bool enabled);

/** Moves each fill track's longest passage so that it ends on the bar before every drop, and appends the change lines. */
void moveFillsBeforeDrops (const std::vector<TrackView>& tracks,
                           const std::vector<PlanSection>& plan,
                           const std::vector<bool>& fillFlags,
                           const Context& context,
                           Build& build);

/** The lanes cut into clips of constant gain over consecutive source bars, ordered by lane, then bar. */
[[nodiscard]] std::vector<Clip> buildClips (const std::vector<Lane>& lanes, const Context& context);

/** One tail at each place where a lane stops while its track still sounds in the following source bar. */
[[nodiscard]] std::vector<Tail> buildTails (const std::vector<TrackView>& tracks, const std::vector<Lane>& lanes, const Context& context);

/** Gain of a tail at position t in bars from its start: gain x (1 - t)^2 within 0..1, the full gain before 0, silent from 1. */
[[nodiscard]] float tailGain (float gain, double t);

/** The clips that play material from a bar other than their own, in clip order. */
[[nodiscard]] std::vector<MovedClip> movedClips (const std::vector<TrackView>& tracks, const std::vector<Clip>& clips);

/** The clips above unity gain with their gain in dB to one decimal, in clip order. */
[[nodiscard]] std::vector<RaisedClip> raisedClips (const std::vector<TrackView>& tracks, const std::vector<Clip>& clips);
} // namespace kestro::proposal
