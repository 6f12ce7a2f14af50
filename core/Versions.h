// Version candidates of one song and the choice of a few that sound different: many proposals
// built over target lengths, breakdown depths and seeds, exact sound-alikes dropped, then a greedy
// pick over four axes that also refuses versions too close bar by bar to one already picked.
// Pure functions over values; any thread. Returned lists are owned by the caller.
#pragma once

#include "core/ProposalTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestro::proposal
{
/** One candidate version and what sets it apart. Bars are 1-based; per-bar lists start at bar 1. */
struct Version
{
    std::int64_t seed = 0; // 0 to 15
    std::int32_t targetBars = 0; // asked of the build; 0 lets the build choose
    std::int32_t depth = 0; // BreakdownDepth asked of the build
    std::int32_t breakdownStart = 0; // 0 = none
    std::int32_t outroStart = 0; // 0 = none
    std::int32_t endBar = 0;
    std::vector<std::string> carriers; // breakdown carriers then hat carriers; empty without breakdown or at depth 2
    std::int32_t changedBars = 0; // bars whose audibility differs from the loaded song
    std::vector<std::int32_t> audible; // tracks with a gain above 0, per bar of the version
    std::vector<bool> changed; // per examined bar of the version: audibility differs from the song
    std::vector<std::int32_t> places; // the breakdown start alone, else the eight-bar breath bars

    bool operator== (const Version&) const = default;
};

/** The breakdown depths every length is built with, in order. */
inline constexpr std::array<std::int32_t, 3> depths { 0, 1, 2 };

/** Number of seeds tried per length and depth: 0 to 15. */
inline constexpr std::int64_t kVersionSeeds = 16;

/** Number of selection axes: places, length, carriers, depth. */
inline constexpr int kVersionAxes = 4;

/** Target lengths to try for a song of `bars` bars: 0, then three quarters and half of it on the 4-bar grid when at least 48 bars. */
[[nodiscard]] std::vector<std::int32_t> versionLengths (std::int64_t bars);

/** The settings of every candidate build in build order (length, then depth, then seed); for a loop with variable lengths this runs one build to learn its own length. */
[[nodiscard]] std::vector<Settings> candidateSettings (const Input& input, const Settings& settings);

/** The text that identifies what a proposal plays: one entry per clip, empty without clips. */
[[nodiscard]] std::string versionKey (const std::vector<TrackView>& tracks, const std::vector<Clip>& clips);

/** The Version record of a proposal built from the input with the given settings. */
[[nodiscard]] Version describeVersion (const Input& input, const Settings& used, const Result& proposal);

/** Every candidate whose clips differ from all earlier ones, in build order. */
[[nodiscard]] std::vector<Version> buildVersionCandidates (const Input& input, const Settings& settings);

/** At most `maximum` candidates that differ from each other: the first one first, then the picks in order; empty for no candidates or a maximum of 0. */
[[nodiscard]] std::vector<Version> selectVersions (const std::vector<Version>& candidates, std::size_t maximum);

/** Share of bars (0 to 1) whose audible-track counts differ, over the longer list; 0 when both are empty. */
[[nodiscard]] double versionDistance (const Version& a, const Version& b);

/** The version's places joined with ","; empty without places. */
[[nodiscard]] std::string placesKey (const Version& version);

/** A version's text on one selection axis: 0 places, 1 length, 2 sorted carriers joined with "+", 3 depth word; empty for other axes. */
[[nodiscard]] std::string axisValue (int axis, const Version& version);

/** The bar of each "takes a breath from bar N" title, at most one per change, in change order. */
[[nodiscard]] std::vector<std::int32_t> breathBars (const std::vector<Change>& changes);
} // namespace kestro::proposal
