/*
 * Runs the diagnosis on small hand-written songs, where pattern strings such as "33000000" give
 * the level of each bar in place of measured audio. Input gathers tracks, measurements and
 * sections, and its run method passes them to dg::analyze. The tests take such a song, remove or
 * vary one condition, and compare the finding titles as an exact ordered list. Single findings are
 * then read by position, so a finding that is added, dropped or reordered shifts the indexes used
 * below as well as the title lists.
 */
#include "core/Diagnose.h"

#include "core/Track.h"

#include "DiagnoseFixture.h"

#include <gtest/gtest.h>

namespace
{
namespace dg = kestro::diagnose;
using diagtest::bars;
using diagtest::section;
using kestro::Track;
using kestro::Vocabulary;
using kestro::measure::TrackMeasurement;

// A peak below 0.001 makes a silent track: role becomes "off" while nameRole keeps the role that
// was asked for. The one sample equals the peak, so the tracks of a song add up in a sum, three at
// 0.25 giving 0.75.
Track makeTrack (std::string name, std::string role, double peak = 0.25)
{
    Track t;
    // name and role are both copied before they are moved from, so the lines that copy must stay
    // above the moves.
    t.id = name + ".wav#1";
    t.name = std::move (name);
    t.role = peak < 0.001 ? "off" : role;
    t.nameRole = std::move (role);
    t.silent = peak < 0.001;
    t.peak = peak;
    t.samples = { static_cast<float> (peak) };
    return t;
}

/** A measured track from its per-bar level classes ('0' silent, '1' to '3'). */
TrackMeasurement measured (const std::string& pattern)
{
    // One character stands for one bar, so the pattern's length is the bar count. "33000000" gives
    // 8 bars, activeBars 2 and longestRun 2: a '0' resets the current run but leaves the longest
    // one standing.
    TrackMeasurement m;
    m.bars = static_cast<int> (pattern.size());
    int run = 0;
    for (const char c : pattern)
    {
        const int level = c - '0';
        m.levelClass.push_back (static_cast<std::uint8_t> (level));
        // Scales the class to the range 0 to 1: '3' becomes 1.0 and '2' about 0.67.
        m.sustainedLevel.push_back (static_cast<float> (level) / 3.0f);
        m.activeBars += level != 0 ? 1 : 0;
        run = level != 0 ? run + 1 : 0;
        m.longestRun = std::max (m.longestRun, run);
    }
    return m;
}

/** A song as the pipeline hands it to the diagnosis. */
struct Input
{
    // Entry i here belongs to entry i of measurement.measurements, which is why add appends to
    // both.
    std::vector<Track> tracks;
    kestro::measure::Result measurement;
    kestro::sections::Analysis sections;

    Input (int songBars, double barSeconds = 2.0)
    {
        measurement.bars = songBars;
        measurement.barSeconds = barSeconds;
        // Eight bars is the shortest song marked valid; 7 bars give 0. A test that needs another
        // state overwrites the field afterwards.
        measurement.valid = songBars > 7 ? 1 : 0;
        // The bar features keep their default values, equal in every bar, so no movement before a
        // section can count as preparation.
        sections.barFeatures.resize (static_cast<std::size_t> (songBars));
    }

    void add (Track track, const std::string& pattern)
    {
        tracks.push_back (std::move (track));
        measurement.measurements.push_back (measured (pattern));
    }

