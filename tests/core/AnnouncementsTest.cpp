/*
 * Checks how announceSectionChanges lets short percussive stems play a single copied bar just
 * before a section change. AnnounceStage gathers tracks, lanes, plan, seams and context, and a
 * test fills it through add, adjusts the fields it cares about and then calls run once. The
 * results are read from the lanes (gains and source bars), from announcementTargetBars, which
 * keeps the order in which the changes were handled, and from the one summary entry in changes.
 * Bars are counted from 1, whereas the lane arrays are indexed from 0, so bar 32 is found at index
 * 31.
 */
#include "core/Announcements.h"

#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::proposal;
using namespace kestro::test;

// The label is the same for every seam since the tests tell them apart by bar, mark and strength.
// A marked seam is passed over, and a lower strength is handled earlier.
SeamView seam (std::int32_t bar, bool marked, double strength)
{
    return { bar, "Drop", marked, strength };
}

// A 96-bar song at one plan section; lanes are silent unless a test gives them gains.
struct AnnounceStage
{
    TrackBench bench;
    std::vector<PlanSection> plan { planSection ("drop", 1, 96, 90) };
    DiagnosisView diagnosis;
    // ctx keeps a pointer to this member, so a stage has to stay where it was built: a copy would
    // still draw from the random source of the original.
    SeededRandom random;
    Context ctx = contextOf (96, false, 96, true);
    std::vector<bool> fills;
    Build build;

    // The seed goes both to the generator and into the context, so that the two agree. With the
    // default 0 the first candidate takes the free changes; another seed shares them out by
    // drawing.
    explicit AnnounceStage (std::int64_t seed = 0)
        : random (seed)
    {
        ctx.seed = seed;
        ctx.random = &random;
    }

    // Adds one entry each to the views, the lanes and the fill flags, so the returned index means
    // the same track in all three. levels describes how loud the source material is, gains what
    // the lane already plays; a bar can therefore sound in the source and be silent in the lane.
    std::size_t add (const char* name, const char* role, double meanRun, const std::string& levels, const std::string& gains = repeatBars ('0', 96))
    {
        const auto k = bench.add (name, role, levels);
        bench.views[k].meanRun = meanRun;
        build.lanes.push_back (laneOf (gains));
        fills.push_back (false);
        return k;
    }

    void run() { announceSectionChanges (bench.views, plan, diagnosis, ctx, fills, build); }
};

TEST (AnnounceSectionChanges, AShakerAnnouncesTwoChangesFromItsLoudestBar)
{
    AnnounceStage s;
    // The source sounds in bars 1 to 16 with its peak in bar 12, and the lane plays those same
    // bars. Bar 12 must be picked for both copies, and the bars already playing must survive.
    s.add ("Shaker", "perc", 2.0, withBars (withBars (repeatBars ('0', 96), 1, 16, '1'), 12, 12, '3'), withBars (repeatBars ('0', 96), 1, 16, '1'));
    s.diagnosis.seams = { seam (33, false, 0.5), seam (65, false, 0.2) };
    s.run();

    const Lane& lane = s.build.lanes[0];
    EXPECT_EQ (gainsText (lane), withBars (withBars (withBars (repeatBars ('0', 96), 1, 16, '1'), 32, 32, '1'), 64, 64, '1'));
    EXPECT_EQ (lane.sourceBars[31], 12);
    EXPECT_EQ (lane.sourceBars[63], 12);
    // Seam 65 has strength 0.2 and seam 33 has 0.5, so bar 64 is written before bar 32. The text
    // below sorts the changes by bar instead.
    EXPECT_EQ (s.build.announcementTargetBars, (std::vector<std::int32_t> { 64, 32 })); // weakest change first
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0], (Change { "good", "Section changes announced", "Shaker now plays one bar before bars 33, 65, copied from bar 12." }));
}

