/*
 * Checks how fill tracks are recognised and moved in front of drops, and how the resulting lanes
 * become clips and decaying tails. A lane holds a gain and a source bar for each target bar;
 * moveFillsBeforeDrops rewrites lanes and logs changes in a Build, buildClips groups the bars of a
 * lane into clips, and buildTails adds a bar where a lane stops. Lanes and levels are written as
 * strings with one character per bar, where 'h' is a gain of 0.5 and spaces merely group the bars.
 * Bars count from 1, vector indexes from 0.
 */
#include "core/Fills.h"

#include "core/Numbers.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

namespace
{
using kestro::proposal::Build;
using kestro::proposal::Change;
using kestro::proposal::Clip;
using kestro::proposal::Lane;
using kestro::proposal::MovedClip;
using kestro::proposal::PlanSection;
using kestro::proposal::RaisedClip;
using kestro::proposal::Tail;
using kestro::proposal::TrackView;
using kestro::test::contextOf;
using kestro::test::gainsText;
using kestro::test::laneOf;
using kestro::test::planSection;
using kestro::test::TrackBench;
using Bars = std::vector<std::int32_t>;
using Texts = std::vector<std::string>;

// "bar-lastBar <source g gain" plus " moved", " <" (joins previous) and " >next" (joins next at that gain).
std::string describe (const Clip& clip)
{
    // Turns a clip into one line so that whole lists can be compared and read in a failure. A clip
    // over bars 1 and 2 at full gain that leads into one at half gain reads "0: 1-2 from 1 g1
    // >0.5".
    std::string text = std::to_string (clip.track) + ": " + std::to_string (clip.bar) + "-" + std::to_string (clip.lastBar)
                       + " from " + std::to_string (clip.sourceBar) + " g" + kestro::jsNumberToString (clip.gain);
    if (clip.moved)
        text += " moved";
    if (clip.joinsPrevious)
        text += " <";
    // The text shows nextGain only for a joined clip, so the other branch checks here that it is 0
    // whenever there is no join.
    if (clip.joinsNext)
        text += " >" + kestro::jsNumberToString (clip.nextGain);
    else
        EXPECT_EQ (clip.nextGain, 0.0f);
    return text;
}

Texts describe (const std::vector<Clip>& clips)
{
    Texts texts;
    for (const auto& clip : clips)
        texts.push_back (describe (clip));
    return texts;
}

Texts titles (const std::vector<Change>& changes)
{
    Texts texts;
    for (const auto& change : changes)
        texts.push_back (change.title);
    return texts;
}

TEST (FillTracks, RarelySoundingDrumsPercOrFxNamedLikeAFill)
{
    struct Case
    {
        const char* name;
        const char* role;
        std::uint64_t bars, soundingBars;
        bool expected;
    };
    // The limit is a quarter of the bars, 64 / 4 = 16, with 16 itself included. The name has to
    // match as well: "SnareRoll" and the plural "Fills" count, but "Rolling" does not. A fitting
    // name does not help a track whose role is harm or kick.
    const Case cases[] = {
        { "Snare Roll", "perc", 64, 4, true },
        { "Snare Roll", "perc", 64, 16, true }, // exactly a quarter
        { "Snare Roll", "perc", 64, 17, false },
        { "Riser", "harm", 64, 4, false },
        { "Riser", "fx", 64, 4, true },
        { "Drum Fills", "drums", 64, 4, true },
        { "FX Build 2", "fx", 64, 4, true },
        { "SnareRoll", "perc", 64, 4, true },
        { "Rolling Hat", "perc", 64, 4, false },
        { "Snare", "perc", 64, 4, false },
        { "Roll", "kick", 64, 4, false },
        { "Roll", "Perc", 64, 4, false }, // roles compare exactly
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.name) + " / " + c.role + " / " + std::to_string (c.soundingBars));
        TrackView track;
        track.name = c.name;
        track.role = c.role;
        track.bars = c.bars;
        track.soundingBars = c.soundingBars;
        EXPECT_EQ (kestro::proposal::isFillTrack (track), c.expected);
    }

    // Without a measured bar count the level list's length counts; without either it is no fill.
    TrackBench bench;
    bench.add ("Snare Roll", "perc", "1100 0000 0000 0000");
    // A copy, so that bench.views[0] keeps its bar count and its level list for the fillTracks
    // checks below.
    auto roll = bench.views[0];
    roll.bars = 0;
    // 2 sounding bars out of the 16 in the level list are still under a quarter, even though bars
    // is 0.
    EXPECT_TRUE (kestro::proposal::isFillTrack (roll));
    roll.sounds = nullptr;
    EXPECT_FALSE (kestro::proposal::isFillTrack (roll));

    bench.add ("Pad Riser", "fx", "1000 0000");
    bench.add ("Kick", "kick", "1000 0000");
    EXPECT_EQ (kestro::proposal::fillTracks (bench.views, true), (std::vector<bool>{ true, true, false }));
    // Switched off, the result still has one flag per track, all false, so it can be indexed like
    // the views.
    EXPECT_EQ (kestro::proposal::fillTracks (bench.views, false), (std::vector<bool>{ false, false, false }));
    EXPECT_TRUE (kestro::proposal::fillTracks ({}, true).empty());
}

