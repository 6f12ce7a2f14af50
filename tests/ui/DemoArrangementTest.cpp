/*
 * Checks the demo song's sections, tracks and per-bar features against literal tables, then passes
 * the three through KesCoreBridge to see that they fit together. Sections and features are joined
 * by bar number: bar n sits at index n - 1 of the feature list. Tracks and features are joined by
 * lane, but there are nine tracks and eight levels per bar, because "Ref Mix" has the role "off"
 * and takes no lane. Lanes after it are therefore one lower than their track index. A change to
 * the demo tables has to be repeated in the literals here.
 */
#include "ui/overlays/DemoArrangement.h"

#include "ui/foundation/KesCoreBridge.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
namespace sec = kestro::sections;

TEST (DemoArrangement, SectionsAreTheFixedTableAndTileBars1To128)
{
    struct Row
    {
        const char* key;
        int from, to;
        double energy;
    };
    // Sections of the same name carry the same energy, so both breakdowns expect 0.22 and both
    // drops 0.95.
    const std::array<Row, 8> expected { { { "intro", 1, 16, 0.3 }, { "buildup", 17, 32, 0.55 }, { "breakdown", 33, 40, 0.22 },
                                          { "drop", 41, 64, 0.95 }, { "breakdown", 65, 80, 0.22 }, { "drop", 81, 104, 0.95 },
                                          { "cooldown", 105, 112, 0.45 }, { "outro", 113, 128, 0.3 } } };
    const auto sections = DemoArrangement::sections();
    // A fatal check, since the loop below indexes both lists by the same counter and would read
    // past the end of a shorter one.
    ASSERT_EQ (sections.size(), expected.size());
    // The first bar not yet covered. Intro ends at 16, so the next section has to start at 17; a
    // gap or an overlap fails at the section where it occurs, and an end at 128 leaves 129.
    int next = 1;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (sections[i].name, expected[i].key);
        EXPECT_EQ (sections[i].from, expected[i].from);
        EXPECT_EQ (sections[i].to, expected[i].to);
        EXPECT_EQ (sections[i].energy, expected[i].energy);
        EXPECT_EQ (sections[i].from, next);
        next = sections[i].to + 1;
    }
    EXPECT_EQ (next, 129);
}

TEST (DemoArrangement, TracksCarryNameRolesAndOnlyTheTwoFlags)
{
    const std::array<std::array<const char*, 2>, 9> expected { { { "Kick", "kick" }, { "Sub", "bass" }, { "Clap", "perc" },
                                                                 { "Hats", "drums" }, { "Ref Mix", "off" }, { "Lead", "harm" },
                                                                 { "Vox", "vocal" }, { "Riser", "fx" }, { "Verb", "fx" } } };
    const auto tracks = DemoArrangement::tracks();
    ASSERT_EQ (tracks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        const auto& t = tracks[i];
        EXPECT_EQ (t.name, expected[i][0]);
        EXPECT_EQ (t.role, expected[i][1]);
        // The role is expected in both fields, although no name matching took place, as
        // matchedByName below stays false.
        EXPECT_EQ (t.nameRole, expected[i][1]);
        EXPECT_TRUE (t.id.empty());
        EXPECT_TRUE (t.samples.empty());
        EXPECT_EQ (t.peak, 0.0);
        EXPECT_FALSE (t.matchedByName);
        EXPECT_FALSE (t.roleUnsure);
        // The two flags belong to one track each: silent to "Ref Mix" at index 4, returnPath to
        // "Verb" at index 8.
        EXPECT_EQ (t.silent, i == 4);
        EXPECT_EQ (t.returnPath, i == 8);
    }
}

TEST (DemoArrangement, FeaturesCoverEveryBarInOrderWithLevelsFromTheTable)
{
    const auto features = DemoArrangement::features();
    ASSERT_EQ (features.size(), 128u);
    for (std::size_t i = 0; i < features.size(); ++i)
    {
        const auto& f = features[i];
        ASSERT_EQ (f.bar, static_cast<int> (i) + 1);
        ASSERT_EQ (f.levels.size(), 8u);
        double sum = 0.0;
        int active = 0;
        for (double level : f.levels)
        {
            sum += level;
            // The comparison is strict, so a lane at exactly 0.08 would not count as active. In
            // the first drop bar seven lanes exceed it; in the last outro bar three do, because
            // 0.05 stays below.
            active += level > 0.08 ? 1 : 0;
        }
        EXPECT_EQ (f.active, active);
        // Compared exactly, which works because the sum is taken in lane order and 0.125 is a
        // power of two. For the first drop bar the levels add up to 4.5, giving 0.5625.
        EXPECT_EQ (f.level, sum * 0.125);
        EXPECT_EQ (f.levels[7], 0.0);
        EXPECT_EQ (f.normLevel, 0.0);
        EXPECT_TRUE (f.vector.empty());
    }

    // Outside the buildup the levels are the table's exactly: first drop bar and last outro bar.
    const std::array<double, 8> drop { 0.95, 0.9, 0.75, 0.7, 0.65, 0.35, 0.2, 0.0 };
    const std::array<double, 8> outro { 0.2, 0.0, 0.0, 0.15, 0.35, 0.0, 0.05, 0.0 };
    for (std::size_t lane = 0; lane < 8; ++lane)
    {
        EXPECT_EQ (features[40].levels[lane], drop[lane]) << lane;
        EXPECT_EQ (features[127].levels[lane], outro[lane]) << lane;
    }
    // Role means: kick, drums, perc, bass, harm, vocal, fx.
    EXPECT_EQ (features[40].kick, 0.95);
    EXPECT_EQ (features[40].drums, 0.7);
    EXPECT_EQ (features[40].perc, 0.75);
    EXPECT_EQ (features[40].bass, 0.9);
    EXPECT_EQ (features[40].harm, 0.65);
    EXPECT_EQ (features[40].vocal, 0.35);
    // Two lanes have the role fx, Riser at 6 and Verb at 7, so the mean is (0.2 + 0.0) / 2 = 0.1.
    // The other roles have one lane each and equal its level.
    EXPECT_DOUBLE_EQ (features[40].fx, 0.1);
    EXPECT_DOUBLE_EQ (features[80].fx, 0.11);
}

