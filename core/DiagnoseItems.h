// The finding list of one diagnosis: every rule in its fixed order, findings in push order, and
// no structure findings for a loop.
// Pure function over values; any thread; the returned list is owned by the caller.
#pragma once

#include "core/DiagnoseTypes.h"

#include <vector>

namespace kestro::diagnose
{
/** All findings of the inputs, in the fixed rule order; only the empty-tracks finding without track views. */
[[nodiscard]] std::vector<Item> items (const ItemInputs& inputs);
} // namespace kestro::diagnose
