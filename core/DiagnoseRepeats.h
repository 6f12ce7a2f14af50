// The findings about sections that repeat: each repeated name's later occurrence most similar to
// the first is named as similar, different or not comparable, with a suggested edit.
// Pure function over values; any thread; the caller owns the finding list.
#pragma once

#include "core/DiagnoseTypes.h"

#include <vector>

namespace kestro::diagnose
{
/** Appends one finding per run of repeat cases of one name, in list order; weights are one per track view. */
void repeatedSections (const ItemInputs& inputs, const std::vector<double>& weights, std::vector<Item>& items);
} // namespace kestro::diagnose
