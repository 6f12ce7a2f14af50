// Bounds-checked reads and writes of single lane bars, shared by the proposal steps that change
// lanes in place. Bars are 1-based; a bar outside the lane reads as silent and is never written.
// Inline helpers over values; any thread.
#pragma once

#include "core/ProposalTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestro::proposal
{
/** True when 1-based bar lies inside both lists of the lane. */
[[nodiscard]] inline bool laneHasBar (const Lane& lane, std::int64_t bar)
{
    return bar >= 1 && static_cast<std::uint64_t> (bar) <= lane.gains.size() && static_cast<std::uint64_t> (bar) <= lane.sourceBars.size();
}

/** The lane's gain at 1-based bar, 0 outside the lane. */
[[nodiscard]] inline float gainAt (const Lane& lane, std::int64_t bar)
{
    if (bar < 1 || static_cast<std::uint64_t> (bar) > lane.gains.size())
        return 0.0f;
    return lane.gains[static_cast<std::size_t> (bar - 1)];
}

/** True when the lane's gain at 1-based bar is above 0. */
[[nodiscard]] inline bool playsAt (const Lane& lane, std::int64_t bar)
{
    return gainAt (lane, bar) > 0.0f;
}

/** Sets the gain of 1-based bar when it lies inside the gains; returns whether the value changed. */
inline bool setGain (Lane& lane, std::int64_t bar, float gain)
{
    if (bar < 1 || static_cast<std::uint64_t> (bar) > lane.gains.size())
        return false;
    float& slot = lane.gains[static_cast<std::size_t> (bar - 1)];
    const bool changed = slot != gain;
    slot = gain;
    return changed;
}

/** Sets the gains of bars first..last (those inside the lane) and leaves the source bars. */
inline void setSpan (Lane& lane, std::int64_t first, std::int64_t last, float gain)
{
    for (std::int64_t bar = first; bar <= last; ++bar)
        setGain (lane, bar, gain);
}

/** Sets gain and source bar of 1-based bar when it lies inside the lane. */
inline void setBar (Lane& lane, std::int64_t bar, float gain, std::int32_t source)
{
    if (! laneHasBar (lane, bar))
        return;
    lane.gains[static_cast<std::size_t> (bar - 1)] = gain;
    lane.sourceBars[static_cast<std::size_t> (bar - 1)] = source;
}

/** True when list holds value. */
[[nodiscard]] inline bool holdsIndex (const std::vector<std::uint64_t>& list, std::uint64_t value)
{
    for (const auto entry : list)
        if (entry == value)
            return true;
    return false;
}
} // namespace kestro::proposal
