/*
 * Pins the small helpers a proposal build rests on: bar arithmetic, track levels, role groups and
 * seeded choices. Bars count from 1 while level indices count from 0; a loop Grid maps both back
 * onto its own bars, whereas a song Grid leaves them as they are. Choices run from a Context
 * through a pointer to one SeededRandom, whose generator state moves on with the draws, so the
 * order of calls decides the results.
 */
#include "core/BuildState.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace kestro::proposal;

TEST (BuildState, BarTimeReadsMinutesAndSecondsOfTheBarStart)
{
    struct Case
    {
        std::int32_t bar;
        double barSeconds;
        const char* text;
    };
    // Bars count from 1, so the expected time is (bar - 1) × barSeconds, rounded to whole seconds:
    // bar 165 at 2.0 starts after 164 × 2 = 328 seconds, which reads 5:28.
    const Case cases[] = {
        { 1, 2.5, "0:00" },
        { 1, 1234.0, "0:00" },
        { 97, 2.5, "4:00" },
        { 2, 61.0, "1:01" },
        { 5, 2.4, "0:10" }, // 9.6 rounds up
        { 3, 2.25, "0:05" }, // 4.5 rounds half up
        { 161, 2.5, "6:40" },
        { 129, 2.5, "5:20" },
        { 201, 2.0, "6:40" },
        { 165, 2.0, "5:28" },
        { 25, 25.0, "10:00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "bar " << c.bar << " at " << c.barSeconds);
        EXPECT_EQ (barTime (c.bar, c.barSeconds), c.text);
    }
    // Numbers no song has must still give a text, not undefined behaviour.
    EXPECT_FALSE (barTime (2, std::numeric_limits<double>::quiet_NaN()).empty());
    // The product lies far beyond any 64-bit integer. Only a non-empty text is asked for, not a
    // particular one.
    EXPECT_FALSE (barTime (std::numeric_limits<std::int32_t>::max(), 1e300).empty());
}

TEST (BuildState, SourceBarWrapsOnlyForLoops)
{
    const Grid loop { 8, true, 64 };
    const Grid song { 8, false, 64 };
    struct Case
    {
        std::int32_t bar, inLoop;
    };
    // The wrap acts on bar - 1 and must give 0 to 7 before 1 is added back: bar 9 gives 0 + 1 = 1,
    // bar -1 gives -2, then 6, then 7. A plain C++ % would leave -2 negative.
    const Case cases[] = { { 1, 1 }, { 8, 8 }, { 9, 1 }, { 16, 8 }, { 17, 1 }, { 0, 8 }, { -1, 7 }, { -8, 8 }, { 64, 8 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        EXPECT_EQ (sourceBar (c.bar, loop), c.inLoop);
        EXPECT_EQ (sourceBar (c.bar, song), c.bar);
    }
    EXPECT_EQ (sourceBar (std::numeric_limits<std::int32_t>::min(), loop), 8); // (min - 1) must not overflow
    EXPECT_EQ (sourceBar (5, Grid { 0, true, 4 }), 5); // an empty loop cannot wrap
}

TEST (BuildState, LevelInTargetReadsTheLevelListAndTreatsGapsAsSilence)
{
    const std::vector<std::uint8_t> levels { 3, 0, 1, 2 };
    TrackView track;
    // The view only points at the list, so levels has to outlive the reads through track.
    track.sounds = &levels;
    const Grid song { 4, false, 12 };
    const Grid loop { 4, true, 12 };

    EXPECT_EQ (levelInTarget (track, 0, song), 3);
    EXPECT_EQ (levelInTarget (track, 3, song), 2);
    EXPECT_EQ (levelInTarget (track, 4, song), 0); // past the end
    EXPECT_EQ (levelInTarget (track, -1, song), 0);
    EXPECT_EQ (levelInTarget (track, 4, loop), 3); // wraps to index 0
    EXPECT_EQ (levelInTarget (track, 11, loop), 2);
    // A negative index is silence even in a loop, while sourceBar wraps negative bars.
    EXPECT_EQ (levelInTarget (track, -1, loop), 0);

    const std::vector<std::uint8_t> shortList { 1, 1 };
    track.sounds = &shortList;
    EXPECT_EQ (levelInTarget (track, 3, loop), 0); // the loop index lands past a short list

    TrackView missing;
    for (std::int64_t i = 0; i < 6; ++i)
        EXPECT_EQ (levelInTarget (missing, i, song), 0);
}

TEST (BuildState, LongestTargetStretchesLoopsToFiveAndAHalfMinutes)
{
    // Five and a half minutes are 330 seconds: 330 / 2.0 = 165 bars, and 330 / 1.875 = 176.
    // Without the loop flag the song's own length counts, cut down to whole bars.
    EXPECT_EQ (longestTargetBars (8.0, 2.0, true), 165);
    EXPECT_EQ (longestTargetBars (8.0, 1.875, true), 176);
    EXPECT_EQ (longestTargetBars (200.0, 2.0, false), 200);
    EXPECT_EQ (longestTargetBars (12.9, 2.0, false), 12);
    EXPECT_EQ (longestTargetBars (8.0, 0.0, true), 8); // no bar length: the loop keeps its own bars
    EXPECT_EQ (longestTargetBars (8.0, -1.0, true), 8);
    // The quotient is too large for the return type and is held at its maximum instead of being
    // converted.
    EXPECT_EQ (longestTargetBars (8.0, 1e-300, true), std::numeric_limits<std::int32_t>::max());
}

TEST (BuildState, RolesGroupTracksByExactRoleWords)
{
    std::vector<TrackView> tracks;
    // "Kick", "pad" and the empty role are expected in no group.
    for (const char* role : { "bass", "kick", "harm", "Kick", "vocal", "kick", "pad", "fx", "perc", "drums", "harm", "" })
    {
        TrackView t;
        t.role = role;
        tracks.push_back (t);
    }
    const Roles roles = rolesOf (tracks);
    using List = std::vector<std::uint64_t>;
    EXPECT_EQ (roles.kick, (List { 1, 5 }));
    EXPECT_EQ (roles.drums, (List { 9 }));
    EXPECT_EQ (roles.perc, (List { 8 }));
    EXPECT_EQ (roles.bass, (List { 0 }));
    EXPECT_EQ (roles.harm, (List { 2, 10 }));
    EXPECT_EQ (roles.vocal, (List { 4 }));
    EXPECT_EQ (roles.fx, (List { 7 }));
    // The joined lists keep the order of the roles, not of the tracks: harm before vocal puts 10
    // ahead of 4. Index 7, the fx track, is in neither joined list.
    EXPECT_EQ (roles.melodic(), (List { 2, 10, 4 }));
    EXPECT_EQ (roles.rhythm(), (List { 1, 5, 9, 8, 0 }));

    const Roles none = rolesOf ({});
    EXPECT_TRUE (none.melodic().empty());
    EXPECT_TRUE (none.rhythm().empty());
}

TEST (BuildState, SeededRandomDrawsOnlyForNonZeroSeeds)
{
    SeededRandom plain (0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (plain.choose (7), 0);
    EXPECT_EQ (plain.generator.state, 0u); // nothing was drawn

    for (const std::int64_t seed : { std::int64_t { 1 }, std::int64_t { 42 }, std::int64_t { 0x1234567890 } })
    {
        SCOPED_TRACE (seed);
        // Two sources of one seed must stay in step with each other and with the bare generator.
        SeededRandom a (seed);
        SeededRandom b (seed);
        EXPECT_EQ (a.generator.state, static_cast<std::uint32_t> (seed)); // the low 32 bits
        kestro::Mulberry32 reference (static_cast<std::uint32_t> (seed));
        // Counts 1 and 0 sit between larger ones: if they used up a different number of draws than
        // the reference, the choices after them could drift apart.
        for (const int count : { 3, 1, 10, 0, 5, 2 })
        {
            const int expected = reference.choose (count);
            EXPECT_EQ (a.choose (count), expected);
            EXPECT_EQ (b.choose (count), expected);
        }
    }

    // A negative seed still draws, from state 0.
    SeededRandom negative (-5);
    // State 0 alone does not mean "no drawing": seed 0 and seed -5 both start there, but only the
    // negative one moves on.
    kestro::Mulberry32 fromZero (0u);
    EXPECT_EQ (negative.generator.state, 0u);
    EXPECT_EQ (negative.choose (1000), fromZero.choose (1000));
}

TEST (BuildState, ContextChoosesThroughTheSharedSource)
{
    SeededRandom random (7);
    Context ctx;
    ctx.seed = 7;
    ctx.random = &random;
    kestro::Mulberry32 reference (7u);
    const int first = ctx.choose (9);
    const int second = ctx.choose (9);
    EXPECT_EQ (first, reference.choose (9));
    EXPECT_EQ (second, reference.choose (9));
    EXPECT_EQ (random.generator.state, reference.state); // steps share one stream

    // A seed without a source is not enough: with the pointer unset, choose gives 0.
    Context noSource;
    noSource.seed = 7;
    EXPECT_EQ (noSource.choose (9), 0);

    SeededRandom zero (0);
    Context plain;
    plain.random = &zero;
    EXPECT_EQ (plain.choose (9), 0);
}

TEST (BuildState, NewBuildHasNoBreakdownAndNoCue)
{
    const Build build;
    EXPECT_TRUE (build.lanes.empty());
    EXPECT_EQ (build.breakdownStart, 0);
    EXPECT_EQ (build.outroStart, 0);
    EXPECT_EQ (build.kickDropBar, 0);
    // "None" is -1 for the cue but 0 for the bar fields, so the two need different checks.
    EXPECT_EQ (build.breakdownCue, -1);
}
} // namespace
