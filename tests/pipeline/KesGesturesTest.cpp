#include "pipeline/KesGestures.h"

#include "pipeline/KesProposal.h"
#include "tests/support/SongFixtures.h"
#include "tests/support/SongStems.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using kestro::gestures::CutFrom;

// The electronic song (Kick, Hats, Bass, Lead, Pad, Riser) with a silent track in second place, loaded and
// analysed on its grid: used track k is loaded track k for k = 0 and k + 1 after it.
struct LoadedSong
{
    std::vector<kestro::Track> tracks;
    KesAnalysis::Result analysis;
};

LoadedSong loadedSong (std::vector<kestro::test::SongStem> stems, double bpm)
{
    stems.insert (stems.begin() + 1, { "Silence", kestro::test::Signal (stems.front().samples.size(), 0.0f) });
    LoadedSong song;
    song.tracks = kestro::test::songTracks (stems);
    song.analysis = KesAnalysis::runWithGrid (song.tracks, "Song", bpm, 0.0, kestro::Vocabulary::electronic, false);
    return song;
}

// Analysed once for all tests here; never changed.
const LoadedSong& electronicSong()
{
    static const LoadedSong loaded = []
    {
        auto song = kestro::test::electronicSong (120, 6);
        return loadedSong (std::move (song.stems), song.bpm);
    }();
    return loaded;
}

kestro::proposal::Result proposalFor (const LoadedSong& song)
{
    return KesProposal::build (song.tracks, song.analysis, {}, "techno", false, kestro::Vocabulary::electronic, {}, {});
}

TEST (KesGestures, TracksForCountsUsedTracksAndPointsIntoTheirMeasurement)
{
    const auto& song = electronicSong();
    ASSERT_EQ (song.tracks[1].role, "off");
    const auto& measurements = song.analysis.measurement.measurements;
    ASSERT_EQ (measurements.size(), song.tracks.size());

    const auto tracks = KesGestures::tracksFor (song.tracks, song.analysis);
    ASSERT_EQ (tracks.size(), song.tracks.size() - 1);
    for (std::size_t k = 0; k < tracks.size(); ++k)
    {
        SCOPED_TRACE (k);
        const auto a = k == 0 ? 0 : k + 1;
        EXPECT_EQ (tracks[k].role, song.tracks[a].role);
        EXPECT_EQ (tracks[k].samples, &song.tracks[a].samples);
        EXPECT_EQ (tracks[k].barRms, &measurements[a].barRms);
        EXPECT_EQ (tracks[k].lowShare, &measurements[a].lowShare);
        // Only the Riser, an effect named like a fill that plays in the 8 buildup bars, is a fill.
        EXPECT_EQ (tracks[k].isFill, song.tracks[a].name == "Riser");
    }
    EXPECT_EQ (song.tracks.back().name, "Riser");

    // A measurement that stops short leaves the later tracks without lists and not a fill.
    auto shortened = song.analysis;
    shortened.measurement.measurements.resize (3);
    const auto cut = KesGestures::tracksFor (song.tracks, shortened);
    ASSERT_EQ (cut.size(), tracks.size());
    EXPECT_NE (cut[1].barRms, nullptr); // loaded track 2
    for (std::size_t k = 2; k < cut.size(); ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (cut[k].barRms, nullptr);
        EXPECT_EQ (cut[k].lowShare, nullptr);
        EXPECT_FALSE (cut[k].isFill);
        EXPECT_EQ (cut[k].samples, &song.tracks[k + 1].samples);
    }
}

TEST (KesGestures, BuildDecoratesTheDropsOfABuiltProposal)
{
    const auto& song = electronicSong();
    const auto proposal = proposalFor (song);
    ASSERT_TRUE (proposal.built);

    kestro::gestures::Settings settings;
    settings.roll = true;
    const auto gestures = KesGestures::build (song.tracks, song.analysis, proposal, settings);
    ASSERT_FALSE (gestures.sweeps.empty());
    ASSERT_FALSE (gestures.pieces.empty());

    const auto used = song.tracks.size() - 1;
    for (const auto& sweep : gestures.sweeps)
    {
        const auto drop = static_cast<int> (sweep.at + sweep.length);
        SCOPED_TRACE (drop);
        EXPECT_TRUE (std::any_of (proposal.planSections.begin(), proposal.planSections.end(),
                                  [&] (const auto& section)
                                  { return section.name == "drop" && section.from == drop; }));
        for (const auto& lane : sweep.lanes)
            EXPECT_LT (lane.track, used);
    }
    for (const auto& piece : gestures.pieces)
        EXPECT_LT (piece.track, used);

    // The same as the builder gives for the proposal's plan and lanes at the preview rate and the measured grid.
    kestro::gestures::Input input;
    input.sections = &proposal.planSections;
    input.lanes = &proposal.lanes;
    input.tracks = KesGestures::tracksFor (song.tracks, song.analysis);
    input.sampleRate = 22050.0;
    input.barSeconds = song.analysis.measurement.barSeconds;
    input.offsetSeconds = song.analysis.measurement.offsetSeconds;
    EXPECT_EQ (gestures, kestro::gestures::buildGestures (input, settings));
}

TEST (KesGestures, AProposalNotBuiltHasNoGestures)
{
    const auto& song = electronicSong();
    auto proposal = proposalFor (song);
    proposal.built = false;
    kestro::gestures::Settings settings;
    settings.roll = true;
    settings.reverseSwell = true;
    const auto gestures = KesGestures::build (song.tracks, song.analysis, proposal, settings);
    EXPECT_EQ (gestures, kestro::gestures::Gestures{});
}

TEST (KesGestures, PreferredCutFromFindsTheSongsAttacks)
{
    // Hats give the electronic song a drum attack; it has no vocals.
    const auto& plain = electronicSong();
    EXPECT_EQ (KesGestures::preferredCutFrom (plain.tracks, plain.analysis), CutFrom::Drums);

    // Add clicks named as a vocal: the vocal comes first.
    auto stems = kestro::test::electronicSong (64, 4).stems;
    const auto length = stems.front().samples.size();
    auto clicks = kestro::test::clickPattern (128.0, 0.0, static_cast<double> (length) / kestro::test::kRate, 1, 0.5f);
    clicks.resize (length);
    stems.push_back ({ "Vocal Chops", std::move (clicks) });
    const auto song = loadedSong (std::move (stems), 128.0);
    ASSERT_EQ (song.tracks.back().role, "vocal");
    EXPECT_EQ (KesGestures::preferredCutFrom (song.tracks, song.analysis), CutFrom::Vocal);
}
} // namespace
