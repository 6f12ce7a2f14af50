// Small text helpers shared by the explanation lines of the proposal steps.
// Pure functions; any thread. Returned strings are owned by the caller.
#pragma once

#include <string>
#include <vector>

namespace kestro::proposal
{
/** The names joined for a sentence: "A", "A and B", "A, B and C"; empty for no names. */
[[nodiscard]] std::string joinNamesWithAnd (const std::vector<std::string>& names);
} // namespace kestro::proposal
