/*
 * Edits lanes around breakdowns in two passes over a shared Build. thinBreakdowns takes the
 * sections measured in the song, mutes their kick and drum lanes, halves percussion for Quiet and
 * sums up the touched passages in one change line. guardBreakdownSilence takes the planned
 * sections and repairs in a fixed order: silent runs through fillSilentRun, then bars with fewer
 * than two audible tracks through fillThinBars, then a warning for what is still thin. Run second,
 * as in buildProposal, the guard judges the gains that thinning left. Bars count from 1 while
 * soundsAt takes an index from 0, hence the many minus ones.
 */
#include "core/BreakdownGuard.h"

#include "core/LaneEdit.h"
#include "core/TrackNames.h"
#include "core/Windows.h"

#include <algorithm>
#include <string>

namespace kestro::proposal
{
namespace
{
/** The guard borrows windows of at most this many bars. */
constexpr std::int32_t kLongestGuardWindow = 24;

/** Thin bars take material from the same place within four bars of a window. */
constexpr std::int32_t kBeatCycleBars = 4;

/** A drum fragment of up to this many bars right before a breakdown goes with it. */
constexpr std::int32_t kLongestRunIn = 2;

/** The separator of a bar range in a title: an en dash. */
constexpr const char* kEnDash = "\xE2\x80\x93";

// One passage in which a gain changed, both ends inclusive; thinBreakdowns turns the list into the
// bar ranges of its change text.
struct Ausgeduennt
{
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// A track without a lane counts as silent. The index is checked against lanes alone, so callers
// must pass one that is valid for tracks.
bool audible (const std::vector<TrackView>& tracks, const std::vector<Lane>& lanes, std::size_t track, std::int32_t bar)
{
    return track < lanes.size() && audibleAt (tracks[track], lanes[track], bar);
}

std::int32_t audibleCount (const std::vector<TrackView>& tracks, const std::vector<Lane>& lanes, std::int32_t bar)
{
    std::int32_t count = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (audible (tracks, lanes, i, bar))
            ++count;
    return count;
}

// Silences a drum lane over the passage and a one- or two-bar fragment right before it; returns whether a gain changed.
bool silenceDrums (Lane& lane, std::int32_t sectionFrom, std::int32_t first, std::int32_t last)
{
    bool changed = false;
    for (std::int32_t bar = first; bar <= last; ++bar)
        if (playsAt (lane, bar))
            changed |= setGain (lane, bar, 0.0f);

    // A section starting at bar 1 has no bar before it, and a lane that is silent in the bar
    // before has no fragment to cut.
    if (sectionFrom < 2 || ! playsAt (lane, static_cast<std::int64_t> (first) - 1))
        return changed;
    std::int32_t run = 1;
    if (sectionFrom > 2 && playsAt (lane, static_cast<std::int64_t> (first) - 2))
        run = kLongestRunIn;
    // The run goes when the bar in front of it is silent or lies before bar 1. With first = 33,
    // drums in bars 31 and 32 but not in 30 give run = 2 and before = 30, so both bars are muted;
    // if bar 30 plays too, the drums belong to a longer stretch and stay.
    const std::int64_t before = static_cast<std::int64_t> (first) - 1 - run;
    if (before < 1 || ! playsAt (lane, before))
        for (std::int64_t bar = static_cast<std::int64_t> (first) - run; bar <= static_cast<std::int64_t> (first) - 1; ++bar)
            changed |= setGain (lane, bar, 0.0f);
    return changed;
}

// Fills the silent run from d up to but not including e in two stages. Melodic tracks audible in
// bar d - 1 first play on where their material sounds; if a bar is still silent and moving is
// allowed, one melodic track lends a window as long as the run. Silence can remain after both.
void fillSilentRun (const std::vector<TrackView>& tracks,
                    const std::vector<std::uint64_t>& melodic,
                    const PlanSection& section,
                    std::int32_t d,
                    std::int32_t e,
                    const Context& ctx,
                    std::vector<Lane>& lanes)
{
    const std::int32_t f = section.from;
    const std::int32_t t = section.to;
    // A run at the section's first bar has nothing inside the section to ring on from, so it goes
    // straight to borrowing.
    if (d != f)
    {
        for (const auto m : melodic)
        {
            if (! audible (tracks, lanes, m, d - 1))
                continue;
            // The audible check above has already shown that m has a lane, so the index needs no
            // second test.
            Lane& lane = lanes[static_cast<std::size_t> (m)];
            for (std::int32_t bar = d; bar < e; ++bar)
                if (materialSoundsAt (tracks[m], lane, bar))
                    setGain (lane, bar, 1.0f);
        }
    }

    bool stillSilent = false;
    // One bar left silent is enough to borrow for the whole run, including bars the ring-on has
    // just filled.
    for (std::int32_t bar = d; bar < e && ! stillSilent; ++bar)
        stillSilent = audibleCount (tracks, lanes, bar) == 0;
    if (! stillSilent || ! ctx.mayMove)
        return;

    const std::int32_t length = e - d;
    std::int64_t chosen = -1;
    std::int32_t chosenWindow = 0;
    std::int32_t most = 0;
    for (const auto m : melodic)
    {
        if (m >= lanes.size())
            continue;
        const std::int32_t w = bestWindow (tracks[m], length, ctx.grid);
        if (w < 1)
            continue;
        // The lender is the track with the most sounding bars at this section's own bar numbers in
        // the song. The strict comparison lets the earlier track win a tie, harm before vocal, and
        // rules out a track with no sounding bar there.
        std::int32_t sounding = 0;
        for (std::int32_t bar = f; bar <= t; ++bar)
            if (soundsAt (tracks[m], static_cast<std::int64_t> (bar) - 1))
                ++sounding;
        if (sounding > most)
        {
            most = sounding;
            chosen = static_cast<std::int64_t> (m);
            chosenWindow = w;
        }
    }
    if (chosen < 0)
        return;
    const TrackView& track = tracks[static_cast<std::size_t> (chosen)];
    Lane& lane = lanes[static_cast<std::size_t> (chosen)];
    for (std::int32_t k = 0; k < length; ++k)
    {
        // With d = 40, length 3 and a window at 9, bars 40 to 42 take source bars 9 to 11. A
        // silent source bar is skipped, so a gap in the window leaves the lane's bar as it was.
        const std::int32_t s = sourceBar (chosenWindow + k, ctx.grid);
        if (soundsAt (track, static_cast<std::int64_t> (s) - 1))
            setBar (lane, static_cast<std::int64_t> (d) + k, 1.0f, s);
    }
}

// Tries tracks in index order, whatever their role, and each track's windows in the order
// bestWindows returned them, until the bar has two audible tracks or the tracks run out.
void fillThinBars (const std::vector<TrackView>& tracks, const PlanSection& section, const Context& ctx, std::vector<Lane>& lanes)
{
    const std::int32_t f = section.from;
    const std::int32_t windowBars = std::min (section.bars, kLongestGuardWindow);
    std::vector<std::vector<std::int32_t>> windows (tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i)
        windows[i] = bestWindows (tracks[i], windowBars, ctx.grid.sourceBars);

    for (std::int32_t bar = f; bar <= section.to; ++bar)
    {
        std::int32_t count = audibleCount (tracks, lanes, bar);
        for (std::size_t i = 0; i < tracks.size() && count < 2; ++i)
        {
            if (i >= lanes.size() || audible (tracks, lanes, i, bar))
                continue;
            // With f = 65, bar 70 gives p = 1, so a window at 17 supplies source bar 18; bars 66
            // and 74 have the same p.
            const std::int32_t p = (bar - f) % kBeatCycleBars;
            for (const auto w : windows[i])
            {
                if (w < 1)
                    continue;
                const std::int32_t s = sourceBar (w + p, ctx.grid);
                if (! soundsAt (tracks[i], static_cast<std::int64_t> (s) - 1))
                    continue;
                if (laneHasBar (lanes[i], bar))
                {
                    setBar (lanes[i], bar, 1.0f, s);
                    ++count;
                }
                // The first window whose bar sounds ends the search for this track, even if the
                // lane lacks the bar, so a track adds at most one to count.
                break;
            }
        }
    }
}
} // namespace

// Clips each passage to the target, to bar 1 and to the bar before the outro before touching a
// gain, and skips it if it overlaps the breakdown recorded in build.
void thinBreakdowns (const DiagnosisView& diagnosis, const Roles& roles, const Context& ctx, BreakdownThinning level, Build& build)
{
    if (ctx.grid.loop)
        return;
    const bool quiet = level == BreakdownThinning::Quiet;
    std::vector<std::uint64_t> drums = roles.kick;
    drums.insert (drums.end(), roles.drums.begin(), roles.drums.end());
    const std::vector<std::uint64_t> perc = quiet ? roles.perc : std::vector<std::uint64_t> {};

    std::vector<Ausgeduennt> passages;
    for (const auto& section : diagnosis.sections)
    {
        // Finds the word anywhere in the name and in either letter case, so "Breakdown 2" matches;
        // the guard below wants the exact plan name instead.
        if (lowerAscii (section.name).find ("breakdown") == std::string::npos)
            continue;
        const std::int32_t first = std::max (section.from, 1);
        std::int32_t last = std::min (section.to, ctx.grid.targetBars);
        if (build.outroStart > 0)
            last = std::min (last, build.outroStart - 1);
        if (first > last)
            continue;
        // The recorded breakdown is half-open: start 65 and length 16 cover bars 65 to 80, so a
        // passage from 81 is thinned and one from 80 is skipped. The sum is 64-bit so that it
        // cannot overflow.
        if (build.breakdownStart != 0 && static_cast<std::int64_t> (first) < static_cast<std::int64_t> (build.breakdownStart) + build.breakdownLength
            && last >= build.breakdownStart)
            continue;

        bool changed = false;
        for (const auto d : drums)
            if (d < build.lanes.size())
                changed |= silenceDrums (build.lanes[static_cast<std::size_t> (d)], section.from, first, last);
        for (const auto p : perc)
        {
            if (p >= build.lanes.size())
                continue;
            Lane& lane = build.lanes[static_cast<std::size_t> (p)];
            // Scales the present gain instead of setting a level, so a bar at 0.8 goes to 0.4 and
            // differences made earlier survive.
            for (std::int32_t bar = first; bar <= last; ++bar)
                if (playsAt (lane, bar))
                    changed |= setGain (lane, bar, gainAt (lane, bar) * 0.5f);
        }
        // A passage in which no gain changed is not reported, and if none remains no change line
        // is written.
        if (changed)
            passages.push_back ({ first, last });
    }
    if (passages.empty())
        return;

    std::string text = "Kick and drums drop out in " + std::to_string (passages.size()) + " breakdown" + (passages.size() >= 2 ? "s" : "") + ": ";
    for (std::size_t i = 0; i < passages.size(); ++i)
        text += (i > 0 ? ", bars " : "bars ") + std::to_string (passages[i].first) + " to " + std::to_string (passages[i].last);
    text += quiet ? ". Percussion plays at half volume." : ". Percussion keeps the pulse.";
    build.changes.push_back ({ "good", "Breakdowns thinned out", std::move (text) });
}

// The three loops per section depend on their order: fillThinBars counts what fillSilentRun added,
// and the warnings describe what both left.
void guardBreakdownSilence (const std::vector<TrackView>& tracks, const std::vector<PlanSection>& plan, const Context& ctx, Build& build)
{
    if (tracks.empty())
        return;
    const Roles roles = rolesOf (tracks);
    const auto melodic = roles.melodic();
    auto& lanes = build.lanes;

    for (const auto& section : plan)
    {
        if (section.name != "breakdown")
            continue;
        const std::int32_t f = section.from;
        const std::int32_t t = section.to;

        // Each branch advances bar itself. e ends up at least one past bar, because bar was just
        // found silent, so the loop makes progress; and since runs are maximal, the bar before a
        // later run has an audible track.
        for (std::int32_t bar = f; bar <= t;)
        {
            if (audibleCount (tracks, lanes, bar) > 0)
            {
                ++bar;
                continue;
            }
            std::int32_t e = bar;
            while (e <= t && audibleCount (tracks, lanes, e) == 0)
                ++e;
            fillSilentRun (tracks, melodic, section, bar, e, ctx, lanes);
            bar = e;
        }

        if (ctx.mayMove)
            fillThinBars (tracks, section, ctx, lanes);

        for (std::int32_t bar = f; bar <= t;)
        {
            if (audibleCount (tracks, lanes, bar) > 1)
            {
                ++bar;
                continue;
            }
            std::int32_t m = bar;
            // m is inclusive. If bars 70 to 72 are thin and bar 73 has two tracks, m stops at 72
            // and the search resumes at 73.
            while (m + 1 <= t && audibleCount (tracks, lanes, m + 1) <= 1)
                ++m;
            const std::string title = m == bar ? "Bar " + std::to_string (bar) + " carries only one track."
                                               : "Bars " + std::to_string (bar) + kEnDash + std::to_string (m) + " carry only one track.";
            build.changes.push_back ({ "warn", title, "Fewer than two audible source tracks are available for this breakdown passage." });
            bar = m + 1;
        }
    }
}
} // namespace kestro::proposal
