/*
 * Checks how KesLoopProfile reads a loop: for each used track a job, a binding to other tracks and
 * a repeat period, and for the whole loop a phrase length in bars. Most tests feed it hand-made
 * levels through Bench, where one digit is one bar's level and 0 is silence, and compare the notes
 * with expectNotes. The MeasuredLoop fixture and the last test send synthesised audio through the
 * analysis run first, so that the same rules are seen to hold on measured levels. Notes are
 * numbered by slot, which counts used tracks only, so a track with the role "off" shifts the slots
 * after it.
 */
#include "pipeline/KesLoopProfile.h"

#include "tests/pipeline/LevelTracks.h"
#include "tests/support/SongFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace
{
using Job = KesLoopProfile::Job;
using Binding = KesLoopProfile::Binding;

using kestro::test::levelDigits;

// A hand-made analysis: one track per entry with its role and per-bar levels as digits, measured over bars.
// The mean run is worked out as the measurement does it: sounding bars per entry into sound.
struct Bench
{
    // Tracks and their measurements are matched by position, so both grow together through add.
    std::vector<kestro::Track> tracks;
    KesAnalysis::Result analysis;

    explicit Bench (int bars)
    {
        // Set apart from the digits on purpose: a test may add a level list longer or shorter than
        // bars.
        analysis.measurement.bars = bars;
        analysis.measurement.valid = 1;
    }

    void add (const std::string& role, std::string_view digits) { kestro::test::addLevelTrack (tracks, analysis, role, digits); }
};

// The slot is not listed because it is the entry's position. An unbound track has partner 0, which
// is also a real slot number, so partner means something only together with Binding::Bound.
struct ExpectedNote
{
    Job job;
    Binding binding;
    std::size_t partner;
    std::int32_t period;
    bool varies;
};

void expectNotes (const KesLoopProfile& profile, const std::vector<ExpectedNote>& expected)
{
    // Guards the indexing below. A failure here leaves only this helper, and the calling test goes
    // on.
    ASSERT_EQ (profile.notes.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE ("slot " + std::to_string (k));
        const auto& note = profile.notes[k];
        EXPECT_EQ (note.slot, k);
        // Compared as words so that a failure prints a readable name. None and values outside the
        // enum share the word "unknown", so these two lines cannot tell them apart.
        EXPECT_EQ (KesLoopProfile::jobWord (note.job), KesLoopProfile::jobWord (expected[k].job));
        EXPECT_EQ (KesLoopProfile::bindingWord (note.binding), KesLoopProfile::bindingWord (expected[k].binding));
        EXPECT_EQ (note.partner, expected[k].partner);
        EXPECT_EQ (note.period, expected[k].period);
        EXPECT_EQ (note.varies, expected[k].varies);
    }
}

// A step counts only if it divides the length and each level equals the one a step earlier. In
// "12131213" step 2 fails because the second level is 2 and the fourth is 3, while step 4 holds
// over both halves.
TEST (KesLoopProfile, RepeatPeriodIsTheSmallestDividingStepAtWhichTheLevelsRepeat)
{
    const struct
    {
        std::string_view levels;
        std::size_t period;
    } cases[] = {
        { "121212", 2 },
        { "123123", 3 },
        { "1111", 4 }, // all alike: the whole length, not 1
        { "12312", 5 }, // no divisor fits
        { "12121", 5 }, // step 2 fits but does not divide 5
        { "12131213", 4 }, // step 2 fails, step 4 fits
        { "0330 0330 0330", 4 },
        { "1", 1 },
        { "", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.levels));
        EXPECT_EQ (KesLoopProfile::repeatPeriod (levelDigits (c.levels)), c.period);
    }
}

