// The lane steps run one after another as a build runs them, over awkward songs: whatever the
// material and plan, every lane stays defined.
#include "core/Fills.h"
#include "core/FrontSections.h"
#include "core/Lanes.h"
#include "core/Windows.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using kestro::proposal::Build;
using kestro::proposal::Context;
using kestro::proposal::PlanSection;
using kestro::proposal::SectionFill;
using kestro::test::contextOf;
using kestro::test::planSection;
using kestro::test::TrackBench;

// One song to try: how many bars of material there are, whether they repeat as a loop, how many
// bars the result must have, and the sections laid over it.
struct Song
{
    const char* what;
    std::int32_t sourceBars;
    bool loop;
    std::int32_t targetBars;
    std::vector<PlanSection> plan;
};

// mayMove is only a wish: the test drops it for loop material before the context is made.
struct Options
{
    const char* what;
    bool thinSections;
    bool mayMove;
};

// Repeats unit until it covers bars and cuts off the rest, so pattern (6, "3300") is "330033". The
// unit must not be empty, or the loop would not end.
std::string pattern (std::int32_t bars, const std::string& unit)
{
    std::string levels;
    while (static_cast<std::int32_t> (levels.size()) < bars)
        levels += unit;
    return levels.substr (0, static_cast<std::size_t> (bars));
}

// Kick throughout, bass from the second half, a patchy pad, a lead that never sounds, a rare snare roll.
TrackBench bandOf (std::int32_t bars)
{
    TrackBench bench;
    bench.add ("Kick", "kick", pattern (bars, "1"));
    // The two halves add up to bars for odd counts too, the extra bar going to the sounding half.
    bench.add ("Bass", "bass", std::string (static_cast<std::size_t> (bars / 2), '0') + pattern (bars - bars / 2, "2"));
    bench.add ("Pad", "harm", pattern (bars, "3300"));
    bench.add ("Lead", "harm", pattern (bars, "0"));
    bench.add ("Vox", "vocal", pattern (bars, "0001"));
    std::string roll (static_cast<std::size_t> (bars), '0');
    // The roll sounds in bars 7 and 8. Both ends are clamped to the song, so a four-bar loop gets
    // it in bar 4 alone instead of writing past the string.
    for (auto bar = std::min (bars, 7); bar <= std::min (bars, 8); ++bar)
        roll[static_cast<std::size_t> (bar - 1)] = '1';
    bench.add ("Snare Roll", "perc", roll);
    return bench;
}

// The lane steps in the order and with the settings a build uses.
Build runLaneSteps (const std::vector<kestro::proposal::TrackView>& tracks, std::vector<PlanSection>& plan, const Context& context, const Options& options)
{
    // Every later step changes the lanes that layDown makes or reads them, so the order matters.
    // The plan comes in by reference because its sections are given their audible roles at the
    // end.
    const auto roles = kestro::proposal::rolesOf (tracks);
    Build build;
    build.lanes = kestro::proposal::layDown (tracks, context);
    const auto flags = kestro::proposal::fillTracks (tracks, true);

    // fill holds a pointer to flags, and the copy made below shares it, so flags has to live
    // through all the fillSections calls.
    SectionFill fill;
    fill.step = 10.0;
    fill.thinSections = options.thinSections;
    fill.minAudible = options.thinSections ? 3 : 0;
    fill.borrowing = true;
    fill.fillFlags = &flags;
    const auto thresholds = kestro::proposal::entryThresholds (tracks, roles, fill);
    kestro::proposal::fillSections (tracks, plan, thresholds, roles, context, fill, build.lanes, build.changes);

    // Without thinning, only the first section is thinned, and then the entries of the second are
    // staggered. The size check comes first, so front() and index 1 are not used on an empty or
    // one-section plan.
    if (! options.thinSections && ! context.grid.loop && plan.size() >= 2 && plan.front().name != "breakdown")
    {
        auto first = fill;
        first.thinSections = true;
        first.minAudible = 3;
        kestro::proposal::fillSections (tracks, { plan.front() }, thresholds, roles, context, first, build.lanes, build.changes);
        (void) kestro::proposal::staggerEntries (tracks, plan, 1, thresholds, 4, build.lanes);
    }
    // With thinning, every section from the second on gets staggered entries, except a breakdown
    // and the section right after one. An empty plan skips the loop.
    if (options.thinSections && ! context.grid.loop)
        for (std::size_t i = 1; i < plan.size(); ++i)
            if (plan[i].name != "breakdown" && plan[i - 1].name != "breakdown")
                (void) kestro::proposal::staggerEntries (tracks, plan, i, thresholds, 4, build.lanes);

    kestro::proposal::fillFrontSections (tracks, plan, thresholds, flags, context, build.lanes, build.changes);
    kestro::proposal::moveFillsBeforeDrops (tracks, plan, flags, context, build);
    // Comes last because it writes down which roles can be heard in the finished lanes.
    kestro::proposal::fillRolesAudible (tracks, build.lanes, plan);
    return build;
}

