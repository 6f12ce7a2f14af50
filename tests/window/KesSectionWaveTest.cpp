/*
 * Checks the two steps that turn tracks into a drawable wave. displayWaves first reduces a track's
 * samples to a fixed number of peak cells per bar; columns then folds those cells into low, mid
 * and high values by each track's role, on one scale shared by the three bands. The first test
 * feeds real samples, while the second builds its cells by hand, so that a failure points to one
 * step.
 */
#include "window/KesSectionWave.h"

#include "core/Units.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kBpm = 120.0; // two seconds, 44100 samples a bar

kestro::Track trackOf (const std::string& name, std::vector<float> samples)
{
    return kestro::buildTrack (name, 1, std::move (samples), 1.0);
}

// A bar-long signal of zeros with one value at the middle of each quarter bar.
std::vector<float> quarterPeaks (int bars, const std::vector<float>& peaks)
{
    const auto bar = static_cast<std::size_t> (kestro::barSamples (kBpm));
    std::vector<float> samples (bar * static_cast<std::size_t> (bars), 0.0f);
    // Mid-quarter placement keeps a value clear of the cell edges: i = 5 lands 1.375 bars in, the
    // middle of bar two's second quarter. Pass at most four peaks per bar, since the index is not
    // checked.
    for (std::size_t i = 0; i < peaks.size(); ++i)
        samples[i * bar / 4 + bar / 8] = peaks[i];
    return samples;
}
} // namespace

TEST (KesSectionWave, EachCellHoldsTheLargestAbsoluteSampleOfItsPartOfTheBar)
{
    const std::vector<kestro::Track> tracks{ trackOf ("Kick.wav", quarterPeaks (2, { 0.5f, -0.75f, 0.0f, 0.25f, 0.125f, 0.0f, 0.0f, -1.0f })),
                                             trackOf ("Bass.wav", std::vector<float> (1000, 0.5f)) };
    const auto waves = KesSectionWave::displayWaves (tracks, kBpm, 0.0, 4);
    ASSERT_EQ (waves.size(), 2u);
    EXPECT_EQ (waves[0].columnsPerBar, 4);
    EXPECT_EQ (waves[0].cells, (std::vector<float>{ 0.5f, 0.75f, 0.0f, 0.25f, 0.125f, 0.0f, 0.0f, 1.0f }));
    EXPECT_FLOAT_EQ (waves[0].peak, 1.0f);
    // The short track still has an entry, so waves and tracks keep matching indices.
    EXPECT_FALSE (waves[1].isPresent()) << "a track shorter than a bar";

    EXPECT_TRUE (KesSectionWave::displayWaves (tracks, 0.0, 0.0, 4).empty());
    EXPECT_TRUE (KesSectionWave::displayWaves (tracks, kBpm, 0.0, 0).empty());
}

TEST (KesSectionWave, BandsFollowTheRolesAndTheLoudestValueBecomesOne)
{
    // Empty samples are enough here: the tracks supply the roles, the waves below the amplitudes.
    const auto kick = trackOf ("Kick.wav", {});
    const auto vocal = trackOf ("Vocal.wav", {});
    const auto hats = trackOf ("Hats.wav", {});
    ASSERT_EQ (kick.role, "kick");
    ASSERT_EQ (vocal.role, "vocal");
    ASSERT_EQ (hats.role, "perc");
    const auto wave = [] (std::vector<float> cells)
    {
        KesCoreBridge::DisplayWave w;
        w.cells = std::move (cells);
        w.columnsPerBar = 4;
        // Needs at least one cell, because the iterator is dereferenced unchecked.
        w.peak = *std::max_element (w.cells.begin(), w.cells.end());
        return w;
    };
    std::vector<kestro::Track> tracks{ kick, vocal, hats };
    auto other = trackOf ("Thing.wav", {});
    other.role = "lead"; // a role word that feeds no band
    const std::vector<KesCoreBridge::DisplayWave> waves{ wave ({ 0.2f, 0.4f, 0.1f, 0.0f }), wave ({ 0.1f, 0.1f, 0.8f, 0.2f }),
                                                         wave ({ 0.0f, 0.0f, 0.0f, 0.4f }) };

    const auto all = KesSectionWave::columns (tracks, waves, 256);
    ASSERT_EQ (all.size(), 4u) << "no more columns than cells";
    // The vocal's 0.8 is the loudest value and becomes 1, so the 0.4 of kick and hats becomes 0.4
    // / 0.8 = 0.5.
    EXPECT_FLOAT_EQ (all[2].mid, 1.0f);
    EXPECT_FLOAT_EQ (all[1].low, 0.5f);
    EXPECT_FLOAT_EQ (all[3].high, 0.5f);

    const auto two = KesSectionWave::columns (tracks, waves, 2);
    ASSERT_EQ (two.size(), 2u);
    // Four cells in two columns: the first covers 0.2 and 0.4 of the kick and keeps 0.4, scaled to
    // 0.5.
    EXPECT_FLOAT_EQ (two[0].low, 0.5f) << "a column takes the largest cell of its range";
    EXPECT_FLOAT_EQ (two[1].mid, 1.0f);

    struct Case
    {
        const char* what;
        std::vector<kestro::Track> tracks;
        std::vector<KesCoreBridge::DisplayWave> waves;
        int columns;
    };
    // With one wave for three tracks the result is empty, not a picture of the kick alone.
    const std::vector<Case> empty{
        { "no columns", tracks, waves, 0 },
        { "no waves", tracks, {}, 8 },
        { "fewer waves than used tracks", tracks, { waves[0] }, 8 },
        { "only role words without a band", { other }, { waves[0] }, 8 },
    };
    for (const auto& c : empty)
        EXPECT_TRUE (KesSectionWave::columns (c.tracks, c.waves, c.columns).empty()) << c.what;
}
