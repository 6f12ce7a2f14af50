/*
 * Checks the synthetic songs by their form, their stem lengths and the RMS level of chosen bars.
 * The bars are picked from inside the sections they stand for, then compared with one another or
 * with the same bar of the unscaled song. Exact equality is asked of levels only where silence is
 * expected, and of samples only where a bar was copied.
 */
#include "tests/support/SongFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestro::test
{
namespace
{
// Root-mean-square level of one 1-based bar of a stem.
double barRms (double bpm, const Signal& s, int bar)
{
    const auto from = samplesFor (barStartSeconds (bpm, 0.0, bar));
    const auto to = samplesFor (barStartSeconds (bpm, 0.0, bar + 1));
    // The bar must lie inside the stem, since the iterators are not checked against its end.
    return rms (Signal (s.begin() + static_cast<std::ptrdiff_t> (from), s.begin() + static_cast<std::ptrdiff_t> (to)));
}

TEST (SongFixtures, FormsTileTheSongAndStemsLastExactlyItsBars)
{
    for (const auto& song : { popSong(), steadyLoop (16), dynamicElectronicSong() })
    {
        // Each section has to start right where the one before ended, so a gap or an overlap fails
        // here, and the check after the loop catches a form that stops early or runs over.
        int next = 1;
        for (const auto& part : song.form)
        {
            EXPECT_EQ (part.firstBar, next);
            next = part.lastBar + 1;
        }
        EXPECT_EQ (next, song.bars + 1);
        for (const auto& stem : song.stems)
            EXPECT_EQ (stem.samples.size(), samplesFor (barStartSeconds (song.bpm, 0.0, song.bars + 1))) << stem.name;
    }
}

TEST (SongFixtures, PopStemsPlayWhereTheFormSaysAndNamesGiveTheirRoles)
{
    const auto song = popSong();
    const auto tracks = songTracks (song.stems);
    ASSERT_EQ (tracks.size(), 6u);
    EXPECT_EQ (tracks[0].id, "Drums.wav#1");
    EXPECT_EQ (tracks[0].role, "drums");
    EXPECT_EQ (tracks[1].role, "bass");
    EXPECT_EQ (tracks[3].role, "vocal");
    EXPECT_EQ (tracks[5].role, "vocal");
    const auto& drums = song.stems[0].samples;
    EXPECT_GT (barRms (song.bpm, drums, 4), 0.01);
    EXPECT_GT (barRms (song.bpm, drums, 12), barRms (song.bpm, drums, 4));
    EXPECT_LT (barRms (song.bpm, drums, 36), barRms (song.bpm, drums, 4)); // the bridge is the quietest
    // Stem 4 is the guitar, which has no span in the verses, so the bar is exact silence.
    EXPECT_EQ (barRms (song.bpm, song.stems[4].samples, 4), 0.0);
    EXPECT_GT (barRms (song.bpm, song.stems[4].samples, 12), 0.01);
}
TEST (SongFixtures, TheDynamicElectronicSongScalesEachSection)
{
    const auto plain = electronicSong();
    const auto song = dynamicElectronicSong();
    ASSERT_EQ (song.stems.size(), plain.stems.size());
    // The hats sound in the intro, the buildup and the drops, so this one stem serves all the
    // checks below.
    const auto& hats = song.stems[1].samples;
    const auto& plainHats = plain.stems[1].samples;
    // With the default 120 bars, the intro is bars 1 to 16, the first drop 25 to 56 and the second
    // 73 to 104.
    EXPECT_NEAR (barRms (song.bpm, hats, 8), 0.5 * barRms (plain.bpm, plainHats, 8), 1e-6); // intro
    EXPECT_NEAR (barRms (song.bpm, hats, 30), 0.85 * barRms (plain.bpm, plainHats, 30), 1e-6); // first drop
    EXPECT_NEAR (barRms (song.bpm, hats, 80), barRms (plain.bpm, plainHats, 80), 1e-6); // second drop
    EXPECT_LT (barRms (song.bpm, hats, 17), barRms (song.bpm, hats, 24)); // the buildup rises
}

TEST (SongFixtures, TheSteadyLoopRepeatsOneBarExactly)
{
    const auto loop = steadyLoop (4);
    for (const auto& stem : loop.stems)
    {
        // Has to stop the test on a wrong length, because the comparison below reads up to sample
        // 168000.
        ASSERT_EQ (stem.samples.size(), 4u * 42000u);
        EXPECT_TRUE (std::equal (stem.samples.begin(), stem.samples.begin() + 42000, stem.samples.begin() + 3 * 42000)) << stem.name;
        // Silent bars would also be equal, so the stem must be heard as well.
        EXPECT_GT (rms (stem.samples), 0.01) << stem.name;
    }
}
} // namespace
} // namespace kestro::test
