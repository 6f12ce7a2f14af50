// The four-bar grid of the proposal engine: section starts of the form 4k + 1 (bars are 1-based).
// A pure function; any thread.
#pragma once

namespace kestro::proposal
{
/** The nearest bar of the form 4k + 1 to bar (ties go up), never below 1: bars 1 and 2 give 1, 3 gives 5. */
[[nodiscard]] int grid4 (int bar);
} // namespace kestro::proposal
