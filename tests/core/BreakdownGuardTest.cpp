/*
 * Checks two later passes over finished lanes. thinBreakdowns goes by the sections detected in the
 * song and takes kick and drums out of breakdowns that the build did not already replace.
 * guardBreakdownSilence goes by the plan instead and works the other way: it tries to keep two
 * tracks sounding in a breakdown, first by letting a melodic stem fill silence, then, where moving
 * is allowed, by borrowing bars, and it reports what remains thin. Both edit the lanes in place
 * and add entries to changes only when there is something to tell.
 */
#include "core/BreakdownGuard.h"

#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::proposal;
using namespace kestro::test;

kestro::sections::Section detected (const char* name, int from, int to)
{
    return { name, from, to, 0.5 };
}

TEST (ThinBreakdowns, DrumsLeaveTheSongsOwnBreakdownsThatWereNotRebuilt)
{
    DiagnosisView diagnosis;
    // Of the three detected breakdowns only 17 to 24 and 97 to 112 are thinned. The one at 41 to
    // 56 is left out as a whole, including bars 41 to 48, which the built passage does not cover.
    diagnosis.sections = { detected ("Intro", 1, 16), detected ("Breakdown", 17, 24), detected ("Drop", 25, 40), detected ("Breakdown", 41, 56),
                           detected ("Drop", 57, 96), detected ("Breakdown", 97, 112), detected ("Outro", 113, 128) };
    Roles roles;
    roles.kick = { 0 };
    roles.drums = { 1 };
    roles.perc = { 2 };
    Build build;
    build.lanes = { laneOf (repeatBars ('1', 128)), laneOf (repeatBars ('1', 128)), laneOf (repeatBars ('1', 128)) };
    build.breakdownStart = 49; // built over 49..64: the detected breakdown at 41..56 overlaps it
    build.breakdownLength = 16;
    const Context ctx = contextOf (128, false, 128, true);
    // A level word the step does not know acts as Drums.
    for (const auto level : { BreakdownThinning::Drums, static_cast<BreakdownThinning> (7) })
    {
        SCOPED_TRACE (static_cast<int> (level));
        // Works on a copy, since the step edits the lanes in place and the second level would
        // otherwise find them already thinned.
        Build b = build;
        thinBreakdowns (diagnosis, roles, ctx, level, b);

        // The bars before each passage play steadily, so no run-in is taken out.
        std::string expected = withBars (withBars (repeatBars ('1', 128), 17, 24, '0'), 97, 112, '0');
        EXPECT_EQ (gainsText (b.lanes[0]), expected);
        EXPECT_EQ (gainsText (b.lanes[1]), expected);
        EXPECT_EQ (gainsText (b.lanes[2]), repeatBars ('1', 128)); // percussion keeps the pulse
        ASSERT_EQ (b.changes.size(), 1u);
        EXPECT_EQ (b.changes[0], (Change { "good", "Breakdowns thinned out",
                                           "Kick and drums drop out in 2 breakdowns: bars 17 to 24, bars 97 to 112. Percussion keeps the pulse." }));
    }
}

TEST (ThinBreakdowns, QuietHalvesPercussionAndPassagesStopAtTheOutroAndTheEnd)
{
    DiagnosisView diagnosis;
    // The name is matched without regard to case and may carry a number. The section claims to run
    // to bar 140, past the 128 bars of the song, but the outro starting at bar 121 already ends
    // the passage at bar 120.
    diagnosis.sections = { detected ("Drop", 1, 96), detected ("breakdown 2", 97, 140) };
    Roles roles;
    roles.kick = { 0 };
    roles.perc = { 1, 2 };
    Build build;
    Lane perc = laneOf (repeatBars ('1', 128));
    // A gain other than 1 shows that Quiet scales what is there: 0.8 becomes 0.4, where writing a
    // fixed half volume would give 0.5.
    for (auto& g : perc.gains)
        g = 0.8f;
    build.lanes = { laneOf (repeatBars ('1', 128)), perc, laneOf (withBars (repeatBars ('1', 128), 97, 128, '0')) };
    build.outroStart = 121;
    thinBreakdowns (diagnosis, roles, contextOf (128, false, 128, true), BreakdownThinning::Quiet, build);

    EXPECT_EQ (gainsText (build.lanes[0]), withBars (repeatBars ('1', 128), 97, 120, '0'));
    for (int b = 1; b <= 128; ++b)
        EXPECT_EQ (build.lanes[1].gains[static_cast<std::size_t> (b - 1)], b >= 97 && b <= 120 ? 0.4f : 0.8f) << b;
    EXPECT_EQ (gainsText (build.lanes[2]), withBars (repeatBars ('1', 128), 97, 128, '0')); // zero gains stay zero
    ASSERT_EQ (build.changes.size(), 1u);
    EXPECT_EQ (build.changes[0].text, "Kick and drums drop out in 1 breakdown: bars 97 to 120. Percussion plays at half volume.");
}

