/*
 * Chooses the common length for measured song and proposal, has both turned into flag rows of that
 * length, compares them and notes whether anything differs.
 */
#include "pipeline/KesDifferenceRows.h"

#include <algorithm>

namespace KesDifferenceRows
{
Result calculate (const std::vector<kestro::Track>& tracks, const kestro::measure::Result& measurement,
                  const kestro::proposal::Result* proposal)
{
    Result result;
    if (proposal == nullptr || tracks.empty())
        return result;

    // With 64 measured bars and an end bar of 80, 80 bars are compared, and the proposal's rows
    // stay silent from its end bar on.
    result.bars = std::max (measurement.bars, static_cast<int> (proposal->endBar));
    if (result.bars <= 0)
    {
        result.bars = 0;
        return result;
    }

    result.diff = KesDiff::compare (KesDiff::playsMeasured (tracks, measurement, result.bars),
                                    KesDiff::playsProposed (*proposal, result.bars),
                                    result.bars,
                                    proposal->endBar);

    const auto above0 = [] (int count)
    { return count > 0; };
    // The counts themselves are searched because maxCount is 1 even when nothing differs.
    result.anyChange = std::any_of (result.diff.onlyProposed.begin(), result.diff.onlyProposed.end(), above0)
                       || std::any_of (result.diff.onlyMeasured.begin(), result.diff.onlyMeasured.end(), above0);
    return result;
}
} // namespace KesDifferenceRows