TEST (LaneSteps, EveryLaneStaysDefinedOverAwkwardSongs)
{
    const auto& techno = kestro::proposal::templateWithId ("techno");
    const Song songs[] = {
        { "a track that never sounds, techno plan", 64, false, 64, kestro::proposal::templatePlan (techno, 64, true) },
        { "one section", 16, false, 16, { planSection ("drop", 1, 16, 95) } },
        // Every section gets four bars, so the plan runs far past the three target bars.
        { "target shorter than one section", 32, false, 3, kestro::proposal::templatePlan (techno, 3, true) },
        { "a loop of four bars", 4, true, 64, kestro::proposal::templatePlan (techno, 64, true) },
        { "a section ending before it starts", 16, false, 16, { planSection ("intro", 1, 8, 30), planSection ("drop", 9, 8, 95), planSection ("drop", 9, 16, 95) } },
        { "no plan", 16, false, 16, {} },
    };
    // Together with the six songs this makes 18 runs.
    const Options optionSets[] = { { "thinning, moving", true, true }, { "no thinning, fixed", false, false }, { "no thinning, moving", false, true } };

    for (const auto& song : songs)
    {
        for (const auto& options : optionSets)
        {
            SCOPED_TRACE (std::string (song.what) + " / " + options.what);
            const auto bench = bandOf (song.sourceBars);
            const auto& tracks = bench.views;
            // A fresh copy for each run, since runLaneSteps writes into the plan and would
            // otherwise hand its changes to the next option set.
            auto plan = song.plan;
            const auto context = contextOf (song.sourceBars, song.loop, song.targetBars, options.mayMove && ! song.loop);
            const auto build = runLaneSteps (tracks, plan, context, options);

            // Asserted, not just expected, because the lanes are indexed by track below; the same
            // goes for the two lengths of each lane.
            ASSERT_EQ (build.lanes.size(), tracks.size());
            for (std::size_t k = 0; k < tracks.size(); ++k)
            {
                SCOPED_TRACE (tracks[k].name);
                const auto& lane = build.lanes[k];
                // The lane has the length of the target even where the plan runs past it, as with
                // three target bars.
                ASSERT_EQ (lane.gains.size(), static_cast<std::size_t> (song.targetBars));
                ASSERT_EQ (lane.sourceBars.size(), static_cast<std::size_t> (song.targetBars));
                for (std::size_t j = 0; j < lane.gains.size(); ++j)
                {
                    // The lane steps only switch a bar on or off, so an exact comparison is right
                    // and any value in between is an error.
                    EXPECT_TRUE (lane.gains[j] == 0.0f || lane.gains[j] == 1.0f) << "bar " << j + 1 << " gain " << lane.gains[j];
                    EXPECT_GE (lane.sourceBars[j], 1) << "bar " << j + 1;
                    EXPECT_LE (lane.sourceBars[j], static_cast<std::int32_t> (tracks[k].bars)) << "bar " << j + 1;
                }
                // Holds for the lead. Its lane may have gain 1 in places, but silent material must
                // not count as audible.
                if (tracks[k].soundingBars == 0)
                {
                    EXPECT_FALSE (kestro::proposal::audibleIn (tracks[k], lane, 1, song.targetBars));
                }
            }

            const auto clips = kestro::proposal::buildClips (build.lanes, context);
            for (std::size_t i = 0; i < clips.size(); ++i)
            {
                const auto& clip = clips[i];
                EXPECT_LT (clip.track, tracks.size());
                EXPECT_GE (clip.bar, 1);
                EXPECT_LE (clip.bar, clip.lastBar);
                EXPECT_LE (clip.lastBar, song.targetBars);
                EXPECT_GE (clip.sourceBar, 1);
                // A clip runs through its source bar by bar, so its last source bar has to exist
                // as well: bars 9 to 12 from source bar 1 end at source bar 4.
                EXPECT_LE (clip.sourceBar + (clip.lastBar - clip.bar), static_cast<std::int32_t> (tracks[clip.track].bars));
                if (i > 0 && clips[i - 1].track == clip.track)
                {
                    // lastBar is included in the clip, so the next clip of the same track must
                    // start strictly after it.
                    EXPECT_LT (clips[i - 1].lastBar, clip.bar);
                }
                if (i > 0)
                {
                    // Clips come grouped by track in rising order, which the overlap check above
                    // relies on when it compares neighbours only.
                    EXPECT_LE (clips[i - 1].track, clip.track);
                }
                if (song.loop)
                {
                    // Repeating a loop is no move, even though the source bar then differs from
                    // the target bar.
                    EXPECT_FALSE (clip.moved);
                }
            }
            for (const auto& tail : kestro::proposal::buildTails (tracks, build.lanes, context))
            {
                // A tail can start at bar 2 at the earliest, so there is a bar before it.
                EXPECT_GE (tail.bar, 2);
                EXPECT_LE (tail.bar, song.targetBars);
                EXPECT_GE (tail.sourceBar, 1);
                EXPECT_LE (tail.sourceBar, static_cast<std::int32_t> (tracks[tail.track].bars));
            }
            for (const auto& section : plan)
            {
                // runLaneSteps filled these lists in the plan passed to it; an empty list counts
                // as sorted.
                EXPECT_TRUE (std::is_sorted (section.rolesAudible.begin(), section.rolesAudible.end())) << section.name;
            }
        }
    }
}

