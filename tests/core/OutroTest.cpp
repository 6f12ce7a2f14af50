/*
 * Checks when a plan gets an outro, how the outro silences lanes stage by stage, and where
 * long-running stems get an eight-bar pause. Two fixtures hold a track bench, a diagnosis, a
 * context and a build; their run() lays down fresh lanes from the bench and then calls the step
 * under test on them. Tracks, diagnosis and build settings therefore have to be in place before
 * run(). Results are read back as gains per bar and as change lines. Bars count from 1 and last
 * two seconds in both fixtures, so bar 97 starts at 96 * 2 = 192 seconds, or 3:12.
 */
#include "core/Outro.h"

#include "core/Lanes.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::proposal;
using namespace kestro::test;

// Either reason is enough: a diagnosis with endingStaysFull or a true third argument. With
// neither, 128 bars still give 0, and with both, 63 bars give 0 too. The section name is matched
// case-sensitively, so "Outro" finds nothing, and of two outro sections the first one counts.
TEST (OutroStart, NeedsSixtyFourBarsAReasonAndAnOutroSection)
{
    const std::vector<PlanSection> plan { planSection ("drop", 1, 48, 95), planSection ("outro", 49, 64, 30) };
    DiagnosisView full;
    full.endingStaysFull = true;
    const DiagnosisView thin;
    EXPECT_EQ (outroStart (plan, full, false, 64), 49);
    EXPECT_EQ (outroStart (plan, thin, true, 64), 49);
    EXPECT_EQ (outroStart (plan, full, true, 63), 0);
    EXPECT_EQ (outroStart (plan, thin, false, 128), 0);
    const std::vector<PlanSection> capital { planSection ("drop", 1, 48, 95), planSection ("Outro", 49, 64, 30) };
    EXPECT_EQ (outroStart (capital, full, true, 64), 0);
    const std::vector<PlanSection> two { planSection ("outro", 1, 32, 30), planSection ("outro", 33, 64, 30) };
    EXPECT_EQ (outroStart (two, full, true, 64), 1);
}

// Eight tracks that sound in all 128 bars, so a zero gain after run() comes from the outro. The
// lanes follow the order of this list: 0 Kick, 1 Drums, 2 Conga, 3 Shaker Loop, 4 Bass, 5 Pad, 6
// Vox, 7 FX. The tests address them by these indices.
struct OutroStage
{
    TrackBench bench;
    DiagnosisView diagnosis;
    Context ctx;
    Build build;

    OutroStage()
    {
        for (const auto& [name, role] : std::vector<std::pair<const char*, const char*>> {
                 { "Kick", "kick" }, { "Drums", "drums" }, { "Conga", "perc" }, { "Shaker Loop", "perc" }, { "Bass", "bass" }, { "Pad", "harm" }, { "Vox", "vocal" }, { "FX", "fx" } })
            bench.add (name, role, repeatBars ('2', 128));
        ctx = contextOf (128, false, 128, true);
        ctx.barSeconds = 2.0;
    }

    void run (std::int32_t start)
    {
        build.lanes = layDown (bench.views, ctx);
        build.outroStart = start;
        buildOutro (bench.views, rolesOf (bench.views), diagnosis, ctx, build);
    }
};

TEST (BuildOutro, ThinsOutInStages)
{
    // The stages start at the outro's first bar and 8 and 16 bars later: 97, 105 and 113. Conga
    // and Shaker Loop share the role "perc", yet the conga leaves at 105 while the shaker stays
    // and drops to 0.4 at 113.
    OutroStage s;
    s.diagnosis.endingStaysFull = true;
    s.run (97);
    const auto& lanes = s.build.lanes;
    EXPECT_EQ (gainsText (lanes[0]), repeatBars ('1', 128));
    EXPECT_EQ (gainsText (lanes[1]), withBars (repeatBars ('1', 128), 105, 128, '0'));
    EXPECT_EQ (gainsText (lanes[2]), withBars (repeatBars ('1', 128), 105, 128, '0'));
    EXPECT_EQ (gainsText (lanes[4]), withBars (repeatBars ('1', 128), 113, 128, '0'));
    for (const std::size_t melodic : { 5u, 6u, 7u })
        EXPECT_EQ (gainsText (lanes[melodic]), withBars (repeatBars ('1', 128), 97, 128, '0'));
    for (int b = 1; b <= 128; ++b)
        EXPECT_EQ (lanes[3].gains[static_cast<std::size_t> (b - 1)], b >= 113 ? 0.4f : 1.0f) << b;

    // The assertion ends the test when the line is missing, so the index below stays in range. The
    // closing time is the start of the bar after the last one: 128 * 2 = 256 seconds, or 4:16.
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0], (Change { "bad", "Outro from bar 97",
                                             "From 3:12, the track thins out in stages. Bar 97: Pad, Vox, FX drop out. Bar 105: Drums, Conga drop out. "
                                             "Bar 113: Bass drop out. Ends at bar 128 (4:16)." }));
}

