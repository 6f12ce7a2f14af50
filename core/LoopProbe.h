// Loop probe: decides whether the input is a loop (at most 32 bars, a whole number of four-bar blocks near the
// detected tempo whose groove tracks sound through every bar or with a repeating gap pattern)
// rather than a song. Pure functions; any thread; results are new values the caller owns.
#pragma once

#include "core/Track.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::sections
{
/** One used track at a trial grid: its role and one level class (0 silent, 1..3) per complete bar. */
struct LevelProbe
{
    std::string role;
    std::vector<std::uint8_t> levelClasses;
};

/** How silent bars of a groove track are treated. */
enum class GapRule : std::int32_t
{
    NoGaps = 0,
    RepeatingGaps = 1,
};

/** How many groove probes there are and how many sound through. */
struct GrooveCheck
{
    std::uint64_t grooveTracks = 0;
    std::uint64_t passing = 0;
    bool runsThrough = false;
};

/** Whether the material is a loop, with the loop tempo and the groove check behind it. */
struct LoopRecommendation
{
    bool recommended = false;
    bool tempoFound = false;
    double bpm = 0.0;
    std::int64_t bars = 0;
    double referenceBpm = 0.0;
    double percent = 0.0;
    std::uint64_t grooveTracks = 0;
    std::uint64_t grooveTracksPassing = 0;
    bool grooveRunsThrough = false;
};

/** The loop decision for the tracks at a loop tempo near referenceBpm; all zero without hypotheses or loop tempo; recommended needs stems and at most 32 bars. */
[[nodiscard]] LoopRecommendation loopRecommendation (const std::vector<Track>& tracks, bool hasHypotheses, double referenceBpm,
                                                     bool stems, GapRule rule);

/** Level classes per complete bar of each used track (in order) at bpm, the grid starting offsetSeconds in. */
[[nodiscard]] std::vector<LevelProbe> levelProbe (const std::vector<Track>& tracks, double bpm, double offsetSeconds);

/** Whether every groove probe (kick, perc, bass, drums) sounds through all bars, or with a gap pattern the rule allows. */
[[nodiscard]] GrooveCheck grooveRunsThrough (const std::vector<LevelProbe>& probes, GapRule rule);

/** Duration in seconds of the longest track (also tracks set off); 0 when no track has samples. */
[[nodiscard]] double loopSeconds (const std::vector<Track>& tracks);
} // namespace kestro::sections
