/*
 * Drives KesAnalysisJob through load, analysiere and reanalyze, mostly on synthesised songs
 * written to a temporary folder, and checks the returned Result together with the progress calls.
 * A load decodes files and then analyses the tracks, analysiere starts from tracks already
 * decoded, and reanalyze repeats the analysis on tracks taken over from an earlier job. Calls
 * collects the progress through a callback that points back at it, so it has to outlive the job it
 * is handed to. Besides the normal runs, the tests cover missing files, cancelling and an analysis
 * that throws.
 */
#include "pipeline/KesAnalysisJob.h"

#include "tests/pipeline/JobProgress.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/FormCheck.h"
#include "tests/support/SongFixtures.h"
#include "tests/support/SongStems.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace
{
using kestro::test::AudioFileKind;
using kestro::test::TempFolder;
using Stage = KesAnalysisJob::Stage;

using kestro::test::Call;
using kestro::test::Calls;

// Stems of a short song with a steady kick at 128 bpm, written as 22050 Hz WAV files.
juce::StringArray writeKickSong (const TempFolder& temp, int stems = 2, double seconds = 30.0)
{
    juce::StringArray files;
    // The table holds three names, so stems may be at most 3; a larger count would read past its
    // end.
    const char* names[] = { "Kick.wav", "Hats.wav", "Bass.wav" };
    for (int i = 0; i < stems; ++i)
    {
        // The index picks the sound: 0 is the kick, 1 the hats, anything else a 55 Hz tone. The
        // default of two stems therefore gives kick and hats without a bass.
        const auto signal = i == 0   ? kestro::test::kickPattern (128.0, 0.0, seconds)
                            : i == 1 ? kestro::test::hatNoise (128.0, 0.0, seconds)
                                     : kestro::test::tone (55.0, seconds);
        const auto file = temp.file (names[i]);
        // EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion returns without a value
        // and would not compile in a function that returns the file list.
        EXPECT_TRUE (kestro::test::writeMonoFile (file, signal));
        files.add (file.getFullPathName());
    }
    return files;
}

constexpr auto kElectronic = kestro::Vocabulary::electronic;
} // namespace

TEST (KesAnalysisJob, LoadOfMissingFilesGivesTheLoaderErrorAndOneFinishedCall)
{
    TempFolder temp;
    // The paths lie in the fresh temporary folder but no file is written to them, which makes
    // decoding fail.
    const juce::StringArray files{ temp.file ("A.wav").getFullPathName(), temp.file ("B.wav").getFullPathName(),
                                   temp.file ("C.wav").getFullPathName() };
    Calls calls;
    const auto result = KesAnalysisJob::load (files, "Song", calls.callback(), {}, kElectronic, KesAudioLoader::Mode::stems, 0.0);
    EXPECT_TRUE (result.loaded.error.startsWith ("missing "));
    EXPECT_FALSE (result.cancelled);
    // 125.0 is the tempo a Result holds before any analysis has set one. With the empty hypotheses
    // it shows that no analysis ran; the cancelled and failing cases below look for the same
    // value.
    EXPECT_EQ (result.analysis.bpm, 125.0);
    EXPECT_TRUE (result.analysis.hypotheses.empty());
    EXPECT_EQ (result.name, "Song");
    // A plain load leaves the shift at -1, whereas a re-analysis hands back the shift it was
    // given, such as the 2 in the test with and without the grid.
    EXPECT_EQ (result.downbeatShift, -1);
    EXPECT_EQ (calls.all, std::vector<Call> ({ { Stage::finished, 3, 3 } }));
}

