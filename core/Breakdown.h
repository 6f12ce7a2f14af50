// The breakdown of a proposal: choosing one planned breakdown section, its bars and its carrying
// stems (buildBreakdown), and the lane work inside it (layBreakdown: muting by depth, the hi-hat
// carrier, the carriers, the cue before the drop). Pure functions over values; any thread.
// They change only the Build they are given.
#pragma once

#include "core/BuildState.h"
#include "core/Templates.h"

#include <cstdint>
#include <vector>

namespace kestro::proposal
{
/** Bars first..last in which the track's own material sounds in the middle or upper third of its level; 0 when last < first. */
[[nodiscard]] std::int32_t strongBarCount (const TrackView& track, std::int32_t first, std::int32_t last, const Grid& grid);

/** Turns one "breakdown" section of the plan into a breakdown carried by a few melodic stems (or a hi-hat), when the
    song lacks one or a rebuild was asked for and the target has at least 96 bars; writes its place, carriers and lines into build. */
void buildBreakdown (const std::vector<TrackView>& tracks,
                     const std::vector<PlanSection>& plan,
                     const Roles& roles,
                     const DiagnosisView& diagnosis,
                     const Context& ctx,
                     bool rebuildFully,
                     double mixReference,
                     Build& build);

/** The lane work of the breakdown build.breakdownStart over build.breakdownLength bars; gainsAtStart holds each
    lane's gain at the first bar before the breakdown changed anything. Sets build.breakdownCue. */
void layBreakdown (const std::vector<TrackView>& tracks,
                   const Roles& roles,
                   const Context& ctx,
                   double mixReference,
                   const std::vector<float>& gainsAtStart,
                   Build& build);
} // namespace kestro::proposal
