/*
 * Moves fill tracks in front of planned drops and turns the finished lanes into clips, tails and
 * report lists. fillTracks gives the flags that moveFillsBeforeDrops uses to rewrite lanes in the
 * shared Build; buildClips and buildTails read such lanes, and movedClips and raisedClips filter
 * the clips. Clips and tails must therefore be built after the move to reflect it. Tracks, flags
 * and lanes share one index. Bars are 1-based in plans, clips and source bars, while vector
 * positions start at 0.
 */
#include "core/Fills.h"

#include "core/FillWords.h"
#include "core/NameText.h"
#include "core/Numbers.h"
#include "core/ProposalText.h"
#include "core/Windows.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace kestro::proposal
{
namespace
{
// A fill sounds in at most this share of its bars.
constexpr double kFillShare = 0.25;

// One passage of a fill track placed before a drop.
struct Placement
{
    // First song bar to fill, 1-based.
    std::int32_t at = 0;
    // First bar read from the track, 1-based like at.
    std::int32_t sourceAt = 0;
    std::int32_t length = 0;
    std::int32_t dropBar = 0;
};

bool contains (const std::vector<std::uint64_t>& list, std::size_t value)
{
    return std::find (list.begin(), list.end(), static_cast<std::uint64_t> (value)) != list.end();
}

// An index past the end gives an empty name instead of a failed lookup.
std::string trackName (const std::vector<TrackView>& tracks, std::uint64_t track)
{
    return track < tracks.size() ? tracks[static_cast<std::size_t> (track)].name : std::string{};
}

// Ends a passage on the bar before each usable drop and keeps the passage's end when it has to be
// cut. For a section from bar 9 and a drop at 17, a run from 5 of length 12 is cut to 8: it is
// placed at bar 9 and read from bar 9. A run from 5 of length 4 lands at bar 13 and is read from
// 5. runs must not be empty, because its size is the divisor that picks the turn.
std::vector<Placement> placementsBeforeDrops (const std::vector<PlanSection>& plan, const std::vector<Run>& runs, const Grid& grid)
{
    std::vector<Placement> placements;
    std::size_t turn = 0;
    for (std::size_t s = 1; s < plan.size(); ++s)
    {
        const auto& drop = plan[s];
        const auto& before = plan[s - 1];
        if (! isDropSection (drop.name) || drop.from < 2 || drop.from > grid.targetBars)
            continue;
        // The section before must touch the drop and not be a drop itself, so a fill cannot land
        // inside another drop.
        if (before.to != drop.from - 1 || isDropSection (before.name))
            continue;
        // Equals the length of the section before, since that section ends right at the drop.
        const std::int32_t gap = drop.from - before.from;
        if (gap <= 0)
            continue;
        // The turn advances only for drops that get a placement, so skipped drops do not use up a
        // run.
        const auto& run = runs[turn % runs.size()];
        ++turn;
        const auto length = std::min (run.length, gap);
        placements.push_back ({ drop.from - length, run.start + run.length - length, length, drop.from });
    }
    return placements;
}
} // namespace

// Three things must agree: a percussive or effect role, sparse sounding and a fill word in the
// cleaned name.
bool isFillTrack (const TrackView& track)
{
    if (track.role != "drums" && track.role != "perc" && track.role != "fx")
        return false;
    auto bars = static_cast<std::uint64_t> (track.bars);
    // Without a bar count the length of the activity list stands in; if that is 0 too, no share
    // can be formed and the track is no fill.
    if (bars == 0)
        bars = track.sounds != nullptr ? track.sounds->size() : 0;
    if (bars == 0)
        return false;
    // Exactly a quarter still passes: 16 sounding bars of 64 qualify, 17 do not.
    if (static_cast<double> (track.soundingBars) > kFillShare * static_cast<double> (bars))
        return false;

    return matchesWord (cleanRoleName (track.name), fillWords(), true);
}

// Returns one flag per track even when disabled, then all false, so the indices stay aligned with
// the tracks.
std::vector<bool> fillTracks (const std::vector<TrackView>& tracks, bool enabled)
{
    std::vector<bool> flags (tracks.size(), false);
    if (enabled)
        for (std::size_t k = 0; k < tracks.size(); ++k)
            flags[k] = isFillTrack (tracks[k]);
    return flags;
}

// Rewrites a lane only after every reason to keep it has been ruled out, so each early continue
// leaves the lane as it was. A kept track adds its own note to build.changes, except when it has
// no activity list; moved tracks share one note at the end.
void moveFillsBeforeDrops (const std::vector<TrackView>& tracks,
                           const std::vector<PlanSection>& plan,
                           const std::vector<bool>& fillFlags,
                           const Context& context,
                           Build& build)
{
    const auto& grid = context.grid;
    if (grid.loop || ! context.mayMove || plan.size() < 2 || tracks.empty() || fillFlags.empty())
        return;

    std::vector<std::string> moved;
    for (std::size_t k = 0; k < tracks.size() && k < fillFlags.size(); ++k)
    {
        if (! fillFlags[k] || k >= build.lanes.size())
            continue;
        const auto& track = tracks[k];

        // A cue of -1 means that no track announces the breakdown. Both sides are widened to
        // signed 64 bits so that the index and the cue compare by value.
        const bool isCue = build.breakdownCue != -1 && static_cast<std::int64_t> (build.breakdownCue) == static_cast<std::int64_t> (k);
        if (isCue || contains (build.breakdownCarriers, k) || contains (build.hatCarriers, k))
        {
            build.changes.push_back ({ "good",
                                       track.name + " stays where the breakdown needs it",
                                       "The track carries or announces the breakdown. Pulling it before the drops would leave a message standing that is no longer true." });
            continue;
        }
        if (track.sounds == nullptr)
            continue;

        const auto runs = longestRuns (*track.sounds);
        if (runs.empty() || runs.front().length < 1)
        {
            build.changes.push_back ({ "good",
                                       track.name + " has no continuous passage",
                                       "The track looks like a fill but sounds in no bar. It stays as it was." });
            continue;
        }

        const auto placements = placementsBeforeDrops (plan, runs, grid);
        if (placements.empty())
        {
            build.changes.push_back ({ "good",
                                       track.name + " finds no drop it fits before",
                                       "No planned drop has a section right before it that joins without a gap and is not a drop itself. The track stays as it was." });
            continue;
        }

        // The whole lane is silenced first, so the track afterwards sounds only in its placements.
        // Source bars outside them keep their old values, which buildClips and buildTails do not
        // read where the gain is 0.
        auto& lane = build.lanes[k];
        std::fill (lane.gains.begin(), lane.gains.end(), 0.0f);
        const auto laneBars = static_cast<std::int64_t> (std::min (lane.gains.size(), lane.sourceBars.size()));
        for (const auto& placement : placements)
        {
            for (std::int32_t i = 0; i < placement.length; ++i)
            {
                const std::int64_t bar = static_cast<std::int64_t> (placement.at) + i;
                // Skips bars outside the song or the lane, which also keeps bar - 1 a valid
                // position in both vectors.
                if (bar < 1 || bar > grid.targetBars || bar > laneBars)
                    continue;
                lane.sourceBars[static_cast<std::size_t> (bar - 1)] = sourceBar (placement.sourceAt + i, grid);
                lane.gains[static_cast<std::size_t> (bar - 1)] = 1.0f;
            }
        }
        moved.push_back (track.name);
    }

    if (moved.empty())
        return;
    const auto title = moved.size() == 1 ? std::string ("1 fill moves before the drops")
                                         : std::to_string (moved.size()) + " fills move before the drops";
    build.changes.push_back ({ "good",
                               title,
                               joinNamesWithAnd (moved)
                                   + ": the track's longest passage now ends on the last bar before each drop instead of sitting in the drop. If the track has several passages of the same length, they take turns from drop to drop." });
}

// Splits each lane into the longest stretches of equal gain whose source bars rise by one. Gains
// 1, 1, 0.5, 0.5 over sources 5, 6, 7, 8 give two clips, bars 1 to 2 and 3 to 4, marked as joined
// because the source runs on. The clips come out ordered by track, then by bar.
std::vector<Clip> buildClips (const std::vector<Lane>& lanes, const Context& context)
{
    const auto targetBars = context.grid.targetBars;
    std::vector<Clip> clips;
    if (lanes.empty() || targetBars <= 0)
        return clips;

    for (std::size_t k = 0; k < lanes.size(); ++k)
    {
        const auto& lane = lanes[k];
        const auto bars = static_cast<std::int32_t> (std::min<std::size_t> ({ static_cast<std::size_t> (targetBars), lane.gains.size(), lane.sourceBars.size() }));
        // Position in clips of the stretch directly before, or -1 at the lane's start and after
        // silence. An index stays valid when push_back moves the elements.
        std::ptrdiff_t previous = -1;
        std::int32_t j = 0;
        while (j < bars)
        {
            const float gain = lane.gains[static_cast<std::size_t> (j)];
            if (! (gain > 0.0f))
            {
                previous = -1;
                ++j;
                continue;
            }
            const auto source = lane.sourceBars[static_cast<std::size_t> (j)];
            std::int32_t end = j + 1;
            while (end < bars && lane.gains[static_cast<std::size_t> (end)] == gain
                   && static_cast<std::int64_t> (lane.sourceBars[static_cast<std::size_t> (end)]) == static_cast<std::int64_t> (lane.sourceBars[static_cast<std::size_t> (end - 1)]) + 1)
                ++end;

            Clip clip;
            clip.track = k;
            clip.bar = j + 1;
            // end is the 0-based position after the stretch, which is the same number as its last
            // bar counted from 1.
            clip.lastBar = end;
            clip.sourceBar = source;
            clip.gain = gain;
            clip.moved = ! context.grid.loop && source != j + 1;
            if (previous >= 0)
            {
                auto& before = clips[static_cast<std::size_t> (previous)];
                // Joined means the source continues where the earlier clip would have gone: bar 1
                // from source 5 predicts source 7 at bar 3.
                if (before.lastBar == j && static_cast<std::int64_t> (before.sourceBar) + (j + 1) - before.bar == source)
                {
                    clip.joinsPrevious = true;
                    before.joinsNext = true;
                    before.nextGain = gain;
                }
            }
            clips.push_back (clip);
            previous = static_cast<std::ptrdiff_t> (clips.size()) - 1;
            j = end;
        }
    }
    return clips;
}

// Finds the bars where a lane falls silent while its source still sounds on. If position 7 is the
// last audible one and reads source 12, the tail starts at bar 9 and normally reads the bar after
// 12, as sourceBar maps it. An audible last bar gives no tail, because no bar follows it.
std::vector<Tail> buildTails (const std::vector<TrackView>& tracks, const std::vector<Lane>& lanes, const Context& context)
{
    std::vector<Tail> tails;
    const auto& grid = context.grid;
    for (std::size_t k = 0; k < lanes.size() && k < tracks.size(); ++k)
    {
        const auto& lane = lanes[k];
        // The target is raised to at least 0 before the unsigned conversion, where a negative
        // count would become huge.
        const auto bars = static_cast<std::int64_t> (std::min<std::size_t> ({ lane.gains.size(), lane.sourceBars.size(), static_cast<std::size_t> (std::max (grid.targetBars, 0)) }));
        for (std::int64_t j = 0; j + 1 < bars; ++j)
        {
            const auto index = static_cast<std::size_t> (j);
            if (! (lane.gains[index] > 0.0f) || lane.gains[index + 1] > 0.0f)
                continue;
            // The source must sound in the bar just played as well as in the next one; otherwise
            // there is nothing to ring out.
            if (! soundsAt (tracks[k], static_cast<std::int64_t> (lane.sourceBars[index]) - 1))
                continue;
            const auto next = sourceBar (lane.sourceBars[index] + 1, grid);
            if (soundsAt (tracks[k], static_cast<std::int64_t> (next) - 1))
                tails.push_back ({ k, static_cast<std::int32_t> (j + 2), next, lane.gains[index] });
        }
    }
    return tails;
}

float tailGain (float gain, double t)
{
    const double remaining = t < 0.0 ? 1.0 : 1.0 - std::min (1.0, t);
    return static_cast<float> (static_cast<double> (gain) * remaining * remaining);
}

std::vector<MovedClip> movedClips (const std::vector<TrackView>& tracks, const std::vector<Clip>& clips)
{
    std::vector<MovedClip> list;
    // Both bar numbers are inclusive, hence the + 1 in the length: bars 13 to 16 make 4.
    for (const auto& clip : clips)
        if (clip.moved)
            list.push_back ({ trackName (tracks, clip.track), clip.sourceBar, clip.bar, clip.lastBar - clip.bar + 1 });
    return list;
}

std::vector<RaisedClip> raisedClips (const std::vector<TrackView>& tracks, const std::vector<Clip>& clips)
{
    std::vector<RaisedClip> list;
    for (const auto& clip : clips)
    {
        // Unity gain and below is not a raise; the negated test also drops a NaN gain.
        if (! (clip.gain > 1.0f))
            continue;
        // Read back without the C locale's say in the decimal point.
        const auto rounded = jsToFixed (db (static_cast<double> (clip.gain)), 1);
        // Stays 0 if the text cannot be read as a number. Going through the text makes the
        // reported value match one printed decimal, so 6.02 becomes 6.
        double decibels = 0.0;
        std::from_chars (rounded.data(), rounded.data() + rounded.size(), decibels);
        list.push_back ({ trackName (tracks, clip.track), decibels, clip.bar, clip.lastBar - clip.bar + 1 });
    }
    return list;
}
} // namespace kestro::proposal