// A 64-bar song with drops at 17, 33 and 49, each after a joining section that is no drop.
std::vector<PlanSection> threeDrops()
{
    return { planSection ("intro", 1, 8, 30), planSection ("buildup", 9, 16, 55), planSection ("drop", 17, 24, 95),
             planSection ("breakdown", 25, 32, 25), planSection ("drop", 33, 40, 95), planSection ("verse", 41, 48, 50),
             planSection ("drop", 49, 56, 95), planSection ("outro", 57, 64, 30) };
}

std::string levelsWithRuns (std::size_t bars, std::vector<std::pair<std::size_t, std::size_t>> runs)
{
    // Runs are given as first and last bar, both included and counted from 1: { 3, 4 } sets
    // indexes 2 and 3.
    std::string levels (bars, '0');
    for (const auto& [first, last] : runs)
        for (auto b = first; b <= last; ++b)
            levels[b - 1] = '1';
    return levels;
}

TEST (MoveFillsBeforeDrops, LongestPassagesTakeTurnsEndingBeforeEachDrop)
{
    TrackBench bench;
    // Two runs of 4 bars tie for the longest, bars 9 to 12 and 33 to 36; the 2-bar run at 3 is
    // never used.
    bench.add ("Roll", "perc", levelsWithRuns (64, { { 3, 4 }, { 9, 12 }, { 33, 36 } }));
    const auto context = contextOf (64, false, 64, true);
    Build build;
    // The lane starts out sounding in all 64 bars, so the zeros expected afterwards show that
    // every bar outside the three placed passages was silenced.
    build.lanes = { laneOf (std::string (64, '1')) };

    kestro::proposal::moveFillsBeforeDrops (bench.views, threeDrops(), { true }, context, build);

    // Drop 1 and 3 get bars 9..12, drop 2 gets 33..36; everything else of the track is silent.
    EXPECT_EQ (gainsText (build.lanes[0]), levelsWithRuns (64, { { 13, 16 }, { 29, 32 }, { 45, 48 } }));
    const auto& sources = build.lanes[0].sourceBars;
    // Offset 12 is bar 13. The drop starts at bar 17, so a 4-bar passage that ends on bar 16
    // covers bars 13 to 16.
    EXPECT_EQ (Bars (sources.begin() + 12, sources.begin() + 16), (Bars{ 9, 10, 11, 12 }));
    EXPECT_EQ (Bars (sources.begin() + 28, sources.begin() + 32), (Bars{ 33, 34, 35, 36 }));
    EXPECT_EQ (Bars (sources.begin() + 44, sources.begin() + 48), (Bars{ 9, 10, 11, 12 }));
    ASSERT_EQ (build.changes.size(), 1u);
    // The number in the title counts tracks, not placements: one track was placed before three
    // drops.
    EXPECT_EQ (build.changes[0], (Change{ "good", "1 fill moves before the drops", "Roll: the track's longest passage now ends on the last bar before each drop instead of sitting in the drop. If the track has several passages of the same length, they take turns from drop to drop." }));
}