TEST (KesAnalysisJob, LoadReportsDecodingThenAnalysisThenTheEnd)
{
    TempFolder temp;
    const auto files = writeKickSong (temp);
    Calls calls;
    // The last argument is the known tempo, and 0.0 asks for detection. The flag is present but
    // stays false, so the job checks it and still runs to its end.
    const auto result = KesAnalysisJob::load (files, "Song", calls.callback(), std::make_shared<std::atomic<bool>> (false), kElectronic,
                                              KesAudioLoader::Mode::stems, 0.0);
    ASSERT_TRUE (result.loaded.error.isEmpty()) << result.loaded.error;
    // Two stems make five calls: one per decoded file, a closing filesDecoded, analysing and
    // finished. The assertion is fatal because the lines below index up to 4.
    ASSERT_EQ (calls.all.size(), 5u);
    // The files may finish on different threads, so the calls counting 1 and 2 can be recorded in
    // either order. Sorting the counts checks that both arrived without demanding an order.
    std::vector<int> firstTwo{ calls.all[0].a, calls.all[1].a };
    std::sort (firstTwo.begin(), firstTwo.end());
    EXPECT_EQ (firstTwo, std::vector<int> ({ 1, 2 }));
    EXPECT_EQ (calls.all[0].stage, Stage::filesDecoded);
    EXPECT_EQ (calls.all[1].stage, Stage::filesDecoded);
    EXPECT_EQ (calls.all[2], (Call{ Stage::filesDecoded, 2, 2 }));
    EXPECT_EQ (calls.all[3], (Call{ Stage::analysing, 2, 2 }));
    EXPECT_EQ (calls.all[4], (Call{ Stage::finished, 2, 2 }));

    EXPECT_FALSE (result.analysis.hypotheses.empty());
    EXPECT_NEAR (result.analysis.bpm, 128.0, 0.5);
    // 30 seconds at 128 bpm are 30 * 128 / 60 = 64 beats, or 16 bars of four, so the limit of 10
    // leaves room for bars lost at the edges.
    EXPECT_GT (result.analysis.measurement.bars, 10);
    EXPECT_EQ (result.analysis.measurement.measurements.size(), 2u);
}

TEST (KesAnalysisJob, KnownTempoMeasuresOnThatGrid)
{
    TempFolder temp;
    const auto files = writeKickSong (temp);
    // Progress and cancel flag are both left empty here, so this also checks that a job runs
    // without them.
    const auto result = KesAnalysisJob::load (files, "Song", {}, {}, kElectronic, KesAudioLoader::Mode::stems, 128.0);
    // A given tempo replaces detection: instead of a list of candidates there is a single
    // hypothesis, marked as the base, that starts at offset 0.
    ASSERT_EQ (result.analysis.hypotheses.size(), 1u);
    const auto& h = result.analysis.hypotheses.front();
    // The comparison is exact because the tempo is taken over as given; the detected one above is
    // only expected within 0.5.
    EXPECT_EQ (h.bpm, 128.0);
    EXPECT_EQ (h.offset, 0.0);
    EXPECT_TRUE (h.is_base);
    EXPECT_EQ (h.grid_quality, 0.0);
    EXPECT_EQ (result.analysis.bpm, 128.0);
    EXPECT_EQ (result.analysis.offset, 0.0);
    EXPECT_FALSE (result.analysis.snap.active);
    // The onset curve is still computed, although no tempo had to be found from it.
    EXPECT_FALSE (result.analysis.onset.empty());
}

TEST (KesAnalysisJob, FullMixAnalysesTheBandTracks)
{
    TempFolder temp;
    const auto file = temp.file ("Mix.wav");
    auto mix = kestro::test::kickPattern (128.0, 0.0, 30.0);
    kestro::test::mixInto (mix, kestro::test::hatNoise (128.0, 0.0, 30.0));
    ASSERT_TRUE (kestro::test::writeMonoFile (file, mix));
    // One file goes in, but in fullMix mode the loader derives three analysis tracks from it, and
    // the measurement must have one entry for each of those rather than one for the file.
    const auto result = KesAnalysisJob::load ({ file.getFullPathName() }, "Mix", {}, {}, kElectronic, KesAudioLoader::Mode::fullMix, 0.0);
    ASSERT_TRUE (result.loaded.error.isEmpty()) << result.loaded.error;
    EXPECT_EQ (result.mode, KesAudioLoader::Mode::fullMix);
    EXPECT_EQ (result.loaded.analysisTracks.size(), 3u);
    EXPECT_EQ (result.analysis.measurement.measurements.size(), 3u);
    EXPECT_FALSE (result.analysis.loop.recommended);
}

