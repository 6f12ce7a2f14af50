/*
 * Checks how layBreakdown rewrites the lanes of a breakdown: which stems fall silent, which one
 * carries the passage and which one rises as a cue before the drop. Stage builds a song whose
 * breakdown position is fixed; tests add tracks to its bench, then call run with the carriers
 * already chosen. run lays the lanes down, records what played at the start of the breakdown and
 * hands everything over in the build. The outcome is read from the lane gains and source bars,
 * from breakdownCue and from the order of the entries in changes.
 */
#include "core/Breakdown.h"

#include "core/Lanes.h"
#include "core/Windows.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

namespace
{
using namespace kestro::proposal;
using kestro::test::contextOf;
using kestro::test::gainsText;
using kestro::test::repeatBars;
using kestro::test::withBars;
using kestro::test::TrackBench;

// The lane work of a breakdown over bars 65..80 of a 128-bar song at 2 seconds per bar.
struct Stage
{
    // Counted from 1, so the breakdown begins at index 64 of the lane arrays.
    static constexpr int kStart = 65;
    static constexpr int kLength = 16;

    TrackBench bench;
    SeededRandom random;
    Context ctx;
    Build build;

    // contextOf fills the whole context, so the breakdown settings must be written after it. The
    // context points at the stage's own random member, so a stage must not be copied.
    explicit Stage (BreakdownDepth depth = BreakdownDepth::Carrier, bool mayMove = true, bool genreRules = true)
    {
        ctx = contextOf (128, false, 128, mayMove);
        ctx.barSeconds = 2.0;
        ctx.random = &random;
        ctx.breakdownDepth = depth;
        ctx.genreRules = genreRules;
    }

    // The lanes must exist before the starting gains can be read from them. A test passes before,
    // one gain per track, to claim that a stem was or wasn't playing at the start without changing
    // its material. A mixReference of 0 leaves the carrier at its normal gain.
    void run (const std::vector<std::uint64_t>& carriers, double mixReference = 0.0, const std::vector<float>& before = {})
    {
        build.lanes = layDown (bench.views, ctx);
        std::vector<float> gainsAtStart = before;
        if (gainsAtStart.empty())
            for (const auto& lane : build.lanes)
                gainsAtStart.push_back (lane.gains[kStart - 1]);
        build.breakdownStart = kStart;
        build.breakdownLength = kLength;
        build.breakdownCarriers = carriers;
        layBreakdown (bench.views, rolesOf (bench.views), ctx, mixReference, gainsAtStart, build);
    }

