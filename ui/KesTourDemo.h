// The placeholder version cards the arrangement view shows while the tour points at it, before
// anything is loaded. Message thread only (the texts are translated); the cards are values the
// caller owns.
#pragma once

#include "ui/arrange/KesVersionCard.h"

#include <vector>

namespace KesTourDemo
{
/** The three demo cards, "Original" first, each telling bars as its length (1 when bars is below 2). */
[[nodiscard]] std::vector<KesVersionCard::Data> cards (int bars);
} // namespace KesTourDemo