TEST (ThinBreakdowns, ShortDrumFragmentsBeforeTheBreakdownGoWithIt)
{
    struct Case
    {
        const char* what;
        const char* before; // gains of bars 29..32
        const char* after;
    };
    // A run of one or two bars that touches the breakdown would sound like a leftover and is
    // removed. Three bars count as steady playing and stay. In the last case the lone hit is in
    // bar 29, with silence between it and the breakdown, so it is not part of a run-in.
    const Case cases[] = {
        { "bar 32 alone", "0001", "0000" },
        { "bars 31 and 32", "0011", "0000" },
        { "bars 30 to 32 play steadily", "0111", "0111" },
        { "nothing before", "1000", "1000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DiagnosisView diagnosis;
        diagnosis.sections = { detected ("Breakdown", 33, 48) };
        Roles roles;
        roles.kick = { 0 };
        Build build;
        build.lanes = { laneOf (repeatBars ('0', 28) + c.before + repeatBars ('1', 32)) };
        thinBreakdowns (diagnosis, roles, contextOf (64, false, 64, true), BreakdownThinning::Drums, build);
        EXPECT_EQ (gainsText (build.lanes[0]).substr (28, 4), c.after);
        EXPECT_EQ (gainsText (build.lanes[0]).substr (32, 16), repeatBars ('0', 16));
    }
}

TEST (ThinBreakdowns, LoopsAndUntouchedPassagesWriteNothing)
{
    DiagnosisView diagnosis;
    diagnosis.sections = { detected ("Breakdown", 1, 8) };
    Roles roles;
    roles.kick = { 0 };
    Build loop;
    loop.lanes = { laneOf (repeatBars ('1', 16)) };
    // The second argument makes this a loop, which the step leaves untouched even though a
    // detected breakdown and a playing kick are present.
    thinBreakdowns (diagnosis, roles, contextOf (8, true, 16, false), BreakdownThinning::Drums, loop);
    EXPECT_EQ (gainsText (loop.lanes[0]), repeatBars ('1', 16));
    EXPECT_TRUE (loop.changes.empty());

    // The entry depends on gains that really changed, not on a breakdown having been found.
    Build silent; // a kick that already rests in the breakdown changes nothing
    silent.lanes = { laneOf (repeatBars ('0', 8) + repeatBars ('1', 8)) };
    thinBreakdowns (diagnosis, roles, contextOf (16, false, 16, true), BreakdownThinning::Drums, silent);
    EXPECT_TRUE (silent.changes.empty());
}

TEST (GuardBreakdownSilence, MelodicStemsRingOnAndThinPassagesAreReported)
{
    TrackBench bench;
    bench.add ("Pad", "harm", repeatBars ('2', 128));
    bench.add ("Bass", "bass", repeatBars ('2', 128));
    const auto plan = std::vector<PlanSection> { planSection ("drop", 1, 64, 95), planSection ("breakdown", 65, 80, 25), planSection ("drop", 81, 128, 95) };
    Build build;
    // Both stems pause in bars 69 to 72. The pad is extended over the gap from bar 68, which ends
    // the silence, but one track is still fewer than two, so the passage is reported anyway.
    const std::string gaps = withBars (repeatBars ('1', 128), 69, 72, '0');
    build.lanes = { laneOf (gaps), laneOf (gaps) };
    guardBreakdownSilence (bench.views, plan, contextOf (128, false, 128, false), build);

    EXPECT_EQ (gainsText (build.lanes[0]), repeatBars ('1', 128)); // the pad rings on
    EXPECT_EQ (gainsText (build.lanes[1]), gaps); // the bass is no melodic stem
    ASSERT_EQ (build.changes.size(), 1u);
    // The text is split into two literals because a hex escape takes in every hex digit that
    // follows, and the 7 of 72 would become part of it. The three bytes are an en dash.
    EXPECT_EQ (build.changes[0], (Change { "warn", "Bars 69\xE2\x80\x93"
                                                   "72 carry only one track.",
                                           "Fewer than two audible source tracks are available for this breakdown passage." }));

    // A single thin bar reads in the singular; a full section writes nothing.
    Build one;
    // Only the bass rests, and only in bar 80. The pad already sounds there, so there is no
    // silence to fill, just one thin bar to report.
    one.lanes = { laneOf (repeatBars ('1', 128)), laneOf (withBars (repeatBars ('1', 128), 80, 80, '0')) };
    guardBreakdownSilence (bench.views, plan, contextOf (128, false, 128, false), one);
    ASSERT_EQ (one.changes.size(), 1u);
    EXPECT_EQ (one.changes[0].title, "Bar 80 carries only one track.");

    Build full;
    full.lanes = { laneOf (repeatBars ('1', 128)), laneOf (repeatBars ('1', 128)) };
    guardBreakdownSilence (bench.views, plan, contextOf (128, false, 128, false), full);
    EXPECT_TRUE (full.changes.empty());
}

TEST (GuardBreakdownSilence, RingingOnAndReportsWithoutMoving)
{
    // An 8-bar breakdown at 65..72; the lanes are written for those bars only and play fully elsewhere.
    struct Case
    {
        const char* what;
        const char* pad; // gains of the pad (harm) at bars 65..72
        const char* bass;
        const char* padAfter;
        std::vector<std::string> titles;
    };
    // Ringing on happens only where no track sounds at all: in the last case the pad's rest in
    // bars 71 and 72 stays because the bass plays there. It also needs an earlier sounding bar
    // within the breakdown; the pad playing in bar 64 does not help the silent start. Bars with no
    // track count as thin just like bars with one, so both kinds join into one reported range.
    const Case cases[] = {
        { "two stems throughout", "11111111", "11111111", "11111111", {} },
        { "the bass alone", "00000000", "11111111", "00000000", { "Bars 65\xE2\x80\x93" "72 carry only one track." } },
        { "the pad rings on into silence", "11110000", "00000000", "11111111", { "Bars 65\xE2\x80\x93" "72 carry only one track." } },
        { "a silent start has nothing to ring on", "00001111", "00000000", "00001111", { "Bars 65\xE2\x80\x93" "72 carry only one track." } },
        { "the bass does not ring on", "00000000", "11110000", "00000000", { "Bars 65\xE2\x80\x93" "72 carry only one track." } },
        { "two thin passages", "11111100", "11011111", "11111100", { "Bar 67 carries only one track.", "Bars 71\xE2\x80\x93" "72 carry only one track." } },
    };
    TrackBench bench;
    bench.add ("Pad", "harm", repeatBars ('2', 96));
    bench.add ("Bass", "bass", repeatBars ('2', 96));
    const auto plan = std::vector<PlanSection> { planSection ("drop", 1, 64, 95), planSection ("breakdown", 65, 72, 25), planSection ("drop", 73, 96, 95) };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Build build;
        // The text for 8 bars is set between 64 playing bars and 24 more, so index 64 of a lane is
        // the first bar of the breakdown.
        build.lanes = { laneOf (repeatBars ('1', 64) + c.pad + repeatBars ('1', 24)), laneOf (repeatBars ('1', 64) + c.bass + repeatBars ('1', 24)) };
        guardBreakdownSilence (bench.views, plan, contextOf (96, false, 96, false), build);
        EXPECT_EQ (gainsText (build.lanes[0]).substr (64, 8), c.padAfter);
        EXPECT_EQ (gainsText (build.lanes[1]).substr (64, 8), c.bass);
        std::vector<std::string> titles;
        for (const auto& change : build.changes)
            titles.push_back (change.title);
        EXPECT_EQ (titles, c.titles);
    }
}

