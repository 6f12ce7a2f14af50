/*
 * Turns a measured song, a template and the settings into a finished Result in one pass. Length
 * and section plan are settled first; then layDown makes the lanes, and a fixed sequence of steps
 * works on them through one Build that also gathers the change lines. Clips, tails and the
 * explanation note are derived from the lanes after those steps, and the Build's lists are moved
 * into the Result last. The steps share one seeded random source through Context, so their order
 * also decides which draw each one gets.
 */
#include "core/BuildProposal.h"

#include "core/Announcements.h"
#include "core/Breakdown.h"
#include "core/BreakdownGuard.h"
#include "core/BuildState.h"
#include "core/Fills.h"
#include "core/FrontSections.h"
#include "core/Grid4.h"
#include "core/KickAndSolo.h"
#include "core/Lanes.h"
#include "core/Numbers.h"
#include "core/Outro.h"
#include "core/Templates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace kestro::proposal
{
namespace
{
/** A proposal is held to this many seconds (5.5 minutes) unless a target is given. */
constexpr double kLongestProposalSeconds = 330.0;

/** A song at most this many bars longer than the limit keeps its length. */
constexpr std::int64_t kLengthSlackBars = 16;

/** A loop whose template plan adds up to nothing gets at most this many bars. */
constexpr std::int32_t kLoopFallbackBars = 128;

/** Every template section gets at least this many bars of the target. */
constexpr std::int64_t kMinBarsPerSection = 4;

/** Entries are staggered by this many bars. */
constexpr std::int32_t kStaggerStepBars = 4;

/** Each value the engine takes from wider fields is clamped into a 32-bit bar number. */
std::int32_t toBars (double x)
{
    // NaN differs from itself and leaves here; both comparisons below would let it through to a
    // cast that is undefined for it.
    if (! (x == x))
        return 0;
    // Infinity ends here too: a bar length of 0 seconds makes the proposal limit infinite, which
    // becomes the largest 32-bit number.
    if (x >= static_cast<double> (std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (x <= static_cast<double> (std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t> (x);
}

std::int32_t toBars (std::int64_t x)
{
    return static_cast<std::int32_t> (std::clamp<std::int64_t> (x, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Picks a length for one of three cases, a requested target, a song or a loop, then raises it to
// four bars per template section. That minimum comes last and so beats both the limit and the
// song's own length: eight sections give at least 32 bars, even to a 20-bar song.
std::int32_t targetLength (const Input& input, const Settings& settings, const Template& tmpl, std::int32_t limit)
{
    const std::int64_t minimum = kMinBarsPerSection * static_cast<std::int64_t> (tmpl.sections.size());
    std::int64_t target = 0;
    if (settings.targetBars > 0)
    {
        // For a song this is its own bar count, so a request for 200 on a 120-bar song yields 120.
        // A loop may grow up to its limit in seconds instead.
        const std::int32_t longest = longestTargetBars (static_cast<double> (input.bars), input.barSeconds, input.loop);
        target = std::min<std::int64_t> (longest, settings.targetBars);
    }
    else if (! input.loop)
    {
        const auto bars = static_cast<std::int64_t> (std::min<std::uint64_t> (input.bars, std::numeric_limits<std::int32_t>::max()));
        // At 2 seconds a bar the limit is 165, so a song of 181 bars keeps its length, while one
        // of 182 gets one bar less than grid4 (165).
        target = bars <= static_cast<std::int64_t> (limit) + kLengthSlackBars ? bars : static_cast<std::int64_t> (grid4 (limit)) - 1;
    }
    else
    {
        // Without a request, a loop takes the length its template plan adds up to, capped by the
        // limit. The 64-bit sum keeps the addition from overflowing before the cap applies.
        const auto plan = templatePlan (tmpl, tmpl.barsTotal, settings.genreRules);
        std::int64_t sum = 0;
        for (const auto& section : plan)
            sum += section.bars;
        target = sum == 0 ? std::min<std::int64_t> (limit, grid4 (std::min (limit, kLoopFallbackBars))) : std::min<std::int64_t> (limit, sum);
    }
    return toBars (std::max (target, minimum));
}

// Counts lanes with at least one gain above 0 in the section; the break makes a lane count once.
// It reads gains alone, not whether the material sounds. Bars below 1 or past the end of a lane
// are ignored, and a section that ends before it starts gives 0.
std::uint64_t audibleLanes (const std::vector<Lane>& lanes, const PlanSection& section)
{
    std::uint64_t count = 0;
    if (section.to < section.from)
        return 0;
    for (const auto& lane : lanes)
    {
        for (std::int64_t bar = std::max (section.from, 1); bar <= section.to && static_cast<std::uint64_t> (bar) <= lane.gains.size(); ++bar)
        {
            if (lane.gains[static_cast<std::size_t> (bar - 1)] > 0.0f)
            {
                ++count;
                break;
            }
        }
    }
    return count;
}
} // namespace

// random and flags live in this call and are handed on by pointer, in ctx.random and
// fill.fillFlags, so nothing may keep ctx or fill after the return.
Result buildProposal (const Input& input, const Settings& settings)
{
    Result result;
    if (input.tracks.empty() || input.bars == 0)
        return result;
    // Past this point there is no early return, so a result marked as built has gone through all
    // the steps its settings enable.
    result.built = true;
    const auto& tracks = input.tracks;
    const auto& diagnosis = input.diagnosis;

    SeededRandom random (settings.seed);
    Context ctx;
    ctx.grid.sourceBars = toBars (static_cast<std::int64_t> (std::min<std::uint64_t> (input.bars, std::numeric_limits<std::int32_t>::max())));
    ctx.grid.loop = input.loop;
    // Stays 0 until the template is known, because the target depends on its section count. The
    // real value must be in place before mixReference and layDown receive the grid.
    ctx.grid.targetBars = 0;
    ctx.barSeconds = input.barSeconds;
    ctx.mayMove = settings.mayMove && ! input.loop;
    ctx.seed = settings.seed;
    ctx.random = &random;
    ctx.breakdownDepth = settings.breakdownDepth;
    ctx.genreRules = settings.genreRules;
    // A bar of 2 seconds gives 120 bpm, so a bar is taken as four beats.
    const double bpm = 240.0 / input.barSeconds;

    // Collects lines before the Build exists. They are moved into build.changes ahead of the first
    // step, so the template and loop lines come first in the list.
    std::vector<Change> changes;
    std::string templateId = input.templateId.empty() ? "techno" : input.templateId;
    std::string guessText;
    // A guess that finds a template replaces the input's id; otherwise that id stays, or "techno"
    // if it was empty.
    if (! input.templateChosenByHand)
    {
        const TemplateGuess guess = guessTemplate (bpm, input.vocabulary);
        guessText = guess.explanation;
        if (guess.found)
        {
            templateId = guess.id;
            changes.push_back ({ "good", "Template " + guess.name + ", inferred from tempo", guess.explanation });
        }
        else
        {
            changes.push_back ({ "good", "No template matches the tempo", guess.explanation });
        }
    }
    // A template carried by the input, recognised by its non-empty id, outranks both the guess and
    // templateId.
    const Template& tmpl = input.template_.id.empty() ? templateWithId (templateId) : input.template_;

    const std::int32_t limit = toBars (std::floor (kLongestProposalSeconds / input.barSeconds));
    const std::int32_t target = targetLength (input, settings, tmpl, limit);
    // The integer division states whole repeats: 128 bars from 16 give 8, and 100 bars from 16
    // give 6.
    if (input.loop && static_cast<std::uint64_t> (target) > input.bars)
        changes.push_back ({ "good",
                             "Built " + std::to_string (target) + " bars from " + std::to_string (input.bars) + " bars of material, repeated "
                                 + std::to_string (static_cast<std::uint64_t> (target) / input.bars) + " times.",
                             "" });
    result.endBar = target;
    ctx.grid.targetBars = target;

    const Roles roles = rolesOf (tracks);
    const double mixRef = mixReference (tracks, ctx.grid);

    Build build;
    build.changes = std::move (changes);
    build.lanes = layDown (tracks, ctx);

    result.planSections = handPlanFor (tmpl, input.handPlan, target, result.handPlanUse, settings.genreRules);
    // A reference into result, so the steps work with the same section list the caller receives.
    auto& plan = result.planSections;

    const std::vector<bool> flags = fillTracks (tracks, settings.fillsBeforeDrops);
    SectionFill fill;
    fill.step = settings.entryStep;
    fill.thinSections = settings.thinSections;
    fill.minAudible = settings.minAudible;
    fill.borrowing = settings.fillFront;
    fill.fillFlags = &flags;
    const std::vector<double> thresholds = entryThresholds (tracks, roles, fill);

    fillSections (tracks, plan, thresholds, roles, ctx, fill, build.lanes, build.changes);

    // Thins the opening section alone. This block needs thinSections off and the staggering below
    // needs it on, so a build runs at most one of the two.
    if (settings.firstSectionMinAudible > 0 && ! input.loop && ! settings.thinSections && plan.size() >= 2 && plan.front().name != "breakdown")
    {
        // The changed copy applies to this one call; thresholds still come from the unchanged
        // fill.
        SectionFill first = fill;
        first.thinSections = true;
        first.minAudible = settings.firstSectionMinAudible;
        const std::vector<PlanSection> firstOnly{ plan.front() };
        fillSections (tracks, firstOnly, thresholds, roles, ctx, first, build.lanes, build.changes);
        (void) staggerEntries (tracks, plan, 1, thresholds, kStaggerStepBars, build.lanes);
    }

    // Starts at 1 because the test looks at the section before. Changes into and out of a
    // breakdown are not staggered.
    if (settings.stagger && settings.thinSections && ! input.loop && plan.size() >= 2)
        for (std::size_t i = 1; i < plan.size(); ++i)
            if (plan[i].name != "breakdown" && plan[i - 1].name != "breakdown")
                (void) staggerEntries (tracks, plan, i, thresholds, kStaggerStepBars, build.lanes);

    if (settings.fillFront)
        fillFrontSections (tracks, plan, thresholds, flags, ctx, build.lanes, build.changes);

    soloWithoutVocals (tracks, plan, build);
    // Must be set before thinBreakdowns runs, which ends its passages at the bar before the outro.
    build.outroStart = outroStart (plan, diagnosis, settings.rebuildFully, target);
    buildBreakdown (tracks, plan, roles, diagnosis, ctx, settings.rebuildFully, mixRef, build);
    breakUpRunners (tracks, diagnosis, ctx, build);
    buildOutro (tracks, roles, diagnosis, ctx, build);
    build.kickDropBar = removeKickBeforeDrop (tracks, roles, diagnosis, ctx, build);
    // Runs after buildBreakdown because it skips passages that overlap build.breakdownStart and
    // breakdownLength; while breakdownStart is 0, no passage is skipped for that reason.
    if (settings.breakdownThinning != BreakdownThinning::Off)
        thinBreakdowns (diagnosis, roles, ctx, settings.breakdownThinning, build);
    if (settings.fillsBeforeDrops)
        moveFillsBeforeDrops (tracks, plan, flags, ctx, build);
    if (settings.announce)
        announceSectionChanges (tracks, plan, diagnosis, ctx, flags, build);
    // Comes after the other lane steps so that its counts and warnings describe what they left. A
    // step added behind it could open a silence that goes unreported.
    if (settings.genreRules)
        guardBreakdownSilence (tracks, plan, ctx, build);

    if (static_cast<std::uint64_t> (target) < input.bars)
    {
        const std::int32_t sourceBars = ctx.grid.sourceBars;
        // The start of the bar after the last one is the total length: 181 bars of 2 seconds give
        // barTime (182), which is "6:02". Adding 1 in 64 bits keeps the largest bar number from
        // overflowing.
        build.changes.push_back ({ "warn", "Track shortened",
                                   "From " + std::to_string (input.bars) + " to " + std::to_string (target) + " bars, so from "
                                       + barTime (toBars (static_cast<std::int64_t> (sourceBars) + 1), input.barSeconds) + " to "
                                       + barTime (toBars (static_cast<std::int64_t> (target) + 1), input.barSeconds) + "." });
    }

    fillRolesAudible (tracks, build.lanes, plan);
    // Clips, tails and the section counts below read the lanes, so a new step that edits lanes
    // belongs above this point.
    result.clips = buildClips (build.lanes, ctx);
    result.tails = buildTails (tracks, build.lanes, ctx);

    Note& note = result.note;
    note.modeText = std::string (input.loop ? "Loop" : "Diagnosis") + (input.modeSource == "auto" ? ", guessed from the material" : ", set by hand");
    note.templateName = tmpl.name;
    note.templateId = tmpl.id;
    note.templateChosenByHand = input.templateChosenByHand;
    note.templateGuessText = input.templateChosenByHand ? std::string{} : guessText;
    note.bpm = bpm;
    note.offsetSeconds = input.offsetSeconds;
    note.sourceBars = ctx.grid.sourceBars;
    note.usedTracks = tracks.size();
    note.allTracks = input.trackCount;
    // A caller that counts fewer loaded than used tracks gets no left-out tracks rather than a wrapped count.
    note.offTracks = input.trackCount > tracks.size() ? input.trackCount - tracks.size() : 0;
    note.targetBars = target;
    note.sectionCount = plan.size();
    for (const auto& section : plan)
        note.sectionCounts.push_back ({ section.name, audibleLanes (build.lanes, section) });

    // Builds a text such as "intro 3 of 8, drop 8 of 8." from the counts just taken; the total is
    // the number of tracks used.
    if (input.loop && ! note.sectionCounts.empty())
    {
        std::string text;
        for (const auto& count : note.sectionCounts)
        {
            if (! text.empty())
                text += ", ";
            text += count.name + " " + std::to_string (count.count) + " of " + std::to_string (tracks.size());
        }
        build.changes.push_back ({ "good", "Stems per section", text + "." });
    }

    note.breakdownStart = build.breakdownStart;
    note.outroStart = build.outroStart;
    // Names are listed when a breakdown exists and its effective depth is not WithoutKick, main
    // carriers before hat carriers. An index beyond tracks is dropped.
    if (build.breakdownStart != 0 && effectiveDepth (settings.breakdownDepth) != BreakdownDepth::WithoutKick)
    {
        for (const auto i : build.breakdownCarriers)
            if (i < tracks.size())
                note.breakdownCarrierNames.push_back (tracks[static_cast<std::size_t> (i)].name);
        for (const auto i : build.hatCarriers)
            if (i < tracks.size())
                note.breakdownCarrierNames.push_back (tracks[static_cast<std::size_t> (i)].name);
    }
    note.movedClipList = movedClips (tracks, result.clips);
    note.raisedClipList = raisedClips (tracks, result.clips);
    note.workMode = settings.rebuildFully ? "Rebuild, rules run regardless of findings" : "Fix problems only";
    // Only seed 0 reads as the default, matching SeededRandom, which draws for any other value; a
    // negative seed is shown as a version too.
    note.versionText = settings.seed == 0 ? "Default, not randomized" : "Version " + std::to_string (settings.seed);
    // Has to follow the last added change line and precede the move of the list below.
    for (const auto& change : build.changes)
        if (change.status == "warn" || change.status == "bad")
            note.problemTitles.push_back (change.title);

    result.summary.breakdownStart = build.breakdownStart;
    // The end is inclusive: start 65 and length 16 give 80. Without a breakdown both ends are 0.
    result.summary.breakdownEnd = build.breakdownStart == 0 ? 0 : build.breakdownStart + build.breakdownLength - 1;
    result.summary.outroStart = build.outroStart;
    // The moves come last because the note above reads changes and lanes, whose contents cannot be
    // relied on once moved.
    result.changes = std::move (build.changes);
    result.announcementTargetBars = std::move (build.announcementTargetBars);
    result.lanes = std::move (build.lanes);
    return result;
}
} // namespace kestro::proposal
