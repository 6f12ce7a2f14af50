// The findings about empty input tracks, the rarest section transition and the weakest section
// boundary, and the shared-track choice that the section comparisons use.
// Pure functions over values; any thread; the caller owns the finding list.
#pragma once

#include "core/DiagnoseTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kestro::diagnose
{
/** The heaviest track (not kick or bass) that plays in both blocks. */
struct SharedTrack
{
    bool found = false;
    std::string name;
    double weight = 0.0;
};

/** Appends the empty-tracks finding when some input track is silent. */
void emptyTracksItem (const ItemInputs& inputs, std::vector<Item>& items);

/** Appends the rarest-transition finding when there is at least one transition case. */
void rarestTransition (const ItemInputs& inputs, std::vector<Item>& items);

/** Appends the weakest-seam finding when there is at least one seam case. */
void weakestSeamItem (const ItemInputs& inputs, std::vector<Item>& items);

/** The heaviest track other than kick and bass with a level above 0 in the first n rows of both blocks; not found for n 0. */
[[nodiscard]] SharedTrack sharedTrack (const std::vector<TrackView>& views, const std::vector<double>& weights, const Block& a, const Block& b, std::size_t n);
} // namespace kestro::diagnose