TEST (GuardBreakdownSilence, BorrowsWhereMovingIsAllowed)
{
    TrackBench bench;
    // Inside the breakdown 65..80 Pad sounds in no bar, Keys in 4 and Pad 2 in 12: Pad 2 fills the silent section.
    bench.add ("Pad", "harm", withBars (repeatBars ('0', 128), 1, 48, '3'));
    bench.add ("Keys", "harm", withBars (repeatBars ('0', 128), 65, 68, '2'));
    bench.add ("Pad 2", "harm", withBars (withBars (repeatBars ('0', 128), 1, 16, '2'), 69, 80, '2'));
    const auto plan = std::vector<PlanSection> { planSection ("drop", 1, 64, 95), planSection ("breakdown", 65, 80, 25), planSection ("drop", 81, 128, 95) };
    Build build;
    // The lanes start out silent although the sources have material, so whatever sounds afterwards
    // was put there by the guard.
    build.lanes = { laneOf (repeatBars ('0', 128)), laneOf (repeatBars ('0', 128)), laneOf (repeatBars ('0', 128)) };
    guardBreakdownSilence (bench.views, plan, contextOf (128, false, 128, true), build);

    // The whole section was silent: Pad 2 (12 sounding bars in the section) borrows its best window 1..16.
    const Lane& pad2 = build.lanes[2];
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ (pad2.gains[static_cast<std::size_t> (64 + k)], 1.0f) << k;
        EXPECT_EQ (pad2.sourceBars[static_cast<std::size_t> (64 + k)], 1 + k) << k;
    }
    // Each bar then gets a second track from the same place (modulo 4 bars) of a best window: the pad, first in order.
    const Lane& pad = build.lanes[0];
    // The source repeats every four bars: bar 65 plays bar 1, bar 68 plays bar 4 and bar 69 plays
    // bar 1 again. This keeps a borrowed bar at its place within the four-bar phrase.
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ (pad.gains[static_cast<std::size_t> (64 + k)], 1.0f) << k;
        EXPECT_EQ (pad.sourceBars[static_cast<std::size_t> (64 + k)], 1 + k % 4) << k;
    }
    // Pad 2 and the pad already make two tracks in each bar, so Keys is not needed and there is
    // nothing thin left to report.
    EXPECT_EQ (gainsText (build.lanes[1]).substr (64, 16), repeatBars ('0', 16));
    EXPECT_TRUE (build.changes.empty());
}
} // namespace
