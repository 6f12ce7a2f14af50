// The finding about the pair of adjacent sections whose energies differ least.
// Pure function over values; any thread; the caller owns the finding list.
#pragma once

#include "core/DiagnoseTypes.h"

#include <vector>

namespace kestro::diagnose
{
/** Appends one finding when there is at least one neighbour case; weights are one per track view. */
void adjacentContrast (const ItemInputs& inputs, const std::vector<double>& weights, std::vector<Item>& items);
} // namespace kestro::diagnose
