/*
 * Pins down how a track's bars are read and picked from: level and sound per bar, audibility
 * through a lane, strong and rising windows, runs of set flags, and filling silent lane bars with
 * borrowed material. TrackBench builds a track from a string of per-bar flags, setRms replaces its
 * levels, and laneOf builds the lane that plays it. Reads of a track's levels and flags by index
 * count from 0, while lane bars, source bars, window starts and run starts count from 1. Table
 * cases name themselves through SCOPED_TRACE, so a failure tells which row broke.
 */
#include "core/Windows.h"

#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using kestro::proposal::Context;
using kestro::proposal::Grid;
using kestro::proposal::TrackView;
using kestro::test::gainsText;
using kestro::test::laneOf;
using kestro::test::TrackBench;
using Starts = std::vector<std::int32_t>;

TEST (TrackBars, MissingOrOutOfRangeBarsReadAsSilent)
{
    // A default track holds no bars, so even index 0 lies out of range and must read as silence.
    const TrackView bare;
    EXPECT_EQ (kestro::proposal::rmsAt (bare, 0), 0.0);
    EXPECT_FALSE (kestro::proposal::soundsAt (bare, 0));

    TrackBench bench;
    // The middle flag is 2, not 1: a non-zero flag counts as sounding.
    bench.add ("Pad", "harm", "0 2 0");
    bench.setRms (0, { -0.0f, 0.02f, std::numeric_limits<float>::quiet_NaN() });
    const auto& pad = bench.views[0];

    // An EXPECT_EQ with 0.0 would accept -0.0 as well, so the sign bit is tested to show that
    // negative zero comes out as plain zero.
    EXPECT_FALSE (std::signbit (kestro::proposal::rmsAt (pad, 0)));
    // The expected value is the widened float; the double literal 0.02 is a slightly different
    // number and would not compare equal.
    EXPECT_EQ (kestro::proposal::rmsAt (pad, 1), static_cast<double> (0.02f));
    // A NaN level inside the list is passed on as it is; silence stands in just for bars outside
    // the list.
    EXPECT_TRUE (std::isnan (kestro::proposal::rmsAt (pad, 2)));
    // The track has indices 0 to 2, so -1 and 3 are the nearest misses on either side.
    EXPECT_EQ (kestro::proposal::rmsAt (pad, -1), 0.0);
    EXPECT_EQ (kestro::proposal::rmsAt (pad, 3), 0.0);

    EXPECT_FALSE (kestro::proposal::soundsAt (pad, 0));
    EXPECT_TRUE (kestro::proposal::soundsAt (pad, 1));
    EXPECT_FALSE (kestro::proposal::soundsAt (pad, -1));
    EXPECT_FALSE (kestro::proposal::soundsAt (pad, 3));
}

TEST (TrackBars, AudibleNeedsGainAndSoundAtTheSourceBarPlayed)
{
    TrackBench bench;
    bench.add ("Bass", "bass", "0 1 1 0");
    const auto& bass = bench.views[0];
    // Bar 1 plays source bar 2 (sounds), bar 2 has no gain, bar 3 plays its own sounding bar, bar 4 is silent material.
    const auto lane = laneOf ("1 0 1 1", { 2, 2, 3, 4 });

    EXPECT_TRUE (kestro::proposal::audibleAt (bass, lane, 1));
    // Lane bar 2 also plays source bar 2, which sounds, but its gain is 0. The next check shows
    // that materialSoundsAt leaves the gain out.
    EXPECT_FALSE (kestro::proposal::audibleAt (bass, lane, 2));
    EXPECT_TRUE (kestro::proposal::materialSoundsAt (bass, lane, 2));
    EXPECT_TRUE (kestro::proposal::audibleAt (bass, lane, 3));
    EXPECT_FALSE (kestro::proposal::audibleAt (bass, lane, 4));
    // Lane bars run from 1 to 4 here, so 0 and 5 fall outside and read as not audible.
    EXPECT_FALSE (kestro::proposal::audibleAt (bass, lane, 0));
    EXPECT_FALSE (kestro::proposal::audibleAt (bass, lane, 5));
    // One audible bar is enough for the range: bars 2 and 4 are not heard, bar 3 is.
    EXPECT_TRUE (kestro::proposal::audibleIn (bass, lane, 2, 4));
    EXPECT_FALSE (kestro::proposal::audibleIn (bass, lane, 4, 8));
    // Bars 1 and 3 are both audible, so the false result comes from the reversed range counting as
    // empty.
    EXPECT_FALSE (kestro::proposal::audibleIn (bass, lane, 3, 1));
}