TEST (KesAnalysisJob, CancelAfterDecodingSkipsTheAnalysis)
{
    TempFolder temp;
    KesAudioLoader::Result loaded;
    loaded.tracks.push_back (kestro::buildTrack ("Kick.wav", 1, kestro::test::kickPattern (128.0, 0.0, 10.0), 0.9));
    // Nothing is written to this path; the samples were synthesised in memory, and analysiere is
    // handed them without a decoding step.
    loaded.sources.push_back ({ "/x/Kick.wav", 22050.0, 1, 10.0 });
    Calls calls;
    // The flag is already true when the job starts. It still reports analysing, then skips the
    // work and ends on finished.
    const auto result = KesAnalysisJob::analysiere (std::move (loaded), "Song", KesAudioLoader::Mode::stems, kElectronic, calls.callback(),
                                                    std::make_shared<std::atomic<bool>> (true), 0.0);
    EXPECT_TRUE (result.cancelled);
    EXPECT_TRUE (result.analysis.hypotheses.empty());
    EXPECT_EQ (result.analysis.bpm, 125.0);
    // The decoded track is kept after this cancel, unlike in a cancelled load, which returns no
    // tracks.
    EXPECT_EQ (result.loaded.tracks.size(), 1u);
    EXPECT_EQ (calls.all, std::vector<Call> ({ { Stage::analysing, 1, 1 }, { Stage::finished, 1, 1 } }));
}

TEST (KesAnalysisJob, CancelledLoadEndsWithOneFinishedCall)
{
    TempFolder temp;
    const auto files = writeKickSong (temp);
    Calls calls;
    const auto result = KesAnalysisJob::load (files, "Song", calls.callback(), std::make_shared<std::atomic<bool>> (true), kElectronic,
                                              KesAudioLoader::Mode::stems, 0.0);
    EXPECT_TRUE (result.cancelled);
    EXPECT_TRUE (result.loaded.tracks.empty());
    // Cancelled before any decoding, the load reports neither a decoded file nor an analysis, yet
    // finished still comes exactly once, so a caller waiting for it is released.
    EXPECT_EQ (calls.all, std::vector<Call> ({ { Stage::finished, 2, 2 } }));
}

TEST (KesAnalysisJob, OnlyStemsMayBeTakenForALoop)
{
    TempFolder temp;
    const auto song = kestro::test::steadyLoop (16);
    juce::StringArray files;
    for (const auto& stem : song.stems)
    {
        const auto file = temp.file (juce::String (stem.name) + ".wav");
        ASSERT_TRUE (kestro::test::writeMonoFile (file, stem.samples));
        files.add (file.getFullPathName());
    }
    const auto stems = KesAnalysisJob::load (files, "Loop", {}, {}, kElectronic, KesAudioLoader::Mode::stems, 0.0);
    ASSERT_TRUE (stems.loaded.error.isEmpty()) << stems.loaded.error;
    // This is the counterpart the second half needs: the material has to count as a loop as stems,
    // or the false expected below would prove nothing.
    EXPECT_TRUE (stems.analysis.loop.recommended);

    // The same tracks held as the analysis tracks of a full mix: a re-analysis must not call them a loop.
    KesAudioLoader::Result asMix;
    asMix.tracks = stems.loaded.tracks;
    asMix.sources = stems.loaded.sources;
    asMix.analysisTracks = stems.loaded.tracks;
    // One source index per analysis track, as both lists run in parallel; here each track points
    // at source 0.
    asMix.analysisSources.assign (asMix.analysisTracks.size(), 0);
    const auto again = KesAnalysisJob::reanalyze (std::move (asMix), "Loop", false, 0.0, 0.0, 0, kElectronic);
    // No mode was passed in. The re-analysis takes it from the tracks: with analysisTracks filled
    // it is a full mix, and with them empty, as in the next test, it is stems.
    EXPECT_EQ (again.mode, KesAudioLoader::Mode::fullMix);
    EXPECT_FALSE (again.analysis.loop.recommended);
    EXPECT_EQ (again.analysis.bpm, stems.analysis.bpm);
}

