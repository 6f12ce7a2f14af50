/*
 * Turns one decoded file into a Track record and narrows a list to the tracks whose effective role
 * is not "off". Silence is folded into that role while the record is built, so the two filters
 * test nothing but the role.
 */
#include "core/Track.h"

#include "core/Numbers.h"

#include <utility>

namespace kestro
{
namespace
{
/** The name without its last extension; a name without a dot, or ending in its last dot, stays whole. */
std::string withoutExtension (std::string_view name)
{
    // Cuts at the last dot only: "kick.v2.wav" becomes "kick.v2", and ".wav" becomes an empty
    // name.
    const auto dot = name.rfind ('.');
    if (dot == std::string_view::npos || dot + 1 == name.size())
        return std::string (name);
    return std::string (name.substr (0, dot));
}
} // namespace

Track buildTrack (std::string_view name, std::size_t index, std::vector<float> samples, double peak)
{
    auto details = roleDetails (name);
    const bool silent = db (peak) < kSilentBelowDb;

    Track track;
    track.id = std::string (name) + "#" + std::to_string (index);
    track.name = withoutExtension (name);
    // Must stay ahead of the move into nameRole, which empties details.role for any later reader.
    track.role = silent ? std::string ("off") : details.role;
    track.nameRole = std::move (details.role);
    track.rank = rankDetails (name);
    track.matchedByName = details.matched;
    track.roleUnsure = details.roleUnsure;
    track.returnPath = details.returnPath;
    track.silent = silent;
    track.peak = peak;
    track.samples = std::move (samples);
    return track;
}

// Applies the same test in the same order as usedTracks, so position k in both results means the
// same track.
std::vector<std::size_t> usedTrackIndices (const std::vector<Track>& tracks)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].role != "off")
            indices.push_back (i);
    return indices;
}

std::vector<const Track*> usedTracks (const std::vector<Track>& tracks)
{
    std::vector<const Track*> used;
    for (const auto& track : tracks)
        if (track.role != "off")
            used.push_back (&track);
    return used;
}
} // namespace kestro