TEST (KesLoopProfile, AccentsMelodicRolesAndWords)
{
    // The argument is a mean run in bars, and the limit of 4 is exclusive. NaN and infinity count
    // as accents as well, so a plain "less than 4" would not do.
    EXPECT_TRUE (KesLoopProfile::isAccent (0.0));
    EXPECT_TRUE (KesLoopProfile::isAccent (3.999));
    EXPECT_FALSE (KesLoopProfile::isAccent (4.0));
    EXPECT_FALSE (KesLoopProfile::isAccent (8.0));
    EXPECT_TRUE (KesLoopProfile::isAccent (std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE (KesLoopProfile::isAccent (std::numeric_limits<double>::infinity()));

    EXPECT_TRUE (KesLoopProfile::isMelodic ("harm"));
    EXPECT_TRUE (KesLoopProfile::isMelodic ("vocal"));
    // The match is exact and case-sensitive, hence "Harm" and the empty role.
    for (const char* role : { "bass", "kick", "fx", "off", "Harm", "" })
        EXPECT_FALSE (KesLoopProfile::isMelodic (role)) << role;

    EXPECT_EQ (KesLoopProfile::jobWord (Job::None), "unknown");
    EXPECT_EQ (KesLoopProfile::jobWord (Job::Carrier), "carrier");
    EXPECT_EQ (KesLoopProfile::jobWord (Job::Addition), "addition");
    EXPECT_EQ (KesLoopProfile::jobWord (Job::Accent), "accent");
    // One past the last job and one before the first: values outside the enum must give a word
    // too.
    EXPECT_EQ (KesLoopProfile::jobWord (static_cast<Job> (4)), "unknown");
    EXPECT_EQ (KesLoopProfile::jobWord (static_cast<Job> (-1)), "unknown");
    EXPECT_EQ (KesLoopProfile::bindingWord (Binding::None), "unknown");
    EXPECT_EQ (KesLoopProfile::bindingWord (Binding::Independent), "independent");
    EXPECT_EQ (KesLoopProfile::bindingWord (Binding::Bound), "bound");
    EXPECT_EQ (KesLoopProfile::bindingWord (static_cast<Binding> (3)), "unknown");
}

TEST (KesLoopProfile, ReadsJobsBindingsAndPeriodsOfTheUsedTracks)
{
    // The phrase is the least common multiple of the periods 8, 2, 8, 2, 4, 2, 4 and 8, which is
    // 8. The mean run is the sounding bars divided by the number of entries into sound: "1010
    // 1010" has 4 bars in 4 entries, so 1, and "0110 0110" has 4 bars in 2 entries, so 2.
    Bench bench (8);
    bench.add ("harm", "1111 1111"); // slot 0: sounds throughout, mean run 8
    bench.add ("off", "1010 1010"); // left out, though its pattern equals the hats'
    bench.add ("perc", "1010 1010"); // slot 1: mean run 1
    bench.add ("kick", "3333 0000"); // slot 2: mean run 4, not an accent
    bench.add ("perc", "2020 2020"); // slot 3: other levels, same bars as slot 1
    bench.add ("vocal", "2211 2211"); // slot 4: sounds throughout at two levels
    bench.add ("perc", "1010 1010"); // slot 5: a third track in the hats' bars
    bench.add ("bass", "0110 0110"); // slot 6: mean run 2
    bench.add ("vocal", "1111 1000"); // slot 7: mean run 5, a pattern of its own

    const auto profile = KesLoopProfile::read (bench.tracks, bench.analysis);
    // A track that sounds in every bar has no on-off pattern to share, so its binding is None even
    // when its levels vary, as in slot 4. The lowest slot of a bound group names itself as
    // partner, as slot 1 does.
    expectNotes (profile, {
                              { Job::Carrier, Binding::None, 0, 8, false },
                              { Job::Accent, Binding::Bound, 1, 2, true },
                              { Job::Addition, Binding::Independent, 0, 8, true },
                              { Job::Accent, Binding::Bound, 1, 2, true },
                              { Job::Carrier, Binding::None, 0, 4, true },
                              { Job::Accent, Binding::Bound, 1, 2, true },
                              { Job::Accent, Binding::Independent, 0, 4, true },
                              { Job::Carrier, Binding::Independent, 0, 8, true },
                          });
    // Counts the bound tracks, slots 1, 3 and 5, not the groups they form.
    EXPECT_EQ (profile.bound, 3u);
    EXPECT_TRUE (profile.loopKnown);
    EXPECT_EQ (profile.loopBars, 8);
}

TEST (KesLoopProfile, PartnerIsTheLowestSlotSharingThePattern)
{
    Bench bench (8);
    bench.add ("perc", "1100 1100");
    bench.add ("perc", "0011 0011"); // slot 1 pairs with slot 3 only
    bench.add ("perc", "1100 1100");
    // Sounds in the same bars as slot 1 but at other levels. Binding looks only at which bars
    // sound, whereas the period looks at the levels, so the two are partners with periods 8 and 4.
    bench.add ("perc", "0033 0011");
    const auto profile = KesLoopProfile::read (bench.tracks, bench.analysis);
    expectNotes (profile, {
                              { Job::Accent, Binding::Bound, 0, 4, true },
                              { Job::Accent, Binding::Bound, 1, 4, true },
                              { Job::Accent, Binding::Bound, 0, 4, true },
                              { Job::Accent, Binding::Bound, 1, 8, true },
                          });
    EXPECT_EQ (profile.bound, 4u);
}

// Periods 3 and 4 meet after 12 bars, whether the loop has 12 or 24. The 16-level list has period
// 16, which is held at the 8 bars before it is combined with 2, so the phrase is 8 and not
// unknown. A list of 7 levels over 8 bars has no period, and that one track leaves the phrase
// unknown.
TEST (KesLoopProfile, PhraseIsTheLeastCommonMultipleOfThePeriodsUpToTheBarCount)
{
    const struct
    {
        const char* name;
        int bars;
        std::vector<std::string_view> levels;
        bool known;
        std::int32_t loopBars;
    } cases[] = {
        { "periods 2, 4, 4, 8", 8, { "1212 1212", "1233 1233", "1000 1000", "1231 1111" }, true, 8 },
        { "periods 3 and 4 over 12", 12, { "123 123 123 123", "1230 1230 1230" }, true, 12 },
        { "periods 3 and 4 over 24", 24, { "123123123123123123123123", "123012301230123012301230" }, true, 12 },
        { "periods 2 and 3 over 12", 12, { "12 12 12 12 12 12", "123 123 123 123" }, true, 6 },
        { "levels past the bars count whole", 8, { "1231 1111 1231 1121", "12121212" }, true, 8 },
        { "a level list short of the bars", 8, { "12121212", "1212121" }, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Bench bench (c.bars);
        for (const auto levels : c.levels)
            bench.add ("perc", levels);
        const auto profile = KesLoopProfile::read (bench.tracks, bench.analysis);
        EXPECT_EQ (profile.loopKnown, c.known);
        EXPECT_EQ (profile.loopBars, c.loopBars);
    }
}

TEST (KesLoopProfile, PeriodIsHeldAtTheBarCountAndTracksWithoutAPatternKeepOnlyTheirJob)
{
    Bench bench (8);
    bench.add ("harm", "1231 1111 1231 1121"); // 16 levels over 8 bars, no repeat: period 16, held at 8
    bench.add ("vocal", "1111 111"); // 7 levels: no pattern
    const auto profile = KesLoopProfile::read (bench.tracks, bench.analysis);
    // Slot 1 still gets its job, because that needs only the role and the mean run, here 7. Its
    // period of 0 stands for no pattern, and varies stays false with it.
    expectNotes (profile, {
                              { Job::Carrier, Binding::None, 0, 8, true },
                              { Job::Carrier, Binding::None, 0, 0, false },
                          });
    // Slot 0 has a usable period of 8, but one track without a period is enough to leave the
    // phrase unknown.
    EXPECT_FALSE (profile.loopKnown);
    EXPECT_EQ (profile.loopBars, 0);
}

// An unusable measurement blanks the notes without dropping them: there is still one per used
// track, so callers can go on indexing by slot.
TEST (KesLoopProfile, AnUnusableMeasurementLeavesOnlyTheSlots)
{
    const auto slotsOnly = [] (const KesLoopProfile& profile, std::size_t notes)
    {
        expectNotes (profile, std::vector<ExpectedNote> (notes, { Job::None, Binding::None, 0, 0, false }));
        EXPECT_FALSE (profile.loopKnown);
        EXPECT_EQ (profile.loopBars, 0);
        EXPECT_EQ (profile.bound, 0u);
    };
    // Three tracks but two slots, since the middle one is off.
    const auto twoHats = []
    {
        Bench bench (8);
        bench.add ("perc", "1010 1010");
        bench.add ("off", "0000 0000");
        bench.add ("perc", "1010 1010");
        return bench;
    };
    {
        SCOPED_TRACE ("invalid");
        auto bench = twoHats();
        bench.analysis.measurement.valid = 0;
        slotsOnly (KesLoopProfile::read (bench.tracks, bench.analysis), 2);
    }
    {
        SCOPED_TRACE ("no bars");
        auto bench = twoHats();
        bench.analysis.measurement.bars = 0;
        slotsOnly (KesLoopProfile::read (bench.tracks, bench.analysis), 2);
    }
    {
        SCOPED_TRACE ("a track without measurement");
        auto bench = twoHats();
        // Only the last track loses its measurement, yet the first hat's note is blanked too: the
        // reading is all or nothing.
        bench.analysis.measurement.measurements.pop_back();
        slotsOnly (KesLoopProfile::read (bench.tracks, bench.analysis), 2);
    }
    {
        SCOPED_TRACE ("no tracks");
        Bench bench (8);
        slotsOnly (KesLoopProfile::read (bench.tracks, bench.analysis), 0);
        // Also covers a default-constructed analysis, with neither tracks nor measurements.
        slotsOnly (KesLoopProfile::read ({}, KesAnalysis::Result{}), 0);
    }
    {
        SCOPED_TRACE ("every track off");
        Bench bench (8);
        bench.add ("off", "1111 1111");
        bench.add ("off", "1010 1010");
        slotsOnly (KesLoopProfile::read (bench.tracks, bench.analysis), 0);
    }
}

// Synthesised stems measured by the analysis run: the steady loop's Kick, Hats and Bass plus stems built from
// one repeated bar, so every sounding bar of a stem measures alike (level class 1).
class MeasuredLoop : public ::testing::Test
{
protected:
    static constexpr int kBars = 16;

    // Lays out one bar per mark: '1' copies the bar, a space is skipped and any other character
    // adds silence of the same length. Equal lengths keep the stems on the bar grid, so the
    // pattern needs kBars marks to fill the song.
    static kestro::test::Signal barsOf (const kestro::test::Signal& bar, std::string_view on)
    {
        kestro::test::Signal out;
        for (const char c : on)
        {
            if (c == ' ')
                continue;
            if (c == '1')
                out.insert (out.end(), bar.begin(), bar.end());
            else
                out.insert (out.end(), bar.size(), 0.0f);
        }
        return out;
    }

    void SetUp() override
    {
        song = kestro::test::steadyLoop (kBars);
        // Four beats of 60 / bpm seconds each; 120 bpm would give 2 seconds.
        const double barSeconds = 240.0 / song.bpm;
        const auto bar = [barSeconds] (double frequency)
        { return kestro::test::pad (frequency, barSeconds); };
        const auto hats = kestro::test::hatNoise (song.bpm, 0.0, barSeconds, 4, false, 0.3f, 9);
        // The stems are appended after those of the steady loop, and the tests rely on this order.
        // The silent stem is expected to get the role "off", which moves Pad from track 4 to slot
        // 3.
        song.stems.push_back ({ "Silence", kestro::test::silence (barSeconds * kBars) });
        song.stems.push_back ({ "Pad", barsOf (bar (220.0), "1111 0000 1111 0000") });
        // Shaker and Tamb share both the audio and the pattern, which makes them the bound pair.
        song.stems.push_back ({ "Shaker", barsOf (hats, "1010 1010 1010 1010") });
        song.stems.push_back ({ "Tamb", barsOf (hats, "1010 1010 1010 1010") });
        song.stems.push_back ({ "Vox", barsOf (bar (440.0), "0000 1111 0000 1111") });
        tracks = kestro::test::songTracks (song.stems);
    }

    kestro::test::SyntheticSong song;
    std::vector<kestro::Track> tracks;
};

TEST_F (MeasuredLoop, ProfilesASynthesisedLoop)
{
    const std::vector<std::string> roles{ "kick", "perc", "bass", "off", "harm", "perc", "perc", "vocal" };
    // The roles are checked before the profile is read, because a track wrongly set to or from
    // "off" would shift the expected slots.
    ASSERT_EQ (tracks.size(), roles.size());
    for (std::size_t t = 0; t < roles.size(); ++t)
        ASSERT_EQ (tracks[t].role, roles[t]) << tracks[t].name;

    const auto analysis = KesAnalysis::runWithGrid (tracks, "loop", song.bpm, 0.0, kestro::Vocabulary::electronic, true);
    ASSERT_EQ (analysis.measurement.bars, kBars);
    ASSERT_EQ (analysis.measurement.valid, 1);

    const auto profile = KesLoopProfile::read (tracks, analysis);
    // Pad and Vox sound in opposite bars, so each has a pattern of its own and neither is bound.
    // Kick, Hats and Bass sound throughout in roles that are not melodic, which makes them
    // additions and not carriers.
    expectNotes (profile, {
                              { Job::Addition, Binding::None, 0, 16, false }, // Kick, every bar alike
                              { Job::Addition, Binding::None, 0, 16, false }, // Hats
                              { Job::Addition, Binding::None, 0, 16, false }, // Bass
                              { Job::Carrier, Binding::Independent, 0, 8, true }, // Pad, four bars on, four off
                              { Job::Accent, Binding::Bound, 4, 2, true }, // Shaker
                              { Job::Accent, Binding::Bound, 4, 2, true }, // Tamb, same bars as the Shaker
                              { Job::Carrier, Binding::Independent, 0, 8, true }, // Vox
                          });
    EXPECT_EQ (profile.bound, 2u);
    // The steady stems never change, so they repeat only over the whole 16 bars.
    EXPECT_TRUE (profile.loopKnown);
    // The least common multiple of the periods 16, 8 and 2.
    EXPECT_EQ (profile.loopBars, 16);
}

// A single bar leaves nothing to compare it with, so the notes come out blank, as they do for zero
// bars.
TEST (KesLoopProfile, OneMeasuredBarIsTooShortToRead)
{
    auto one = kestro::test::steadyLoop (1);
    const auto oneBar = kestro::test::songTracks (one.stems);
    const auto analysis = KesAnalysis::runWithGrid (oneBar, "loop", one.bpm, 0.0, kestro::Vocabulary::electronic, true);
    ASSERT_EQ (analysis.measurement.bars, 1);
    const auto profile = KesLoopProfile::read (oneBar, analysis);
    // One note per track is expected, which holds only while no stem of the steady loop gets the
    // role "off".
    expectNotes (profile, std::vector<ExpectedNote> (oneBar.size(), { Job::None, Binding::None, 0, 0, false }));
    EXPECT_FALSE (profile.loopKnown);
}
} // namespace
