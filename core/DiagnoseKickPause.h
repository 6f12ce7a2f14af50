// The finding about the rhythmic anchor (first kick, else first drums track): whether it pauses
// for at least 6 bars after the first 35 % of the song.
// Pure function over values; any thread; the caller owns the finding list.
#pragma once

#include "core/DiagnoseTypes.h"

#include <vector>

namespace kestro::diagnose
{
/** Appends exactly one finding: a long pause (good), none (bad), or no anchor to check (warn). */
void kickPause (const ItemInputs& inputs, std::vector<Item>& items);
} // namespace kestro::diagnose
