/*
 * Edits lane gains in place and records each outcome as a change text in the Build. The solo step
 * works by trial: it mutes the vocals, checks whether anything is still audible, and puts the
 * saved gains back if not. The kick step picks one drop first and then mutes a single bar, so it
 * needs no way back. Both leave the source bars of the lanes alone.
 */
#include "core/KickAndSolo.h"

#include "core/LaneEdit.h"
#include "core/Numbers.h"
#include "core/ProposalText.h"
#include "core/TrackNames.h"
#include "core/Windows.h"

#include <algorithm>
#include <string>

namespace kestro::proposal
{
void soloWithoutVocals (const std::vector<TrackView>& tracks, const std::vector<PlanSection>& plan, Build& build)
{
    auto& lanes = build.lanes;
    // Track k belongs to lane k, so only indices present in both lists are used.
    const std::size_t count = std::min (tracks.size(), lanes.size());
    for (const auto& section : plan)
    {
        if (section.name != "solo" || ! (1 <= section.from && section.from <= section.to))
            continue;
        const std::int32_t from = section.from;
        const std::int32_t to = section.to;

        std::vector<std::pair<std::size_t, std::vector<float>>> kept;
        std::vector<std::string> muted;
        for (std::size_t k = 0; k < count; ++k)
        {
            if (tracks[k].role != "vocal")
                continue;
            // The whole gain list is saved before muting. As the copy is made anew for each
            // section, a restore undoes this solo only and keeps earlier ones muted.
            kept.push_back ({ k, lanes[k].gains });
            bool wasPlaying = false;
            for (std::int32_t bar = from; bar <= to; ++bar)
            {
                // The gain must be read before the next line clears it; otherwise no vocal would
                // count as muted.
                wasPlaying |= playsAt (lanes[k], bar);
                setGain (lanes[k], bar, 0.0f);
            }
            if (wasPlaying)
                muted.push_back (tracks[k].name);
        }
        if (muted.empty())
            continue;

        // One audible bar of one track is enough to keep the whole solo muted.
        bool stillAudible = false;
        for (std::int32_t bar = from; bar <= to && ! stillAudible; ++bar)
            for (std::size_t k = 0; k < count && ! stillAudible; ++k)
                stillAudible = audibleAt (tracks[k], lanes[k], bar);

        const std::string fromText = std::to_string (from);
        if (stillAudible)
        {
            build.changes.push_back ({ "good", zaehlwort (muted.size(), "vocal track is silent", "vocal tracks are silent") + " in the solo from bar " + fromText,
                                       "Bars " + fromText + " to " + std::to_string (to) + ". Muted: " + joinNamesWithAnd (muted) + "." });
            build.soloRanges.push_back ({ from, to });
        }
        else
        {
            for (auto& [k, gains] : kept)
                lanes[k].gains = std::move (gains);
            build.changes.push_back ({ "warn", "Vocals stay in the solo from bar " + fromText,
                                       "Without them nothing would be audible between bar " + fromText + " and " + std::to_string (to) + ". "
                                           + zaehlwort (muted.size(), "vocal track stays as it was", "vocal tracks stay as they were") + "." });
        }
    }
}

std::int32_t removeKickBeforeDrop (const std::vector<TrackView>& tracks, const Roles& roles, const DiagnosisView& diagnosis, const Context& ctx, Build& build)
{
    if (ctx.grid.loop)
        return 0;
    std::vector<const SeamView*> drops;
    // The lower limit of 2 guarantees that a bar exists before the drop.
    for (const auto& seam : diagnosis.seams)
        if (seam.section == "Drop" && ! seam.marked && 2 <= seam.bar && seam.bar <= ctx.grid.targetBars)
            drops.push_back (&seam);
    // The stable sort lets the seam listed first win among equal strengths.
    std::stable_sort (drops.begin(), drops.end(), [] (const SeamView* a, const SeamView* b) { return jsAscending (a->strength, b->strength); });
    if (drops.empty())
        return 0;
    // Only this drop is tried: if no kick is audible before it, the function returns 0 without
    // looking at the others. For a drop at bar 33, bar 32 is muted and returned.
    const std::int32_t a = drops.front()->bar;

    std::vector<std::uint64_t> kicks;
    for (const auto k : roles.kick)
        if (k < tracks.size() && k < build.lanes.size() && audibleAt (tracks[static_cast<std::size_t> (k)], build.lanes[static_cast<std::size_t> (k)], a - 1))
            kicks.push_back (k);
    if (kicks.empty())
        return 0;
    for (const auto k : kicks)
        setGain (build.lanes[static_cast<std::size_t> (k)], a - 1, 0.0f);

    build.changes.push_back ({ "good", "Kick removed before drop at bar " + std::to_string (a - 1),
                               "At " + barTime (a - 1, ctx.barSeconds) + ", " + namesOf (tracks, kicks) + " drop out for one bar before the drop at bar " + std::to_string (a) + "." });
    return a - 1;
}
} // namespace kestro::proposal