TEST (AnnounceSectionChanges, OnlyShortBurstsOfPercussionDrumsOrEffectsAnnounce)
{
    const std::string sounding = withBars (repeatBars ('0', 96), 5, 6, '2');
    struct Case
    {
        const char* what;
        const char* role;
        double meanRun;
        bool announces;
    };
    // The mean run must lie above 0 and below 4: 3.9 still announces, 4.0 and 0.0 do not. Role
    // words are compared with their case, so "Perc" does not count as "perc".
    const Case cases[] = {
        { "perc in short runs", "perc", 2.0, true },
        { "drums", "drums", 3.9, true },
        { "fx", "fx", 1.0, true },
        { "runs of exactly 4 bars", "perc", 4.0, false },
        { "no runs", "perc", 0.0, false },
        { "bass", "bass", 2.0, false },
        { "role word in capitals", "Perc", 2.0, false },
        { "harm", "harm", 2.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        AnnounceStage s;
        s.add ("Stem", c.role, c.meanRun, sounding);
        s.diagnosis.seams = { seam (33, false, 0.5) };
        s.run();
        EXPECT_EQ (s.build.changes.size(), c.announces ? 1u : 0u);
        EXPECT_EQ (s.build.announcementTargetBars.size(), c.announces ? 1u : 0u);
    }
}

TEST (AnnounceSectionChanges, CueFillsCarriersAndSilentStemsStayOut)
{
    const std::string sounding = withBars (repeatBars ('0', 96), 5, 6, '2');
    struct Case
    {
        const char* what;
        int cue;
        bool fill, carrier, hat;
        std::string levels;
        bool announces;
    };
    // The cue is a track index and -1 means none, so the value 0 really excludes the first track.
    // Carrying the hi-hat is no obstacle, unlike carrying the breakdown. In the last case only bar
    // 97 sounds, one past the 96 bars of the song, so there is no bar to copy from.
    const Case cases[] = {
        { "free", -1, false, false, false, sounding, true },
        { "the breakdown cue", 0, false, false, false, sounding, false },
        { "a fill track", -1, true, false, false, sounding, false },
        { "a breakdown carrier", -1, false, true, false, sounding, false },
        { "the hi-hat carrier", -1, false, false, true, sounding, true },
        { "never sounding", -1, false, false, false, repeatBars ('0', 96), false },
        { "sounding only past the song's bars", -1, false, false, false, repeatBars ('0', 96) + "3", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        AnnounceStage s;
        s.add ("Clap", "perc", 1.0, c.levels);
        s.build.breakdownCue = c.cue;
        s.fills[0] = c.fill;
        if (c.carrier)
            s.build.breakdownCarriers = { 0 };
        if (c.hat)
            s.build.hatCarriers = { 0 };
        s.diagnosis.seams = { seam (33, false, 0.5) };
        s.run();
        EXPECT_EQ (s.build.changes.size(), c.announces ? 1u : 0u);
    }
}

TEST (AnnounceSectionChanges, AtMostThreeOfTheWeakestFreeChanges)
{
    AnnounceStage s;
    // By mean run the candidates are Clap 1, Snare 2, Hit 3 and Tom 3.5, and only the first three
    // are kept. If Tom counted, its lane would already be playing before every seam and nothing
    // would be announced.
    s.add ("Tom", "perc", 3.5, repeatBars ('2', 96), repeatBars ('1', 96)); // the fourth candidate: it plays everywhere but takes no part
    s.add ("Hit", "fx", 3.0, withBars (repeatBars ('0', 96), 9, 9, '2'));
    s.add ("Snare", "drums", 2.0, withBars (repeatBars ('0', 96), 7, 7, '2'), withBars (repeatBars ('0', 96), 48, 48, '1'));
    // Bars 5 and 20 are equally loud; the earlier one becomes the source.
    s.add ("Clap", "perc", 1.0, withBars (withBars (repeatBars ('1', 96), 5, 5, '3'), 20, 20, '3'));
    s.build.kickDropBar = 56;
    // Besides the seams walked below, three drop out at once although they are the weakest: 17 is
    // marked, 1 has no bar before it and 97 lies past the end of the 96-bar song.
    s.diagnosis.seams = { seam (9, false, 0.9), seam (17, true, 0.01), seam (25, false, 0.8), seam (1, false, 0.0), seam (97, false, 0.0),
                          seam (41, false, 0.7), seam (49, false, 0.6), seam (57, false, 0.5), seam (65, false, 0.4) };
    s.run();

    // Weakest first: 65 is announced, 57 follows the kick drop bar, a candidate already plays in bar 48,
    // 41 and 25 are announced and the third announcement ends the walk before 9.
    EXPECT_EQ (s.build.announcementTargetBars, (std::vector<std::int32_t> { 64, 40, 24 }));
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0].text, "Clap now plays one bar before bars 25, 41, 65, copied from bar 5.");
    EXPECT_EQ (gainsText (s.build.lanes[3]), withBars (withBars (withBars (repeatBars ('0', 96), 24, 24, '1'), 40, 40, '1'), 64, 64, '1'));
    EXPECT_EQ (gainsText (s.build.lanes[0]), repeatBars ('1', 96));
    EXPECT_EQ (gainsText (s.build.lanes[1]), repeatBars ('0', 96));
}

