/*
 * Brings the measured levels and the proposal's gains into the same form, rows of one flag per
 * bar, and then compares the two cell by cell. Rows are paired purely by index, so both sides must
 * list the tracks in the same order. The comparison also counts the differing rows per bar and
 * keeps the largest count.
 */
#include "pipeline/KesDiff.h"

#include <algorithm>

namespace KesDiff
{
namespace
{
// A bar outside a row, or a row that does not exist, is silent.
bool playsAt (const Plays& plays, std::size_t row, std::size_t bar)
{
    return row < plays.size() && bar < plays[row].size() && plays[row][bar];
}
} // namespace

Plays playsMeasured (const std::vector<kestro::Track>& tracks, const kestro::measure::Result& measurement, int bars)
{
    Plays plays;
    if (bars <= 0)
        return plays;

    const auto barCount = static_cast<std::size_t> (bars);
    for (const auto index : kestro::usedTrackIndices (tracks))
    {
        // The row is added before the check for a measurement, so a track without one still takes
        // its place and the rows after it keep their index.
        auto& row = plays.emplace_back (barCount, false);
        if (index >= measurement.measurements.size())
            continue;

        const auto& levels = measurement.measurements[index].levelClass;
        for (std::size_t bar = 0; bar < barCount && bar < levels.size(); ++bar)
            row[bar] = levels[bar] != 0;
    }
    return plays;
}

Plays playsProposed (const kestro::proposal::Result& proposal, int bars)
{
    Plays plays;
    if (! proposal.built || bars <= 0)
        return plays;

    const auto barCount = static_cast<std::size_t> (bars);
    // A negative end bar is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned number and let every gain through.
    const auto end = static_cast<std::size_t> (std::max (proposal.endBar, 0));
    for (const auto& lane : proposal.lanes)
    {
        auto& row = plays.emplace_back (barCount, false);
        // A lane shorter than the end bar is silent after its last gain.
        for (std::size_t bar = 0; bar < barCount && bar < end && bar < lane.gains.size(); ++bar)
            row[bar] = lane.gains[bar] > 0.0f;
    }
    return plays;
}

Result compare (const Plays& measured, const Plays& proposed, int bars, [[maybe_unused]] int endBar)
{
    Result result;
    if (bars <= 0)
        return result;

    const auto barCount = static_cast<std::size_t> (bars);
    // The longer side decides, so a row found on only one side still appears, with its playing
    // bars marked as differences.
    const auto rows = std::max (measured.size(), proposed.size());
    result.onlyProposed.assign (barCount, 0);
    result.onlyMeasured.assign (barCount, 0);
    result.cells.reserve (rows);

    for (std::size_t row = 0; row < rows; ++row)
    {
        auto& cells = result.cells.emplace_back (barCount, Cell::silent);
        for (std::size_t bar = 0; bar < barCount; ++bar)
        {
            const bool m = playsAt (measured, row, bar);
            const bool p = playsAt (proposed, row, bar);
            if (m && p)
                cells[bar] = Cell::both;
            else if (m)
            {
                cells[bar] = Cell::measuredOnly;
                ++result.onlyMeasured[bar];
            }
            else if (p)
            {
                cells[bar] = Cell::proposedOnly;
                ++result.onlyProposed[bar];
            }
        }
    }

    // The two directions are not added up: a bar with 2 added and 3 dropped rows contributes 3,
    // not 5.
    for (std::size_t bar = 0; bar < barCount; ++bar)
        result.maxCount = std::max ({ result.maxCount, result.onlyProposed[bar], result.onlyMeasured[bar] });
    return result;
}
} // namespace KesDiff
