// The words that mark a track name as a fill, compared as whole words with cleaned names.
// Constant data, initialised before first use and only read afterwards; any thread.
// The returned table lives for the whole program.
#pragma once

#include <array>
#include <string_view>

namespace kestro::proposal
{
/** The fill words in the order they are tried: "roll", "fill", "riser", "build". */
[[nodiscard]] const std::array<std::u32string_view, 4>& fillWords();
} // namespace kestro::proposal
