/*
 * Tests the steps that turn tracks and a plan into lanes: layDown makes one lane per track,
 * entryThresholds gives each track the energy at which it enters, fillSections switches bars on
 * and off by section, and fillRolesAudible notes in the plan which roles are left. mixReference
 * and carrierBoost, which work out levels, are checked with numbers of their own. Tracks are
 * written as digit strings with one digit per bar, '0' for silence and blanks only for grouping,
 * and lanes are read back as strings of gains plus source bars. fillSections changes the lanes in
 * place, so each case lays down new ones.
 */
#include "core/Lanes.h"

#include "tests/support/TrackViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using kestro::proposal::Change;
using kestro::proposal::Grid;
using kestro::proposal::Lane;
using kestro::proposal::PlanSection;
using kestro::proposal::Roles;
using kestro::proposal::SectionFill;
using kestro::test::contextOf;
using kestro::test::gainsText;
using kestro::test::gainsTexts;
using kestro::test::laneOf;
using kestro::test::planSection;
using kestro::test::TrackBench;
using Bars = std::vector<std::int32_t>;
using Texts = std::vector<std::string>;

constexpr auto kNaN = std::numeric_limits<double>::quiet_NaN();

// The source bars of a lane that plays its own material at every target bar: 1 to count, or an
// empty list for 0.
Bars ownBars (std::int32_t count)
{
    Bars bars;
    for (std::int32_t b = 1; b <= count; ++b)
        bars.push_back (b);
    return bars;
}

