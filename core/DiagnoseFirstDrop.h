// The finding that places the song's first drop against the electronic corpus: early, usual or late.
// Pure function over values; any thread; the caller owns the finding list.
#pragma once

#include "core/DiagnoseTypes.h"

#include <vector>

namespace kestro::diagnose
{
/** Appends at most one finding about the first section named "Drop"; none without one or when withFirstDrop is off. */
void firstDropItem (const ItemInputs& inputs, std::vector<Item>& items);
} // namespace kestro::diagnose
