/*
 * Supplies what the build steps share: seeded choices, tracks grouped by role, and conversions
 * from target bars to source bars and clock time. Choices go from Context::choose through
 * SeededRandom to one generator, so an added or dropped draw shifts the ones after it. Input out
 * of range gets a plain fallback, such as 0 or the unchanged bar, or is clamped, instead of
 * raising an error.
 */
#include "core/BuildState.h"

#include "core/Numbers.h"

#include <cmath>
#include <limits>

namespace kestro::proposal
{
namespace
{
/** A loop may be stretched to this many seconds (5.5 minutes). */
constexpr double kLongestLoopSeconds = 330.0;

constexpr double kSecondsPerMinute = 60.0;

/** Truncates toward zero into the 32-bit range; NaN gives 0 (a plain cast would be undefined there). */
std::int32_t truncateToInt32 (double x)
{
    if (! (x == x))
        return 0;
    // Both limits fit a double exactly, so after the two comparisons the cast sees values in
    // range: 1e12 gives 2147483647 and -2.9 gives -2.
    constexpr double lo = static_cast<double> (std::numeric_limits<std::int32_t>::min());
    constexpr double hi = static_cast<double> (std::numeric_limits<std::int32_t>::max());
    if (x <= lo)
        return std::numeric_limits<std::int32_t>::min();
    if (x >= hi)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t> (x);
}

void appendAll (std::vector<std::uint64_t>& to, const std::vector<std::uint64_t>& from)
{
    to.insert (to.end(), from.begin(), from.end());
}
} // namespace

// Negative seeds all start at 0 yet still draw, so they share one sequence. Seeds 1 and 4294967297
// share one as well, their low 32 bits being equal.
SeededRandom::SeededRandom (std::int64_t seedValue)
    : seed (seedValue),
      generator (seedValue > 0 ? static_cast<std::uint32_t> (static_cast<std::uint64_t> (seedValue) & 0xFFFFFFFFu) : 0u)
{
}

int SeededRandom::choose (int count)
{
    if (! draws())
        return 0;
    return generator.choose (count);
}

// Although const, this advances the shared generator behind the pointer, so calls are not
// repeatable and their order matters.
int Context::choose (int count) const
{
    if (random == nullptr || seed == 0)
        return 0;
    return random->choose (count);
}

// The order settles ties in fillSilentRun, where the earlier index wins.
std::vector<std::uint64_t> Roles::melodic() const
{
    std::vector<std::uint64_t> out;
    appendAll (out, harm);
    appendAll (out, vocal);
    return out;
}

std::vector<std::uint64_t> Roles::rhythm() const
{
    std::vector<std::uint64_t> out;
    appendAll (out, kick);
    appendAll (out, drums);
    appendAll (out, perc);
    appendAll (out, bass);
    return out;
}

// The else-if chain puts an index into at most one group, so joining groups, as thinBreakdowns
// does with kick and drums, yields no duplicates.
Roles rolesOf (const std::vector<TrackView>& tracks)
{
    Roles roles;
    for (std::size_t i = 0; i < tracks.size(); ++i)
    {
        const std::string& role = tracks[i].role;
        const auto index = static_cast<std::uint64_t> (i);
        if (role == "kick")
            roles.kick.push_back (index);
        else if (role == "drums")
            roles.drums.push_back (index);
        else if (role == "perc")
            roles.perc.push_back (index);
        else if (role == "bass")
            roles.bass.push_back (index);
        else if (role == "harm")
            roles.harm.push_back (index);
        else if (role == "vocal")
            roles.vocal.push_back (index);
        else if (role == "fx")
            roles.fx.push_back (index);
    }
    return roles;
}

std::int32_t sourceBar (std::int32_t bar, const Grid& grid)
{
    if (! grid.loop || grid.sourceBars <= 0)
        return bar;
    const std::int64_t n = grid.sourceBars;
    // Adding n before the second remainder keeps bars below 1 in range. With n = 16, bar 17 gives
    // 1 and bar 0 gives 16.
    const std::int64_t wrapped = ((static_cast<std::int64_t> (bar) - 1) % n + n) % n + 1;
    return static_cast<std::int32_t> (wrapped);
}

std::int32_t levelInTarget (const TrackView& track, std::int64_t barIndex, const Grid& grid)
{
    if (barIndex < 0)
        return 0;
    // Negative indices have already left, so the remainder is a valid position: index 18 in a
    // 16-bar loop reads 2.
    if (grid.loop && grid.sourceBars > 0)
        barIndex %= grid.sourceBars;
    if (track.sounds == nullptr || static_cast<std::uint64_t> (barIndex) >= track.sounds->size())
        return 0;
    return (*track.sounds)[static_cast<std::size_t> (barIndex)];
}

std::string barTime (std::int32_t bar, double barSeconds)
{
    // Bar 33 at 2 seconds a bar starts after 64 seconds and gives "1:04". Minutes run on past 59,
    // as there is no hour field.
    const std::int64_t s = truncateToInt32 (jsRound (barSeconds * (static_cast<double> (bar) - 1.0)));
    const auto minuteSeconds = static_cast<std::int64_t> (kSecondsPerMinute);
    const std::int64_t seconds = s % minuteSeconds;
    constexpr std::int64_t kTwoDigits = 10;
    return std::to_string (s / minuteSeconds) + ":" + (seconds < kTwoDigits ? "0" : "") + std::to_string (seconds);
}

std::int32_t longestTargetBars (double bars, double barSeconds, bool loop)
{
    // A loop of 2-second bars may reach 165. Testing barSeconds first avoids dividing by zero;
    // such a loop falls back to its own bars.
    if (loop && barSeconds > 0.0)
        return truncateToInt32 (std::floor (kLongestLoopSeconds / barSeconds));
    return truncateToInt32 (bars);
}
} // namespace kestro::proposal
