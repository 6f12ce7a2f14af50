/*
 * Builds a breakdown into small songs drawn bar by bar as strings of level digits, then checks
 * where it lands, which stems carry it and what the change lines say. A test fills a Stage with
 * tracks and a plan, may override a finding, and calls run(), which lays the lanes and lets the
 * breakdown rework them. Results are read back from the stage's build: start and length, carriers,
 * change lines and lane gains. Tracks and plan must be complete before run(), because it reads
 * them as they are at that moment. Bars count from 1, so offset 64 in a lane is bar 65.
 */
#include "core/Breakdown.h"

#include "core/Lanes.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::proposal;
using namespace kestro::test;

// One breakdown build over a hand-made song: tracks, plan, context and working state.
struct Stage
{
    TrackBench bench;
    std::vector<PlanSection> plan;
    DiagnosisView diagnosis;
    // ctx keeps a pointer to this member, so a Stage has to stay where it was constructed. A
    // copied or moved Stage would still draw from the old object's generator.
    SeededRandom random;
    Context ctx;
    // A test may preset fields here before run() to stand for the work of earlier steps. run()
    // itself replaces just the lanes.
    Build build;

    // The defaults pass the gate: 128 bars are over the 96-bar minimum, and seed 0 keeps the
    // choices undiced, so tests that don't pass a seed can expect one fixed answer.
    explicit Stage (int bars = 128, bool mayMove = true, bool genreRules = true, std::int64_t seed = 0)
        : random (seed)
    {
        ctx = contextOf (bars, false, bars, mayMove);
        ctx.genreRules = genreRules;
        ctx.seed = seed;
        ctx.random = &random;
        // Times in the change lines follow from this: bar 65 begins after 64 bars of 2 s, which is
        // 128 s or "2:08".
        ctx.barSeconds = 2.0;
        // A finding is one of the two reasons to build. With it set here, a test that calls run()
        // without arguments still gets a breakdown.
        diagnosis.kickNeverPauses = true;
    }

    void run (bool rebuildFully = false, double mixReference = 0.0)
    {
        // The lanes have to exist first, since the breakdown changes gains in lanes that are
        // already laid.
        build.lanes = layDown (bench.views, ctx);
        buildBreakdown (bench.views, plan, rolesOf (bench.views), diagnosis, ctx, rebuildFully, mixReference, build);
    }

    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const auto& c : build.changes)
            out.push_back (c.title);
        return out;
    }
};

using Titles = std::vector<std::string>;
using Indices = std::vector<std::uint64_t>;

TEST (StrongBarCount, CountsBarsInTheMiddleOrUpperThirdOfTheTrack)
{
    TrackBench bench;
    bench.add ("Pad", "harm", "0123 3210");
    const Grid song { 8, false, 8 };
    // The two numbers are the first and last bar, both included. Bars 1 to 8 hold the levels 0 1 2
    // 3 3 2 1 0, and the four bars at 2 or 3 count as strong.
    EXPECT_EQ (strongBarCount (bench.views[0], 1, 8, song), 4);
    EXPECT_EQ (strongBarCount (bench.views[0], 3, 4, song), 2);
    // A range that ends before it starts is empty and counts 0.
    EXPECT_EQ (strongBarCount (bench.views[0], 5, 4, song), 0);
    EXPECT_EQ (strongBarCount (bench.views[0], 7, 12, song), 0); // past the material
    const Grid loop { 8, true, 16 };
    // In a loop the bars wrap instead of running out: 9 to 16 read the material's bars 1 to 8
    // again, so the count is 4 as in the first check.
    EXPECT_EQ (strongBarCount (bench.views[0], 9, 16, loop), 4);
}