    std::string span (std::size_t track) const { return gainsText (build.lanes[track]).substr (kStart - 1, kLength); }
};

// At this depth the rest of the carrier logic is skipped: the carrier passed in gets no entry, and
// the riser does not become the cue although it sounds in just the right four bars.
TEST (LayBreakdown, WithoutKickOnlyTakesTheKickOut)
{
    Stage s (BreakdownDepth::WithoutKick);
    s.bench.add ("Kick", "kick", repeatBars ('3', 128));
    s.bench.add ("Bass", "bass", repeatBars ('3', 128));
    s.bench.add ("Pad", "harm", repeatBars ('3', 128));
    s.bench.add ("Riser", "fx", withBars (repeatBars ('0', 128), 77, 80, '3'));
    s.run ({ 2 });
    EXPECT_EQ (s.span (0), repeatBars ('0', 16));
    EXPECT_EQ (s.span (1), repeatBars ('1', 16));
    EXPECT_EQ (s.span (2), repeatBars ('1', 16));
    EXPECT_TRUE (s.build.changes.empty());
    EXPECT_EQ (s.build.breakdownCue, -1);
}

TEST (LayBreakdown, OwnCarrierStaysOrIsTurnedBackOn)
{
    for (const bool playedBefore : { true, false })
    {
        SCOPED_TRACE (playedBefore);
        Stage s;
        s.bench.add ("Kick", "kick", repeatBars ('3', 128));
        s.bench.add ("Pad", "harm", repeatBars ('3', 128));
        s.bench.add ("Keys", "harm", repeatBars ('2', 128));
        // Only the recorded starting gain of the pad differs between the two rounds; its material
        // sounds throughout. The lane therefore ends up the same and only the wording changes.
        s.run ({ 1 }, 0.0, { 1.0f, playedBefore ? 1.0f : 0.0f, 1.0f });
        EXPECT_EQ (s.span (0), repeatBars ('0', 16));
        EXPECT_EQ (s.span (1), repeatBars ('1', 16)); // boost 1 without a mix reference
        EXPECT_EQ (s.span (2), repeatBars ('0', 16));
        ASSERT_EQ (s.build.changes.size(), 2u);
        EXPECT_EQ (s.build.changes[0].title, "Pad carries the breakdown");
        EXPECT_EQ (s.build.changes[0].text, playedBefore ? "The stem is already at this point and stays there."
                                                         : "The stem is already at this point and is turned back on for the breakdown.");
        // The kick is silenced too, but the list names only Keys.
        EXPECT_EQ (s.build.changes[1], (Change { "warn", "Turned off in the breakdown", "Keys. A breakdown only works when very little is playing." }));
    }
}

TEST (LayBreakdown, PercussionDepthKeepsPercussionThatHolds)
{
    Stage s (BreakdownDepth::Percussion);
    const std::string quiet = repeatBars ('1', 128);
    // Level 2 counts as strong and level 1 does not. Strong in half of the bars is enough to stay,
    // at a reduced gain; Bongo is louder but falls one bar short and goes silent.
    s.bench.add ("Conga", "perc", withBars (quiet, 65, 72, '2')); // strong in 8 of 16 bars
    s.bench.add ("Bongo", "perc", withBars (quiet, 65, 71, '3')); // 7 of 16
    s.bench.add ("Pad", "harm", repeatBars ('3', 128));
    s.run ({ 2 });
    EXPECT_EQ (s.span (0), repeatBars ('h', 16));
    EXPECT_EQ (s.span (1), repeatBars ('0', 16));
    EXPECT_EQ (s.span (2), repeatBars ('1', 16));
}

TEST (LayBreakdown, MovedCarrierPlaysItsBestWindowRaisedForTheMix)
{
    Stage s;
    std::string pad = repeatBars ('0', 128);
    pad = withBars (pad, 33, 48, '2');
    pad = withBars (pad, 97, 112, '3'); // best windows 97, 93, 101; silent in the breakdown
    s.bench.add ("Kick", "kick", repeatBars ('3', 128));
    s.bench.add ("Pad", "harm", pad);
    // The target level is 0.22 of the reference: 0.22 * (0.06 / 0.22) = 0.06, and 0.06 / 0.03
    // gives the factor 2.
    const double reference = 0.03 * 2.0 / 0.22; // lifts the pad's mean of 0.03 by a factor of about 2
    s.run ({ 1 }, reference);

    const Lane& lane = s.build.lanes[1];
    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ (lane.sourceBars[static_cast<std::size_t> (64 + k)], 97 + k);
        EXPECT_NEAR (lane.gains[static_cast<std::size_t> (64 + k)], 2.0f, 1e-5f);
    }
    ASSERT_FALSE (s.build.changes.empty());
    // A factor of 2 is 20 * log10 (2), about 6 decibels. Bar 65 begins after 64 bars of 2 seconds,
    // at 128 seconds or 2:08.
    EXPECT_EQ (s.build.changes[0], (Change { "good", "Pad copied into the breakdown",
                                             "Bars 97 to 112 now also play at bar 65 (2:08). Raised by 6 decibels, otherwise the stem would not carry the section." }));
}

