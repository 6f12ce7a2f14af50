#include "core/FillWords.h"

// Lower case, like the cleaned names they are compared with.

namespace kestro::proposal
{
const std::array<std::u32string_view, 4>& fillWords()
{
    static constexpr auto kFillWords = std::to_array<std::u32string_view> ({ U"roll", U"fill", U"riser", U"build" });
    return kFillWords;
}
} // namespace kestro::proposal
