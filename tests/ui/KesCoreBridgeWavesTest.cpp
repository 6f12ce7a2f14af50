/*
 * Checks the waveform path of KesCoreBridge: samples are reduced to cells with a fixed number of
 * columns per bar, and these waves are then merged into three bands for a section view, or
 * computed anew for a proposal and written into the track rows. The synthetic signals place one
 * value in the middle of a quarter bar, so with four columns a cell holds one known value and the
 * expected numbers can be read off the input. Invalid arguments must give an empty list.
 */
#include "ui/foundation/KesCoreBridge.h"

#include "core/Fills.h"
#include "core/Units.h"

#include <gtest/gtest.h>

namespace
{
constexpr double kBpm = 120.0; // two seconds, 44100 samples a bar

// Goes through buildTrack so that the role is derived from the file name, which the band test
// relies on.
kestro::Track trackOf (const std::string& name, std::vector<float> samples)
{
    return kestro::buildTrack (name, 1, std::move (samples), 1.0);
}

// A bar-long signal of zeros with one value at the middle of each quarter bar.
std::vector<float> quarterPeaks (int bars, const std::vector<float>& peaks)
{
    const auto bar = static_cast<std::size_t> (kestro::barSamples (kBpm));
    std::vector<float> samples (bar * static_cast<std::size_t> (bars), 0.0f);
    // Multiplying before dividing keeps the rounding small: with 44100 samples a bar, the second
    // value lands at 11025 + 5512 = 16537. The offset of an eighth keeps values away from cell
    // edges, where rounding could move them to a neighbour. There must be at most four peaks per
    // bar, or the index leaves the buffer.
    for (std::size_t i = 0; i < peaks.size(); ++i)
        samples[i * bar / 4 + bar / 8] = peaks[i];
    return samples;
}
} // namespace

TEST (KesCoreBridgeWaves, EachCellHoldsTheLargestAbsoluteSampleOfItsPartOfTheBar)
{
    const std::vector<kestro::Track> tracks{ trackOf ("Kick.wav", quarterPeaks (2, { 0.5f, -0.75f, 0.0f, 0.25f, 0.125f, 0.0f, 0.0f, -1.0f })),
                                             trackOf ("Bass.wav", std::vector<float> (1000, 0.5f)) };
    const auto waves = KesCoreBridge::displayWaves (tracks, kBpm, 0.0, 4);
    // A track too short for one bar still gets an entry, only one that is not present, so that
    // waves and tracks keep the same indices.
    ASSERT_EQ (waves.size(), 2u);
    EXPECT_EQ (waves[0].columnsPerBar, 4);
    EXPECT_EQ (waves[0].cells, (std::vector<float>{ 0.5f, 0.75f, 0.0f, 0.25f, 0.125f, 0.0f, 0.0f, 1.0f }));
    EXPECT_FLOAT_EQ (waves[0].peak, 1.0f);
    EXPECT_FALSE (waves[1].isPresent()) << "a track shorter than a bar";

    EXPECT_TRUE (KesCoreBridge::displayWaves (tracks, 0.0, 0.0, 4).empty());
    EXPECT_TRUE (KesCoreBridge::displayWaves (tracks, kBpm, 0.0, 0).empty());
}