    [[nodiscard]] dg::Analysis run (bool loop = false, bool prefer = true, bool withFirstDrop = true) const
    {
        return dg::analyze (tracks, measurement, sections, loop, Vocabulary::electronic, prefer, withFirstDrop);
    }
};

std::vector<std::string> titles (const dg::Analysis& a)
{
    std::vector<std::string> out;
    for (const auto& item : a.items)
        out.push_back (item.title);
    return out;
}

// An analysis that did not run has empty lists, yet its typical track count is 1 and not 0.
void expectEmpty (const dg::Analysis& a)
{
    EXPECT_FALSE (a.valid);
    EXPECT_TRUE (a.transitions.empty());
    EXPECT_TRUE (a.seams.empty());
    EXPECT_TRUE (a.neighbours.empty());
    EXPECT_TRUE (a.repeats.empty());
    EXPECT_TRUE (a.items.empty());
    EXPECT_TRUE (a.overview.perBar.empty());
    EXPECT_EQ (a.overview.typical, 1);
}

// Returned by value, so a test can change its own copy. Kick plays all 64 bars, Bass enters with
// the drop at bar 17, and Pad rests in bar 41 alone, which splits it into runs of 40 and 23 bars.
Input drumSong()
{
    Input in (64);
    in.add (makeTrack ("Kick", "kick"), bars (64, '3'));
    in.add (makeTrack ("Bass", "bass"), bars (16, '0') + bars (48, '2'));
    in.add (makeTrack ("Pad", "harm"), bars (40, '2') + "0" + bars (23, '2'));
    in.sections.sections = { section ("Intro", 1, 16, 0.2), section ("Drop", 17, 32, 0.8), section ("Breakdown", 33, 48, 0.4), section ("Drop", 49, 64, 0.8) };
    return in;
}

// The first four blocks each take one precondition away from a song that is otherwise diagnosed;
// the last one has valid sections and measurements but no audible track.
TEST (Diagnose, NothingIsDiagnosedWithoutAValidMeasurementSectionsAndMeasuredUsedTracks)
{
    {
        auto in = drumSong();
        in.measurement.valid = 0;
        expectEmpty (in.run());
    }
    {
        auto in = drumSong();
        in.measurement.valid = 2; // only exactly 1 is valid
        expectEmpty (in.run());
    }
    {
        auto in = drumSong();
        in.sections.sections.clear();
        expectEmpty (in.run());
    }
    {
        auto in = drumSong();
        in.measurement.measurements.pop_back(); // the last used track has no measurement
        expectEmpty (in.run());
    }
    {
        // Every track silent: no used track, so not even the empty-tracks finding.
        Input in (64);
        in.add (makeTrack ("A", "harm", 0.0), bars (64, '0'));
        in.add (makeTrack ("B", "kick", 0.0), bars (64, '0'));
        in.sections.sections = { section ("Drop", 1, 64) };
        expectEmpty (in.run());
    }
}

TEST (Diagnose, FindingsComeInTheirFixedOrder)
{
    auto in = drumSong();
    in.add (makeTrack ("Old Take", "harm", 0.0), bars (64, '0')); // silent: not used, but a stem
    const auto a = in.run();
    ASSERT_TRUE (a.valid);
    // Four sections in a row make 3 transitions, 3 seams and 3 neighbouring pairs. Drop is the one
    // name that occurs twice, hence a single repeat.
    EXPECT_EQ (a.transitions.size(), 3u);
    EXPECT_EQ (a.seams.size(), 3u);
    EXPECT_EQ (a.neighbours.size(), 3u);
    EXPECT_EQ (a.repeats.size(), 1u);
    EXPECT_EQ (a.overview.perBar.size(), 64u);

    // Empty tracks; transitions (Intro to Drop is the rarest, 15 %); the weakest seam (no
    // bar features move, so nothing is prepared and the drop at bar 17 weighs most); the first
    // drop at 25 % (usual); the two drops alike; the smallest energy gap 0.4 (good); the kick
    // never pauses; the ending window (bars 49 to 56) is as dense as the song; the summed peak.
    EXPECT_EQ (titles (a), (std::vector<std::string> {
                               "Empty tracks not used",
                               "The transitions are common",
                               "One transition has no measured preparation",
                               "The first drop arrives in the usual range",
                               "Two sections have similar track activity",
                               "The adjacent sections have contrast",
                               "No long kick pause measured",
                               "The ending barely thins out",
                               "Digital peak below zero decibels",
                           }));
    EXPECT_EQ (a.items[1].bar, 17);
    EXPECT_EQ (a.items[2].bar, 17);
    EXPECT_EQ (a.items[2].observation, "The most important change without preparation is from Intro to Drop at bar 17. "
                                       "3 of 3 measured transitions have no preparation above this track's thresholds.");
    // Bars 49 to 56 are the first half of the second 16-bar drop, so the suggestion delays Pad by
    // 8 bars.
    EXPECT_EQ (a.items[4].suggestion, "Remove track Pad from bar 49 to bar 56 and add it only from bar 57.");
    // The energies 0.2, 0.8, 0.4 and 0.8 leave gaps of 0.6, 0.4 and 0.4. The tie goes to the pair
    // that comes first.
    EXPECT_EQ (a.items[5].observation, "The smallest difference is between section Drop from bar 17 and section Breakdown from bar 33.");
    EXPECT_EQ (a.items[6].evidence, "The longest measured kick pause is 0 bars."); // a kick that never goes silent
    EXPECT_EQ (a.items[8].evidence, "The calculated peak level is about -2.5 decibels."); // 0.25 + 0.25 + 0.25

    // A loop keeps only what is not about the song's form, in the same order.
    const auto loop = in.run (true);
    EXPECT_EQ (titles (loop), (std::vector<std::string> { "Empty tracks not used", "Digital peak below zero decibels" }));
    EXPECT_EQ (loop.transitions.size(), 3u); // the cases stay

    EXPECT_EQ (in.run (false, true, false).items.size(), a.items.size() - 1); // no first-drop finding
    EXPECT_EQ (in.run (false, false, true).items[2].bar, 17); // the weakest seam: first of equal strengths
}

TEST (Diagnose, OneTrackAndOneSection)
{
    Input in (64);
    in.add (makeTrack ("Pad", "harm"), bars (64, '2'));
    in.sections.sections = { section ("Drop", 1, 64, 0.5) };
    const auto a = in.run();
    ASSERT_TRUE (a.valid);
    EXPECT_TRUE (a.transitions.empty());
    EXPECT_TRUE (a.seams.empty());
    EXPECT_TRUE (a.neighbours.empty());
    EXPECT_TRUE (a.repeats.empty());
    EXPECT_FALSE (a.overview.hasAnchor);
    EXPECT_EQ (a.overview.typical, 1);
    // The drop starts at bar 1, 0 percent into the song, and so counts as early. Pad's 64 bars
    // without a pause are reported here, while the equally long Kick run in drumSong adds no such
    // finding.
    EXPECT_EQ (titles (a), (std::vector<std::string> { "The first drop arrives early", "Kick pause cannot be checked", "The ending barely thins out",
                                                       "Tracks run for a long time without a pause", "Digital peak below zero decibels" }));
}

TEST (Diagnose, ShortestValidSong)
{
    // Eight bars: the kick's second part starts at bar 3 (8 × 0.35 = 2.8) and the ending window
    // is bar 1 alone.
    Input in (8, 4.0);
    in.add (makeTrack ("Kick", "kick"), "33000000");
    in.add (makeTrack ("Pad", "harm"), "22222222");
    in.sections.sections = { section ("Intro", 1, 4, 0.2), section ("Drop", 5, 8, 0.6) };
    const auto a = in.run();
    ASSERT_TRUE (a.valid);
    // The kick is silent from bar 3 to bar 8, and the second part also starts at bar 3, so all 6
    // silent bars count.
    EXPECT_EQ (a.overview.longestPause, 6);
    EXPECT_EQ (a.overview.pauseBar, 3);
    for (const auto& item : a.items)
    {
        if (item.title == "Long kick pause measured")
        {
            EXPECT_EQ (item.suggestion, "Keep the pause from bar 3 to bar 8.");
        }
        else if (item.title.rfind ("The ending", 0) == 0)
        {
            EXPECT_EQ (item.bar, 1);
        }
    }
    // The drop at bar 5 comes after 4 of 8 bars, 50 percent, and is therefore late. This list also
    // proves that the findings looked up by title in the loop above were written at all.
    EXPECT_EQ (titles (a), (std::vector<std::string> { "The transitions are common", "One transition has no measured preparation", "The first drop arrives late",
                                                       "The adjacent sections have contrast", "Long kick pause measured", "The ending barely thins out",
                                                       "Digital peak below zero decibels" }));

    // One bar shorter, the constructor sets valid to 0, and the analysis stays empty although a
    // track, its measurement and a section are there.
    Input seven (7, 4.0);
    seven.add (makeTrack ("Kick", "kick"), "3333333");
    seven.sections.sections = { section ("Drop", 1, 7) };
    expectEmpty (seven.run());
}

TEST (Diagnose, TiesGoToTheEarlierCandidate)
{
    Input in (48);
    in.add (makeTrack ("Kick", "kick"), bars (48, '3'));
    in.add (makeTrack ("Pad", "harm"), bars (48, '2'));
    // Equal energies make both gaps 0, at bars 17 and 33, and the unchanged bar features give both
    // seams the same strength, so position alone decides.
    in.sections.sections = { section ("Drop", 1, 16, 0.5), section ("Breakdown", 17, 32, 0.5), section ("Drop", 33, 48, 0.5) };
    const auto a = in.run();
    ASSERT_TRUE (a.valid);
    for (const auto& item : a.items)
    {
        if (item.title == "Two adjacent sections have little contrast")
        {
            EXPECT_EQ (item.bar, 17); // both gaps are 0
        }
    }
    ASSERT_EQ (a.seams.size(), 2u);
    EXPECT_EQ (a.seams[0].strength, a.seams[1].strength);
}
} // namespace
