// Announcing weak section changes: a short percussion or effects stem plays its loudest bar in the
// bar before up to three weak changes the diagnosis found. A pure function over values; any thread.
// It changes only the Build it is given.
#pragma once

#include "core/BuildState.h"
#include "core/Templates.h"

#include <vector>

namespace kestro::proposal
{
/** Lays one announcing bar before each of the (at most three) weakest unmarked seams, records their bars - 1 in
    build.announcementTargetBars and explains them in one line; nothing for loops, without moving or without seams. */
void announceSectionChanges (const std::vector<TrackView>& tracks,
                             const std::vector<PlanSection>& plan,
                             const DiagnosisView& diagnosis,
                             const Context& ctx,
                             const std::vector<bool>& fillFlags,
                             Build& build);
} // namespace kestro::proposal