TEST (KesCoreBridgeWaves, BandsFollowTheRolesAndTheLoudestValueBecomesOne)
{
    const auto kick = trackOf ("Kick.wav", {});
    const auto vocal = trackOf ("Vocal.wav", {});
    const auto hats = trackOf ("Hats.wav", {});
    // The expected bands below depend on these roles, so the test stops here if the names are read
    // differently.
    ASSERT_EQ (kick.role, "kick");
    ASSERT_EQ (vocal.role, "vocal");
    ASSERT_EQ (hats.role, "perc");
    // The peak is read through max_element, so the cells must not be empty.
    const auto wave = [] (std::vector<float> cells)
    {
        KesCoreBridge::DisplayWave w;
        w.cells = std::move (cells);
        w.columnsPerBar = 4;
        w.peak = *std::max_element (w.cells.begin(), w.cells.end());
        return w;
    };
    std::vector<kestro::Track> tracks{ kick, vocal, hats };
    auto other = trackOf ("Thing.wav", {});
    other.role = "lead"; // a role word that feeds no band
    const std::vector<KesCoreBridge::DisplayWave> waves{ wave ({ 0.2f, 0.4f, 0.1f, 0.0f }), wave ({ 0.1f, 0.1f, 0.8f, 0.2f }),
                                                         wave ({ 0.0f, 0.0f, 0.0f, 0.4f }) };

    // The loudest cell over the three bands, 0.8 in the vocal, is scaled to 1, and the kick and
    // hats at 0.4 become 0.5. The bands share one scale, which keeps their relative loudness.
    const auto all = KesCoreBridge::sectionWave (tracks, waves, 256);
    ASSERT_EQ (all.size(), 4u) << "no more columns than cells";
    EXPECT_FLOAT_EQ (all[2].mid, 1.0f);
    EXPECT_FLOAT_EQ (all[1].low, 0.5f);
    EXPECT_FLOAT_EQ (all[3].high, 0.5f);

    // Two columns split the four cells in half: the kick's 0.2 and 0.4 give 0.4 / 0.8 = 0.5, and
    // the vocal's 0.8 and 0.2 give 1.
    const auto two = KesCoreBridge::sectionWave (tracks, waves, 2);
    ASSERT_EQ (two.size(), 2u);
    EXPECT_FLOAT_EQ (two[0].low, 0.5f) << "a column takes the largest cell of its range";
    EXPECT_FLOAT_EQ (two[1].mid, 1.0f);

    struct Case
    {
        const char* what;
        std::vector<kestro::Track> tracks;
        std::vector<KesCoreBridge::DisplayWave> waves;
        int columns;
    };
    const std::vector<Case> empty{
        { "no columns", tracks, waves, 0 },
        { "no waves", tracks, {}, 8 },
        { "fewer waves than used tracks", tracks, { waves[0] }, 8 },
        { "only role words without a band", { other }, { waves[0] }, 8 },
    };
    for (const auto& c : empty)
        EXPECT_TRUE (KesCoreBridge::sectionWave (c.tracks, c.waves, c.columns).empty()) << c.what;
}

TEST (KesCoreBridgeWaves, ProposalWavesPlayEachLaneSourceBarAtItsGain)
{
    const std::vector<kestro::Track> tracks{ trackOf ("Kick.wav", quarterPeaks (2, { 0.5f, -0.75f, 0.0f, 0.25f, 0.125f, 0.0f, 0.0f, -1.0f })) };
    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = 3;
    proposal.lanes.push_back ({ { 0.5f, 0.0f, 1.0f }, { 2, 2, 1 } });
    const kestro::gestures::Gestures gestures;
    // Must match the bar length at 120 BPM, with which the signal was made; otherwise the quarter
    // values would no longer fall one to a cell.
    const double secondsPerBar = 2.0;

    const auto waves = KesCoreBridge::proposalWaves (tracks, proposal, gestures, {}, 4, secondsPerBar, 0.0);
    ASSERT_EQ (waves.size(), 1u);
    EXPECT_EQ (waves[0].columnsPerBar, 4);
    // Source bar 2 holds 0.125, 0, 0 and 1, which at gain 0.5 gives the first four cells. These
    // values are exact in binary, so the lists can be compared without a tolerance.
    const std::vector<float> expected{ 0.0625f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.75f, 0.0f, 0.25f };
    EXPECT_EQ (waves[0].cells, expected) << "bar 1 plays source bar 2 halved, bar 2 is silent at gain 0, bar 3 plays bar 1";
    // The peak is that of the proposal as it plays, 0.75 from bar 3, and not the 1.0 found in the
    // source, which is only heard at half gain.
    EXPECT_FLOAT_EQ (waves[0].peak, 0.75f);

    struct Case
    {
        const char* what;
        kestro::proposal::Result proposal;
        std::vector<kestro::Track> tracks;
        int columns;
        double secondsPerBar;
    };
    // These copies change one field apiece, so an empty result points to a single condition.
    auto unbuilt = proposal;
    unbuilt.built = false;
    auto noEnd = proposal;
    noEnd.endBar = 0;
    auto noLanes = proposal;
    noLanes.lanes.clear();
    const std::vector<Case> empty{
        { "an unbuilt proposal", unbuilt, tracks, 4, secondsPerBar },
        { "end bar 0", noEnd, tracks, 4, secondsPerBar },
        { "no columns", proposal, tracks, 0, secondsPerBar },
        { "no seconds per bar", proposal, tracks, 4, 0.0 },
        { "no lanes", noLanes, tracks, 4, secondsPerBar },
        { "no tracks", proposal, {}, 4, secondsPerBar },
    };
    for (const auto& c : empty)
        EXPECT_TRUE (KesCoreBridge::proposalWaves (c.tracks, c.proposal, gestures, {}, c.columns, c.secondsPerBar, 0.0).empty()) << c.what;
}

