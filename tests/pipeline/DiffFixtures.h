// Hand-built inputs for the play-difference tests: tracks with chosen roles, measurements and
// proposal lanes written as one character per bar, and cells read back as text.
// Test-only; one thread.
#pragma once

#include "pipeline/KesDiff.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestro::test
{
/** A track whose effective role is role ("off" keeps it out of the comparison). */
inline Track diffTrack (const std::string& name, const std::string& role)
{
    auto track = buildTrack (name + ".wav", 1, {}, 1.0);
    track.role = role;
    return track;
}

/** One track's measurement of sound levels, one digit per bar ("0" silent; blanks ignored). */
inline measure::TrackMeasurement levelsOf (std::string_view levels)
{
    measure::TrackMeasurement m;
    for (const char c : levels)
        if (c != ' ')
            m.levelClass.push_back (static_cast<std::uint8_t> (c - '0'));
    m.bars = static_cast<int> (m.levelClass.size());
    return m;
}

/** A valid measurement of bars bars with the given per-track levels. */
inline measure::Result measurementOf (int bars, const std::vector<std::string_view>& levels)
{
    measure::Result result;
    result.bars = bars;
    result.valid = bars > 7 ? 1 : 0;
    for (const auto l : levels)
        result.measurements.push_back (levelsOf (l));
    return result;
}

/** One gain per character: '.' is 0, any other character full gain (blanks ignored). */
inline proposal::Lane laneOf (std::string_view gains)
{
    proposal::Lane lane;
    for (const char c : gains)
        if (c != ' ')
            lane.gains.push_back (c == '.' ? 0.0f : 1.0f);
    lane.sourceBars.assign (lane.gains.size(), 1);
    return lane;
}

/** A built proposal ending at endBar with one lane per text. */
inline proposal::Result proposalOf (int endBar, const std::vector<std::string_view>& lanes)
{
    proposal::Result result;
    result.built = true;
    result.endBar = endBar;
    for (const auto l : lanes)
        result.lanes.push_back (laneOf (l));
    return result;
}

/** The cells of one row as digits, "0123" for silent, both, measured only, proposed only. */
inline std::string cellText (const std::vector<KesDiff::Cell>& cells)
{
    std::string text;
    for (const auto cell : cells)
        text += static_cast<char> ('0' + static_cast<int> (cell));
    return text;
}

inline std::vector<std::string> cellTexts (const KesDiff::Result& diff)
{
    std::vector<std::string> texts;
    for (const auto& row : diff.cells)
        texts.push_back (cellText (row));
    return texts;
}

/** Plays written as "1" and "0" per bar. */
inline std::vector<std::string> playTexts (const KesDiff::Plays& plays)
{
    std::vector<std::string> texts;
    for (const auto& row : plays)
    {
        std::string text;
        for (const bool p : row)
            text += p ? '1' : '0';
        texts.push_back (text);
    }
    return texts;
}
} // namespace kestro::test
