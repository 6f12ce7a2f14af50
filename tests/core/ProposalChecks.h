// Invariant checks for a whole proposal, for the end-to-end build tests: whatever song, template and
// length went in, a built result must hold them. Each check returns one plain sentence per broken
// invariant (empty when the result holds them all), so a test can print every fault at once.
// Test-only, plain C++; the Input must still point into the measurement it was built from.
#pragma once

#include "core/ProposalTypes.h"

#include <string>
#include <vector>

namespace kestro::test
{
/** Every broken invariant of the result built from this input and these settings: an unbuilt result
    for an input without tracks or bars; otherwise one lane per track covering bars 1..endBar with
    valid gains and source bars, clips and tails that realise the lanes, plan sections that tile
    1..endBar, a note that agrees with the rest, every single-track bar of a breakdown reported when
    the genre rules are on, and the change-line faults below. */
[[nodiscard]] std::vector<std::string> proposalFaults (const proposal::Input& input, const proposal::Settings& settings,
                                                       const proposal::Result& result);

/** The change-line part of proposalFaults on its own: every line has a known shape and names only
    real tracks, sections and bars, and the lines come in the order the build writes them. */
[[nodiscard]] std::vector<std::string> changeLineFaults (const proposal::Input& input, const proposal::Result& result);

/** The first difference between two results, comparing every float and double bit for bit;
    empty when they are identical. */
[[nodiscard]] std::string firstDifference (const proposal::Result& a, const proposal::Result& b);

/** The faults one per line, for a test failure message. */
[[nodiscard]] std::string joinedFaults (const std::vector<std::string>& faults);
} // namespace kestro::test