TEST (KesCoreBridgeWaves, ApplyingWavesReplacesTheEnvelopesOfTheRowsThatHaveOne)
{
    std::vector<KesTrackArea::Track> rows (2);
    rows[1].envelope = { 0.25f };
    rows[1].envelopeColumns = 1;
    rows[1].envelopePeak = 0.25f;
    KesCoreBridge::DisplayWave wave;
    wave.cells = { 0.5f, 1.0f };
    wave.columnsPerBar = 2;
    wave.peak = 1.0f;

    // Waves are matched to rows by index. There is one wave for two rows, so the second row must
    // come through untouched, and the missing wave must not be read.
    KesCoreBridge::applyProposalWaves (rows, { wave });
    EXPECT_EQ (rows[0].envelope, wave.cells);
    EXPECT_EQ (rows[0].envelopeColumns, 2);
    EXPECT_FLOAT_EQ (rows[0].envelopePeak, 1.0f);
    EXPECT_EQ (rows[1].envelope, std::vector<float>{ 0.25f }) << "a row without a wave keeps its envelope";
    EXPECT_EQ (rows[1].envelopeColumns, 1);
}

TEST (KesCoreBridgeWaves, ProposalWavesLetATailDecayFromItsSourceBar)
{
    const std::vector<kestro::Track> tracks{ trackOf ("Kick.wav", quarterPeaks (2, { 0.5f, -0.75f, 0.0f, 0.25f, 0.125f, 0.0f, 0.0f, -1.0f })) };
    kestro::proposal::Result proposal;
    proposal.built = true;
    proposal.endBar = 2;
    // The lane is silent in bar 2, so anything in cells 4 to 7 comes from the tail, which plays
    // source bar 2 from a gain of 0.8.
    proposal.lanes.push_back ({ { 1.0f, 0.0f }, { 1, 2 } });
    proposal.tails.push_back ({ 0, 2, 2, 0.8f });

    const auto waves = KesCoreBridge::proposalWaves (tracks, proposal, {}, {}, 4, 2.0, 0.0);
    ASSERT_EQ (waves.size(), 1u);
    ASSERT_EQ (waves[0].cells.size(), 8u);
    const auto bar = static_cast<std::size_t> (kestro::barSamples (kBpm));
    // The decay applies at the position of the sample within the bar, about 0.125 for the first
    // quarter and 0.875 for the last. The casts matter, since integer division would give 0 for
    // both.
    const auto decayed = [bar] (float peak, std::size_t quarter)
    {
        const auto at = quarter * bar / 4 + bar / 8; // where quarterPeaks puts the quarter's value
        return std::abs (peak) * kestro::proposal::tailGain (0.8f, static_cast<double> (at) / static_cast<double> (bar));
    };
    EXPECT_FLOAT_EQ (waves[0].cells[4], decayed (0.125f, 0));
    EXPECT_FLOAT_EQ (waves[0].cells[5], 0.0f);
    EXPECT_FLOAT_EQ (waves[0].cells[7], decayed (-1.0f, 3));
    EXPECT_GT (waves[0].cells[4], 0.0f) << "the silent bar after the lane stops holds the tail";
}
