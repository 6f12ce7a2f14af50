// Two late breakdown steps of a proposal: thinning the song's own breakdown passages (kick and
// drums out, percussion halved when quiet) and the guard that keeps every planned breakdown from
// falling silent or thinning to one stem. Pure functions over values; any thread.
// They change only the Build they are given.
#pragma once

#include "core/BuildState.h"
#include "core/Templates.h"

#include <vector>

namespace kestro::proposal
{
/** Takes kick and drums out of the detected breakdown sections the build did not rebuild (and halves the
    percussion there for Quiet); any level other than Quiet acts as Drums. Loop material is left alone. */
void thinBreakdowns (const DiagnosisView& diagnosis, const Roles& roles, const Context& ctx, BreakdownThinning level, Build& build);

/** Lets melodic stems ring on into silent bars of every "breakdown" plan section, borrows material where moving is
    allowed, and reports every passage that still carries at most one audible track. */
void guardBreakdownSilence (const std::vector<TrackView>& tracks, const std::vector<PlanSection>& plan, const Context& ctx, Build& build);
} // namespace kestro::proposal