TEST (LaneSteps, ASongShorterThanItsTargetOnlyPlaysBarsItHas)
{
    // Eight bars of material under a 40-bar target (four bars for each of ten sections): bars past the
    // material keep their own number but never play it.
    const auto bench = bandOf (8);
    const auto& tracks = bench.views;
    auto plan = kestro::proposal::templatePlan (kestro::proposal::templateWithId ("techno"), 40, true);
    for (const auto mayMove : { false, true })
    {
        SCOPED_TRACE (mayMove ? "moving" : "fixed");
        const auto context = contextOf (8, false, 40, mayMove);
        const auto build = runLaneSteps (tracks, plan, context, { "thinning", true, mayMove });
        ASSERT_EQ (build.lanes.size(), tracks.size());
        for (std::size_t k = 0; k < tracks.size(); ++k)
        {
            const auto& lane = build.lanes[k];
            ASSERT_EQ (lane.gains.size(), 40u);
            // Only audible bars are held to the eight that exist. A silent bar may carry a number
            // up to 40, which is why the range check of the test above would not fit here.
            for (std::int32_t bar = 1; bar <= 40; ++bar)
                if (kestro::proposal::audibleAt (tracks[k], lane, bar))
                {
                    EXPECT_LE (lane.sourceBars[static_cast<std::size_t> (bar - 1)], 8) << tracks[k].name << " bar " << bar;
                }
        }
        for (const auto& tail : kestro::proposal::buildTails (tracks, build.lanes, context))
        {
            // Tails have to draw on existing material too, whether moving is allowed or not.
            EXPECT_LE (tail.sourceBar, 8);
        }
    }
}
} // namespace
