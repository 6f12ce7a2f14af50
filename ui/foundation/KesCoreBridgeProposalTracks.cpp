// The track rows of a built proposal: lane i belongs to used track i, and its picture is the source's envelope
// laid out as the lane plays it (each bar from its source bar at the lane's gain, tails fading out).

#include "ui/foundation/KesCoreBridge.h"
#include "ui/foundation/KesCoreBridgeRows.h"

#include "core/Fills.h"

#include <algorithm>

namespace
{
// Passed for every row; headerRow sets it only where the track is a return path.
const char* const kProposalReturnPathNote = "Return path. The proposal keeps it as the tail of the other tracks.";
} // namespace

std::vector<KesTrackArea::Track> KesCoreBridge::toAreaTracks (const std::vector<kestro::Track>& tracks,
                                                              const kestro::proposal::Result& proposal,
                                                              const kestro::measure::Result* measurement,
                                                              const std::vector<DisplayWave>* waves,
                                                              const juce::StringArray* sourcePaths)
{
    // Row i reads used[i] for the track and indices[i] for its place in the loaded list, so both
    // calls must list the used tracks in the same order.
    const auto used = kestro::usedTracks (tracks);
    const auto indices = kestro::usedTrackIndices (tracks);
    const auto count = std::min (proposal.lanes.size(), used.size());

    std::vector<KesTrackArea::Track> rows;
    rows.reserve (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto& track = *used[i];
        const auto& lane = proposal.lanes[i];
        auto row = kesBridgeRows::headerRow (track, i, indices, sourcePaths, kProposalReturnPathNote);

        row.barLevels.reserve (lane.gains.size());
        // Only the bar level is limited to 0..1. The envelope below is scaled by the raw gain, so
        // a gain of 1.5 gives level 1 but cells 1.5 times as large.
        for (const auto gain : lane.gains)
            row.barLevels.push_back (std::clamp (gain, 0.0f, 1.0f));

        const auto source = kesBridgeRows::envelopeSourceFor (i, indices, measurement, waves);

        if (source.columnsPerBar > 0 && source.cells != nullptr)
        {
            const auto c = static_cast<std::size_t> (source.columnsPerBar);
            const auto sourceBars = source.bars();
            const auto laneBars = lane.gains.size();
            // Starts at zero so that the bars skipped below, for want of a gain or of a source
            // bar, show silence.
            row.envelope.assign (laneBars * c, 0.0f);
            for (std::size_t j = 0; j < laneBars; ++j)
            {
                const float gain = lane.gains[j];
                if (! (gain > 0.0f))
                    continue;
                const bool hasSource = j < lane.sourceBars.size() && lane.sourceBars[j] > 0;
                // Source bars count from 1, h from 0. With 16 columns, lane bar index 4 playing
                // source bar 2 copies cells 16 to 31 into cells 64 to 79.
                const auto h = hasSource ? static_cast<std::size_t> (lane.sourceBars[j] - 1) : j;
                if (h >= sourceBars)
                    continue;
                for (std::size_t k = 0; k < c; ++k)
                    row.envelope[j * c + k] = (*source.cells)[h * c + k] * gain;
            }
            // Must follow the lane loop: a tail assigns its cells instead of adding to them, so it
            // replaces what the lane put in that bar. Of two tails on one bar, the later in the
            // list stays.
            for (const auto& tail : proposal.tails)
            {
                if (tail.track != i || tail.bar <= 0 || tail.sourceBar <= 0)
                    continue;
                const auto bar = static_cast<std::size_t> (tail.bar - 1);
                const auto from = static_cast<std::size_t> (tail.sourceBar - 1);
                if (bar >= laneBars || from >= sourceBars)
                    continue;
                // The half places the fade at the middle of each cell: four columns use positions
                // 0.125, 0.375, 0.625 and 0.875 of the bar.
                for (std::size_t k = 0; k < c; ++k)
                    row.envelope[bar * c + k] = (*source.cells)[from * c + k]
                                                * kestro::proposal::tailGain (tail.gain, (static_cast<double> (k) + 0.5) / static_cast<double> (c));
            }
            row.envelopeColumns = source.columnsPerBar;
            // The peak stays that of the source and is not recomputed, so a row played at gain 0.5
            // throughout reaches at most half of it.
            row.envelopePeak = source.peak;
        }
        rows.push_back (std::move (row));
    }
    return rows;
}
