// Stand-in for the proposal records and build state until their own headers exist: only the
// fields and helpers the lane, window and fill steps read. Kept in an inline namespace of its
// own so that it can never be mistaken for the real records at link time. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::proposal
{
inline namespace interim
{
struct TrackView
{
    std::string id;
    std::string name;
    std::string role;
    std::string rank;
    const std::vector<float>* rms = nullptr;
    const std::vector<std::uint8_t>* sounds = nullptr;
    std::uint64_t bars = 0;
    std::uint64_t soundingBars = 0;
    double level = 0.0;
    double meanRun = 0.0;
    double brightness = 0.0;
    double onsetPerLevel = 0.0;
};

struct Lane
{
    std::vector<float> gains;
    std::vector<std::int32_t> sourceBars;
};

struct Clip
{
    std::uint64_t track = 0;
    std::int32_t bar = 0;
    std::int32_t lastBar = 0;
    std::int32_t sourceBar = 0;
    float gain = 0.0f;
    bool moved = false;
    bool joinsPrevious = false;
    bool joinsNext = false;
    float nextGain = 0.0f;
};

struct Tail
{
    std::uint64_t track = 0;
    std::int32_t bar = 0;
    std::int32_t sourceBar = 0;
    float gain = 0.0f;
};

struct Change
{
    std::string status;
    std::string title;
    std::string text;
};

struct MovedClip
{
    std::string name;
    std::int32_t sourceBar = 0;
    std::int32_t bar = 0;
    std::int32_t bars = 0;
};

struct RaisedClip
{
    std::string name;
    double decibels = 0.0;
    std::int32_t bar = 0;
    std::int32_t bars = 0;
};

struct PlanSection
{
    std::string name;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t bars = 0;
    double energy = 0.0;
    std::vector<std::string> rolesAudible;
};

struct Grid
{
    std::int32_t sourceBars = 0;
    bool loop = false;
    std::int32_t targetBars = 0;
};

struct Context
{
    Grid grid;
    double barSeconds = 0.0;
    bool mayMove = false;
};

struct Roles
{
    std::vector<std::uint64_t> kick, drums, perc, bass, harm, vocal, fx;

    [[nodiscard]] std::vector<std::uint64_t> melodic() const
    {
        auto list = harm;
        list.insert (list.end(), vocal.begin(), vocal.end());
        return list;
    }
};

struct Build
{
    std::vector<Lane> lanes;
    std::vector<Change> changes;
    std::vector<std::uint64_t> breakdownCarriers;
    std::vector<std::uint64_t> hatCarriers;
    std::int32_t breakdownCue = -1;
};

/** The source bar under a target bar: wrapped into 1..sourceBars for loops, else unchanged. */
[[nodiscard]] inline std::int32_t sourceBar (std::int32_t bar, const Grid& grid)
{
    if (! grid.loop || grid.sourceBars <= 0)
        return bar;
    return ((bar - 1) % grid.sourceBars + grid.sourceBars) % grid.sourceBars + 1;
}

/** True for a peak section key: one containing "drop", or exactly "chorus". */
[[nodiscard]] inline bool isDropSection (const std::string& key)
{
    return key.find ("drop") != std::string::npos || key == "chorus";
}
} // namespace interim
} // namespace kestro::proposal