TEST (LayDown, EachTargetBarPlaysTheMaterialUnderIt)
{
    struct Case
    {
        const char* what;
        const char* levels;
        bool loop;
        std::int32_t target;
        const char* gains;
        Bars sources;
    };
    // A bar gets gain 1 when the source bar under it sounds and 0 otherwise. In a loop the source
    // bars wrap, so target bar 5 over four bars plays bar 1 again, and the silent second bar
    // returns at 6, 10 and 14.
    const Case cases[] = {
        // Bars past the material keep their own number and stay silent.
        { "song longer than its material", "1101", false, 6, "110100", ownBars (6) },
        { "target shorter than the material", "1111 1111", false, 3, "111", ownBars (3) },
        { "4-bar loop over 16 bars", "1011", true, 16, "1011101110111011", { 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4 } },
        { "loop of one bar", "2", true, 3, "111", { 1, 1, 1 } },
        { "never sounds", "0000", false, 4, "0000", ownBars (4) },
        { "no target bars", "1111", false, 0, "", {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        bench.add ("Pad", "harm", c.levels);
        // Taken from the bench so that the grid agrees with the length of the digit string.
        const auto sourceBars = static_cast<std::int32_t> (bench.views[0].bars);
        const auto lanes = kestro::proposal::layDown (bench.views, contextOf (sourceBars, c.loop, c.target, false));
        ASSERT_EQ (lanes.size(), 1u);
        EXPECT_EQ (gainsText (lanes[0]), c.gains);
        EXPECT_EQ (lanes[0].sourceBars, c.sources);
    }
    // Without tracks there are no lanes, whatever the grid says.
    EXPECT_TRUE (kestro::proposal::layDown ({}, contextOf (4, false, 4, false)).empty());
}

TEST (MixReference, UpperMedianOfTheCombinedLevelOfSoundingBars)
{
    {
        SCOPED_TRACE ("one track, a silent bar left out, upper median of four");
        TrackBench bench;
        bench.add ("Mix", "harm", "11011");
        // Replaces the levels made from the digits, so the median can be worked out by hand: 0.1,
        // 0.2, 0.3 and 0.4 remain, and the upper of the middle two is 0.3.
        bench.setRms (0, { 0.1f, 0.2f, 0.0f, 0.3f, 0.4f });
        // The levels are floats, so the expected value is the widened 0.3f; the double 0.3 is a
        // slightly different number and would fail the exact comparison.
        EXPECT_EQ (kestro::proposal::mixReference (bench.views, Grid{ 5, false, 5 }), static_cast<double> (0.3f));
    }
    {
        SCOPED_TRACE ("levels of one bar combine as the root of the summed squares");
        TrackBench bench;
        bench.add ("A", "harm", "1");
        bench.add ("B", "bass", "1");
        bench.setRms (0, { 0.3f });
        bench.setRms (1, { 0.4f });
        const double a = 0.3f;
        const double b = 0.4f;
        // About 0.5 for levels 0.3 and 0.4. The expected value is computed in double from the
        // float levels, in track order, to match to the last bit.
        EXPECT_EQ (kestro::proposal::mixReference (bench.views, Grid{ 1, false, 1 }), std::sqrt (a * a + b * b));
    }
    {
        SCOPED_TRACE ("only the grid's source bars count");
        TrackBench bench;
        bench.add ("Mix", "harm", "1111");
        bench.setRms (0, { 0.1f, 0.2f, 0.3f, 0.4f });
        // Two source bars leave 0.1 and 0.2, with 0.2 as the upper median; all four bars would
        // give 0.3. The eight target bars play no part.
        EXPECT_EQ (kestro::proposal::mixReference (bench.views, Grid{ 2, false, 8 }), static_cast<double> (0.2f));
    }
    {
        SCOPED_TRACE ("nothing above the silence floor, NaN bars skipped");
        TrackBench bench;
        bench.add ("Quiet", "harm", "111");
        bench.setRms (0, { 0.0001f, std::numeric_limits<float>::quiet_NaN(), 0.0f });
        // With no bar left to take a median of, the result is 0, the value that carrierBoost
        // answers with a boost of 1.
        EXPECT_EQ (kestro::proposal::mixReference (bench.views, Grid{ 3, false, 3 }), 0.0);
    }
    EXPECT_EQ (kestro::proposal::mixReference ({}, Grid{ 8, false, 8 }), 0.0);
}

// The boost is the smaller of a limit from the mean level and one from the peak, held between 1
// and 3. A missing reference, an empty range or a silent carrier gives 1, which changes nothing.
TEST (CarrierBoost, LiftsAQuietCarrierTowardsTheMixWithinOneToThree)
{
    struct Case
    {
        const char* what;
        std::vector<float> rms;
        std::int32_t first, count;
        double reference;
        bool loop;
        double expected;
    };
    // The mean counts silent bars as well: one bar of 0.05 among five gives 0.01. For the loud
    // carrier the limits are 0.22 x 0.2 / 0.5 = 0.088 and 0.16, both raised to 1; for the very
    // quiet one they are 440 and 800, both cut to 3.
    const Case cases[] = {
        // mean 0.01, peak 0.05: the smaller of 0.22 x 0.2 / 0.01 = 4.4 and 0.4 x 0.2 / 0.05 = 1.6.
        { "peak decides", { 0.05f, 0, 0, 0, 0 }, 1, 5, 0.2, false, 1.6 },
        { "no reference", { 0.05f, 0, 0, 0, 0 }, 1, 5, 0.0, false, 1.0 },
        { "no bars", { 0.05f }, 1, 0, 0.2, false, 1.0 },
        { "silent carrier", { 0, 0, 0, 0 }, 1, 4, 0.2, false, 1.0 },
        { "loud carrier is never lowered", { 0.5f, 0.5f }, 1, 2, 0.2, false, 1.0 },
        { "very quiet carrier is capped", { 0.0001f, 0.0001f }, 1, 2, 0.2, false, 3.0 },
        // Bar 5 of a 4-bar loop is bar 1 (0.05): min (4.4, 8) capped at 3; without the loop it is past the material.
        { "loop wraps", { 0.05f, 0.5f, 0.5f, 0.5f }, 5, 1, 1.0, true, 3.0 },
        { "song does not wrap", { 0.05f, 0.5f, 0.5f, 0.5f }, 5, 1, 1.0, false, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        bench.add ("Pad", "harm", std::string (c.rms.size(), '1'));
        bench.setRms (0, c.rms);
        // The grid has as many source bars as there are levels, and a target of 16, so bar 5 lies
        // within the target both with and without the loop.
        const Grid grid{ static_cast<std::int32_t> (c.rms.size()), c.loop, 16 };
        // Compared with a tolerance because levels such as 0.05f are not exact decimals.
        EXPECT_NEAR (kestro::proposal::carrierBoost (bench.views[0], c.first, c.count, c.reference, grid), c.expected, 1e-6);
    }
}

// A threshold is the base of the role plus the step times the place of the track within its role.
// Rank settles the place first, then long runs before short ones, then the score, then the id; a
// lower threshold lets a track enter at a lower energy.
TEST (EntryThresholds, RoleBaseThenRankRunLengthScoreAndId)
{
    struct Track
    {
        const char* name;
        const char* role;
        const char* rank;
        double meanRun, brightness, onsetPerLevel;
    };
    struct Case
    {
        const char* what;
        std::vector<Track> tracks;
        double step;
        std::vector<double> expected;
    };
    // The expected values stand in track order, not in order of entry. With step 10 the first case
    // reads 35, 25: Kick B takes second place in its role at 25 + 10, and Kick A enters first on
    // the base.
    const Case cases[] = {
        // The main kick enters first although the side kick is darker.
        { "rank first", { { "Kick B", "kick", "neben", 8, 0.1, 0 }, { "Kick A", "kick", "haupt", 8, 0.9, 0 } }, 10, { 35, 25 } },
        { "unranked between main and side", { { "K1", "kick", "neben", 8, 0, 0 }, { "K2", "kick", "", 8, 0, 0 }, { "K3", "kick", "haupt", 8, 0, 0 } }, 5, { 35, 30, 25 } },
        { "long runs before short ones", { { "Bass A", "bass", "", 2, 0, 0 }, { "Bass B", "bass", "", 8, 0.9, 0 } }, 10, { 55, 45 } },
        { "a NaN run is not long", { { "Bass A", "bass", "", kNaN, 0, 0 }, { "Bass B", "bass", "", 4, 0.9, 0 } }, 10, { 55, 45 } },
        { "darker and smoother first", { { "D1", "drums", "", 8, 0.5, 2 }, { "D2", "drums", "", 8, 0.1, 1 }, { "D3", "drums", "", 8, 0.3, 1.5 } }, 10, { 70, 50, 60 } },
        { "non-finite values count as 0", { { "P1", "perc", "", 8, kNaN, 0 }, { "P2", "perc", "", 8, 0.2, 0 } }, 10, { 30, 40 } },
        { "equal scores: ids decide", { { "Pad B", "harm", "", 8, 0.3, 1 }, { "Pad A", "harm", "", 8, 0.3, 1 } }, 10, { 50, 40 } },
        { "role bases", { { "V", "vocal", "", 8, 0, 0 }, { "F", "fx", "", 8, 0, 0 }, { "H", "harm", "", 8, 0, 0 }, { "X", "other", "", 8, 0, 0 } }, 10, { 55, 85, 40, 100 } },
        { "step 0 keeps one role on its base", { { "H1", "harm", "", 8, 0.9, 0 }, { "H2", "harm", "", 8, 0.1, 0 } }, 0, { 40, 40 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        Roles roles;
        for (const auto& t : c.tracks)
        {
            const auto k = bench.add (t.name, t.role, "1", t.rank);
            // Set by hand after the add call, so the order within a role depends only on the
            // numbers in the table.
            bench.views[k].meanRun = t.meanRun;
            bench.views[k].brightness = t.brightness;
            bench.views[k].onsetPerLevel = t.onsetPerLevel;
            const std::string role = t.role;
            // Roles are collected here instead of through rolesOf. A role without a list, such as
            // "other", belongs to none and ends up with the threshold 100.
            auto* list = role == "kick" ? &roles.kick : role == "drums" ? &roles.drums
                                                    : role == "perc"    ? &roles.perc
                                                    : role == "bass"    ? &roles.bass
                                                    : role == "harm"    ? &roles.harm
                                                    : role == "vocal"   ? &roles.vocal
                                                    : role == "fx"      ? &roles.fx
                                                                        : nullptr;
            if (list != nullptr)
                list->push_back (k);
        }
        SectionFill fill;
        fill.step = c.step;
        // Compared exactly, which works because these bases and steps are whole numbers that
        // double holds without rounding.
        EXPECT_EQ (kestro::proposal::entryThresholds (bench.views, roles, fill), c.expected);
    }
}

// Seven tracks of the seven roles, sounding in all of 16 bars, with their role bases as thresholds.
struct FullBand
{
    // The order of the roles has to match the order of thresholds, as both are indexed by track.
    // The lanes are laid down once the bench is full, one for each track on it.
    FullBand()
    {
        for (const auto* role : { "kick", "perc", "harm", "bass", "drums", "vocal", "fx" })
            bench.add (std::string ("T-") + role, role, "1111 1111 1111 1111");
        lanes = kestro::proposal::layDown (bench.views, contextOf (16, false, 16, false));
    }
    TrackBench bench;
    std::vector<double> thresholds{ 25, 30, 40, 45, 50, 55, 85 };
    std::vector<Lane> lanes;
};

// A track plays in a section when the energy reaches its threshold, equality included: perc at 30
// stays in the intro of energy 30, while harm at 40 drops out. The drop at 95 is above the highest
// threshold, 85, so all seven play.
TEST (FillSections, SectionEnergyKeepsTheTracksWhoseThresholdItReaches)
{
    struct Case
    {
        const char* what;
        bool loop, thinSections;
        Texts gains;
    };
    const Case cases[] = {
        // intro 1..8 at energy 30 keeps kick (25) and perc (30); the drop at 95 keeps all.
        { "thinning", false, true, { "1111111111111111", "1111111111111111", "0000000011111111", "0000000011111111", "0000000011111111", "0000000011111111", "0000000011111111" } },
        { "loop material is always worked on", true, false, { "1111111111111111", "1111111111111111", "0000000011111111", "0000000011111111", "0000000011111111", "0000000011111111", "0000000011111111" } },
        { "song material without thinning stays", false, false, Texts (7, "1111111111111111") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Built anew for each case, because fillSections overwrites the lanes.
        FullBand band;
        const std::vector<PlanSection> plan{ planSection ("intro", 1, 8, 30), planSection ("drop", 9, 16, 95) };
        SectionFill fill;
        fill.thinSections = c.thinSections;
        std::vector<Change> changes;
        // The roles stay empty, as the plan has no breakdown to choose carriers for.
        kestro::proposal::fillSections (band.bench.views, plan, band.thresholds, Roles{}, contextOf (16, c.loop, 16, false), fill, band.lanes, changes);
        EXPECT_EQ (gainsTexts (band.lanes), c.gains);
        EXPECT_TRUE (changes.empty());
    }
}

// In a breakdown the energy does not decide. Tracks from the harm and vocal lists are picked as
// carriers and the others go silent.
TEST (FillSections, BreakdownKeepsAFewMelodicCarriers)
{
    {
        SCOPED_TRACE ("seven melodic tracks without borrowing: the two lowest thresholds play throughout");
        TrackBench bench;
        Roles roles;
        bench.add ("Kick", "kick", "11111111");
        for (int i = 1; i <= 5; ++i)
            roles.harm.push_back (bench.add ("Pad " + std::to_string (i), "harm", i == 2 ? "00000000" : "11110000"));
        for (int i = 1; i <= 2; ++i)
            roles.vocal.push_back (bench.add ("Vox " + std::to_string (i), "vocal", "11111111"));
        roles.kick = { 0 };
        // In track order: the kick, Pad 1 to Pad 5, Vox 1 and Vox 2. The kick's 25 would meet the
        // section energy of 25, but it is no melodic carrier and stays out.
        const std::vector<double> thresholds{ 25, 60, 40, 50, 70, 80, 90, 45 };
        auto lanes = kestro::proposal::layDown (bench.views, contextOf (8, false, 8, false));
        SectionFill fill;
        fill.thinSections = true;
        std::vector<Change> changes;
        kestro::proposal::fillSections (bench.views, { planSection ("breakdown", 1, 8, 25) }, thresholds, roles, contextOf (8, false, 8, false), fill, lanes, changes);
        // Pad 2 (40) plays at gain 1 although its material is silent; Vox 2 (45) is the second carrier.
        EXPECT_EQ (gainsTexts (lanes), (Texts{ "00000000", "00000000", "11111111", "00000000", "00000000", "00000000", "00000000", "11111111" }));
        EXPECT_TRUE (changes.empty());
    }
    {
        SCOPED_TRACE ("with borrowing the carrier that sounds most wins, gains only where it sounds");
        TrackBench bench;
        Roles roles;
        // In bars 1 to 4 Pad A sounds twice and Pad B three times, so Pad B is chosen although its
        // threshold of 50 is higher than Pad A's 40. Its gain stays 0 in bar 2, where it has no
        // material.
        roles.harm = { bench.add ("Pad A", "harm", "1100 0000"), bench.add ("Pad B", "harm", "1011 0000") };
        roles.vocal = { bench.add ("Vox", "vocal", "0000 0000") };
        auto lanes = kestro::proposal::layDown (bench.views, contextOf (8, false, 8, true));
        SectionFill fill;
        fill.thinSections = true;
        fill.borrowing = true;
        std::vector<Change> changes;
        // Moving is off, so the silent drop after it cannot borrow either.
        kestro::proposal::fillSections (bench.views, { planSection ("breakdown", 1, 4, 25), planSection ("drop", 5, 8, 95) }, { 40, 50, 55 }, roles, contextOf (8, false, 8, false), fill, lanes, changes);
        EXPECT_EQ (gainsTexts (lanes), (Texts{ "00000000", "10110000", "00000000" }));
        // Bars 5 to 8 have no material in any of the three tracks, and with moving off none can be
        // brought in, so the section is reported.
        EXPECT_EQ (changes.size(), 1u); // the drop is silent
    }
    {
        SCOPED_TRACE ("a carrier silent in the breakdown borrows from its strongest window, a fill track does not");
        TrackBench bench;
        Roles roles;
        roles.harm = { bench.add ("Pad Fill", "harm", "1111 1111 0000"), bench.add ("Pad", "harm", "1111 1111 0000") };
        auto lanes = kestro::proposal::layDown (bench.views, contextOf (12, false, 12, true));
        // One flag per track, in track order. fill keeps only a pointer to the list, so it must
        // outlive the call below.
        const std::vector<bool> flags{ true, false };
        SectionFill fill;
        fill.thinSections = true;
        fill.borrowing = true;
        fill.fillFlags = &flags;
        std::vector<Change> changes;
        kestro::proposal::fillSections (bench.views, { planSection ("drop", 1, 8, 95), planSection ("breakdown", 9, 12, 25) }, { 40, 50 }, roles, contextOf (12, false, 12, true), fill, lanes, changes);
        // The fill track is counted as no carrier, so the walk goes on to the next candidate.
        EXPECT_EQ (gainsTexts (lanes), (Texts{ "111111110000", "111111111111" }));
        // Bars 9 to 12 now play source bars 1 to 4. Bars 5 to 8 are just as loud, and the earlier
        // window is taken. The bars of the drop keep their own numbers.
        EXPECT_EQ (lanes[1].sourceBars, (Bars{ 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4 }));
        EXPECT_TRUE (changes.empty());
    }
}

// At energy 50 only the kick, at 25, gets in by itself. Thinned tracks are then brought back from
// the lowest threshold up until enough can be heard, and a track that would add no sound is passed
// over.
TEST (FillSections, MinimumOfAudibleTracksIsFilledInThresholdOrder)
{
    struct Case
    {
        const char* what;
        bool borrowing;
        std::int32_t minAudible;
        Texts gains;
        Bars vocalSources;
    };
    // With a minimum of nine and four tracks, the walk ends after the last candidate: what can
    // sound is switched on, the vocal is left out, and no change is reported.
    const Case cases[] = {
        // The pad (60) comes back where it sounds; the vocal (70) borrows source bars 9..12; the fx (80) is not needed.
        { "borrowing", true, 3, { "1111", "1010", "1111", "0000" }, { 9, 10, 11, 12 } },
        // Without borrowing the vocal adds nothing, so the fx comes in.
        { "no borrowing", false, 3, { "1111", "1010", "0000", "1111" }, ownBars (4) },
        { "minimum off", true, 0, { "1111", "0000", "0000", "0000" }, ownBars (4) },
        { "minimum above the tracks there are", false, 9, { "1111", "1010", "0000", "1111" }, ownBars (4) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        bench.add ("Kick", "kick", "1111 0000 0000");
        bench.add ("Pad", "harm", "1010 0000 0000");
        bench.add ("Vox", "vocal", "0000 0000 1111");
        bench.add ("FX", "fx", "1111 0000 0000");
        // Twelve bars of material under a four-bar target: the vocal's sounding bars 9 to 12 lie
        // beyond the target, so they can be heard only by borrowing.
        const auto context = contextOf (12, false, 4, true);
        auto lanes = kestro::proposal::layDown (bench.views, context);
        SectionFill fill;
        fill.thinSections = true;
        fill.borrowing = c.borrowing;
        fill.minAudible = c.minAudible;
        std::vector<Change> changes;
        kestro::proposal::fillSections (bench.views, { planSection ("verse", 1, 4, 50) }, { 25, 60, 70, 80 }, Roles{}, context, fill, lanes, changes);
        EXPECT_EQ (gainsTexts (lanes), c.gains);
        // The source bars change only when the vocal borrows; otherwise they stay as layDown set
        // them, also when its gains are 0.
        EXPECT_EQ (lanes[2].sourceBars, c.vocalSources);
        EXPECT_TRUE (changes.empty());
    }
}

// A section left without sound is first given back what material it has, then, if allowed, a
// window from elsewhere, and only when both fail is it reported as a warning.
TEST (FillSections, SilentSectionsAreRescuedOrReported)
{
    struct Case
    {
        const char* what;
        const char* kick;
        const char* pad;
        bool borrowing, fillPad;
        PlanSection section;
        Texts gains;
        Texts warnings;
    };
    // Bars outside the section keep the gains from layDown, which is why some expected strings
    // still have sounding bars after bar 4. The section from 5 to 4 holds no bar at all: it
    // changes no gain, even with sounding tracks, but is still reported.
    const Case cases[] = {
        { "nothing sounds", "0000 0000", "0000 0000", false, false, planSection ("verse", 1, 8, 50), { "00000000", "00000000" }, { "verse has no audible source material between bar 1 and bar 8." } },
        // The pad is above the energy; its only sounding bar in the section is switched back on, alone.
        { "one bar with material", "0000 0000", "0010 0010", false, false, planSection ("verse", 1, 4, 50), { "00000000", "00100010" }, {} },
        // The kick sounds only after the section; with borrowing its strongest window fills the section.
        { "borrowed", "0000 1111", "0000 0000", true, false, planSection ("verse", 1, 4, 50), { "11111111", "00000000" }, {} },
        { "a fill track never borrows", "0000 0000", "0000 1111", true, true, planSection ("verse", 1, 4, 10), { "00000000", "00001111" }, { "verse has no audible source material between bar 1 and bar 4." } },
        { "a section ending before it starts", "1111 1111", "1111 1111", true, false, planSection ("verse", 5, 4, 95), { "11111111", "11111111" }, { "verse has no audible source material between bar 5 and bar 4." } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackBench bench;
        bench.add ("Kick", "kick", c.kick);
        bench.add ("Pad", "harm", c.pad);
        const auto context = contextOf (8, false, 8, true);
        auto lanes = kestro::proposal::layDown (bench.views, context);
        // Only the pad can be flagged as a fill track; the kick stays free to borrow in each case.
        const std::vector<bool> flags{ false, c.fillPad };
        SectionFill fill;
        fill.thinSections = true;
        fill.borrowing = c.borrowing;
        fill.fillFlags = &flags;
        std::vector<Change> changes;
        kestro::proposal::fillSections (bench.views, { c.section }, { 25, 90 }, Roles{}, context, fill, lanes, changes);
        EXPECT_EQ (gainsTexts (lanes), c.gains);
        // Collecting the texts lets one comparison cover both their number and their order, with
        // an empty list where a section was rescued.
        Texts warnings;
        for (const auto& change : changes)
        {
            EXPECT_EQ (change.status, "warn");
            EXPECT_EQ (change.title, "Section has no audible stem");
            warnings.push_back (change.text);
        }
        EXPECT_EQ (warnings, c.warnings);
    }
}

// A track counts as audible where its lane is on and its material sounds, both at once. In the
// verse Pad 1's lane is off, so "harm" comes from Pad 2 alone.
TEST (FillRolesAudible, SortedRolesOfTheTracksAudibleInEachSection)
{
    TrackBench bench;
    bench.add ("Pad 1", "harm", "1111 0000 0000");
    bench.add ("Kick", "kick", "1111 0000 0000");
    bench.add ("Pad 2", "harm", "1111 1111 0000");
    bench.add ("Vox", "vocal", "0000 0000 1111"); // has material at 9..12 but its lane is off there
    std::vector<Lane> lanes{ laneOf ("1111 0000 0000"), laneOf ("1111 0000 0000"), laneOf ("0000 1111 0000"), laneOf ("0000 0000 0000") };
    std::vector<PlanSection> plan{ planSection ("intro", 1, 4, 30), planSection ("verse", 5, 8, 50), planSection ("drop", 9, 12, 95), planSection ("tail", 13, 16, 10) };
    // Proves that the list is replaced, not added to: nothing is audible in the drop, and the old
    // entry must be gone.
    plan[2].rolesAudible = { "stale" };

    kestro::proposal::fillRolesAudible (bench.views, lanes, plan);
    // The roles come out in alphabetical order, although other tracks may stand between them on
    // the bench.
    EXPECT_EQ (plan[0].rolesAudible, (Texts{ "harm", "kick" }));
    EXPECT_EQ (plan[1].rolesAudible, (Texts{ "harm" }));
    EXPECT_EQ (plan[2].rolesAudible, Texts{});
    EXPECT_EQ (plan[3].rolesAudible, Texts{}); // past the lanes
}
} // namespace
