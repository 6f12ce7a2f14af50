/*
 * Measures a track's material bar by bar and picks stretches of it. The per-bar readers treat a
 * missing list or an outside index as silence, which lets the window searches and lane checks
 * above them run without bounds tests of their own. Both window searches score candidates on a
 * four-bar stride and share one ranking step. Borrowing ties the two halves together: it asks for
 * the strongest window, then rewrites the lane's source bars and gains where the lane is silent.
 * Bars are 1-based in lanes and results, while list indexes are 0-based.
 */
#include "core/Windows.h"

#include "core/Numbers.h"

#include <algorithm>

namespace kestro::proposal
{
namespace
{
// A bar counts as having level when its RMS reaches this (about -70 dBFS).
constexpr double kBarLevelFloor = 0.0003;

// Window candidates start on every fourth bar.
constexpr std::int32_t kWindowStride = 4;

// At most this many window starts are returned.
constexpr std::size_t kMaxWindows = 3;

struct Window
{
    // The start is a 1-based bar. The score is a sum of RMS values in bestWindows and a relative
    // rise in risingWindows, so scores compare only within one search.
    std::int32_t start = 0;
    double score = 0.0;
};

// Bars the windows may span: the measured bars, else the RMS list's length, cut at limit.
std::int64_t usableBars (const TrackView& track, std::int32_t limit)
{
    // A measured bar count wins even when the RMS list is shorter; rmsAt then reads the absent
    // bars as 0.
    std::int64_t n = static_cast<std::int64_t> (track.bars);
    if (n == 0)
        n = track.rms != nullptr ? static_cast<std::int64_t> (track.rms->size()) : 0;
    return std::min<std::int64_t> (n, limit);
}

std::vector<std::int32_t> bestStarts (std::vector<Window>& windows)
{
    // The stable sort keeps equal scores in song order, so the earlier window wins a tie.
    std::stable_sort (windows.begin(), windows.end(), [] (const Window& a, const Window& b)
                      { return a.score > b.score; });
    std::vector<std::int32_t> starts;
    for (std::size_t i = 0; i < windows.size() && i < kMaxWindows; ++i)
        starts.push_back (windows[i].start);
    return starts;
}
} // namespace

double rmsAt (const TrackView& track, std::int64_t index)
{
    if (track.rms == nullptr || index < 0 || index >= static_cast<std::int64_t> (track.rms->size()))
        return 0.0;
    return jsOrZero ((*track.rms)[static_cast<std::size_t> (index)]);
}

bool soundsAt (const TrackView& track, std::int64_t index)
{
    if (track.sounds == nullptr || index < 0 || index >= static_cast<std::int64_t> (track.sounds->size()))
        return false;
    return (*track.sounds)[static_cast<std::size_t> (index)] != 0;
}

bool materialSoundsAt (const TrackView& track, const Lane& lane, std::int32_t bar)
{
    // Bars outside the lane have no material; a source bar below 1 reads as the bar itself.
    const auto index = static_cast<std::int64_t> (bar) - 1;
    if (index < 0 || index >= static_cast<std::int64_t> (lane.sourceBars.size()))
        return false;
    const std::int64_t source = lane.sourceBars[static_cast<std::size_t> (index)];
    return soundsAt (track, (source < 1 ? bar : source) - 1);
}

bool audibleAt (const TrackView& track, const Lane& lane, std::int32_t bar)
{
    // The gains are checked here and the source bars in materialSoundsAt, so the two lists may
    // differ in length.
    const auto index = static_cast<std::int64_t> (bar) - 1;
    if (index < 0 || index >= static_cast<std::int64_t> (lane.gains.size()))
        return false;
    return lane.gains[static_cast<std::size_t> (index)] > 0.0f && materialSoundsAt (track, lane, bar);
}

bool audibleIn (const TrackView& track, const Lane& lane, std::int32_t first, std::int32_t last)
{
    // The 64-bit counter can step past the largest 32-bit `last`, where a 32-bit one would
    // overflow.
    for (std::int64_t bar = first; bar <= last; ++bar)
        if (audibleAt (track, lane, static_cast<std::int32_t> (bar)))
            return true;
    return false;
}

std::vector<std::int32_t> bestWindows (const TrackView& track, std::int32_t length, std::int32_t limit)
{
    const auto usable = usableBars (track, limit);
    if (length < 1 || usable < length)
        return {};

    std::vector<Window> windows;
    // Only whole windows count: 16 usable bars and a length of 8 give starts 0, 4 and 8, stored as
    // bars 1, 5 and 9.
    for (std::int64_t start = 0; start + length <= usable; start += kWindowStride)
    {
        double score = 0.0;
        for (std::int64_t k = 0; k < length; ++k)
            score += rmsAt (track, start + k);
        // The window's average must lie above the floor, so a silent one is never offered. For 8
        // bars the sum has to exceed 0.0024.
        if (score > static_cast<double> (length) * kBarLevelFloor)
            windows.push_back ({ static_cast<std::int32_t> (start + 1), score });
    }
    return bestStarts (windows);
}

std::int32_t bestWindow (const TrackView& track, std::int32_t length, const Grid& grid)
{
    // Loop material answers before the track is looked at, so 1 comes back even for a silent
    // track.
    if (grid.loop)
        return 1;
    const auto windows = bestWindows (track, length, grid.sourceBars);
    return windows.empty() ? -1 : windows.front();
}

std::vector<std::int32_t> risingWindows (const TrackView& track, std::int32_t length, std::int32_t limit)
{
    // Written as a negation so that NaN is refused along with zero and negative levels; the level
    // is the divisor of the score below.
    if (! (track.level > 0.0))
        return {};
    const auto usable = usableBars (track, limit);
    if (length < 1 || usable < length)
        return {};

    std::vector<Window> windows;
    for (std::int64_t start = 0; start + length <= usable; start += kWindowStride)
    {
        // The rise compares just the last bar with the first: 0.1 to 0.3 at a track level of 0.2
        // scores 1. A window of one bar scores 0 and is dropped.
        const double last = rmsAt (track, start + length - 1);
        const double first = rmsAt (track, start);
        const double score = (last - first) / track.level;

        std::int64_t loudBars = 0;
        for (std::int64_t k = 0; k < length; ++k)
            if (rmsAt (track, start + k) >= kBarLevelFloor)
                ++loudBars;

        // At least half of the bars need level. Doubling the count avoids rounding: a length of 5
        // needs 3 such bars.
        if (score > 0.0 && 2 * loudBars >= length)
            windows.push_back ({ static_cast<std::int32_t> (start + 1), score });
    }
    return bestStarts (windows);
}

Run longestRun (const std::vector<std::uint8_t>& flags)
{
    Run best;
    std::int32_t current = 0;
    for (std::size_t i = 0; i < flags.size(); ++i)
    {
        if (flags[i] == 0)
        {
            current = 0;
            continue;
        }
        ++current;
        // The strict comparison keeps the first of equally long runs. For flags 0, 1, 1 the last
        // step has i = 2 and current = 2, which gives start 2.
        if (current > best.length)
            best = { current, static_cast<std::int32_t> (i) - current + 2 };
    }
    return best;
}

std::vector<Run> longestRuns (const std::vector<std::uint8_t>& flags)
{
    std::vector<Run> runs;
    std::int32_t longest = 0;
    for (std::size_t i = 0; i < flags.size(); ++i)
    {
        if (flags[i] == 0)
            continue;
        // A run opens at the first flag or after a zero, so runs.back() below always exists.
        if (i == 0 || flags[i - 1] == 0)
            runs.push_back ({ 0, static_cast<std::int32_t> (i) + 1 });
        longest = std::max (longest, ++runs.back().length);
    }
    // The longest length is known only after the scan. Flags 1, 1, 0, 1, 0, 1, 1 collect runs at
    // 1, 4 and 6, and the single flag at 4 is removed.
    std::erase_if (runs, [longest] (const Run& run)
                   { return run.length != longest; });
    return runs;
}

std::int32_t borrowIntoSilentBars (const TrackView& track, Lane& lane, std::int32_t first, std::int32_t last, const Context& context)
{
    if (! context.mayMove || last < first)
        return 0;
    const auto window = bestWindow (track, last - first + 1, context.grid);
    if (window < 0)
        return 0;

    // Both lists are written at the same index, so the shorter one sets the limit.
    const auto laneSize = static_cast<std::int64_t> (std::min (lane.gains.size(), lane.sourceBars.size()));
    std::int32_t filled = 0;
    for (std::int32_t i = 0; i <= last - first; ++i)
    {
        const std::int64_t index = static_cast<std::int64_t> (first) - 1 + i;
        if (index < 0 || index >= laneSize)
            break;
        // Audible bars stay as they are, yet the offset i still advances: the third bar of the
        // range takes the window's third bar, whatever was filled before it.
        if (audibleAt (track, lane, first + i))
            continue;
        const auto source = sourceBar (window + i, context.grid);
        // A silent source would leave the bar silent, so it is neither written nor counted.
        if (! soundsAt (track, static_cast<std::int64_t> (source) - 1))
            continue;
        lane.sourceBars[static_cast<std::size_t> (index)] = source;
        // Source and gain change together because audibleAt needs both a sounding source bar and a
        // gain above 0.
        lane.gains[static_cast<std::size_t> (index)] = 1.0f;
        ++filled;
    }
    return filled;
}
} // namespace kestro::proposal