TEST (Windows, BestWindowsScoreSummedLevelOnAFourBarGrid)
{
    struct Case
    {
        const char* what;
        std::vector<float> rms;
        // The limit is the last bar a window may use; 100 lies past the end of these tracks, so
        // there the track's own length decides.
        std::int32_t length, limit;
        Starts expected;
    };
    // Starts lie four bars apart whatever the window length, and the strongest comes first. In
    // "three at most" the starts 1, 5, 9 and 13 all fit, and the weakest, 1, is dropped. In "limit
    // cuts the track" the loudest window, at 9, would end at bar 12, past the limit of 8. With
    // length 8 over 12 bars, starts 1 and 5 fit and share bars 5 to 8.
    const Case cases[] = {
        // A 10-bar track offers starts 1 and 5 only; a window at 9 would end past bar 10.
        { "ten bars", { 0.01f, 0.01f, 0.01f, 0.01f, 0.02f, 0.02f, 0.02f, 0.02f, 0.5f, 0.5f }, 4, 100, { 5, 1 } },
        { "too quiet", { 0.0001f, 0.0001f, 0.0001f, 0.0001f }, 4, 100, {} },
        { "equal scores keep the earlier first", { 0.01f, 0, 0, 0, 0.01f, 0, 0, 0 }, 4, 100, { 1, 5 } },
        { "three at most", { 0.01f, 0, 0, 0, 0.02f, 0, 0, 0, 0.03f, 0, 0, 0, 0.04f, 0, 0, 0 }, 4, 100, { 13, 9, 5 } },
        { "limit cuts the track", { 0.01f, 0, 0, 0, 0.02f, 0, 0, 0, 0.03f, 0, 0, 0 }, 4, 8, { 5, 1 } },
        { "window longer than the usable bars", { 0.1f, 0.1f, 0.1f }, 4, 100, {} },
        { "windows may overlap", { 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f }, 8, 100, { 1, 5 } },
        { "no bars", {}, 4, 100, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        // One sounding flag per level keeps the flags and the levels equally long.
        bench.add ("Pad", "harm", std::string (c.rms.size(), '1'));
        bench.setRms (0, c.rms);
        EXPECT_EQ (kestro::proposal::bestWindows (bench.views[0], c.length, c.limit), c.expected);
    }
}

TEST (Windows, BestWindowCountsMeasuredBarsEvenBeyondTheList)
{
    // 8 measured bars but only 4 RMS values: the missing bars count as silent.
    TrackBench bench;
    bench.add ("Pad", "harm", "1111");
    bench.setRms (0, { 0.01f, 0.01f, 0.01f, 0.01f });
    // A copy, so that changing its bar count leaves the bench's own view alone.
    auto pad = bench.views[0];
    pad.bars = 8;
    // Start 5 fits within the 8 bars but holds nothing but silence, so it is not offered.
    EXPECT_EQ (kestro::proposal::bestWindows (pad, 4, 100), (Starts{ 1 }));
    // Fits just because 8 bars are counted; by the four listed levels an 8-bar window would be too
    // long.
    EXPECT_EQ (kestro::proposal::bestWindows (pad, 8, 100), (Starts{ 1 }));

    const Grid song{ 8, false, 8 };
    const Grid loop{ 8, true, 8 };
    EXPECT_EQ (kestro::proposal::bestWindow (pad, 4, song), 1);
    // The grid's first value caps the window: 8 bars do not fit into 4, though its last value is
    // 8.
    EXPECT_EQ (kestro::proposal::bestWindow (pad, 8, Grid{ 4, false, 8 }), -1);
    EXPECT_EQ (kestro::proposal::bestWindow (TrackView{}, 4, song), -1);
    // In a loop grid a track without any window falls back to start 1, where a song grid answers
    // -1.
    EXPECT_EQ (kestro::proposal::bestWindow (TrackView{}, 4, loop), 1);
}

TEST (Windows, RisingWindowsRiseFromFirstToLastBarOverMostlySoundingBars)
{
    struct Case
    {
        const char* what;
        std::vector<float> rms;
        std::int32_t length;
        double level;
        Starts expected;
    };
    // Silence is judged by level here, as the flags are all set: two sounding bars of four pass,
    // one of four fails. In "steepest first" the window at 5 climbs by 0.008 and the one at 1 by
    // 0.001, so 5 leads. A level of 0 or NaN yields no windows.
    const Case cases[] = {
        { "rising eight bars", { 0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f, 0.007f, 0.008f }, 8, 0.008, { 1 } },
        { "falling never passes", { 0.008f, 0.007f, 0.006f, 0.005f, 0.004f, 0.003f, 0.002f, 0.001f }, 8, 0.008, {} },
        { "level 0", { 0.001f, 0.002f, 0.003f, 0.004f }, 4, 0.0, {} },
        { "level NaN", { 0.001f, 0.002f, 0.003f, 0.004f }, 4, std::nan (""), {} },
        { "half the bars silent still passes", { 0.0f, 0.0f, 0.001f, 0.004f }, 4, 0.004, { 1 } },
        { "three silent bars of four fail", { 0.0f, 0.0f, 0.0f, 0.004f }, 4, 0.004, {} },
        { "steepest first", { 0.001f, 0.001f, 0.001f, 0.002f, 0.001f, 0.002f, 0.003f, 0.009f }, 4, 0.01, { 5, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        bench.add ("Riser", "fx", std::string (c.rms.size(), '1'));
        bench.setRms (0, c.rms);
        auto view = bench.views[0];
        view.level = c.level;
        EXPECT_EQ (kestro::proposal::risingWindows (view, c.length, 100), c.expected);
    }
}

TEST (Runs, LongestRunsOfSetFlags)
{
    struct Case
    {
        std::vector<std::uint8_t> flags;
        kestro::proposal::Run longest;
        std::vector<std::pair<std::int32_t, std::int32_t>> runs; // (length, start)
    };
    // Among equal runs longestRun takes the earliest, while longestRuns returns them all and
    // leaves shorter ones out. Differing non-zero flags join into one run: 2, 2, 1 from bar 4 has
    // length 3. Without a set flag the run is length 0 at start 1, and the list is empty.
    const Case cases[] = {
        { { 1, 1, 0, 1, 1 }, { 2, 1 }, { { 2, 1 }, { 2, 4 } } },
        { {}, { 0, 1 }, {} },
        { { 0, 0, 0 }, { 0, 1 }, {} },
        { { 0, 3, 0, 2, 2, 1, 0 }, { 3, 4 }, { { 3, 4 } } },
        { { 1, 0, 1, 1, 1 }, { 3, 3 }, { { 3, 3 } } },
        { { 2, 2, 2, 2 }, { 4, 1 }, { { 4, 1 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::PrintToString (c.flags));
        const auto longest = kestro::proposal::longestRun (c.flags);
        EXPECT_EQ (longest.length, c.longest.length);
        EXPECT_EQ (longest.start, c.longest.start);
        std::vector<std::pair<std::int32_t, std::int32_t>> runs;
        for (const auto& run : kestro::proposal::longestRuns (c.flags))
            runs.emplace_back (run.length, run.start);
        EXPECT_EQ (runs, c.runs);
    }
}

TEST (Borrowing, FillsOnlySilentBarsFromTheStrongestWindow)
{
    TrackBench bench;
    bench.add ("Bass", "bass", "0100 0000 3333 1111");
    const auto& bass = bench.views[0];
    Context context;
    context.grid = { 16, false, 16 };
    context.mayMove = true;

    // Bar 2 already sounds and stays; bars 1, 3 and 4 take source bars 9, 11 and 12 of the strongest window.
    auto lane = laneOf ("0100 0000 1111 1111");
    // The result counts the bars filled, so bar 2, which was already playing, is left out of the
    // 3.
    EXPECT_EQ (kestro::proposal::borrowIntoSilentBars (bass, lane, 1, 4, context), 3);
    EXPECT_EQ (gainsText (lane), "1111000011111111");
    EXPECT_EQ (lane.sourceBars, (std::vector<std::int32_t>{ 9, 2, 11, 12, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 }));

    // Without the move option, or with an empty range, nothing changes.
    context.mayMove = false;
    auto fixed = laneOf ("0000 0000 1111 1111");
    EXPECT_EQ (kestro::proposal::borrowIntoSilentBars (bass, fixed, 1, 4, context), 0);
    context.mayMove = true;
    // Bars 1 to 4 of this lane are still silent and moving is allowed again, so the reversed range
    // alone stops the fill.
    EXPECT_EQ (kestro::proposal::borrowIntoSilentBars (bass, fixed, 4, 1, context), 0);
    EXPECT_EQ (gainsText (fixed), "0000000011111111");

    // A range past the lane's end stops at the lane's end.
    auto shortLane = laneOf ("00");
    // The lane has two bars, so two are filled, from the window's first two source bars.
    EXPECT_EQ (kestro::proposal::borrowIntoSilentBars (bass, shortLane, 1, 4, context), 2);
    EXPECT_EQ (shortLane.sourceBars, (std::vector<std::int32_t>{ 9, 10 }));

    // A track without a window fills nothing.
    EXPECT_EQ (kestro::proposal::borrowIntoSilentBars (TrackView{}, lane, 5, 8, context), 0);
}

TEST (Borrowing, LoopMaterialWrapsFromWindowStartOne)
{
    TrackBench bench;
    bench.add ("Hat", "perc", "1010");
    Context context;
    context.grid = { 4, true, 8 };
    context.mayMove = true; // a build never sets this for loops; the wrap is still defined

    auto lane = laneOf ("0000 0000");
    EXPECT_EQ (kestro::proposal::borrowIntoSilentBars (bench.views[0], lane, 1, 8, context), 4);
    EXPECT_EQ (gainsText (lane), "10101010");
    // Lane bar 5 wraps to source bar 1 and bar 7 to 3. Bar 6 would wrap to source bar 2, which is
    // silent, so it is not filled and keeps its own number.
    EXPECT_EQ (lane.sourceBars, (std::vector<std::int32_t>{ 1, 2, 3, 4, 1, 6, 3, 8 }));
}
} // namespace
