// Two early proposal steps over the plan's sections: staggered entries at a section start,
// and the filling of front sections that are thinner than the template intends.
// Pure functions over values; any thread. They change only the lanes and changes they are given.
#pragma once

#include "core/BuildState.h"
#include "core/Templates.h"

#include <cstdint>
#include <vector>

namespace kestro::proposal
{
/** Delays all but the first of the tracks that enter together at the start of plan section `section`, by `stepBars` and then 2 x `stepBars`; returns the tracks delayed (0 when nothing changes). */
std::int32_t staggerEntries (const std::vector<TrackView>& tracks,
                             const std::vector<PlanSection>& plan,
                             std::size_t section,
                             const std::vector<double>& thresholds,
                             std::int32_t stepBars,
                             std::vector<Lane>& lanes);

/** Switches on, with material borrowed from elsewhere in each track, the tracks a section should hold but that are silent there, rescues silent sections and appends the change lines; does nothing for loop material. */
void fillFrontSections (const std::vector<TrackView>& tracks,
                        const std::vector<PlanSection>& plan,
                        const std::vector<double>& thresholds,
                        const std::vector<bool>& fillFlags,
                        const Context& context,
                        std::vector<Lane>& lanes,
                        std::vector<Change>& changes);
} // namespace kestro::proposal
