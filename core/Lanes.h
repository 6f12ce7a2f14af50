// The first shaping steps of a proposal and the last description of it: the lanes laid over
// the target bars, the entry threshold of every track, the filling of the plan's sections,
// the mix reference level with the carrier boost, and the roles audible in each section.
// Pure functions over values; any thread. They change only the lanes, plan and changes they are given.
#pragma once

#include "core/BuildState.h"
#include "core/Templates.h"

#include <cstdint>
#include <vector>

namespace kestro::proposal
{
/** Options of the section filling, made from the build's settings. */
struct SectionFill
{
    double step = 10.0; // threshold distance between two tracks of one role (energy scale 0..100)
    bool thinSections = false; // work on song material at all (loop material always is)
    std::int32_t minAudible = 0; // audible tracks wanted per section that is not a breakdown; 0 or less: off
    bool borrowing = false; // silent bars may take material from elsewhere in the track
    const std::vector<bool>* fillFlags = nullptr; // per track, true for a fill track; not owned, may be null
};

/** One lane per track over the grid's target bars, playing the material under each bar (wrapped for loops). */
[[nodiscard]] std::vector<Lane> layDown (const std::vector<TrackView>& tracks, const Context& context);

/** Median combined RMS of all tracks over the source bars that are not silent; 0 when no bar qualifies. */
[[nodiscard]] double mixReference (const std::vector<TrackView>& tracks, const Grid& grid);

/** Gain factor in 1..3 that lifts a quiet track to the mix reference over `count` bars from 1-based bar `first`; 1 when nothing can be measured. */
[[nodiscard]] double carrierBoost (const TrackView& track, std::int32_t first, std::int32_t count, double reference, const Grid& grid);

/** One entry threshold per track on the 0..100 section energy scale; 100 for tracks in no role. */
[[nodiscard]] std::vector<double> entryThresholds (const std::vector<TrackView>& tracks, const Roles& roles, const SectionFill& fill);

/** Silences tracks in the sections below their threshold, keeps breakdowns to a few melodic carriers, fills sections to the minimum and rescues or reports silent ones. */
void fillSections (const std::vector<TrackView>& tracks,
                   const std::vector<PlanSection>& plan,
                   const std::vector<double>& thresholds,
                   const Roles& roles,
                   const Context& context,
                   const SectionFill& fill,
                   std::vector<Lane>& lanes,
                   std::vector<Change>& changes);

/** Replaces each plan section's audible roles with the sorted role words of the tracks audible in it. */
void fillRolesAudible (const std::vector<TrackView>& tracks, const std::vector<Lane>& lanes, std::vector<PlanSection>& plan);
} // namespace kestro::proposal
