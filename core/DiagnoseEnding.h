// The finding about the song's ending: whether the early ending window is still about as dense
// as the song usually is.
// Pure function over values; any thread; the caller owns the finding list.
#pragma once

#include "core/DiagnoseTypes.h"

#include <vector>

namespace kestro::diagnose
{
/** Appends exactly one finding: the ending thins out (good) or barely thins out (bad). */
void endingDensity (const ItemInputs& inputs, std::vector<Item>& items);
} // namespace kestro::diagnose