TEST (KesAnalysisJob, ReanalyseWithAndWithoutTheGrid)
{
    TempFolder temp;
    const auto first = KesAnalysisJob::load (writeKickSong (temp), "Song", {}, {}, kElectronic, KesAudioLoader::Mode::stems, 0.0);
    ASSERT_TRUE (first.loaded.error.isEmpty()) << first.loaded.error;

    // Each re-analysis takes over the Result it is given, so each gets a fresh copy and first
    // stays intact for comparison. analysisTracks is left empty, which keeps the mode at stems.
    auto copy = [&first]
    {
        KesAudioLoader::Result r;
        r.tracks = first.loaded.tracks;
        r.sources = first.loaded.sources;
        return r;
    };

    // With the grid switched off, the 90.0 and 0.4 have to be ignored: the tempo must equal that
    // of the first load, not 90.
    const auto detected = KesAnalysisJob::reanalyze (copy(), "Song", false, 90.0, 0.4, 2, kElectronic);
    EXPECT_TRUE (detected.reanalysed);
    EXPECT_FALSE (detected.withGrid);
    EXPECT_EQ (detected.downbeatShift, 2);
    EXPECT_EQ (detected.mode, KesAudioLoader::Mode::stems);
    EXPECT_EQ (detected.analysis.bpm, first.analysis.bpm);
    EXPECT_EQ (detected.analysis.hypotheses.size(), first.analysis.hypotheses.size());

    const auto gridded = KesAnalysisJob::reanalyze (copy(), "Song", true, 90.0, 0.4, 0, kElectronic);
    EXPECT_TRUE (gridded.withGrid);
    ASSERT_EQ (gridded.analysis.hypotheses.size(), 1u);
    EXPECT_EQ (gridded.analysis.bpm, 90.0);
    EXPECT_EQ (gridded.analysis.offset, 0.4);
    // The given offset must also reach the measurement, since the bars are laid out from there.
    EXPECT_EQ (gridded.analysis.measurement.offsetSeconds, 0.4);
    EXPECT_EQ (gridded.loaded.tracks.size(), 2u);
}

