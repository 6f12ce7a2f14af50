/*
 * Reduces tracks to peak values in two steps. displayWaves measures each used track into cells, a
 * fixed number per whole bar, and columns folds those cells over all tracks into low, mid and high
 * bands for drawing. Both walk kestro::usedTracks in the same order, so they need the same track
 * list: wave t belongs to used track t.
 */
#include "window/KesSectionWave.h"

#include "core/Measure.h"

#include <algorithm>
#include <cmath>

namespace
{
enum class Band
{
    none,
    low,
    mid,
    high
};

// Roles are matched exactly; one not named here gives none, and columns leaves its track out.
Band bandOf (const std::string& role)
{
    if (role == "kick" || role == "bass")
        return Band::low;
    if (role == "harm" || role == "vocal")
        return Band::mid;
    if (role == "perc" || role == "drums" || role == "fx")
        return Band::high;
    return Band::none;
}
} // namespace

namespace KesSectionWave
{
std::vector<KesCoreBridge::DisplayWave> displayWaves (const std::vector<kestro::Track>& tracks, double bpm, double offsetSeconds, int columnsPerBar)
{
    std::vector<KesCoreBridge::DisplayWave> waves;
    // Written as a negation so that a NaN tempo is refused as well.
    if (! (bpm > 0.0) || columnsPerBar <= 0)
        return waves;
    const auto n = static_cast<std::int64_t> (columnsPerBar);
    for (const auto* track : kestro::usedTracks (tracks))
    {
        KesCoreBridge::DisplayWave wave;
        const auto& samples = track->samples;
        const auto length = static_cast<std::int64_t> (samples.size());
        const auto starts = kestro::measure::barBoundaries (length, bpm, offsetSeconds);
        std::size_t bars = 0;
        // Searches from the back for the last boundary inside the samples; its index is the number
        // of whole bars. With boundaries 0, 100, 200, 300 and 250 samples, k stops at 2, so
        // starts[j + 1] exists for both bars.
        for (std::size_t k = starts.size(); k-- > 1;)
            if (starts[k] <= length)
            {
                bars = k;
                break;
            }
        if (bars > 0)
        {
            wave.columnsPerBar = columnsPerBar;
            wave.cells.assign (bars * static_cast<std::size_t> (n), 0.0f);
            for (std::size_t j = 0; j < bars; ++j)
            {
                const std::int64_t start = starts[j];
                const std::int64_t barLength = std::max<std::int64_t> (0, starts[j + 1] - start);
                for (std::int64_t q = 0; q < n; ++q)
                {
                    // Multiplying before dividing lets neighbouring cells share an edge: a bar of
                    // 10 samples in 4 cells is cut at 0, 2, 5, 7 and 10, with no sample lost or
                    // counted twice. The clamp keeps a bar that starts before sample 0 inside the
                    // array.
                    const std::int64_t from = std::clamp<std::int64_t> (start + barLength * q / n, 0, length);
                    const std::int64_t to = std::clamp<std::int64_t> (start + barLength * (q + 1) / n, 0, length);
                    float largest = 0.0f;
                    for (std::int64_t i = from; i < to; ++i)
                        largest = std::max (largest, std::abs (samples[static_cast<std::size_t> (i)]));
                    wave.cells[j * static_cast<std::size_t> (n) + static_cast<std::size_t> (q)] = largest;
                    wave.peak = std::max (wave.peak, largest);
                }
            }
        }
        // Pushed even without a whole bar, since columns pairs waves and tracks by index.
        waves.push_back (std::move (wave));
    }
    return waves;
}

std::vector<KesSectionRows::WaveColumn> columns (const std::vector<kestro::Track>& tracks, const std::vector<KesCoreBridge::DisplayWave>& waves,
                                                 int wanted)
{
    std::vector<KesSectionRows::WaveColumn> out;
    const auto used = kestro::usedTracks (tracks);
    if (wanted <= 0 || waves.empty() || used.size() != waves.size())
        return out;
    std::size_t cells = 0;
    for (const auto& wave : waves)
        cells = std::max (cells, wave.cells.size());
    if (cells == 0)
        return out;
    // No more columns than cells, so each column covers at least one: 10 cells in 4 columns split
    // at 0, 2, 5, 7 and 10.
    const auto count = std::min (cells, static_cast<std::size_t> (wanted));
    out.resize (count);
    float largest = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto from = cells * i / count;
        const auto to = cells * (i + 1) / count;
        auto& column = out[i];
        for (std::size_t t = 0; t < used.size(); ++t)
        {
            const auto band = bandOf (used[t]->role);
            if (band == Band::none)
                continue;
            auto& value = band == Band::low ? column.low : (band == Band::mid ? column.mid : column.high);
            const auto& waveCells = waves[t].cells;
            // Tracks of one band are combined by their maximum, not summed. A wave shorter than
            // the longest adds nothing past its end.
            for (auto c = from; c < to && c < waveCells.size(); ++c)
                value = std::max (value, waveCells[c]);
        }
        largest = std::max ({ largest, column.low, column.mid, column.high });
    }
    // Silence returns here, before the division by largest.
    if (! (largest > 0.0f))
        return {};
    // One divisor for all three bands keeps their relative heights.
    for (auto& column : out)
    {
        column.low /= largest;
        column.mid /= largest;
        column.high /= largest;
    }
    return out;
}
} // namespace KesSectionWave
