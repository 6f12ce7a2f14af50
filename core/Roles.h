// Roles from names: the role a track plays (kick, drums, perc, bass, harm, vocal, fx, off) and its
// take rank (main or side take), read from its file name by fixed word tables and ordered rules.
// Pure functions; any thread, also concurrently. Results are plain values owned by the caller.
#pragma once

#include <string>
#include <string_view>

namespace kestro
{
/** The role read from a name and how it was decided. */
struct RoleDetails
{
    std::string role = "harm"; // "kick", "drums", "perc", "bass", "harm", "vocal", "fx" or "off"
    bool returnPath = false; // a return-path word decided the role (it is then "fx")
    bool roleUnsure = false; // the name holds the word "voice" and the role came out "harm"
    bool matched = false; // some rule decided; false means "harm" is only the default
    std::string cleanedName; // UTF-8 form of cleanRoleName (name)
};

/** The take rank read from a name. */
struct RankDetails
{
    bool found = false;
    std::string rank; // "haupt" (main take), "neben" (side take) or empty
    std::string word; // the rank word that matched (UTF-8), or empty
};

/** The role of a track from its UTF-8 file name (with extension); "harm" with matched false when no rule fires. */
[[nodiscard]] RoleDetails roleDetails (std::string_view name);

/** The take rank from a UTF-8 file name; main words win over side words; found false when none matches. */
[[nodiscard]] RankDetails rankDetails (std::string_view name);
} // namespace kestro
