/*
 * Tests the path from settings to a handful of distinct versions: candidateSettings lists the
 * variants, buildProposal builds them, describeVersion condenses a result into a Version, and
 * selectVersions picks from those. The early tests check the single steps with hand-written lanes,
 * changes and Version values, so that a failure points to one rule. The VersionCandidates tests
 * then run buildVersionCandidates as a whole, on a synthetic song and on two inputs that leave
 * just one candidate. Expected numbers count bars from 1, while vector indices count from 0.
 */
#include "core/Versions.h"

#include "core/BuildProposal.h"
#include "tests/support/SongInput.h"
#include "tests/support/SongStems.h"
#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using kestro::proposal::Change;
using kestro::proposal::Clip;
using kestro::proposal::Input;
using kestro::proposal::Result;
using kestro::proposal::Settings;
using kestro::proposal::Version;

// A version known only by what the selection reads.
Version version (std::vector<std::int32_t> audible, std::vector<std::int32_t> places = {}, std::vector<std::string> carriers = {}, std::int32_t depth = 0)
{
    Version v;
    // Has to be read before the move on the next line, which may leave the parameter empty. A test
    // that wants a length different from the density list overwrites endBar afterwards.
    v.endBar = static_cast<std::int32_t> (audible.size());
    v.audible = std::move (audible);
    v.places = std::move (places);
    v.carriers = std::move (carriers);
    v.depth = depth;
    return v;
}

// Sixteen bars of one count with the first `differing` bars raised by one.
std::vector<std::int32_t> sixteenBars (std::int32_t count, int differing)
{
    // sixteenBars (2, 4) gives four 3s and then twelve 2s, which is 4 / 16 = 0.25 away from
    // sixteenBars (2, 0). The index below is unchecked, so differing may be 16 at most.
    std::vector<std::int32_t> bars (16, count);
    for (int i = 0; i < differing; ++i)
        ++bars[static_cast<std::size_t> (i)];
    return bars;
}

// An input over the bench's tracks, every one of them used.
Input inputOf (const kestro::test::TrackBench& bench, std::uint64_t bars, double barSeconds)
{
    Input input;
    input.tracks = bench.views;
    input.trackCount = bench.views.size();
    input.bars = bars;
    input.barSeconds = barSeconds;
    return input;
}

// The selection tests give their versions different seeds as labels, so the order of the picks can
// be compared as a short list of numbers.
std::vector<std::int64_t> seedsOf (const std::vector<Version>& versions)
{
    std::vector<std::int64_t> seeds;
    for (const auto& v : versions)
        seeds.push_back (v.seed);
    return seeds;
}

