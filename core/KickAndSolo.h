// Two proposal steps around single sections: solos without vocals, and the kick taken out in the
// bar before the weakest drop. Pure functions over values; any thread. They change only the Build
// they are given.
#pragma once

#include "core/BuildState.h"
#include "core/Templates.h"

#include <cstdint>
#include <vector>

namespace kestro::proposal
{
/** Mutes the vocal tracks over every "solo" section of the plan unless the solo would then be silent; records the
    muted solos in build.soloRanges. */
void soloWithoutVocals (const std::vector<TrackView>& tracks, const std::vector<PlanSection>& plan, Build& build);

/** Takes the audible kicks out of the bar before the weakest unmarked "Drop" seam; returns that bar, or 0 when nothing
    was removed (always 0 for loop material). */
std::int32_t removeKickBeforeDrop (const std::vector<TrackView>& tracks, const Roles& roles, const DiagnosisView& diagnosis, const Context& ctx, Build& build);
} // namespace kestro::proposal