// A failing analysis (both variants throw): a load or an analysis of cached tracks drops the
// decoded tracks, a re-analysis keeps them; either way the analysis keeps its initial values
// and the loader's error says why.
TEST (KesAnalysisJob, AFailedAnalysisDropsTheTracksOfALoadAndKeepsThoseOfAReanalysis)
{
    TempFolder temp;
    const auto files = writeKickSong (temp, 2, 4.0);
    // Counts the calls of both analysers. They capture it by reference, so it is declared before
    // them and outlives them.
    int runs = 0;
    KesAnalysisJob::Analysers failing;
    failing.run = [&runs] (const std::vector<kestro::Track>&, const std::string&, kestro::Vocabulary, bool) -> KesAnalysis::Result
    {
        ++runs;
        throw std::runtime_error ("no grid found");
    };
    // Its message differs from that of run, so the error text of a case tells which of the two was
    // called.
    failing.runWithGrid = [&runs] (const std::vector<kestro::Track>&, const std::string&, double, double, kestro::Vocabulary,
                                   bool) -> KesAnalysis::Result
    {
        ++runs;
        throw std::runtime_error ("grid out of range");
    };
    // Decoded once and const, so the cases that start from decoded tracks each work on their own
    // copy and cannot affect one another.
    const auto decoded = KesAudioLoader().load (files, {}, 0, {}, KesAudioLoader::Mode::stems);
    ASSERT_EQ (decoded.tracks.size(), 2u);

    struct Case
    {
        const char* name;
        std::function<KesAnalysisJob::Result (const KesAnalysisJob::Progress&)> job;
        const char* error;
        std::size_t tracksLeft;
        bool reportsProgress;
    };
    const std::vector<Case> cases = {
        { "load", [&] (const auto& progress)
          { return KesAnalysisJob::load (files, "Song", progress, {}, kElectronic, KesAudioLoader::Mode::stems, 0.0, failing); },
          "Analysis failed: no grid found", 0, true },
        { "load at a known tempo", [&] (const auto& progress)
          { return KesAnalysisJob::load (files, "Song", progress, {}, kElectronic, KesAudioLoader::Mode::stems, 128.0, failing); },
          "Analysis failed: grid out of range", 0, true },
        { "analysis of cached tracks", [&] (const auto& progress)
          { return KesAnalysisJob::analysiere (decoded, "Song", KesAudioLoader::Mode::stems, kElectronic, progress, {}, 0.0, failing); },
          "Analysis failed: no grid found", 0, true },
        { "re-analysis", [&] (const auto&)
          { return KesAnalysisJob::reanalyze (decoded, "Song", false, 0.0, 0.0, 1, kElectronic, failing); },
          "Analysis failed: no grid found", 2, false },
        { "re-analysis on the user's grid", [&] (const auto&)
          { return KesAnalysisJob::reanalyze (decoded, "Song", true, 90.0, 0.2, 1, kElectronic, failing); },
          "Analysis failed: grid out of range", 2, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The counter is shared by the five cases and must start at zero for each.
        runs = 0;
        Calls calls;
        const auto result = c.job (calls.callback());
        // Exactly one run: a failure is neither tried again nor passed on to the other analyser.
        EXPECT_EQ (runs, 1);
        EXPECT_EQ (result.loaded.error, c.error);
        EXPECT_EQ (result.loaded.tracks.size(), c.tracksLeft);
        EXPECT_FALSE (result.cancelled);
        EXPECT_EQ (result.analysis.bpm, 125.0);
        EXPECT_TRUE (result.analysis.hypotheses.empty());
        EXPECT_EQ (result.analysis.measurement.bars, 0);
        // Loads and analyses end on (analysing, finished); a re-analysis reports nothing.
        const std::vector<Call> last (calls.all.end() - static_cast<std::ptrdiff_t> (std::min<std::size_t> (calls.all.size(), 2)), calls.all.end());
        // last holds at most two calls. A load's earlier decoding calls are cut off, while for a
        // re-analysis the minimum of 0 and 2 gives an empty range instead of one starting before
        // the vector.
        EXPECT_EQ (last, c.reportsProgress ? std::vector<Call> ({ { Stage::analysing, 2, 2 }, { Stage::finished, 2, 2 } }) : std::vector<Call>());
    }
}

TEST (KesAnalysisJob, SyntheticElectronicSongLoadsAndAnalysesEndToEnd)
{
    TempFolder temp;
    const auto song = kestro::test::electronicSongWithDownbeats (120, 6);
    juce::StringArray files;
    for (const auto& stem : song.stems)
    {
        // Stereo 44.1 kHz stems, each channel holding the stem's samples twice over.
        std::vector<float> twice (stem.samples.size() * 2);
        // Repeating each sample doubles the rate without changing the duration: k = 0 and 1 take
        // sample 0, k = 2 and 3 take sample 1. The loader thus has to bring the rate back down and
        // merge two channels.
        for (std::size_t k = 0; k < twice.size(); ++k)
            twice[k] = stem.samples[k / 2];
        const auto file = temp.file (juce::String (stem.name) + ".wav");
        ASSERT_TRUE (kestro::test::writeAudioFile (file, { twice, twice }, { AudioFileKind::wav, 44100.0, 24 }));
        files.add (file.getFullPathName());
    }

    const auto result = KesAnalysisJob::load (files, "Synthetic", {}, {}, kElectronic, KesAudioLoader::Mode::stems, 0.0);
    ASSERT_TRUE (result.loaded.error.isEmpty()) << result.loaded.error;
    ASSERT_EQ (result.loaded.tracks.size(), song.stems.size());
    EXPECT_NEAR (result.analysis.bpm, song.bpm, 0.05);
    EXPECT_NEAR (result.analysis.offset, song.offsetSeconds, 0.02);
    EXPECT_EQ (result.analysis.measurement.bars, song.bars);
    EXPECT_EQ (result.analysis.measurement.valid, 1);

    // Every section change of the form is found (the detection may split a long section into
    // phrases of the same name), and the sections carry the names of their part of the form.
    const auto& sections = result.analysis.sections.sections;
    // Fatal, because back() below must not be called on an empty list.
    ASSERT_FALSE (sections.empty());
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // mismatches themselves.
    EXPECT_EQ (kestro::test::formMismatches (sections, song.form), std::vector<std::string>());
    // The end of the last section must coincide with the end of the song, so no bars are left
    // unnamed there.
    EXPECT_EQ (sections.back().to, song.bars);
    EXPECT_TRUE (result.analysis.diagnosis.valid);
}
