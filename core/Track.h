// The track record that carries one decoded track through the whole system, the one function
// that builds it, and the selection of the tracks that take part in the analysis.
// Pure functions; any thread. Records are plain values owned by the caller; usedTracks returns
// pointers into the caller's list, valid while that list is not changed.
#pragma once

#include "core/Roles.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestro
{
/** One decoded track: who it is, the role read from its name, and its mono 22050 Hz samples. */
struct Track
{
    std::string id; // file name with extension, "#", 1-based position in the load
    std::string name; // file name without its last extension
    std::string role; // the effective role: "off" when silent or set off, else the role from the name
    std::string nameRole; // the role from the name, kept even when silent
    RankDetails rank; // take rank from the name
    bool matchedByName = false; // a word rule decided the role
    bool roleUnsure = false; // the name holds "voice" and the role came out "harm"
    bool returnPath = false; // the name holds a return-path word; the role is then "fx"
    bool silent = false; // the peak is below -60 dB
    double peak = 0.0; // linear peak given by the caller
    std::vector<float> samples; // mono signal at 22050 Hz
};

/** Levels strictly below this many dB count as silence. */
inline constexpr double kSilentBelowDb = -60.0;

/** Builds the record of a track from its UTF-8 file name (with extension), its 1-based position, its samples (moved in) and its linear peak; never fails. */
[[nodiscard]] Track buildTrack (std::string_view name, std::size_t index, std::vector<float> samples, double peak);

/** Indices of all tracks whose role is not "off", ascending. */
[[nodiscard]] std::vector<std::size_t> usedTrackIndices (const std::vector<Track>& tracks);

/** Pointers to the tracks whose role is not "off", in load order; valid while tracks is unchanged. */
[[nodiscard]] std::vector<const Track*> usedTracks (const std::vector<Track>& tracks);
} // namespace kestro
