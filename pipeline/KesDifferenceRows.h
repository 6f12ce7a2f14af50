// The play differences as the window uses them: the comparison of the shown proposal with the
// measured song over the longer of the two, and the copy of its cells into the arrange rows.
// Message thread in practice, but free of state; the returned record is a value the caller owns.
#pragma once

#include "pipeline/KesDiff.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace KesDifferenceRows
{
/** The comparison and what the window needs to know about it. */
struct Result
{
    KesDiff::Result diff;
    int bars = 0; // the longer of the measured song and the proposal
    bool anyChange = false; // some bar has a count above 0
};

/** Compares proposal (may be null) with the measured tracks; an empty comparison, bars 0, when proposal is null, tracks is empty or both lengths are 0. */
[[nodiscard]] Result calculate (const std::vector<kestro::Track>& tracks, const kestro::measure::Result& measurement,
                                const kestro::proposal::Result* proposal);

/** Row records with a per-bar change list of bytes. A template so this library needs nothing of the views above it. */
template <typename Row>
concept ChangeRow = requires (Row row)
{
    row.changes.push_back (std::uint8_t{});
};

/** Appends the cells of compared track i to the change list of rows[i], for i below both counts. */
template <ChangeRow Row>
void apply (std::vector<Row>& rows, const KesDiff::Result& diff)
{
    const auto count = std::min (rows.size(), diff.cells.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto& cells = diff.cells[i];
        auto& changes = rows[i].changes;
        changes.reserve (cells.size());
        for (const auto cell : cells)
            changes.push_back (static_cast<std::uint8_t> (cell));
    }
}
} // namespace KesDifferenceRows
