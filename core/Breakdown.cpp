/*
 * Chooses one planned breakdown section, fits its length, ranks the melodic stems that could carry
 * it and hands the lane work to layBreakdown. Start, length and carriers travel through build,
 * where a breakdownStart of 0 means that no breakdown is built. Lane gains are copied before
 * layBreakdown changes them, and the closing line compares that copy with the lanes afterwards to
 * name the stems that dropped out.
 */
#include "core/Breakdown.h"

#include "core/Grid4.h"
#include "core/LaneEdit.h"
#include "core/TrackNames.h"
#include "core/Windows.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace kestro::proposal
{
namespace
{
/** A breakdown needs at least this long a proposal. */
constexpr std::int32_t kMinTargetForBreakdown = 96;

/** Under the section-length rules a breakdown keeps at most this many bars of its section. */
constexpr std::int32_t kLongestRuledBreakdown = 24;

/** Without the rules a longer section gives a breakdown of this many bars at its end. */
constexpr std::int32_t kFreeBreakdownBars = 16;

/** Sound levels 2 and 3 are the middle and upper third of a track's range. */
constexpr std::int32_t kStrongLevel = 2;

const std::vector<std::string_view>& hatWords()
{
    static const std::vector<std::string_view> words { "hat", "hh", "shaker", "ride", "tamb" };
    return words;
}

// Lists the carrier sets to choose from, using no more than the first three candidates. The list
// is never empty, so there is an option to pick in each case: two candidates give both or the
// first alone, and none gives two empty sets, which makes buildBreakdown look for a hi-hat.
std::vector<std::vector<std::uint64_t>> carrierOptions (const std::vector<std::uint64_t>& c)
{
    if (c.size() >= 3)
        return { { c[0], c[1] }, { c[0] }, { c[1], c[2] }, { c[0], c[2] }, { c[1] }, { c[2] } };
    if (! c.empty())
        return { c, { c[0] } };
    return { {}, {} };
}

void clearBreakdown (Build& build)
{
    build.breakdownStart = 0;
    build.breakdownLength = 0;
}
} // namespace

std::int32_t strongBarCount (const TrackView& track, std::int32_t first, std::int32_t last, const Grid& grid)
{
    std::int32_t count = 0;
    // The 64-bit counter can step past last without overflow. Bars are 1-based here, while
    // levelInTarget is given a zero-based index.
    for (std::int64_t bar = first; bar <= last; ++bar)
        if (levelInTarget (track, bar - 1, grid) >= kStrongLevel)
            ++count;
    return count;
}

void buildBreakdown (const std::vector<TrackView>& tracks,
                     const std::vector<PlanSection>& plan,
                     const Roles& roles,
                     const DiagnosisView& diagnosis,
                     const Context& ctx,
                     bool rebuildFully,
                     double mixReference,
                     Build& build)
{
    const Grid& grid = ctx.grid;
    if (grid.targetBars < kMinTargetForBreakdown || ! (diagnosis.kickNeverPauses || rebuildFully))
        return clearBreakdown (build);

    std::vector<const PlanSection*> sections;
    // An outroStart of 0 means no outro, so it rules out no section.
    for (const auto& section : plan)
        if (section.name == "breakdown" && (build.outroStart == 0 || section.from < build.outroStart))
            sections.push_back (&section);
    if (sections.empty())
        return clearBreakdown (build);
    // After the reversal, option 0 is the section that comes last in the plan.
    std::reverse (sections.begin(), sections.end());
    const PlanSection& chosen = *sections[static_cast<std::size_t> (ctx.choose (static_cast<int> (sections.size())))];

    std::int32_t start = chosen.from;
    std::int32_t length = chosen.bars;
    if (ctx.genreRules)
    {
        // The start stays, so a longer section keeps its first 24 bars.
        length = std::min (length, kLongestRuledBreakdown);
    }
    else if (length > kFreeBreakdownBars)
    {
        // The 16 bars should lie at the section's end, with the start passed through grid4. If
        // that start would carry them past chosen.to, it goes back by 4: with chosen.to at 94 and
        // a start of 81 they would reach bar 96, so they run from 77 to 92 instead.
        start = grid4 (chosen.to - (kFreeBreakdownBars - 1));
        if (chosen.to < start + (kFreeBreakdownBars - 1))
            start -= 4;
        length = kFreeBreakdownBars;
    }
    // A breakdown is laid only inside the lanes: one that starts outside is not built, one that
    // runs past the last bar is cut there.
    if (start < 1 || start > grid.targetBars || length < 1)
        return clearBreakdown (build);
    // With 100 target bars and a start of 89, a length of 16 becomes 12.
    length = static_cast<std::int32_t> (std::min<std::int64_t> (length, static_cast<std::int64_t> (grid.targetBars) - start + 1));
    build.breakdownStart = start;
    build.breakdownLength = length;
    const std::int32_t last = start + length - 1;
    const double half = static_cast<double> (length) * 0.5;

    // This copy must be taken before layBreakdown mutes the lanes. Tracks without a lane keep 0.
    std::vector<float> gainsAtStart (tracks.size(), 0.0f);
    for (std::size_t i = 0; i < tracks.size() && i < build.lanes.size(); ++i)
        gainsAtStart[i] = gainAt (build.lanes[i], start);

    // A stem holds the breakdown when at least half of its bars are strong, such as 8 of 16.
    auto holds = [&] (std::uint64_t i) { return static_cast<double> (strongBarCount (tracks[i], start, last, grid)) >= half; };
    auto audibleAtStart = [&] (std::uint64_t i) { return i < build.lanes.size() && audibleAt (tracks[i], build.lanes[i], start); };

    std::vector<std::uint64_t> candidates;
    std::vector<std::uint64_t> unmoved;
    for (const auto i : roles.melodic())
    {
        if (i >= tracks.size())
            continue;
        const bool own = holds (i);
        const bool hasWindow = bestWindow (tracks[i], length, grid) >= 1;
        if (own || (ctx.mayMove && hasWindow))
            candidates.push_back (i);
        // These stems play at the start but could carry the breakdown only with bars from
        // elsewhere, which mayMove forbids. They are named in a warning below.
        if (! ctx.mayMove && ! own && hasWindow && gainsAtStart[i] > 0.0f)
            unmoved.push_back (i);
    }

    struct Key
    {
        bool audible, holds, vocal;
        std::uint64_t soundingBars;
    };
    std::vector<std::pair<std::uint64_t, Key>> keyed;
    for (const auto i : candidates)
        keyed.push_back ({ i, Key { audibleAtStart (i), holds (i), tracks[i].role == "vocal", tracks[i].soundingBars } });
    // Under the genre rules stems audible at the start come first; then follow stems that hold,
    // vocals, and stems with fewer sounding bars. Equal stems keep their melodic() order. The
    // ranking matters because carrierOptions looks no further than the third candidate.
    std::stable_sort (keyed.begin(), keyed.end(), [&] (const auto& a, const auto& b) {
        if (ctx.genreRules && a.second.audible != b.second.audible)
            return a.second.audible;
        if (a.second.holds != b.second.holds)
            return a.second.holds;
        if (a.second.vocal != b.second.vocal)
            return a.second.vocal;
        return a.second.soundingBars < b.second.soundingBars;
    });
    candidates.clear();
    for (const auto& k : keyed)
        candidates.push_back (k.first);

    const auto options = carrierOptions (candidates);
    build.breakdownCarriers = options[static_cast<std::size_t> (ctx.choose (static_cast<int> (options.size())))];

    if (build.breakdownCarriers.empty())
    {
        for (const auto p : roles.perc)
        {
            // One hi-hat is enough, and it must have sound at the first bar of the breakdown.
            if (p < tracks.size() && nameContainsAny (tracks[p], hatWords()) && levelInTarget (tracks[p], start - 1, grid) != 0)
            {
                build.hatCarriers.push_back (p);
                break;
            }
        }
    }

    if (build.breakdownCarriers.empty() && build.hatCarriers.empty())
    {
        build.breakdownStart = 0;
        build.changes.push_back ({ "warn", "Breakdown not built",
                                   "There is no stem that could carry a breakdown. Without pads, vocals or hi-hats, it would be 16 bars of silence." });
    }
    if (! unmoved.empty())
        build.changes.push_back ({ "warn", "Material not moved", namesOf (tracks, unmoved) + " are missing from the breakdown because the tool does not fetch material from other bars." });
    // The return comes only here so that the warning about unmoved material is still given when no
    // breakdown is built.
    if (build.breakdownStart == 0)
        return;

    layBreakdown (tracks, roles, ctx, mixReference, gainsAtStart, build);

    std::vector<std::uint64_t> dropped;
    // A stem counts as dropped only if its gain was above 0 at the first bar and no longer is.
    // Stems that were already off are not named.
    for (std::size_t i = 0; i < tracks.size() && i < build.lanes.size(); ++i)
        if (gainsAtStart[i] > 0.0f && ! (gainAt (build.lanes[i], start) > 0.0f))
            dropped.push_back (i);
    std::vector<std::uint64_t> playing = build.breakdownCarriers;
    playing.insert (playing.end(), build.hatCarriers.begin(), build.hatCarriers.end());

    Change line;
    line.status = diagnosis.kickNeverPauses ? "bad" : "good";
    line.title = std::string (dropped.empty() ? "Breakdown" : "New breakdown") + " from bar " + std::to_string (start);
    line.text = "At " + barTime (start, ctx.barSeconds) + ", ";
    if (! dropped.empty())
        line.text += namesOf (tracks, dropped) + " for " + std::to_string (length) + " bars drop out. The last drop then feels twice as strong.";
    else
        line.text += namesOf (tracks, playing) + " play for " + std::to_string (length) + " bars.";
    if (! diagnosis.kickNeverPauses)
        line.text += " The track did not lack a breakdown. This one was added because you asked for a rebuild.";
    build.changes.push_back (std::move (line));
}
} // namespace kestro::proposal