// One silent bar does not stop the pad from counting as present in the breakdown, so it keeps its
// own bars and only the hole is patched. With the window at bar 1 the patch comes from bar 2.
// Without the rules the hole stays.
TEST (LayBreakdown, SilentCarrierBarsBorrowTheSamePlaceOfAWindowUnderTheRules)
{
    for (const bool rules : { true, false })
    {
        SCOPED_TRACE (rules);
        Stage s (BreakdownDepth::Carrier, true, rules);
        // The pad holds the breakdown but its bar 70 is silent; its best window starts at bar 1.
        std::string pad = withBars (repeatBars ('3', 128), 70, 70, '0');
        s.bench.add ("Pad", "harm", pad);
        s.run ({ 0 });
        const Lane& lane = s.build.lanes[0];
        // Bar 70 is position 5 of the breakdown, 1 modulo 4: window start + 1.
        const auto windowStart = bestWindows (s.bench.views[0], 16, 128).front();
        EXPECT_EQ (lane.sourceBars[69], rules ? windowStart + 1 : 70);
        EXPECT_EQ (lane.gains[69], rules ? 1.0f : 0.0f);
        EXPECT_EQ (lane.sourceBars[68], 69);
    }
}

TEST (LayBreakdown, CueRisesInTheLastFourBars)
{
    // Without moving only a window on the breakdown's own last four bars (77..80) may serve.
    Stage s (BreakdownDepth::Carrier, false);
    s.bench.add ("Pad", "harm", repeatBars ('3', 128));
    std::vector<float> rising (128, 0.001f);
    // Index 76 is bar 77, so the rise covers bars 77 to 80 exactly.
    rising[76] = 0.01f;
    rising[77] = 0.02f;
    rising[78] = 0.03f;
    rising[79] = 0.04f;
    std::vector<float> elsewhere (128, 0.001f); // rises more, but at bars 33..36
    elsewhere[33] = 0.02f;
    elsewhere[34] = 0.05f;
    elsewhere[35] = 0.09f;
    s.bench.add ("Riser", "fx", repeatBars ('1', 128));
    // Replaces the loudness that add derived from the level text, so the cue search sees a rise
    // while the stem still counts as playing.
    s.bench.setRms (1, elsewhere);
    s.bench.add ("Whoosh", "fx", repeatBars ('1', 128));
    s.bench.setRms (2, rising);
    s.run ({ 0 });
    EXPECT_EQ (s.build.breakdownCue, 2);
    const Lane& cue = s.build.lanes[2];
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ (cue.sourceBars[static_cast<std::size_t> (76 + j)], 77 + j);
        EXPECT_EQ (cue.gains[static_cast<std::size_t> (76 + j)], 1.0f);
    }
    EXPECT_EQ (s.build.changes.back(), (Change { "good", "Whoosh as a cue before the drop", "Four bars starting at bar 77." }));
    // The cue is never named among the stems turned off; the riser that was playing is.
    const auto& off = s.build.changes[s.build.changes.size() - 2];
    EXPECT_EQ (off.title, "Turned off in the breakdown");
    EXPECT_EQ (off.text, "Riser. A breakdown only works when very little is playing.");
}

// Both sweeps have identical loudness, so only their order can decide; a later stem has to rise
// more than the current best to replace it. Moving is allowed here, so bars 9 to 12 can be copied
// to bars 77 to 80.
TEST (LayBreakdown, EqualRisesKeepTheEarlierCue)
{
    Stage s;
    s.bench.add ("Pad", "harm", repeatBars ('3', 128));
    std::vector<float> rising (128, 0.001f);
    for (int j = 0; j < 4; ++j)
        rising[static_cast<std::size_t> (8 + j)] = 0.01f * static_cast<float> (j + 1);
    for (const char* name : { "Sweep A", "Sweep B" })
    {
        const auto k = s.bench.add (name, "fx", repeatBars ('1', 128));
        s.bench.setRms (k, rising);
    }
    s.run ({ 0 });
    EXPECT_EQ (s.build.breakdownCue, 1);
    const Lane& cue = s.build.lanes[1];
    EXPECT_EQ (cue.sourceBars[76], 9); // moved from its rising window at bar 9
    EXPECT_EQ (gainsText (s.build.lanes[2]).substr (76, 4), "0000");
}
} // namespace
