/*
 * Checks buildGestures, which turns a song's sections, lanes and tracks into sweeps, roll pieces,
 * reverse swells and notes on what was shortened or left out. Each test fills a Song, takes
 * input() from it and compares the returned Gestures. Positions are bar numbers from 1 that may
 * have fractions, so a sweep into a drop at bar 17 ends at 17.0. Default settings place sweeps but
 * no rolls or swells, which the tests switch on where needed.
 */
#include "core/GestureBuild.h"

#include "GestureFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace kestro::gestures;
using kestro::gestures::testing::burst;
using kestro::gestures::testing::Song;

struct Layout
{
    const char* what;
    std::vector<std::pair<std::string, std::pair<int, int>>> sections;
    std::vector<std::pair<double, double>> sweeps; // at, length
    std::vector<std::string> notes;
};

Song layoutSong (const Layout& layout)
{
    // Song takes its length when it is constructed, before any section is added, so the highest
    // last bar is found first.
    int bars = 0;
    for (const auto& [key, range] : layout.sections)
        bars = std::max (bars, range.second);
    Song song (bars);
    for (const auto& [key, range] : layout.sections)
        song.section (key, range.first, range.second);
    // Both tracks sound throughout, which is why each sweep is expected to carry two lanes.
    song.track ("harm", 0.3f, 0.2f);
    song.track ("kick", 0.5f, 0.3f);
    return song;
}

TEST (GestureBuild, SweepsCoverTheSectionBeforeEachDrop)
{
    // A sweep ends where the drop begins, so at plus length gives the drop's bar: 13 + 4 = 17. A
    // buildup is covered whole, even over 31 bars, whereas another section lends its last 8: the
    // drop at 33 is swept from 25. Fewer than 8 bars add a note, and fewer than 2 give no sweep.
    // Keys are case sensitive: chorus counts as a drop, Chorus does not.
    const Layout layouts[] = {
        { "16-bar buildup", { { "buildup", { 1, 16 } }, { "drop", { 17, 32 } } }, { { 1, 16 } }, {} },
        { "4-bar buildup", { { "intro", { 1, 12 } }, { "buildup", { 13, 16 } }, { "drop", { 17, 32 } } }, { { 13, 4 } }, { "bar 17: sweep shortened to 4 bars, the section is not longer" } },
        { "drop after a drop", { { "drop", { 1, 32 } }, { "drop2", { 33, 48 } } }, { { 25, 8 } }, {} },
        { "one bar before", { { "intro", { 1, 15 } }, { "buildup", { 16, 16 } }, { "drop", { 17, 32 } } }, {}, { "bar 17: no sweep, fewer than two bars before it" } },
        { "a gap before", { { "intro", { 1, 10 } }, { "chorus", { 13, 24 } } }, {}, { "bar 13: nothing placed, the section before it ends at 10" } },
        { "an overlap", { { "intro", { 1, 14 } }, { "drop", { 13, 24 } } }, {}, { "bar 13: nothing placed, the section before it ends at 14" } },
        { "drop in the last bar", { { "buildup", { 1, 31 } }, { "drop", { 32, 32 } } }, { { 1, 31 } }, {} },
        { "no drop", { { "intro", { 1, 16 } }, { "Chorus", { 17, 32 } } }, {}, {} },
        { "two drops", { { "intro", { 1, 8 } }, { "drop", { 9, 16 } }, { "break", { 17, 22 } }, { "drop", { 23, 30 } } }, { { 1, 8 }, { 17, 6 } }, { "bar 23: sweep shortened to 6 bars, the section is not longer" } },
    };
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.what);
        const auto song = layoutSong (layout);
        const auto gestures = buildGestures (song.input(), Settings {});
        EXPECT_EQ (gestures.notes, layout.notes);
        // Stops the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ (gestures.sweeps.size(), layout.sweeps.size());
        for (std::size_t i = 0; i < layout.sweeps.size(); ++i)
        {
            const auto& sweep = gestures.sweeps[i];
            EXPECT_EQ (sweep.at, layout.sweeps[i].first);
            EXPECT_EQ (sweep.length, layout.sweeps[i].second);
            EXPECT_EQ (sweep.kind, SweepKind::LowPass); // thin material
            EXPECT_EQ (sweep.startHz, 150.0);
            EXPECT_EQ (sweep.lanes.size(), 2u);
        }
        EXPECT_TRUE (gestures.pieces.empty());
        EXPECT_TRUE (gestures.swells.empty());
    }
}