TEST (DemoArrangement, BuildupRisesWithTheBar)
{
    const auto features = DemoArrangement::features();
    const auto& first = features[16]; // bar 17
    const auto& last = features[31]; // bar 32
    // The buildup levels are computed per bar, hence the comparison with a small rounding
    // tolerance instead of an exact one.
    EXPECT_DOUBLE_EQ (first.levels[6], 0.08);
    EXPECT_DOUBLE_EQ (first.levels[0], 0.26);
    EXPECT_DOUBLE_EQ (last.levels[6], 1.0);
    EXPECT_DOUBLE_EQ (last.levels[0], 0.65);
    EXPECT_EQ (first.levels[7], 0.0);
    // Compares each bar with the one before: bar 18 is index 17 against index 16. Equal neighbours
    // fail too, so the riser may not level off before bar 32.
    for (int bar = 18; bar <= 32; ++bar)
        EXPECT_GT (features[static_cast<std::size_t> (bar - 1)].levels[6], features[static_cast<std::size_t> (bar - 2)].levels[6]) << bar;
}

TEST (DemoArrangement, BreakdownsHaveNoKickNorPercAndFiveActiveLanes)
{
    const auto features = DemoArrangement::features();
    for (const auto& s : DemoArrangement::sections())
    {
        // The name occurs twice, so the check covers bars 33 to 40 and 65 to 80.
        if (s.name != "breakdown")
            continue;
        for (int bar = s.from; bar <= s.to; ++bar)
        {
            const auto& f = features[static_cast<std::size_t> (bar - 1)];
            EXPECT_EQ (f.kick, 0.0) << bar;
            EXPECT_EQ (f.perc, 0.0) << bar;
            // Kick, Clap and Verb are at zero here, which leaves the other five of the eight
            // lanes, and those have to exceed 0.08.
            EXPECT_EQ (f.active, 5) << bar;
        }
    }
}

TEST (DemoArrangement, EachCallBuildsAnew)
{
    auto sections = DemoArrangement::sections();
    auto tracks = DemoArrangement::tracks();
    auto features = DemoArrangement::features();
    // These writes must stay in the caller's objects; the fresh calls below still have to return
    // the original values.
    sections[0].name = "changed";
    tracks[0].name = "changed";
    features[0].levels[0] = 9.0;
    EXPECT_EQ (DemoArrangement::sections()[0].name, "intro");
    EXPECT_EQ (DemoArrangement::tracks()[0].name, "Kick");
    EXPECT_EQ (DemoArrangement::features()[0].levels[0], 0.35);
}

TEST (DemoArrangement, GoesThroughThePresentationBridge)
{
    const auto sections = DemoArrangement::sections();
    const auto tracks = DemoArrangement::tracks();
    const auto features = DemoArrangement::features();

    EXPECT_EQ (KesCoreBridge::wholeBars (sections), 128);
    EXPECT_EQ (KesCoreBridge::toRulerSections (sections).size(), 8u);
    EXPECT_EQ (KesCoreBridge::energyCurve (features).size(), 128u);
    // 0.08 is the same threshold the active count uses.
    EXPECT_EQ (KesCoreBridge::roleBars (features, 0.08).size(), 128u);

    const auto rows = KesCoreBridge::toAreaTracks (tracks, features, nullptr, nullptr, nullptr);
    ASSERT_EQ (rows.size(), 8u); // "Ref Mix" is off
    // "Lead" is track 5 but row 4, since the dropped "Ref Mix" stood before it. From here on the
    // row index equals the lane index, which the loop below relies on.
    EXPECT_EQ (rows[4].name, juce::String ("Lead"));
    EXPECT_TRUE (rows[7].note.isNotEmpty()); // "Verb" is a return path
    for (std::size_t lane = 0; lane < rows.size(); ++lane)
    {
        ASSERT_EQ (rows[lane].barLevels.size(), 128u);
        // The rows hold floats, so the double level is narrowed before the exact comparison.
        EXPECT_EQ (rows[lane].barLevels[40], static_cast<float> (features[40].levels[lane])) << lane;
    }
}
} // namespace
