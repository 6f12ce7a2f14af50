// How the gesture steps read a proposal's lanes and a track's lists: bounds-checked look-ups where
// anything missing or out of range reads as silent. Inline helpers for the gesture sources only; any thread.
#pragma once

#include "core/Gestures.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestro::gestures::detail
{
/** Number of tracks that have a lane: the smaller of the track and lane counts. */
[[nodiscard]] inline std::size_t laneTrackCount (const Input& input)
{
    const std::size_t lanes = input.lanes != nullptr ? input.lanes->size() : 0;
    return input.tracks.size() < lanes ? input.tracks.size() : lanes;
}

/** One bar of a lane: gain and 1-based source bar; valid only when the bar lies inside both lists. */
struct LaneBar
{
    bool valid = false;
    double gain = 0.0;
    std::int32_t source = 0;
};

/** The lane bar at 1-based target bar `bar`, or an invalid one outside the lane. */
[[nodiscard]] inline LaneBar laneBar (const proposal::Lane& lane, std::int64_t bar)
{
    if (bar < 1)
        return {};
    const auto index = static_cast<std::size_t> (bar - 1);
    if (index >= lane.gains.size() || index >= lane.sourceBars.size())
        return {};
    return { true, static_cast<double> (lane.gains[index]), lane.sourceBars[index] };
}

/** True when the list exists and has an entry at index. */
[[nodiscard]] inline bool hasIndex (const std::vector<float>* list, std::int64_t index)
{
    return list != nullptr && index >= 0 && static_cast<std::size_t> (index) < list->size();
}

/** True when a list pointer is set and the list is not empty. */
[[nodiscard]] inline bool hasData (const std::vector<float>* list)
{
    return list != nullptr && ! list->empty();
}

/** Root mean square of count samples from first; NaN for an empty range (no level to speak of). */
[[nodiscard]] inline double rms (const float* first, std::size_t count)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const double v = first[i];
        sum += v * v;
    }
    return std::sqrt (sum / static_cast<double> (count));
}

/** True when a timing value can be used: finite and above 0. */
[[nodiscard]] inline bool positiveFinite (double x)
{
    return std::isfinite (x) && x > 0.0;
}
} // namespace kestro::gestures::detail