TEST (GestureBuild, SweepKindIsMeasuredOverTheDropAndStrengthClamps)
{
    struct Case
    {
        float dropShare;
        int strength;
        SweepKind kind;
        double startHz;
    };
    // Strength is held to 0..2: 7 gives the same 700 Hz as 2, and -3 the same 200 Hz as 0. For
    // both kinds a higher strength starts at a higher frequency.
    const Case cases[] = {
        { 0.2f, 7, SweepKind::LowPass, 250.0 },
        { 0.2f, -3, SweepKind::LowPass, 100.0 },
        { 0.8f, 7, SweepKind::HighPass, 700.0 },
        { 0.8f, -3, SweepKind::HighPass, 200.0 },
        { 0.8f, 0, SweepKind::HighPass, 200.0 },
        { 0.8f, 2, SweepKind::HighPass, 700.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.dropShare << " strength " << c.strength);
        Song song (32);
        song.section ("buildup", 1, 16).section ("drop", 17, 32);
        song.track ("harm", 0.3f, 0.9f);
        for (int b = 17; b <= 32; ++b)
            song.lists[1][static_cast<std::size_t> (b - 1)] = c.dropShare; // only the drop's bars decide
        Settings settings;
        settings.strength = c.strength;
        const auto gestures = buildGestures (song.input(), settings);
        ASSERT_EQ (gestures.sweeps.size(), 1u);
        EXPECT_EQ (gestures.sweeps[0].kind, c.kind);
        EXPECT_EQ (gestures.sweeps[0].startHz, c.startHz);
        // 0.2f widened to double is not exactly 0.2, so the expected value is widened from the
        // same float.
        EXPECT_DOUBLE_EQ (gestures.sweeps[0].lowShare, static_cast<double> (c.dropShare));
    }
}

TEST (GestureBuild, TracksWithNothingBeforeTheDrop)
{
    Song song (32);
    song.section ("buildup", 1, 16).section ("drop", 17, 32);
    const auto vox = song.track ("vocal", 0.2f, 0.2f);
    burst (song.samples (vox), song.sampleAt (17, 0), 16 * 22050, 0.5f);
    const auto bass = song.track ("bass", 0.5f, 0.8f);
    song.samples (bass);
    // Both tracks are muted for the buildup and sound from bar 17 on. That leaves nothing to sweep
    // before the drop and no level to set a roll against.
    song.gain (vox, 1, 16, 0.0f).gain (bass, 1, 16, 0.0f);

    Settings settings;
    settings.roll = true;
    settings.reverseSwell = true;
    const auto gestures = buildGestures (song.input(), settings);
    ASSERT_EQ (gestures.sweeps.size(), 1u);
    // A sweep is still returned when no track can carry it; its lane list is empty and a note says
    // so.
    EXPECT_TRUE (gestures.sweeps[0].lanes.empty());
    EXPECT_TRUE (gestures.pieces.empty());
    ASSERT_EQ (gestures.swells.size(), 1u); // the swell ends on the drop's own first sound
    EXPECT_EQ (gestures.swells[0].sourceAt, 17.0);
    EXPECT_EQ (gestures.notes, (std::vector<std::string> {
                                   "bar 17: sweep without carrier",
                                   "bar 17: no roll, nothing to set the level against (mix is silent)",
                               }));
    // The level is recorded even though no roll piece was made.
    ASSERT_EQ (gestures.rollLevels.size(), 1u);
    EXPECT_EQ (gestures.rollLevels[0].gainFrom, 0.0);
}

TEST (GestureBuild, NotesFollowTheOrderOfDecisions)
{
    Song song (48);
    song.section ("drop", 1, 8).section ("buildup", 9, 12).section ("drop", 13, 24).section ("break", 25, 40).section ("drop", 43, 48);
    song.track ("harm", 0.3f, 0.2f);
    Settings settings;
    settings.roll = true;
    settings.rollCutFrom = CutFrom::Drums;
    settings.reverseSwell = true;
    const auto gestures = buildGestures (song.input(), settings);
    // Swells are decided for all drops first, then sweep and roll drop by drop. Bar 1 has no
    // section before it and gets no note from that second round. Bars 41 and 42 belong to no
    // section, so bar 43 gets a single note in place of separate ones for sweep and roll.
    EXPECT_EQ (gestures.notes, (std::vector<std::string> {
                                   "bar 1: no swell, no suitable vocal source",
                                   "bar 13: no swell, no suitable vocal source",
                                   "bar 43: no swell, no suitable vocal source",
                                   "bar 13: sweep shortened to 4 bars, the section is not longer",
                                   "bar 13: no roll, no drums to cut from",
                                   "bar 43: nothing placed, the section before it ends at 40",
                               }));
    ASSERT_EQ (gestures.sweeps.size(), 1u);
    EXPECT_EQ (gestures.sweeps[0].at + gestures.sweeps[0].length, 13.0);
}

