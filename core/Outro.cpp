/*
 * Edits the lanes of a proposal so that long-running stems get a pause and the song thins out
 * towards its end, and records each edit as a readable change. outroStart only computes a bar;
 * breakUpRunners and buildOutro read it from build.outroStart, where 0 means no outro, so that
 * field must be set before either runs. The pauses also depend on the solo ranges and the
 * breakdown already stored in the build. Bars count from 1, and spans include their last bar.
 */
#include "core/Outro.h"

#include "core/Grid4.h"
#include "core/LaneEdit.h"
#include "core/Numbers.h"
#include "core/TrackNames.h"
#include "core/Windows.h"

#include <string>
#include <string_view>

namespace kestro::proposal
{
namespace
{
/** An outro is built only in proposals of at least this many bars. */
constexpr std::int32_t kMinTargetForOutro = 64;

/** A runner's pause lasts this many bars... */
constexpr std::int32_t kPauseBars = 8;

/** ...and keeps this many bars away from the built breakdown on both sides. */
constexpr std::int32_t kBreakdownMargin = 8;

/** Drums leave the outro this many bars after its start, the bass and the hats twice as late. */
constexpr std::int32_t kOutroStageBars = 8;

/** Hats keep playing to the end of the outro at this gain. */
constexpr float kHatOutroGain = 0.4f;

// Built once on first use and shared by later calls; the views point at string literals, so they
// never dangle.
const std::vector<std::string_view>& outroHatWords()
{
    static const std::vector<std::string_view> words { "hat", "hh", "shaker" };
    return words;
}

// A track index without a lane is ignored, so callers can pass role lists unchecked.
void zeroBars (std::vector<Lane>& lanes, std::uint64_t track, std::int64_t first, std::int64_t last)
{
    if (track < lanes.size())
        setSpan (lanes[static_cast<std::size_t> (track)], first, last, 0.0f);
}

// Decides whether bars s to s + 7 are free for a pause. The arithmetic is 64-bit, so candidates
// below bar 1 or past the end are simply refused.
bool pauseMayStart (std::int64_t s, const Grid& grid, const Build& build)
{
    const std::int64_t end = s + (kPauseBars - 1);
    if (s < 1 || end > grid.targetBars)
        return false;
    if (build.outroStart != 0 && ! (end < build.outroStart))
        return false;
    // Both ranges include their ends, so sharing a single bar already rules the pause out.
    for (const auto& range : build.soloRanges)
        if (range.last >= s && range.first <= end)
            return false;
    if (build.breakdownStart == 0)
        return true;
    // For a breakdown of 8 bars at bar 57, the pause must end before bar 49, so s is at most 41,
    // or start after bar 73.
    return end < static_cast<std::int64_t> (build.breakdownStart) - kBreakdownMargin
           || static_cast<std::int64_t> (build.breakdownStart) + build.breakdownLength + kBreakdownMargin < s;
}

// Bars count from 1 but the gains are indexed from 0. Unknown tracks and bars outside the lane
// read as silent; bar < 1 is tested first because the cast to unsigned would turn a negative bar
// into a huge one.
float gainIn (const std::vector<std::vector<float>>& before, std::uint64_t track, std::int64_t bar)
{
    if (track >= before.size() || bar < 1 || static_cast<std::uint64_t> (bar) > before[static_cast<std::size_t> (track)].size())
        return 0.0f;
    return before[static_cast<std::size_t> (track)][static_cast<std::size_t> (bar - 1)];
}
} // namespace

std::int32_t outroStart (const std::vector<PlanSection>& plan, const DiagnosisView& diagnosis, bool rebuildFully, std::int32_t targetBars)
{
    if (targetBars < kMinTargetForOutro || ! (diagnosis.endingStaysFull || rebuildFully))
        return 0;
    // The first section of that name wins; a plan without one gives 0, the same as when no outro
    // is wanted.
    for (const auto& section : plan)
        if (section.name == "outro")
            return section.from;
    return 0;
}

void breakUpRunners (const std::vector<TrackView>& tracks, const DiagnosisView& diagnosis, const Context& ctx, Build& build)
{
    if (ctx.grid.loop)
        return;
    for (const auto a : diagnosis.runners)
    {
        if (a >= tracks.size())
            continue;
        const TrackView& track = tracks[static_cast<std::size_t> (a)];
        if (track.role == "kick" || track.sounds == nullptr)
            continue;
        const Run run = longestRun (*track.sounds);
        // Aims at the middle of the longest run, passed through grid4.
        const std::int32_t m = grid4 (run.start + run.length / 2);

        std::vector<std::int32_t> candidates;
        if (pauseMayStart (m, ctx.grid, build))
            candidates.push_back (m);
        // Seed 0 always takes the middle, or nothing if that is blocked. Any other seed also
        // offers the places eight bars earlier and later, so a blocked middle can still lead to a
        // pause.
        if (ctx.seed != 0)
        {
            if (m >= kPauseBars + 1 && pauseMayStart (static_cast<std::int64_t> (m) - kPauseBars, ctx.grid, build))
                candidates.push_back (m - kPauseBars);
            if (pauseMayStart (static_cast<std::int64_t> (m) + kPauseBars, ctx.grid, build))
                candidates.push_back (m + kPauseBars);
        }
        if (candidates.empty())
            continue;
        // choose gets the number of candidates and its result is used as an index, so the order in
        // which they were pushed decides which bar a given choice means.
        const std::int32_t s = ctx.seed != 0 ? candidates[static_cast<std::size_t> (ctx.choose (static_cast<int> (candidates.size())))] : candidates.front();

        zeroBars (build.lanes, a, s, static_cast<std::int64_t> (s) + kPauseBars - 1);
        build.changes.push_back ({ "warn", track.name + " takes a breath from bar " + std::to_string (s),
                                   "Eight-bar pause at " + barTime (s, ctx.barSeconds) + ". When it returns, the stem sounds fresh again." });
    }
}

void buildOutro (const std::vector<TrackView>& tracks, const Roles& roles, const DiagnosisView& diagnosis, const Context& ctx, Build& build)
{
    const std::int64_t o = build.outroStart;
    const std::int64_t target = ctx.grid.targetBars;
    if (o == 0)
        return;

    // Copied before any edit, because the text below names the tracks that sounded just before
    // their stage. A track listed under two roles may already be zeroed by an earlier stage and
    // would otherwise look silent.
    std::vector<std::vector<float>> before;
    before.reserve (build.lanes.size());
    for (const auto& lane : build.lanes)
        before.push_back (lane.gains);

    std::vector<std::uint64_t> hats;
    std::vector<std::uint64_t> plainPerc;
    // Percussion is split by name: hats play on at a lower level, while the rest leaves together
    // with the drums.
    for (const auto p : roles.perc)
    {
        if (p < tracks.size() && nameContainsAny (tracks[static_cast<std::size_t> (p)], outroHatWords()))
            hats.push_back (p);
        else
            plainPerc.push_back (p);
    }

    auto& lanes = build.lanes;
    // With an outro at bar 97 and 128 bars in all, roles.harm, roles.vocal and roles.fx stop at
    // 97, the drums at 105 and the bass at 113, where the hats also change level.
    const std::int64_t drumsOut = o + kOutroStageBars;
    const std::int64_t bassOut = o + 2 * kOutroStageBars;
    if (target >= o)
    {
        for (const auto i : roles.harm)
            zeroBars (lanes, i, o, target);
        for (const auto i : roles.vocal)
            zeroBars (lanes, i, o, target);
        for (const auto i : roles.fx)
            zeroBars (lanes, i, o, target);
    }
    // Each stage is skipped when it would begin after the last bar, so a short outro never passes
    // on a span whose start lies behind its end.
    if (drumsOut <= target)
    {
        for (const auto i : roles.drums)
            zeroBars (lanes, i, drumsOut, target);
        for (const auto i : plainPerc)
            zeroBars (lanes, i, drumsOut, target);
    }
    if (bassOut <= target)
        for (const auto i : roles.bass)
            zeroBars (lanes, i, bassOut, target);
    if (bassOut - 1 < target)
    {
        for (const auto h : hats)
        {
            if (h >= lanes.size())
                continue;
            Lane& lane = lanes[static_cast<std::size_t> (h)];
            // Only bars that already sound are touched, so rests in the hat pattern stay silent.
            // The gain is set, not scaled: 1.0 and 0.7 both become 0.4.
            for (std::int64_t bar = bassOut; bar <= target; ++bar)
                if (jsTruthy (gainAt (lane, bar)))
                    setGain (lane, bar, kHatOutroGain);
        }
    }

    // Appends the tracks of a group that had a gain above 0 in the given bar, so that a stem
    // already silent is not announced as dropping out.
    auto soundedBefore = [&] (const std::vector<std::uint64_t>& group, std::int64_t bar, std::vector<std::uint64_t>& into) {
        for (const auto i : group)
            if (gainIn (before, i, bar) > 0.0f)
                into.push_back (i);
    };
    std::string stages;
    // A stage that would begin after the last bar thins nothing out, so it is not named either.
    auto stage = [&] (std::int64_t bar, const std::vector<std::uint64_t>& names) {
        if (! names.empty() && bar <= target)
            stages += "Bar " + std::to_string (bar) + ": " + namesOf (tracks, names) + " drop out. ";
    };
    std::vector<std::uint64_t> first;
    // An outro from bar 1 has no bar before it, so its first stage names nobody.
    if (o > 1)
    {
        soundedBefore (roles.harm, o - 1, first);
        soundedBefore (roles.vocal, o - 1, first);
        soundedBefore (roles.fx, o - 1, first);
    }
    stage (o, first);
    std::vector<std::uint64_t> second;
    // Looks at the last bar before the drums leave, o + 7; the bass is checked the same way at o +
    // 15.
    soundedBefore (roles.drums, o + kOutroStageBars - 1, second);
    soundedBefore (plainPerc, o + kOutroStageBars - 1, second);
    stage (drumsOut, second);
    std::vector<std::uint64_t> third;
    soundedBefore (roles.bass, o + 2 * kOutroStageBars - 1, third);
    stage (bassOut, third);

    Change line;
    line.status = diagnosis.endingStaysFull ? "bad" : "good";
    line.title = "Outro from bar " + std::to_string (o);
    // The closing time is taken at target + 1, the bar after the last, because the song ends where
    // that bar would begin.
    line.text = "From " + barTime (static_cast<std::int32_t> (o), ctx.barSeconds) + ", the track thins out in stages. " + stages + "Ends at bar " + std::to_string (target) + " ("
                + barTime (static_cast<std::int32_t> (target + 1), ctx.barSeconds) + ").";
    // outroStart yields a bar only when the ending stays full or a rebuild was requested, so with
    // the first ruled out the rebuild is the reason to give.
    if (! diagnosis.endingStaysFull)
        line.text += " The ending already thinned out. This outro was added because you asked for a rebuild.";
    build.changes.push_back (std::move (line));
}
} // namespace kestro::proposal
