// The findings about the song as a whole: tracks exported over different ranges, the kick pause
// and the ending (in their place), tracks that run without a pause, tracks barely used, the
// digital peak and the overall length.
// Pure function over values; any thread; the caller owns the finding list.
#pragma once

#include "core/DiagnoseTypes.h"

#include <vector>

namespace kestro::diagnose
{
/** Appends the whole-song findings in their fixed order; always at least the kick-pause, ending and level findings. */
void overviewItems (const ItemInputs& inputs, std::vector<Item>& items);
} // namespace kestro::diagnose