TEST (GestureBuild, RollsAndSwellsAtTheDropsWithTheirSearch)
{
    Song song (32);
    song.section ("buildup", 1, 16).section ("drop", 17, 32);
    const auto vox = song.track ("vocal", 0.2f, 0.2f);
    auto& samples = song.samples (vox);
    burst (samples, 40 * 1378, 2000, 0.5f);
    burst (samples, song.sampleAt (17, 1100), 22050, 0.4f);
    const auto pad = song.track ("harm", 0.3f, 0.2f);
    song.samples (pad);

    Settings settings;
    settings.roll = true;
    settings.reverseSwell = true;
    settings.sweep = false;
    const auto input = song.input();
    const auto gestures = buildGestures (input, settings);
    EXPECT_TRUE (gestures.sweeps.empty());
    EXPECT_TRUE (gestures.notes.empty());
    ASSERT_EQ (gestures.pieces.size(), 12u);
    EXPECT_EQ (gestures.pieces.back().at + gestures.pieces.back().length, 17.0);
    ASSERT_EQ (gestures.swells.size(), 1u);
    // The vocal starts slightly after the bar line, and the swell ends at that point rather than
    // on 17.0 itself.
    EXPECT_EQ (gestures.swells[0].endAt, 17.0 + (gestures.swells[0].sourceAt - 17.0));
    ASSERT_EQ (gestures.snippetSearch.size(), 1u); // the pad is never tried after a vocal with an attack
    EXPECT_TRUE (gestures.snippetSearch[0].chosen);
    EXPECT_EQ (buildGestures (input, settings), gestures); // repeatable

    // A search made once serves other proposals of the same song.
    const auto search = searchSnippet (input, settings.rollCutFrom);
    EXPECT_EQ (buildGestures (input, settings, search), gestures);
    // Changed gains must leave the earlier search usable: with it or with a new one, the result
    // has to be the same.
    song.gain (pad, 9, 16, 0.0f).gain (vox, 13, 16, 0.5f);
    const auto other = song.input();
    EXPECT_EQ (buildGestures (other, settings, search), buildGestures (other, settings));
    // Shows that the new gains do alter the result; otherwise the comparison above would prove
    // little.
    EXPECT_NE (buildGestures (other, settings), gestures);

    settings.roll = false;
    const auto withoutRoll = buildGestures (input, settings);
    EXPECT_TRUE (withoutRoll.pieces.empty());
    EXPECT_EQ (withoutRoll.snippetSearch, gestures.snippetSearch); // the search runs anyway
}

TEST (GestureBuild, NothingToDecorateGivesNoGestures)
{
    Song song (32);
    song.section ("buildup", 1, 16).section ("drop", 17, 32);
    song.track ("harm", 0.3f, 0.2f);
    // The input holds pointers to these lists, so they are declared outside the loop and outlive
    // each call.
    const std::vector<kestro::proposal::PlanSection> noSections;
    const std::vector<kestro::proposal::Lane> noLanes;
    Settings settings;
    settings.roll = true;
    settings.reverseSwell = true;

    for (int variant = 0; variant < 5; ++variant)
    {
        SCOPED_TRACE (variant);
        auto input = song.input();
        if (variant == 0)
            input.sections = nullptr;
        else if (variant == 1)
            input.sections = &noSections;
        else if (variant == 2)
            input.lanes = nullptr;
        else if (variant == 3)
            input.lanes = &noLanes;
        else
            input.tracks.clear();
        // A null pointer and an empty list are treated alike. No note is expected either, although
        // roll, swell and the default sweep are all asked for.
        EXPECT_EQ (buildGestures (input, settings), Gestures {});
    }
}
} // namespace
