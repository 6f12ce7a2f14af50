// The second half of a proposal: where a built outro begins, eight-bar breaks for stems that run
// too long without a rest, and the staged outro that thins the song out to its end.
// Pure functions over values; any thread. The steps change only the Build they are given.
#pragma once

#include "core/BuildState.h"
#include "core/Templates.h"

#include <cstdint>
#include <vector>

namespace kestro::proposal
{
/** First bar of the plan's "outro" section when the target has at least 64 bars and the ending stays full or a
    rebuild was asked for; 0 for no outro. */
[[nodiscard]] std::int32_t outroStart (const std::vector<PlanSection>& plan, const DiagnosisView& diagnosis, bool rebuildFully, std::int32_t targetBars);

/** Gives each long-running stem of the diagnosis an eight-bar pause in the middle of its longest run, clear of the
    outro, the solos and the breakdown; nothing for loop material or kicks. */
void breakUpRunners (const std::vector<TrackView>& tracks, const DiagnosisView& diagnosis, const Context& ctx, Build& build);

/** Thins the song out in stages from build.outroStart to the last bar (melodic and fx first, drums 8 bars later,
    bass 16 bars later, hats lowered, kick to the end) and explains it in one line; nothing when there is no outro. */
void buildOutro (const std::vector<TrackView>& tracks, const Roles& roles, const DiagnosisView& diagnosis, const Context& ctx, Build& build);
} // namespace kestro::proposal
