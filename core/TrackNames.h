// Names and counts for the explanation lines of the proposal steps: track names joined for a
// sentence, a count with its singular or plural word, and the ASCII lower case that the
// name tests of the breakdown and outro steps use. Pure functions; any thread.
#pragma once

#include "core/ProposalTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::proposal
{
/** The names of the indexed tracks in list order, joined by ", "; empty for no indices (indices past the list are left out). */
[[nodiscard]] std::string namesOf (const std::vector<TrackView>& tracks, const std::vector<std::uint64_t>& indices);

/** The count in decimal, a blank, then the singular word for exactly 1 and the plural word otherwise. */
[[nodiscard]] std::string zaehlwort (std::uint64_t count, std::string_view singular, std::string_view plural);

/** The text with A to Z lowered and every other byte kept. */
[[nodiscard]] std::string lowerAscii (std::string_view text);

/** True when the track's name, lowered in ASCII, contains one of the words. */
[[nodiscard]] bool nameContainsAny (const TrackView& track, const std::vector<std::string_view>& words);
} // namespace kestro::proposal