// Seam 41 lies inside the breakdown 33 to 48, so announcing it would put a hit into bar 40, where
// the passage should stay sparse. Seam 33 is the start of the breakdown and its announcement falls
// in bar 32, still in the drop, so it is allowed either way. Without the rules the weaker seam 41
// comes first.
TEST (AnnounceSectionChanges, ChangesInsideABreakdownWaitUnderTheRules)
{
    for (const bool rules : { true, false })
    {
        SCOPED_TRACE (rules);
        AnnounceStage s;
        s.plan = { planSection ("drop", 1, 32, 90), planSection ("breakdown", 33, 48, 30), planSection ("drop", 49, 96, 95) };
        s.ctx.genreRules = rules;
        s.add ("Clap", "perc", 1.0, withBars (repeatBars ('0', 96), 5, 5, '2'));
        s.diagnosis.seams = { seam (41, false, 0.1), seam (33, false, 0.2) };
        s.run();
        const std::vector<std::int32_t> expected = rules ? std::vector<std::int32_t> { 32 } : std::vector<std::int32_t> { 40, 32 };
        EXPECT_EQ (s.build.announcementTargetBars, expected);
    }
}

TEST (AnnounceSectionChanges, DiceSeedsShareTheChangesAmongTheCandidates)
{
    // Seed 1 draws 1, 0, 1 from three candidates (Clap, Snare, Hit by run length) for the changes
    // walked as 49, 17, 33: Snare, Clap, Snare. The text goes by bar and names each track once.
    AnnounceStage s (1);
    // Added in the reverse of the run-length order, so a candidate's place in the draw differs
    // from its track index: draw 0 is Clap, which is track 2.
    s.add ("Hit", "fx", 3.0, withBars (repeatBars ('0', 96), 9, 9, '2'));
    s.add ("Snare", "drums", 2.0, withBars (repeatBars ('0', 96), 7, 7, '2'));
    s.add ("Clap", "perc", 1.0, withBars (repeatBars ('0', 96), 5, 5, '2'));
    s.diagnosis.seams = { seam (17, false, 0.2), seam (33, false, 0.3), seam (49, false, 0.1) };
    s.run();
    EXPECT_EQ (s.build.announcementTargetBars, (std::vector<std::int32_t> { 48, 16, 32 }));
    ASSERT_EQ (s.build.changes.size(), 1u);
    EXPECT_EQ (s.build.changes[0].text,
               "Clap now plays one bar before bars 17, copied from bar 5. Snare now plays one bar before bars 33, 49, copied from bar 7.");
    // Track 1 is Snare, which drew seams 49 and 33. Hit was never drawn.
    EXPECT_EQ (gainsText (s.build.lanes[1]), withBars (withBars (repeatBars ('0', 96), 32, 32, '1'), 48, 48, '1'));
    EXPECT_EQ (s.build.lanes[1].sourceBars[47], 7);
}

TEST (AnnounceSectionChanges, LoopsFixedMaterialAndSeamlessDiagnosesAreLeftAlone)
{
    struct Case
    {
        const char* what;
        bool loop, mayMove, seams;
    };
    // Each row changes just one condition from a setup that would otherwise announce, so each of
    // the three is shown to stop the step by itself.
    const Case cases[] = { { "loop", true, true, true }, { "fixed material", false, false, true }, { "no seams", false, true, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        AnnounceStage s;
        s.ctx.grid.loop = c.loop;
        s.ctx.mayMove = c.mayMove;
        s.add ("Clap", "perc", 1.0, withBars (repeatBars ('0', 96), 5, 5, '2'));
        if (c.seams)
            s.diagnosis.seams = { seam (33, false, 0.1) };
        s.run();
        EXPECT_EQ (gainsText (s.build.lanes[0]), repeatBars ('0', 96));
        EXPECT_TRUE (s.build.changes.empty());
        EXPECT_TRUE (s.build.announcementTargetBars.empty());
    }
}
} // namespace