TEST (BuildOutro, ShortOutroAndRebuildText)
{
    // Starting at 119, the second stage falls on 127 and the third would fall on 135, past bar
    // 128. That is why the bass and the shaker keep their gains. The steps of run() are written
    // out here because a gain has to change between laying the lanes and building the outro.
    OutroStage s;
    s.build.lanes = layDown (s.bench.views, s.ctx);
    s.build.lanes[1].gains[125] = 0.0f; // drums already silent in bar 126: not named
    const auto lanes = s.build.lanes;
    s.build.outroStart = 119;
    buildOutro (s.bench.views, rolesOf (s.bench.views), s.diagnosis, s.ctx, s.build);
    EXPECT_EQ (gainsText (s.build.lanes[2]), withBars (repeatBars ('1', 128), 127, 128, '0'));
    EXPECT_EQ (gainsText (s.build.lanes[4]), repeatBars ('1', 128)); // bass never leaves
    EXPECT_EQ (gainsText (s.build.lanes[3]), repeatBars ('1', 128)); // hats are never lowered
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0].status, "good");
    EXPECT_EQ (s.build.changes[0].text, "From 3:56, the track thins out in stages. Bar 119: Pad, Vox, FX drop out. Bar 127: Conga drop out. Ends at bar 128 (4:16)."
                                        " The ending already thinned out. This outro was added because you asked for a rebuild.");

    // A start of 0 means no outro: the lanes keep their gains and no line is written.
    OutroStage none;
    none.run (0);
    EXPECT_TRUE (none.build.changes.empty());
    EXPECT_EQ (gainsText (none.build.lanes[5]), repeatBars ('1', 128));
}

TEST (BuildOutro, NamesNoStageAfterTheLastBar)
{
    // Eight outro bars: the drums would leave at bar 129, after the end, so they play on and no stage names them.
    OutroStage s;
    s.run (121);
    EXPECT_EQ (gainsText (s.build.lanes[1]), repeatBars ('1', 128));
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0].text, "From 4:00, the track thins out in stages. Bar 121: Pad, Vox, FX drop out. Ends at bar 128 (4:16)."
                                        " The ending already thinned out. This outro was added because you asked for a rebuild.");
}

// ctx.random points at this object's own generator, so a stage must stay where it was built; a
// copy would still draw from the first one. The seed goes into both the context and the generator,
// and the two have to agree.
struct RunnerStage
{
    TrackBench bench;
    DiagnosisView diagnosis;
    SeededRandom random;
    Context ctx;
    Build build;

    explicit RunnerStage (std::int64_t seed = 0, bool loop = false)
        : random (seed)
    {
        ctx = contextOf (128, loop, 128, ! loop);
        ctx.barSeconds = 2.0;
        ctx.seed = seed;
        ctx.random = &random;
    }

    void run()
    {
        build.lanes = layDown (bench.views, ctx);
        breakUpRunners (bench.views, diagnosis, ctx, build);
    }
};

TEST (BreakUpRunners, PauseInTheMiddleOfTheLongestRun)
{
    // The pad's run of 32 bars starts at 17, so its middle is 17 + 16 = 33 and the pause covers
    // bars 33 to 40.
    RunnerStage s;
    s.bench.add ("Kick", "kick", repeatBars ('3', 128));
    s.bench.add ("Pad", "harm", withBars (repeatBars ('0', 128), 17, 48, '2'));
    s.diagnosis.runners = { 0, 1 };
    s.run();
    EXPECT_EQ (gainsText (s.build.lanes[0]), repeatBars ('1', 128)); // a kick is never paused
    EXPECT_EQ (gainsText (s.build.lanes[1]), withBars (withBars (repeatBars ('0', 128), 17, 48, '1'), 33, 40, '0'));
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0], (Change { "warn", "Pad takes a breath from bar 33", "Eight-bar pause at 1:04. When it returns, the stem sounds fresh again." }));
}

