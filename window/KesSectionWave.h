// The section editor's song picture: one display wave per used track (the largest absolute sample of
// each cell of each whole bar), and the band columns they add up to (kick and bass low, harmony and
// vocal mid, percussion, drums and effects high), scaled so the loudest band value is 1. Pure
// functions; any thread; results are values the caller owns.
#pragma once

#include "core/Track.h"
#include "ui/assistant/KesSectionRows.h"
#include "ui/foundation/KesCoreBridge.h"

#include <vector>

namespace KesSectionWave
{
/** One wave per used track at bpm with bar 1 at offsetSeconds, columnsPerBar cells a bar; empty for a tempo
    or a column count not above 0. A track without one whole bar gets an empty (not present) wave. */
[[nodiscard]] std::vector<KesCoreBridge::DisplayWave> displayWaves (const std::vector<kestro::Track>& tracks, double bpm, double offsetSeconds,
                                                                    int columnsPerBar);

/** At most `columns` band columns over the cells of the used tracks' waves; empty without columns, without
    waves, when the used tracks and the waves differ in number, or when every band value is 0. */
[[nodiscard]] std::vector<KesSectionRows::WaveColumn> columns (const std::vector<kestro::Track>& tracks,
                                                               const std::vector<KesCoreBridge::DisplayWave>& waves, int columns);
} // namespace KesSectionWave