TEST (MoveFillsBeforeDrops, PassageFitsTheSectionBeforeTheDrop)
{
    struct Case
    {
        const char* what;
        std::vector<PlanSection> plan;
        const char* gains;
        Bars sources; // played wherever the gain is above 0, in bar order
        const char* title;
    };
    // In the first case the section before the drop has 2 bars, so the 4-bar run is cut at its
    // front and its end still meets the drop. In the other cases no drop can take the passage: the
    // lane keeps its own bars 3 to 6, and a change says so.
    const Case cases[] = {
        // Only two bars before the drop: the last two bars of the 4-bar run 3..6.
        { "short section before", { planSection ("intro", 1, 6, 30), planSection ("buildup", 7, 8, 55), planSection ("drop", 9, 16, 95) }, "0000001100000000", { 5, 6 }, "1 fill moves before the drops" },
        { "drop after a drop", { planSection ("drop", 1, 8, 95), planSection ("drop2", 9, 16, 95) }, "0011110000000000", { 3, 4, 5, 6 }, "Roll finds no drop it fits before" },
        { "drop at bar 1", { planSection ("chorus", 1, 8, 95), planSection ("verse", 9, 16, 50) }, "0011110000000000", { 3, 4, 5, 6 }, "Roll finds no drop it fits before" },
        { "gap between the sections", { planSection ("intro", 1, 7, 30), planSection ("drop", 9, 16, 95) }, "0011110000000000", { 3, 4, 5, 6 }, "Roll finds no drop it fits before" },
        { "drop past the target", { planSection ("intro", 1, 16, 30), planSection ("drop", 17, 24, 95) }, "0011110000000000", { 3, 4, 5, 6 }, "Roll finds no drop it fits before" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        bench.add ("Roll", "perc", "0011 1100 0000 0000");
        Build build;
        build.lanes = { laneOf ("0011 1100 0000 0000") };
        kestro::proposal::moveFillsBeforeDrops (bench.views, c.plan, { true }, contextOf (16, false, 16, true), build);
        EXPECT_EQ (gainsText (build.lanes[0]), c.gains);
        Bars placed;
        // Only audible bars are collected, because the source bar of a silent one has no effect on
        // what is heard.
        for (std::size_t j = 0; j < 16; ++j)
            if (build.lanes[0].gains[j] > 0.0f)
                placed.push_back (build.lanes[0].sourceBars[j]);
        EXPECT_EQ (placed, c.sources);
        EXPECT_EQ (titles (build.changes), Texts{ c.title });
    }
}

TEST (MoveFillsBeforeDrops, TracksTheBreakdownNeedsOrWithoutMaterialStay)
{
    TrackBench bench;
    bench.add ("Cue Roll", "perc", "1100 0000 0000 0000");
    bench.add ("Carrier Fill", "fx", "1100 0000 0000 0000");
    bench.add ("Hat Roll", "perc", "1100 0000 0000 0000");
    bench.add ("Empty Roll", "perc", "0000 0000 0000 0000");
    bench.add ("No List Roll", "perc", "1100 0000 0000 0000");
    // This track is flagged as a fill but has no level list. It is passed over without a change
    // entry, unlike Empty Roll, whose list exists but holds no sounding bar.
    bench.views[4].sounds = nullptr;
    bench.add ("Kick", "kick", "1111 1111 1111 1111");
    bench.add ("Build A", "fx", "0010 0000 0000 0000");
    bench.add ("Build B", "fx", "0010 0000 0000 0000");
    bench.add ("Build C", "fx", "0010 0000 0000 0000");
    const std::vector<PlanSection> plan{ planSection ("buildup", 1, 8, 55), planSection ("drop", 9, 16, 95) };
    Build build;
    // All nine lanes begin alike, whatever the levels of their tracks, so a lane that still reads
    // 1100... was left alone.
    build.lanes = std::vector<Lane> (9, laneOf ("1100 0000 0000 0000"));
    // These are track indexes: Cue Roll, Carrier Fill and Hat Roll are each held back for a
    // different reason but get the same title.
    build.breakdownCue = 0;
    build.breakdownCarriers = { 1 };
    build.hatCarriers = { 2 };
    // One flag per track, in the order the tracks were added; only Kick at index 5 is no fill.
    const std::vector<bool> flags{ true, true, true, true, true, false, true, true, true };

    kestro::proposal::moveFillsBeforeDrops (bench.views, plan, flags, contextOf (16, false, 16, true), build);

    // Tracks that stay are logged one by one in track order, and those that moved share a single
    // summary at the end.
    EXPECT_EQ (titles (build.changes), (Texts{ "Cue Roll stays where the breakdown needs it", "Carrier Fill stays where the breakdown needs it", "Hat Roll stays where the breakdown needs it", "Empty Roll has no continuous passage", "3 fills move before the drops" }));
    EXPECT_EQ (build.changes[0].text, "The track carries or announces the breakdown. Pulling it before the drops would leave a message standing that is no longer true.");
    EXPECT_EQ (build.changes[3].text, "The track looks like a fill but sounds in no bar. It stays as it was.");
    const std::string joined = "Build A, Build B and Build C: the track's";
    EXPECT_EQ (build.changes[4].text.substr (0, joined.size()), joined);
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ (gainsText (build.lanes[k]), "1100000000000000") << k;
    // Each Build track sounds in bar 3 alone, so its passage is one bar long and lands on bar 8,
    // right before the drop at 9.
    for (std::size_t k = 6; k < 9; ++k)
        EXPECT_EQ (gainsText (build.lanes[k]), "0000000100000000") << k;
}

TEST (MoveFillsBeforeDrops, DoesNothingWhereMaterialMayNotMove)
{
    TrackBench bench;
    bench.add ("Roll", "perc", "0000 1111 0000 0000");
    const std::vector<PlanSection> plan{ planSection ("buildup", 1, 8, 55), planSection ("drop", 9, 16, 95) };
    struct Case
    {
        const char* what;
        bool loop, mayMove;
        std::vector<PlanSection> plan;
        std::vector<bool> flags;
    };
    // Each case departs in one point from a setup in which the fill would be handled: a loop,
    // moving switched off, a plan with a single section, no flags at all, or a flag that is false.
    const Case cases[] = {
        { "loop", true, true, plan, { true } },
        { "moving off", false, false, plan, { true } },
        { "one section", false, true, { planSection ("drop", 1, 16, 95) }, { true } },
        { "no flags", false, true, plan, {} },
        { "not a fill", false, true, plan, { false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Build build;
        build.lanes = { laneOf ("0000 1111 0000 0000") };
        const auto before = build.lanes;
        kestro::proposal::moveFillsBeforeDrops (bench.views, c.plan, c.flags, contextOf (16, c.loop, 16, c.mayMove), build);
        EXPECT_EQ (build.lanes, before);
        // The run in bars 5 to 8 already ends right before the drop at 9, so moving it would give
        // the same lane. The empty change list is what shows that nothing was done.
        EXPECT_TRUE (build.changes.empty());
    }
}

TEST (BuildClips, LanesBecomeClipsOfOneGainOverConsecutiveSourceBars)
{
    struct Case
    {
        const char* what;
        Lane lane;
        bool loop;
        std::int32_t target;
        Texts clips;
    };
    // A clip ends where the gain changes, the lane falls silent, the source bar does not advance
    // by exactly one, or the target ends. Two clips are joined only when the gain changes while
    // the source runs on. A clip counts as moved when its source bar differs from its own bar, but
    // not in a loop.
    const Case cases[] = {
        { "gain change joins two clips", laneOf ("11hh"), false, 4, { "0: 1-2 from 1 g1 >0.5", "0: 3-4 from 3 g0.5 <" } },
        { "played from elsewhere", laneOf ("11", { 5, 6 }), false, 2, { "0: 1-2 from 5 g1 moved" } },
        { "a loop never moves", laneOf ("11", { 5, 6 }), true, 2, { "0: 1-2 from 5 g1" } },
        { "a silent bar parts clips without a join", laneOf ("101"), false, 3, { "0: 1-1 from 1 g1", "0: 3-3 from 3 g1" } },
        { "a jump in the source parts clips without a join", laneOf ("1111", { 1, 2, 7, 8 }), false, 4, { "0: 1-2 from 1 g1", "0: 3-4 from 7 g1 moved" } },
        { "a new gain over a jump does not join", laneOf ("11hh", { 1, 2, 7, 8 }), false, 4, { "0: 1-2 from 1 g1", "0: 3-4 from 7 g0.5 moved" } },
        { "repeated source bar", laneOf ("11", { 3, 3 }), false, 2, { "0: 1-1 from 3 g1 moved", "0: 2-2 from 3 g1 moved" } },
        { "only the target bars count", laneOf ("1111"), false, 2, { "0: 1-2 from 1 g1" } },
        { "no target bars", laneOf ("1111"), false, 0, {} },
        { "silent lane", laneOf ("0000"), false, 4, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (describe (kestro::proposal::buildClips ({ c.lane }, contextOf (8, c.loop, c.target, true))), c.clips);
    }
    // Clips come out lane by lane, with the lane's index as their track number. Neighbouring bars
    // in different lanes are not joined.
    EXPECT_EQ (describe (kestro::proposal::buildClips ({ laneOf ("10"), laneOf ("01") }, contextOf (2, false, 2, true))), (Texts{ "0: 1-1 from 1 g1", "1: 2-2 from 2 g1" }));
    EXPECT_TRUE (kestro::proposal::buildClips ({}, contextOf (2, false, 2, true)).empty());
}

TEST (BuildTails, OneBarOfDecayWhereALaneStopsOverSoundingMaterial)
{
    struct Case
    {
        const char* what;
        const char* levels;
        Lane lane;
        bool loop;
        std::vector<Tail> tails;
    };
    // A tail lists track, bar, source bar and gain. It takes the bar after the last one played,
    // goes on with the following source bar and keeps the last gain: a lane that stops after bar 8
    // at 0.5 gives { 0, 9, 9, 0.5 }. The source must sound both in the last bar played and in the
    // next one. In the 4-bar loop, source bar 4 is followed by bar 1.
    const Case cases[] = {
        { "stops while the source sounds on", "1111 1111 1111", laneOf ("hhhh hhhh 0000"), false, { { 0, 9, 9, 0.5f } } },
        { "the next source bar is silent", "1111 1111 0111", laneOf ("1111 1111 0000"), false, {} },
        { "the last bar played is silent", "1111 1110 1111", laneOf ("1111 1111 0000"), false, {} },
        { "plays to the end", "1111 1111 1111", laneOf ("1111 1111 1111"), false, {} },
        { "every stop gets a tail", "1111 1111 1111", laneOf ("1100 1100 0000"), false, { { 0, 3, 3, 1.0f }, { 0, 7, 7, 1.0f } } },
        { "the source follows the played bar", "1111 1111 1111", laneOf ("1100 0000 0000", { 6, 7, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }), false, { { 0, 3, 8, 1.0f } } },
        { "a loop wraps to its first bar", "1011", laneOf ("1111 0000", { 1, 2, 3, 4, 1, 2, 3, 4 }), true, { { 0, 5, 1, 1.0f } } },
        { "one bar has no tail", "11", laneOf ("1"), false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        bench.add ("Pad", "harm", c.levels);
        const auto target = static_cast<std::int32_t> (c.lane.gains.size());
        // The song's length comes from the levels and the target's from the lane, so the loop case
        // can fill 8 target bars from 4 song bars.
        const auto context = contextOf (static_cast<std::int32_t> (bench.views[0].bars), c.loop, target, false);
        EXPECT_EQ (kestro::proposal::buildTails (bench.views, { c.lane }, context), c.tails);
    }
}

TEST (TailGain, FallsWithTheSquareOfTheRemainingBar)
{
    struct Case
    {
        float gain;
        double t;
        float expected;
    };
    // The gain is multiplied by (1 - t) squared, with t held between 0 and 1: 0.8 at half the bar
    // gives 0.8 · 0.25 = 0.2, and 2.0 at 0.75 gives 2 · 0.0625 = 0.125.
    const Case cases[] = {
        { 0.8f, 0.5, 0.2f },
        { 0.8f, -1.0, 0.8f },
        { 0.8f, 0.0, 0.8f },
        { 0.8f, 1.0, 0.0f },
        { 0.8f, 2.0, 0.0f },
        { 2.0f, 0.75, 0.125f },
    };
    // Exact comparison works because the factors used are powers of two, 0 or 1, which leave the
    // digits of the float unchanged.
    for (const auto& c : cases)
        EXPECT_EQ (kestro::proposal::tailGain (c.gain, c.t), c.expected) << c.gain << " at " << c.t;
}

TEST (ClipLists, MovedAndRaisedClipsForTheNote)
{
    TrackBench bench;
    bench.add ("Pad", "harm", "1111");
    bench.add ("Kick", "kick", "1111");
    std::vector<Clip> clips (4);
    // The values are track, first bar, last bar, source bar, gain and moved; the join fields keep
    // their defaults.
    clips[0] = { 0, 1, 2, 5, 1.0f, true };
    clips[1] = { 0, 3, 4, 3, 2.0f, false };
    clips[2] = { 1, 1, 1, 1, 1.0f, false };
    // Moved and raised at once, so this clip has to appear in both lists.
    clips[3] = { 1, 2, 4, 6, 1.5f, true };

    // The last number is a length, not an end bar: bars 2 to 4 make 3. The source bar stands
    // before the target bar.
    EXPECT_EQ (kestro::proposal::movedClips (bench.views, clips), (std::vector<MovedClip>{ { "Pad", 5, 1, 2 }, { "Kick", 6, 2, 3 } }));
    // 2.0 is 6.0206 dB, 1.5 is 3.5218 dB; unity gain is not raised.
    EXPECT_EQ (kestro::proposal::raisedClips (bench.views, clips), (std::vector<RaisedClip>{ { "Pad", 6.0, 3, 2 }, { "Kick", 3.5, 2, 3 } }));
    EXPECT_TRUE (kestro::proposal::movedClips (bench.views, {}).empty());
}
} // namespace