TEST (BreakUpRunners, PausesDoNotReserveTheirBars)
{
    RunnerStage s;
    s.bench.add ("Pad", "harm", withBars (repeatBars ('0', 128), 17, 48, '2'));
    s.bench.add ("Strings", "harm", withBars (repeatBars ('0', 128), 21, 44, '2')); // the same middle: grid4 (21 + 12) = 33
    s.diagnosis.runners = { 1, 0 };
    s.run();
    EXPECT_EQ (gainsText (s.build.lanes[0]).substr (32, 8), "00000000");
    EXPECT_EQ (gainsText (s.build.lanes[1]).substr (32, 8), "00000000");
    ASSERT_EQ (s.build.changes.size(), 2u);
    EXPECT_EQ (s.build.changes[0].title, "Strings takes a breath from bar 33"); // in the diagnosis' order
    EXPECT_EQ (s.build.changes[1].title, "Pad takes a breath from bar 33");
}

TEST (BreakUpRunners, PausesKeepClearOfBreakdownOutroAndSolos)
{
    // The pad's pause would be bars 33 to 40 in each case. A breakdown from 49 leaves eight bars
    // after the pause and is accepted, while one over 9 to 24 leaves eight bars before it and
    // still blocks it. An outro or solo may begin at 41, directly after the pause, but not at 40.
    struct Case
    {
        const char* what;
        std::int32_t breakdownStart, breakdownLength, outroStart;
        std::vector<BarRange> solos;
        bool paused;
    };
    const Case cases[] = {
        { "clear", 0, 0, 0, {}, true },
        { "breakdown right after", 41, 16, 0, {}, false },
        { "breakdown eight bars after", 49, 16, 0, {}, true },
        { "breakdown just before", 9, 16, 0, {}, false },
        { "breakdown well before", 1, 16, 0, {}, true },
        { "outro at the pause's end", 0, 0, 40, {}, false },
        { "outro after it", 0, 0, 41, {}, true },
        { "solo overlapping", 0, 0, 0, { { 40, 48 } }, false },
        { "solo after", 0, 0, 0, { { 41, 48 } }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RunnerStage s;
        s.bench.add ("Pad", "harm", withBars (repeatBars ('0', 128), 17, 48, '2'));
        s.diagnosis.runners = { 0 };
        s.build.breakdownStart = c.breakdownStart;
        s.build.breakdownLength = c.breakdownLength;
        s.build.outroStart = c.outroStart;
        s.build.soloRanges = c.solos;
        s.run();
        EXPECT_EQ (s.build.changes.size(), c.paused ? 1u : 0u);
    }
}

TEST (BreakUpRunners, DiceSeedsChooseAmongTheFreeCandidates)
{
    // m = 33 is blocked by a breakdown at 41; with a seed m - 8 = 25 is the one free candidate.
    RunnerStage s (7);
    s.bench.add ("Pad", "harm", withBars (repeatBars ('0', 128), 17, 48, '2'));
    s.diagnosis.runners = { 0 };
    s.build.breakdownStart = 41;
    s.build.breakdownLength = 16;
    s.run();
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0].title, "Pad takes a breath from bar 25");
    EXPECT_NE (s.random.generator.state, 7u); // the pick was drawn

    // m = 5: only 5 and 13 are candidates; every seed takes one of them, the same one each time.
    for (const std::int64_t seed : { 1, 2, 3, 4, 5, 6, 7, 8 })
    {
        SCOPED_TRACE (seed);
        // Each call builds a new stage, so the generator starts from the same seed again and has
        // to give the same pick. at (0) throws when no pause was written, which fails the test
        // instead of reading past the end.
        auto pause = [seed] {
            RunnerStage r (seed);
            r.bench.add ("Pad", "harm", withBars (repeatBars ('0', 128), 1, 8, '2'));
            r.diagnosis.runners = { 0 };
            r.run();
            return r.build.changes.at (0).title;
        };
        const std::string title = pause();
        EXPECT_TRUE (title == "Pad takes a breath from bar 5" || title == "Pad takes a breath from bar 13") << title;
        EXPECT_EQ (pause(), title);
    }

    // In a loop even a stem that runs through all 128 bars gets no pause.
    RunnerStage loop (0, true);
    loop.bench.add ("Pad", "harm", repeatBars ('2', 128));
    loop.diagnosis.runners = { 0 };
    loop.run();
    EXPECT_TRUE (loop.build.changes.empty());
}
} // namespace