TEST (VersionLengths, ThreeQuartersAndHalfOnTheGridWhenLongEnough)
{
    struct Case
    {
        std::int64_t bars;
        std::vector<std::int32_t> lengths;
    };
    // The shortened lengths land on multiples of four: 45 becomes 44 and 49.5 becomes 48. In these
    // rows 48 is long enough to be kept and 44 is not, so 64 bars give 48 but not 32. The leading
    // 0 is there even for a song of no bars.
    const std::vector<Case> cases {
        { 128, { 0, 96, 64 } },
        { 80, { 0, 60 } }, // half would be 40
        { 60, { 0 } }, // three quarters round to 44
        { 64, { 0, 48 } },
        { 66, { 0, 48 } }, // 49.5 and 33 round to 48 and 32 on the grid
        { 0, { 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kestro::proposal::versionLengths (c.bars), c.lengths) << c.bars << " bars";
}

TEST (CandidateSettings, RunOverLengthsThenDepthsThenSeeds)
{
    kestro::test::TrackBench bench;
    // One digit stands for one bar, so the string has to be as long as the bar count passed below.
    bench.add ("Kick", "kick", std::string (128, '2'));
    const auto input = inputOf (bench, 128, 1.875);

    Settings settings;
    settings.targetBars = 100;
    settings.announce = false;
    const auto fixed = kestro::proposal::candidateSettings (input, settings);
    // Three depths times sixteen seeds. The seed runs fastest, so index 37 is depth 37 / 16 = 2
    // with seed 37 % 16 = 5.
    ASSERT_EQ (fixed.size(), 48u);
    for (std::size_t i = 0; i < fixed.size(); ++i)
    {
        EXPECT_EQ (fixed[i].targetBars, 100);
        EXPECT_EQ (static_cast<int> (fixed[i].breakdownDepth), static_cast<int> (i / 16));
        EXPECT_EQ (fixed[i].seed, static_cast<std::int64_t> (i % 16));
        EXPECT_FALSE (fixed[i].announce); // the rest of the settings is kept
    }

    // Now the lengths derived from the 128 bars, 0, 96 and 64, replace the fixed target of 100.
    // Each one heads a block of 48, and the last index is 2 * 48 + 2 * 16 + 15 = 143.
    settings.variableLengths = true;
    const auto variable = kestro::proposal::candidateSettings (input, settings);
    ASSERT_EQ (variable.size(), 144u);
    EXPECT_EQ (variable[0].targetBars, 0);
    EXPECT_EQ (variable[48].targetBars, 96);
    EXPECT_EQ (variable[96].targetBars, 64);
    EXPECT_EQ (variable[143].seed, 15);
    EXPECT_EQ (static_cast<int> (variable[143].breakdownDepth), 2);
}

TEST (CandidateSettings, ALoopVariesTheLengthTheBuildChoosesForIt)
{
    kestro::test::TrackBench bench;
    bench.add ("Kick", "kick", "22222222");
    auto input = inputOf (bench, 8, 2.0);
    input.loop = true;
    input.templateChosenByHand = true;

    Settings settings;
    settings.variableLengths = true;
    // The lengths must come from the end bar of the built arrangement. The loop's own 8 bars would
    // be far too short for three quarters or half of them to be kept.
    const auto own = kestro::proposal::buildProposal (input, settings).endBar;
    ASSERT_GT (own, 8);
    const auto lengths = kestro::proposal::versionLengths (own);
    const auto all = kestro::proposal::candidateSettings (input, settings);
    ASSERT_EQ (all.size(), lengths.size() * 48);
    // Index i * 48 is where the block of length i begins, with depth and seed back at their first
    // values.
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_EQ (all[i * 48].targetBars, lengths[i]);
}

TEST (VersionKey, NamesEveryClipWithItsGainToThreeDecimals)
{
    kestro::test::TrackBench bench;
    bench.add ("Kick", "kick", "1111");
    bench.add ("Bass", "bass", "1111");
    // The two clips differ in every field, so a swapped or dropped one would change the key.
    // Clip::track is a zero-based index into the views, while the key shows the track as Kick#1.
    // After the colon come the first and last bar, then the source bar after @ and the gain after
    // g.
    Clip a;
    a.track = 0;
    a.bar = 1;
    a.lastBar = 8;
    a.sourceBar = 1;
    a.gain = 1.0f;
    Clip b;
    b.track = 1;
    b.bar = 9;
    b.lastBar = 16;
    b.sourceBar = 33;
    b.gain = 0.5f;
    Clip c = b;
    c.gain = 1.2345f; // the float nearest 1.2345 lies just above it
    // Clips appear in the order given and are joined by a bar sign; no clips give an empty key.
    EXPECT_EQ (kestro::proposal::versionKey (bench.views, { a, b }), "Kick#1:1-8@1g1.000|Bass#2:9-16@33g0.500");
    EXPECT_EQ (kestro::proposal::versionKey (bench.views, { c }), "Bass#2:9-16@33g1.235");
    EXPECT_EQ (kestro::proposal::versionKey (bench.views, {}), "");
}

TEST (BreathBars, ReadTheFirstBarNumberAfterTheMarkerOncePerChange)
{
    struct Case
    {
        std::vector<std::string> titles;
        std::vector<std::int32_t> bars;
    };
    // A marker without a digit behind it does not end the search, which goes on to the next marker
    // in the same title. A number too large for 32 bits is capped at 2147483647 rather than
    // wrapped.
    const std::vector<Case> cases {
        { { "Pad takes a breath from bar 41", "Bass takes a breath from bar 73" }, { 41, 73 } },
        { { "Pad takes a breath from bar x1" }, {} }, // a letter after the marker
        { { "Pad takes a breath from bar " }, {} }, // nothing after it
        { { "A takes a breath from bar b, B takes a breath from bar 12" }, { 12 } }, // the first one followed by a digit
        { { "A takes a breath from bar 5 and takes a breath from bar 9" }, { 5 } }, // at most one per change
        { { "Pad takes a breath from bar 41st" }, { 41 } }, // only the digits
        { { "Breakdown built", "Kick takes a Breath from bar 3" }, {} }, // exact text only
        { { "Pad takes a breath from bar 99999999999" }, { 2147483647 } },
    };
    for (const auto& c : cases)
    {
        // The text of each change holds a complete marker for bar 7, so reading it by mistake
        // would put a 7 into the result.
        std::vector<Change> changes;
        for (const auto& title : c.titles)
            changes.push_back ({ "warn", title, "takes a breath from bar 7" }); // the text is never read
        EXPECT_EQ (kestro::proposal::breathBars (changes), c.bars) << testing::PrintToString (c.titles);
    }
}

// A hand-built input of two tracks over eight song bars and a proposal over its lanes.
struct TwoTracks
{
    kestro::test::TrackBench bench;
    Input input;

    explicit TwoTracks (bool loop)
    {
        // Kick sounds in bars 1 to 4 and Pad in bars 3 to 6, so the song's density is 1, 1, 2, 2,
        // 1, 1, 0, 0. The expected values in the tests below are worked out against this.
        bench.add ("Kick", "kick", "1111 0000");
        bench.add ("Pad", "harm", "0011 1100");
        input = inputOf (bench, 8, 2.0);
        input.loop = loop;
    }
};

Result proposalOf (std::vector<kestro::proposal::Lane> lanes)
{
    // Clips stay empty, so what describeVersion reports about audible bars has to come from the
    // lanes.
    Result r;
    r.built = true;
    // The first lane sets the end bar, so at least one lane is required and all should have the
    // same length. The size is taken before the lanes are moved away.
    r.endBar = static_cast<std::int32_t> (lanes.front().gains.size());
    r.lanes = std::move (lanes);
    return r;
}

TEST (DescribeVersion, CountsBarsWhoseAudibilityDiffersFromTheSong)
{
    using kestro::test::laneOf;
    {
        SCOPED_TRACE ("a song shortened to six bars");
        TwoTracks t (false);
        // Kick as in the song; Pad playing in bar 1 where the song's Pad is silent, and silent in bar 3 where it sounds.
        auto r = proposalOf ({ laneOf ("1111 00"), laneOf ("1001 11") });
        Settings used;
        used.seed = 7;
        used.targetBars = 6;
        used.breakdownDepth = kestro::proposal::BreakdownDepth::WithoutKick;
        r.note.outroStart = 5;
        r.note.breakdownCarrierNames = { "Pad" };
        // Seed, target and depth are taken from the settings used, whereas the outro start and the
        // carriers come from the proposal's note. WithoutKick arrives as the number 2.
        const auto v = kestro::proposal::describeVersion (t.input, used, r);
        EXPECT_EQ (v.seed, 7);
        EXPECT_EQ (v.targetBars, 6);
        EXPECT_EQ (v.depth, 2);
        EXPECT_EQ (v.outroStart, 5);
        EXPECT_EQ (v.endBar, 6);
        EXPECT_EQ (v.carriers, std::vector<std::string> { "Pad" });
        // Column sums of the two lanes: Kick 1, 1, 1, 1, 0, 0 plus Pad 1, 0, 0, 1, 1, 1.
        EXPECT_EQ (v.audible, (std::vector<std::int32_t> { 2, 1, 1, 2, 1, 1 }));
        EXPECT_EQ (v.changed, (std::vector<bool> { true, false, true, false, false, false }));
        EXPECT_EQ (v.changedBars, 2); // bars 7 and 8 are silent in the song, so they add nothing
    }
    {
        SCOPED_TRACE ("the song's own last bars still sound past the version's end");
        TwoTracks t (false);
        const auto r = proposalOf ({ laneOf ("1111"), laneOf ("0011") });
        const auto v = kestro::proposal::describeVersion (t.input, {}, r);
        // The list covers the version's four bars, but changedBars also counts song bars beyond
        // its end. The number can therefore be larger than the count of true entries.
        EXPECT_EQ (v.changed, (std::vector<bool> { false, false, false, false }));
        EXPECT_EQ (v.changedBars, 2); // bars 5 and 6: Pad sounds there in the song
    }
    {
        SCOPED_TRACE ("a loop is compared bar by bar with its repeated material");
        TwoTracks t (true);
        // Bar 13 of the version maps to loop bar (13 - 1) % 8 + 1 = 5, where the loop's Pad
        // sounds. The other bars of both lanes repeat the loop unchanged.
        const auto r = proposalOf ({ laneOf ("1111 0000 1111 0000"), laneOf ("0011 1100 0011 0000") });
        const auto v = kestro::proposal::describeVersion (t.input, {}, r);
        EXPECT_EQ (v.changed.size(), 16u);
        EXPECT_EQ (v.changedBars, 2); // bars 13 and 14: the Pad lane is silent where the loop's Pad sounds
        EXPECT_TRUE (v.changed[12]);
        EXPECT_TRUE (v.changed[13]);
    }
}

TEST (DescribeVersion, PlacesAreTheBreakdownStartOrElseTheBreathBars)
{
    using kestro::test::laneOf;
    TwoTracks t (false);
    auto r = proposalOf ({ laneOf ("1111 1111"), laneOf ("1111 1111") });
    // The middle change has no breath marker and adds no place, although its title names the
    // breakdown. The breakdown start is taken from the note, not from the titles.
    r.changes = { { "warn", "Pad takes a breath from bar 41", "" }, { "good", "Breakdown", "" }, { "warn", "Bass takes a breath from bar 73", "" } };
    auto v = kestro::proposal::describeVersion (t.input, {}, r);
    EXPECT_EQ (v.places, (std::vector<std::int32_t> { 41, 73 }));
    EXPECT_EQ (kestro::proposal::placesKey (v), "41,73");

    // The breath changes are still in the proposal, so this shows that a breakdown start replaces
    // their bars and is not added to them.
    r.note.breakdownStart = 97;
    v = kestro::proposal::describeVersion (t.input, {}, r);
    EXPECT_EQ (v.breakdownStart, 97);
    EXPECT_EQ (v.places, std::vector<std::int32_t> { 97 });
    EXPECT_EQ (kestro::proposal::placesKey (v), "97");
}

TEST (VersionDistance, ShareOfDifferingBarsOverTheLongerList)
{
    struct Case
    {
        std::vector<std::int32_t> a, b;
        double distance;
    };
    // A bar either differs or it doesn't; the size of the difference has no weight. In the third
    // row 3 against 0 and 4 against 5 count alike, giving 2 / 4 = 0.5. Two empty lists are equal,
    // with distance 0.
    const std::vector<Case> cases {
        { {}, {}, 0.0 },
        { { 1, 2, 3, 4 }, { 1, 2, 3, 4 }, 0.0 },
        { { 1, 2, 3, 4 }, { 1, 2, 0, 5 }, 0.5 },
        { { 1, 2, 3, 0 }, { 1, 2, 3 }, 0.0 }, // a missing bar counts as 0
        { { 1, 2, 3, 1 }, { 1, 2, 3 }, 0.25 },
        { {}, { 2, 2 }, 1.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (kestro::proposal::versionDistance (version (c.a), version (c.b)), c.distance);
        // Swapping the arguments must not matter, also when the lists have different lengths.
        EXPECT_EQ (kestro::proposal::versionDistance (version (c.b), version (c.a)), c.distance);
    }
}

TEST (AxisValue, PlacesLengthSortedCarriersAndDepthWord)
{
    // The carriers are given unsorted on purpose: sorting makes the same set of carriers yield the
    // same value whatever order it was found in.
    auto v = version ({ 1, 2, 3 }, { 41, 73 }, { "pad", "Bass", "Lead" }, 1);
    EXPECT_EQ (kestro::proposal::axisValue (0, v), "41,73");
    EXPECT_EQ (kestro::proposal::axisValue (1, v), "3");
    EXPECT_EQ (kestro::proposal::axisValue (2, v), "Bass+Lead+pad"); // byte order: capitals first
    EXPECT_EQ (kestro::proposal::axisValue (3, v), "percussion");
    v.depth = 2;
    EXPECT_EQ (kestro::proposal::axisValue (3, v), "ohnekick");
    // A depth without a word of its own falls back to this one.
    v.depth = 5;
    EXPECT_EQ (kestro::proposal::axisValue (3, v), "traeger");
    // Missing carriers or places give an empty string.
    EXPECT_EQ (kestro::proposal::axisValue (2, version ({ 1 })), "");
    EXPECT_EQ (kestro::proposal::axisValue (0, version ({ 1 })), "");
}

TEST (SelectVersions, EmptyInputsAndASingleAnswer)
{
    // The two differ in density, length and places, so a second pick would be possible wherever
    // the count allows it.
    const std::vector<Version> candidates { version ({ 1, 1 }), version ({ 3, 3, 3 }, { 5 }) };
    EXPECT_TRUE (kestro::proposal::selectVersions ({}, 6).empty());
    EXPECT_TRUE (kestro::proposal::selectVersions (candidates, 0).empty());
    // The first candidate opens the selection, so asking for one returns just that.
    const auto one = kestro::proposal::selectVersions (candidates, 1);
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0], candidates[0]);
    // Six is an upper limit; with one candidate the result has one entry and is not padded.
    const auto single = kestro::proposal::selectVersions ({ candidates[1] }, 6);
    ASSERT_EQ (single.size(), 1u);
    EXPECT_EQ (single[0], candidates[1]);
}

TEST (SelectVersions, RoundsWalkTheAxesInOrderAndPickOncePerRound)
{
    // The other four each bring exactly one new axis value compared with this one. All five are
    // also far apart in density: the closest pairs differ in 8 of 16 bars, or 0.5, so density
    // rejects none of them.
    auto first = version (sixteenBars (2, 0), { 33 }, { "Pad" }, 0);
    auto longer = version (std::vector<std::int32_t> (20, 4), { 33 }, { "Pad" }, 0); // new length only
    auto elsewhere = version (sixteenBars (2, 8), { 49 }, { "Pad" }, 0); // new places only
    auto otherCarrier = version (sixteenBars (3, 0), { 33 }, { "Lead" }, 0); // new carriers only; places shared, but far
    auto deeper = version (sixteenBars (5, 0), { 33 }, { "Pad" }, 2); // new depth only
    elsewhere.seed = 1;
    longer.seed = 2;
    otherCarrier.seed = 3;
    deeper.seed = 4;
    // The highest seed sits on the first candidate, so a selection ordered by seed would not put
    // it in front.
    first.seed = 9;

    // Round 0 (places) takes elsewhere, round 1 (length) longer, round 2 (carriers) otherCarrier, round 3 (depth) deeper.
    const std::vector<Version> candidates { first, deeper, otherCarrier, longer, elsewhere };
    // Apart from first, the list runs against the order of the axes. Picking in plain list order
    // would return 9, 4, 3, 2, 1.
    const auto picked = kestro::proposal::selectVersions (candidates, 10);
    EXPECT_EQ (seedsOf (picked), (std::vector<std::int64_t> { 9, 1, 2, 3, 4 }));
    EXPECT_EQ (kestro::proposal::selectVersions (candidates, 10), picked); // deterministic
    // The limit ends the walk in the middle of a cycle, after the places and length rounds.
    EXPECT_EQ (seedsOf (kestro::proposal::selectVersions (candidates, 3)), (std::vector<std::int64_t> { 9, 1, 2 }));

    // Two candidates with new places: one round picks only the first in list order; the second waits
    // for the next places round, four rounds later.
    auto second = version (sixteenBars (2, 4), { 65 }, { "Pad" }, 0);
    second.seed = 5;
    // Round 0 takes bar 49. Rounds 1 to 3 find no new length, carriers or depth, yet they must not
    // end the selection, because round 4 looks at places again and takes bar 65. The second is 4 /
    // 16 = 0.25 away from both earlier picks.
    const std::vector<Version> two { first, elsewhere, second };
    EXPECT_EQ (seedsOf (kestro::proposal::selectVersions (two, 10)), (std::vector<std::int64_t> { 9, 1, 5 }));
}

TEST (SelectVersions, IdenticalDensityIsNeverPicked)
{
    const auto first = version (sixteenBars (2, 4), { 33 }, { "Pad" }, 0);
    // Every axis value is new, but bar by bar it has the same density as the first.
    auto twin = version (sixteenBars (2, 4), { 49 }, { "Lead" }, 2);
    // Set by hand, since version() derived 16 from the density list. The list itself stays the
    // same, so the distance is still 0, and not even new places make up for that.
    twin.endBar = 99;
    const auto picked = kestro::proposal::selectVersions ({ first, twin }, 6);
    EXPECT_EQ (picked.size(), 1u);
}

TEST (SelectVersions, CloseDensityNeedsPlacesOfItsOwn)
{
    const auto first = version (sixteenBars (2, 0), { 33 }, { "Pad" }, 0);
    struct Case
    {
        const char* what;
        Version candidate;
        bool picked;
    };
    // One bar in sixteen is 0.0625 and two are 0.125, which already counts as far enough. The new
    // depth in the first two rows makes the candidate eligible for the depth round, so it is the
    // closeness that turns it down. Empty places do not count as places of its own.
    const std::vector<Case> cases {
        { "one bar in sixteen apart, new depth, no places", version (sixteenBars (2, 1), {}, { "Pad" }, 1), false },
        { "one bar in sixteen apart, new depth, the same places", version (sixteenBars (2, 1), { 33 }, { "Pad" }, 1), false },
        { "one bar in sixteen apart, places of its own", version (sixteenBars (2, 1), { 49 }, { "Pad" }, 0), true },
        { "two bars in sixteen apart (exactly 0.125), new depth", version (sixteenBars (2, 2), {}, { "Pad" }, 1), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (kestro::proposal::selectVersions ({ first, c.candidate }, 6).size(), c.picked ? 2u : 1u) << c.what;
}

TEST (SelectVersions, ScriptObjectMemberNamesCountAsSeen)
{
    const auto first = version (sixteenBars (2, 0), { 33 }, { "Pad" }, 0);
    // These are names that script objects inherit, and as an axis value they are treated as
    // already taken. With a single carrier the axis value is the bare name.
    for (const std::string name : { "constructor", "__proto__", "toString", "hasOwnProperty" })
    {
        // Far in density, but the carriers are its only new value.
        const auto member = version (sixteenBars (3, 0), { 33 }, { name }, 0);
        EXPECT_EQ (kestro::proposal::selectVersions ({ first, member }, 6).size(), 1u) << name;
    }
    // The match is exact: a capital C makes it an ordinary new value, and the version is picked.
    const auto plain = version (sixteenBars (3, 0), { 33 }, { "Constructor" }, 0);
    EXPECT_EQ (kestro::proposal::selectVersions ({ first, plain }, 6).size(), 2u);
}

// The synthetic electronic song, 128 bars at 128 bpm with twelve stems, analysed once.
const kestro::test::AnalysedSong& electronic()
{
    // Being static, the song is analysed on the first call and kept for the rest of the run, so
    // the returned reference stays valid.
    static const auto song = kestro::test::analysedSong (kestro::test::electronicSong (128, 12).stems, 128.0);
    return *song;
}

TEST (VersionCandidates, DistinctDeterministicAndSelectedByTheRule)
{
    const auto& song = electronic();
    ASSERT_EQ (song.input.tracks.size(), 12u);
    Settings settings;
    settings.variableLengths = true;
    settings.rebuildFully = true;

    const auto candidates = kestro::proposal::buildVersionCandidates (song.input, settings);
    ASSERT_GT (candidates.size(), 1u);
    EXPECT_EQ (kestro::proposal::buildVersionCandidates (song.input, settings), candidates);
    // The first candidate comes from the first settings in the list: seed 0, target 0 and depth 0.
    EXPECT_EQ (candidates[0].seed, 0);
    EXPECT_EQ (candidates[0].targetBars, 0);
    EXPECT_EQ (candidates[0].depth, 0);

    // Every candidate rebuilds from its seed, target and depth into clips no other candidate plays.
    std::set<std::string> keys;
    for (const auto& c : candidates)
    {
        // Starts from the same settings the candidates were built with; any other difference, such
        // as rebuildFully, could lead to another proposal.
        auto one = settings;
        one.seed = c.seed;
        one.targetBars = c.targetBars;
        // Version keeps the depth as a plain number, so it has to be cast back for the settings.
        one.breakdownDepth = static_cast<kestro::proposal::BreakdownDepth> (c.depth);
        const auto proposal = kestro::proposal::buildProposal (song.input, one);
        EXPECT_EQ (kestro::proposal::describeVersion (song.input, one, proposal), c);
        // insert reports false for a key that is already in the set, so two candidates with
        // identical clips fail here.
        EXPECT_TRUE (keys.insert (kestro::proposal::versionKey (song.input.tracks, proposal.clips)).second) << "seed " << c.seed;
        EXPECT_EQ (c.audible.size(), static_cast<std::size_t> (c.endBar));
    }

    const auto picked = kestro::proposal::selectVersions (candidates, 6);
    // With fewer than two picks the pair loop below would have nothing to compare.
    ASSERT_GE (picked.size(), 2u);
    EXPECT_LE (picked.size(), 6u);
    EXPECT_EQ (picked[0], candidates[0]);
    EXPECT_EQ (kestro::proposal::selectVersions (candidates, 6), picked);
    for (std::size_t i = 0; i < picked.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
        {
            SCOPED_TRACE ("versions " + std::to_string (j) + " and " + std::to_string (i));
            // The rule has to hold against every earlier pick, not just the first or the previous
            // one. A pair closer than 0.125 is allowed if the later version has places that differ
            // from the earlier one's.
            const auto distance = kestro::proposal::versionDistance (picked[i], picked[j]);
            EXPECT_GT (distance, 0.0);
            const auto places = kestro::proposal::placesKey (picked[i]);
            EXPECT_TRUE ((! places.empty() && places != kestro::proposal::placesKey (picked[j])) || distance >= 0.125);
        }
}

TEST (VersionCandidates, ASongThatAllowsOneVersionGivesOne)
{
    // One bass line through twelve bars: no breakdown, no outro work and nothing a seed can vary.
    kestro::test::TrackBench bench;
    bench.add ("Bass", "bass", std::string (12, '2'));
    auto input = inputOf (bench, 12, 2.0);
    input.templateChosenByHand = true;
    input.templateId = "techno";

    Settings settings;
    settings.variableLengths = true;
    const auto candidates = kestro::proposal::buildVersionCandidates (input, settings);
    // Sixteen seeds and three depths are tried, but they all lead to the same clips. Duplicates
    // are dropped in favour of the earliest, which is why seed 0 remains.
    ASSERT_EQ (candidates.size(), 1u);
    EXPECT_EQ (candidates[0].seed, 0);
    const auto picked = kestro::proposal::selectVersions (candidates, 6);
    ASSERT_EQ (picked.size(), 1u);
    EXPECT_EQ (picked[0], candidates[0]);
}

TEST (VersionCandidates, NoTracksGiveOneEmptyCandidate)
{
    Input input;
    input.bars = 64;
    input.barSeconds = 2.0;
    const auto candidates = kestro::proposal::buildVersionCandidates (input, {});
    ASSERT_EQ (candidates.size(), 1u); // every build is empty, so all share the empty key
    // The 64 bars of the input do not carry over: without tracks the version has no length, and no
    // song bar sounds that could count as changed.
    EXPECT_EQ (candidates[0].endBar, 0);
    EXPECT_TRUE (candidates[0].audible.empty());
    EXPECT_EQ (candidates[0].changedBars, 0);
}
} // namespace