TEST (BuildBreakdown, GateNeedsNinetySixBarsAndAReason)
{
    struct Case
    {
        const char* what;
        int bars;
        bool kickNeverPauses, rebuildFully, built;
    };
    // The first case has both reasons and fails on length alone, the last has the length and fails
    // for want of a reason. The two in between show that either reason is enough at exactly 96
    // bars.
    const Case cases[] = {
        { "95 bars", 95, true, true, false },
        { "96 bars", 96, true, false, true },
        { "rebuild alone", 96, false, true, true },
        { "no finding, no rebuild", 128, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Stage s (c.bars);
        s.bench.add ("Kick", "kick", repeatBars ('3', c.bars));
        s.bench.add ("Pad", "harm", repeatBars ('3', c.bars));
        s.plan = { planSection ("drop", 1, 32, 95), planSection ("breakdown", 33, 48, 25), planSection ("drop", 49, c.bars, 95) };
        s.diagnosis.kickNeverPauses = c.kickNeverPauses;
        s.build.breakdownLength = 7; // cleared when nothing is built
        s.run (c.rebuildFully);
        EXPECT_EQ (s.build.breakdownStart, c.built ? 33 : 0);
        EXPECT_EQ (s.build.breakdownLength, c.built ? 16 : 0);
        EXPECT_EQ (s.build.changes.empty(), ! c.built);
    }
}

TEST (BuildBreakdown, ChoosesTheLastBreakdownBeforeTheOutro)
{
    Stage s;
    s.bench.add ("Kick", "kick", repeatBars ('3', 128));
    s.bench.add ("Pad", "harm", repeatBars ('3', 128));
    s.plan = { planSection ("intro", 1, 32, 30), planSection ("breakdown", 33, 48, 25), planSection ("drop", 49, 88, 95),
               planSection ("breakdown", 89, 104, 25), planSection ("outro", 105, 128, 30) };
    s.run();
    EXPECT_EQ (s.build.breakdownStart, 89); // the later of two, seed 0

    Stage before;
    before.bench.add ("Pad", "harm", repeatBars ('3', 128));
    before.plan = { planSection ("drop", 1, 32, 95), planSection ("breakdown", 33, 48, 25), planSection ("drop", 49, 88, 95), planSection ("breakdown", 89, 128, 25) };
    // Presetting outroStart imitates an outro that is already placed. The section at 89 is later
    // and would win otherwise, so the choice falls back to 33.
    before.build.outroStart = 89; // a breakdown starting at the outro is no candidate
    before.run();
    EXPECT_EQ (before.build.breakdownStart, 33);

    Stage none;
    none.bench.add ("Pad", "harm", repeatBars ('3', 128));
    // The section key is compared with its case: "Breakdown" is not "breakdown", so this plan
    // offers no candidate and nothing is built or reported.
    none.plan = { planSection ("drop", 1, 64, 95), planSection ("Breakdown", 65, 128, 25) };
    none.run();
    EXPECT_EQ (none.build.breakdownStart, 0);
    EXPECT_TRUE (none.build.changes.empty());
}

TEST (BuildBreakdown, BarsOfTheBreakdownFollowTheSectionRules)
{
    struct Case
    {
        const char* what;
        bool genreRules;
        int from, to;
        int start, length;
    };
    // With the rules the start stays and the length is capped, so 33 to 64 becomes 24 bars from
    // 33. Without them the last 16 bars count: 33 to 56 gives 41 to 56, while 33 to 50 would start
    // at 35, which is off the grid and falls back to 33. A section of 12 bars has no 16 to take
    // and is used whole.
    const Case cases[] = {
        { "rules keep at most 24 bars", true, 33, 64, 33, 24 },
        { "rules keep a 16-bar section", true, 33, 48, 33, 16 },
        { "without rules the last 16 bars on the grid", false, 33, 56, 41, 16 },
        { "without rules the start moves back a grid step", false, 33, 50, 33, 16 },
        { "without rules a short section stays", false, 33, 44, 33, 12 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Stage s (128, true, c.genreRules);
        s.bench.add ("Pad", "harm", repeatBars ('3', 128));
        s.plan = { planSection ("drop", 1, c.from - 1, 95), planSection ("breakdown", c.from, c.to, 25), planSection ("drop", c.to + 1, 128, 95) };
        s.run();
        EXPECT_EQ (s.build.breakdownStart, c.start);
        EXPECT_EQ (s.build.breakdownLength, c.length);
    }
}

TEST (BuildBreakdown, BreakdownPastTheLastBarIsCutToTheLanes)
{
    Stage s (100);
    s.bench.add ("Pad", "harm", repeatBars ('3', 100));
    s.plan = { planSection ("drop", 1, 88, 95), planSection ("breakdown", 89, 112, 25) }; // a plan longer than its target
    s.run();
    EXPECT_EQ (s.build.breakdownStart, 89);
    // Bars 89 to 112 would be 24, but the lanes end at bar 100, which leaves 89 to 100, so 12.
    // Without the cut the gains would be addressed past their end.
    EXPECT_EQ (s.build.breakdownLength, 12);
    EXPECT_EQ (s.build.lanes[0].gains.size(), 100u);
}

TEST (BuildBreakdown, CarrierOrderAndOptions)
{
    // Pads all hold the breakdown at bars 65..80; Pad B is silent in its lane at the first bar.
    auto stage = [] (bool genreRules, std::int64_t seed) {
        // The stage lives on the heap because its ctx points into it. Handing over the unique_ptr
        // leaves the object at its address.
        auto s = std::make_unique<Stage> (128, true, genreRules, seed);
        s->bench.add ("Kick", "kick", repeatBars ('3', 128));
        s->bench.add ("Pad A", "harm", withBars (repeatBars ('0', 128), 60, 90, '3'));
        s->bench.add ("Pad B", "harm", withBars (repeatBars ('0', 128), 66, 90, '3')); // not sounding at bar 65
        s->bench.add ("Vox", "vocal", withBars (repeatBars ('0', 128), 50, 100, '3'));
        s->bench.add ("Strings", "harm", withBars (repeatBars ('0', 128), 64, 84, '3'));
        s->plan = { planSection ("drop", 1, 64, 95), planSection ("breakdown", 65, 80, 25), planSection ("drop", 81, 128, 95) };
        return s;
    };
    {
        // Audible first (rules), then holding, then vocal, then fewer sounding bars:
        // Vox (audible, vocal), Strings (21 bars), Pad A (31 bars), Pad B (not audible at 65).
        auto s = stage (true, 0);
        s->run();
        // Indices follow the order of the add calls: 0 Kick, 1 Pad A, 2 Pad B, 3 Vox, 4 Strings.
        // Vox leads although it sounds for 51 bars, so being a vocal outranks having fewer bars.
        EXPECT_EQ (s->build.breakdownCarriers, (Indices { 3, 4 }));
    }
    {
        // Without the rules audibility does not count: Vox, then Strings (21 bars), Pad B (25), Pad A (31).
        auto s = stage (false, 0);
        s->run();
        EXPECT_EQ (s->build.breakdownCarriers, (Indices { 3, 4 }));
    }
    {
        // A dice seed picks among the six options of the three best: the same seed always the same.
        std::vector<Indices> seen;
        for (const std::int64_t seed : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 })
        {
            // Each run gets its own stage, since a run changes the build and may use up draws from
            // the generator. Reusing one stage would not compare equal starting points.
            auto a = stage (true, seed);
            a->run();
            auto b = stage (true, seed);
            b->run();
            EXPECT_EQ (a->build.breakdownCarriers, b->build.breakdownCarriers) << seed;
            EXPECT_EQ (a->build.changes, b->build.changes) << seed;
            seen.push_back (a->build.breakdownCarriers);
        }
        // These are subsets of Vox, Strings and Pad A, the three best under the rules. Pad B ranks
        // fourth, so no seed may bring in index 2.
        const std::vector<Indices> options { { 3, 4 }, { 3 }, { 4, 1 }, { 3, 1 }, { 4 }, { 1 } };
        for (const auto& carriers : seen)
            EXPECT_NE (std::find (options.begin(), options.end(), carriers), options.end());
    }
}

TEST (BuildBreakdown, FewCandidatesAllCarry)
{
    Stage two;
    two.bench.add ("Pad", "harm", repeatBars ('3', 128));
    two.bench.add ("Keys", "harm", repeatBars ('2', 128));
    two.plan = { planSection ("drop", 1, 64, 95), planSection ("breakdown", 65, 80, 25), planSection ("drop", 81, 128, 95) };
    two.run();
    // With just two candidates there is nothing to choose between, so both carry. Level 2 is
    // enough to count as strong.
    EXPECT_EQ (two.build.breakdownCarriers, (Indices { 0, 1 }));
    // Hats are a substitute for melodic carriers and stay unused when there are some.
    EXPECT_TRUE (two.build.hatCarriers.empty());
}

TEST (BuildBreakdown, HiHatStandsInWithoutMelodicCarriers)
{
    Stage s (128, false);
    s.bench.add ("Kick Top", "perc", repeatBars ('3', 128));
    s.bench.add ("HH Loop", "perc", withBars (repeatBars ('3', 128), 65, 65, '0')); // silent at the first bar: passed over
    s.bench.add ("Shaker 2", "perc", repeatBars ('1', 128));
    s.bench.add ("Hi-Hat", "perc", repeatBars ('1', 128));
    s.plan = { planSection ("drop", 1, 64, 95), planSection ("breakdown", 65, 80, 25), planSection ("drop", 81, 128, 95) };
    s.run();
    EXPECT_TRUE (s.build.breakdownCarriers.empty());
    // The first hat that sounds at bar 65 is taken, and level 1 is enough for that. Kick Top
    // sounds there too and comes earlier, but is not accepted as a hat.
    EXPECT_EQ (s.build.hatCarriers, (Indices { 2 }));
    EXPECT_EQ (s.titles(), (Titles { "Shaker 2 barely carries the breakdown", "New breakdown from bar 65" }));
    EXPECT_EQ (gainsText (s.build.lanes[2]).substr (64, 16), repeatBars ('h', 16));
    // Hi-Hat would have qualified as well, yet it is silenced: a single hat carries the breakdown.
    EXPECT_EQ (gainsText (s.build.lanes[3]).substr (64, 16), repeatBars ('0', 16));
}

TEST (BuildBreakdown, NotBuiltWithoutAnyCarrierAndUnmovedMaterialIsNamed)
{
    Stage s (128, false); // moving is off
    s.bench.add ("Kick", "kick", repeatBars ('3', 128));
    s.bench.add ("Conga", "perc", repeatBars ('3', 128));
    s.bench.add ("Pad", "harm", withBars (repeatBars ('1', 128), 65, 71, '3')); // strong in 7 of 16 bars only
    s.plan = { planSection ("drop", 1, 64, 95), planSection ("breakdown", 65, 80, 25), planSection ("drop", 81, 128, 95) };
    s.run();
    EXPECT_EQ (s.build.breakdownStart, 0);
    // The start goes back to 0 while the length keeps the planned 16, unlike a closed gate, which
    // clears both. Whether a breakdown exists is therefore told by the start, not by the length.
    EXPECT_EQ (s.build.breakdownLength, 16);
    ASSERT_EQ (s.build.changes.size(), 2u);
    EXPECT_EQ (s.build.changes[0], (Change { "warn", "Breakdown not built",
                                             "There is no stem that could carry a breakdown. Without pads, vocals or hi-hats, it would be 16 bars of silence." }));
    EXPECT_EQ (s.build.changes[1],
               (Change { "warn", "Material not moved", "Pad are missing from the breakdown because the tool does not fetch material from other bars." }));
    EXPECT_EQ (gainsText (s.build.lanes[0]), repeatBars ('1', 128)); // no lane was touched
}

TEST (BuildBreakdown, ClosingLineNamesWhatDropsOut)
{
    for (const bool finding : { true, false })
    {
        SCOPED_TRACE (finding);
        Stage s;
        s.bench.add ("Kick", "kick", repeatBars ('3', 128));
        s.bench.add ("Bass", "bass", repeatBars ('3', 128));
        s.bench.add ("Pad", "harm", repeatBars ('3', 128));
        s.plan = { planSection ("drop", 1, 64, 95), planSection ("breakdown", 65, 80, 25), planSection ("drop", 81, 128, 95) };
        s.diagnosis.kickNeverPauses = finding;
        // Without the finding, the rebuild is what opens the gate, so exactly one reason holds in
        // each round. That reason decides the status and whether the extra sentence is added.
        s.run (! finding);
        ASSERT_FALSE (s.build.changes.empty());
        const Change& last = s.build.changes.back();
        EXPECT_EQ (last.status, finding ? "bad" : "good");
        EXPECT_EQ (last.title, "New breakdown from bar 65");
        std::string text = "At 2:08, Kick, Bass for 16 bars drop out. The last drop then feels twice as strong.";
        if (! finding)
            text += " The track did not lack a breakdown. This one was added because you asked for a rebuild.";
        EXPECT_EQ (last.text, text);
        EXPECT_EQ (s.titles().front(), "Pad carries the breakdown");
    }

    // Nothing drops out when only the carrier played: the line names who plays.
    Stage quiet;
    // The kick is already silent from 60 to 80, which covers the whole breakdown, so it cannot
    // drop out. The title then loses its "New" as well.
    quiet.bench.add ("Kick", "kick", withBars (repeatBars ('3', 128), 60, 80, '0'));
    quiet.bench.add ("Pad", "harm", repeatBars ('3', 128));
    quiet.plan = { planSection ("drop", 1, 64, 95), planSection ("breakdown", 65, 80, 25), planSection ("drop", 81, 128, 95) };
    quiet.run();
    EXPECT_EQ (quiet.build.changes.back(), (Change { "bad", "Breakdown from bar 65", "At 2:08, Pad play for 16 bars." }));
}
} // namespace
