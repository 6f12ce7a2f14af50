// Hand-made loop material for the loop tests: tracks with a role and per-bar levels written as digits,
// measured as the bar measurement would (sounding bars, and sounding bars per entry into sound).
#pragma once

#include "pipeline/KesAnalysis.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestro::test
{
/** Per-bar levels from digits; spaces only group bars for the reader. */
inline std::vector<std::uint8_t> levelDigits (std::string_view digits)
{
    std::vector<std::uint8_t> levels;
    for (const char c : digits)
        if (c != ' ')
            levels.push_back (static_cast<std::uint8_t> (c - '0'));
    return levels;
}

/** Appends a track named after its role and position, and its measurement, to tracks and analysis. */
inline void addLevelTrack (std::vector<Track>& tracks, KesAnalysis::Result& analysis, const std::string& role, std::string_view digits)
{
    Track track;
    track.name = role + std::to_string (tracks.size() + 1);
    track.role = role;
    tracks.push_back (track);

    measure::TrackMeasurement m;
    m.levelClass = levelDigits (digits);
    int entries = 0;
    for (std::size_t b = 0; b < m.levelClass.size(); ++b)
        if (m.levelClass[b] != 0)
        {
            ++m.activeBars;
            entries += b == 0 || m.levelClass[b - 1] == 0 ? 1 : 0;
        }
    m.barsPerEntry = entries == 0 ? 0.0 : m.activeBars / static_cast<double> (entries);
    analysis.measurement.measurements.push_back (m);
}
} // namespace kestro::test
