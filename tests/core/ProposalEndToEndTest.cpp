// Whole proposals from synthesised songs: the stems go through the core's analysis (tempo, loop
// probe, measurement, sections, diagnosis) into a proposal input, and every build over a table of
// templates, lengths and options must hold the invariants of ProposalChecks and repeat bit for bit.
#include "core/BuildProposal.h"

#include "core/Diagnose.h"
#include "core/LoopProbe.h"
#include "core/Measure.h"
#include "core/NameTempo.h"
#include "core/SectionAnalysis.h"
#include "core/Tempo.h"
#include "core/Track.h"
#include "pipeline/KesProposalInput.h"
#include "tests/core/ProposalChecks.h"
#include "tests/support/SongFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace pr = kestro::proposal;
using kestro::Vocabulary;

/** One song as the analysis run leaves it: the tracks and everything the core found in them. */
struct AnalysedSong
{
    std::vector<kestro::Track> tracks;
    KesAnalysis::Result analysis; // the loop decision, measurement, sections and diagnosis
    Vocabulary vocabulary = Vocabulary::electronic;
    bool loopAllowed = true;
};

// The analysis run's order: tempo, loop probe, tempo choice, measurement, sections, diagnosis. Without
// allowLoop the material is taken as a song, as when the user sets the mode by hand.
AnalysedSong analysed (const kestro::test::SyntheticSong& song, Vocabulary vocabulary, bool allowLoop)
{
    AnalysedSong a;
    a.vocabulary = vocabulary;
    a.loopAllowed = allowLoop;
    a.tracks = kestro::test::songTracks (song.stems);
    std::vector<float> onset;
    const auto hypotheses = kestro::tempo::detectTempo (a.tracks, onset);
    const bool hasTempo = ! hypotheses.empty();
    a.analysis.loop = kestro::sections::loopRecommendation (a.tracks, hasTempo, hasTempo ? hypotheses.front().bpm : 0.0, allowLoop, kestro::sections::GapRule::RepeatingGaps);
    kestro::NameCheck check;
    const auto choice = kestro::chooseTempo (hypotheses, kestro::chooseSnap (a.tracks, "Song", hypotheses, onset, &a.analysis.loop, check));
    a.analysis.measurement = kestro::measure::measureTracks (a.tracks, choice.bpm, choice.offsetSeconds);
    a.analysis.sections = kestro::sections::analyze (a.tracks, a.analysis.measurement, vocabulary);
    a.analysis.diagnosis = kestro::diagnose::analyze (a.tracks, a.analysis.measurement, a.analysis.sections, a.analysis.loop.recommended, vocabulary, true, true);
    return a;
}

// The proposal input the proposal service makes; a song whose mode the user set by hand says so.
pr::Input inputOf (const AnalysedSong& song, const std::string& templateId, bool chosenByHand)
{
    auto input = KesProposal::makeInput (song.tracks, song.analysis, templateId, chosenByHand, song.vocabulary, {}, {});
    input.modeSource = song.loopAllowed ? "auto" : "hand";
    return input;
}

/** One build of the table: a template, a target length and the options that switch steps on. */
struct Case
{
    std::string templateId;
    std::int32_t targetBars = 0;
    std::int64_t seed = 0;
    bool byHand = true;
    bool rebuildFully = false;
    pr::BreakdownDepth depth = pr::BreakdownDepth::Carrier;
    pr::BreakdownThinning thinning = pr::BreakdownThinning::Off;
    bool thinSections = false; // section thinning at its medium level, with staggered entries
    bool fillsBeforeDrops = false;
    bool genreRules = true;
};

pr::Settings settingsOf (const Case& c)
{
    pr::Settings s;
    s.targetBars = c.targetBars;
    s.seed = c.seed;
    s.rebuildFully = c.rebuildFully;
    s.breakdownDepth = c.depth;
    s.breakdownThinning = c.thinning;
    s.fillsBeforeDrops = c.fillsBeforeDrops;
    s.genreRules = c.genreRules;
    if (c.thinSections)
    {
        s.thinSections = true;
        s.minAudible = 3;
        s.firstSectionMinAudible = 0;
        s.stagger = true;
    }
    return s;
}

std::string nameOf (const Case& c)
{
    return c.templateId + (c.byHand ? "" : " (guessed)") + ", target " + std::to_string (c.targetBars) + ", seed " + std::to_string (c.seed);
}

// Builds every case twice: both results must hold the invariants and be identical to the bit.
void buildAll (const AnalysedSong& song, const std::vector<Case>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c));
        const auto input = inputOf (song, c.templateId, c.byHand);
        const auto settings = settingsOf (c);
        const auto result = pr::buildProposal (input, settings);
        ASSERT_TRUE (result.built);
        if (c.targetBars > 0)
        {
            // A given target is held to the song (5.5 minutes for a loop) and raised to four bars per template section.
            const auto longest = input.loop ? static_cast<std::int32_t> (std::floor (330.0 / input.barSeconds)) : static_cast<std::int32_t> (input.bars);
            const auto sections = static_cast<std::int32_t> (pr::templateWithId (result.note.templateId).sections.size());
            EXPECT_EQ (result.endBar, std::max (std::min (longest, c.targetBars), 4 * sections));
        }
        const auto faults = kestro::test::proposalFaults (input, settings, result);
        EXPECT_TRUE (faults.empty()) << kestro::test::joinedFaults (faults);
        EXPECT_EQ (kestro::test::firstDifference (result, pr::buildProposal (input, settings)), "");
    }
}

// A crash cymbal in a few single bars: a stem of short bursts, the kind that announces weak section changes.
kestro::test::SyntheticSong withCrash (kestro::test::SyntheticSong song, std::initializer_list<int> bars)
{
    const double seconds = static_cast<double> (song.stems.front().samples.size()) / kestro::test::kRate;
    const auto hits = kestro::test::hatNoise (song.bpm, 0.0, seconds, 1, false, 0.5f, 11);
    kestro::test::Signal crash (hits.size(), 0.0f);
    for (const int bar : bars)
        kestro::test::mixInto (crash, kestro::test::keepBars (hits, song.bpm, 0.0, bar, bar));
    song.stems.push_back ({ "Crash", std::move (crash) });
    return song;
}

const AnalysedSong& electronicSong()
{
    static const AnalysedSong song = analysed (withCrash (kestro::test::dynamicElectronicSong (120, 10), { 8, 40, 88 }), Vocabulary::electronic, true);
    return song;
}

const kestro::test::SyntheticSong& popStems()
{
    static const auto stems = withCrash (kestro::test::popSong(), { 12, 36 });
    return stems;
}

// The pop song as a song, as when the user sets the song mode by hand.
const AnalysedSong& popSong()
{
    static const AnalysedSong song = analysed (popStems(), Vocabulary::pop, false);
    return song;
}

// The pop song's first 16 bars (a verse and a chorus, crashes in bars 4 and 12): its drums
// and bass play through every bar, and 16 bars are short enough for a loop (32 at the double
// tempo the detection finds), so the loop probe takes them for one.
const AnalysedSong& popLoop()
{
    static const AnalysedSong song = []
    {
        constexpr int kBars = 16;
        auto first = kestro::test::popSong();
        const auto length = kestro::test::samplesFor (kBars * 240.0 / first.bpm);
        for (auto& stem : first.stems)
            stem.samples.resize (length, 0.0f);
        first.bars = kBars;
        std::erase_if (first.form, [] (const kestro::test::SongSection& section)
                       { return section.firstBar > kBars; });
        return analysed (withCrash (std::move (first), { 4, 12 }), Vocabulary::pop, true);
    }();
    return song;
}

TEST (ProposalEndToEnd, TheElectronicSongGivesCompleteProposalsForEveryTemplateAndLength)
{
    const auto& song = electronicSong();
    ASSERT_EQ (song.analysis.measurement.valid, 1);
    ASSERT_GE (song.analysis.measurement.bars, 112); // 120 bars; the grid found may start a little into the first
    ASSERT_FALSE (song.analysis.loop.recommended);
    ASSERT_TRUE (song.analysis.diagnosis.valid);
    buildAll (song, {
                        { .templateId = "techno" },
                        { .templateId = "techno", .targetBars = 112, .rebuildFully = true },
                        { .templateId = "trance", .targetBars = 64, .seed = 7, .rebuildFully = true, .depth = pr::BreakdownDepth::Percussion },
                        { .templateId = "mainstage", .targetBars = 96, .thinning = pr::BreakdownThinning::Quiet, .fillsBeforeDrops = true },
                        { .templateId = "dnb", .targetBars = 36, .seed = 3, .thinSections = true },
                        { .templateId = "proghouse", .targetBars = 500, .seed = 42, .rebuildFully = true, .depth = pr::BreakdownDepth::WithoutKick, .thinning = pr::BreakdownThinning::Drums },
                        { .templateId = "techhouse", .targetBars = 80, .seed = 9, .byHand = false, .fillsBeforeDrops = true, .genreRules = false },
                    });
}

TEST (ProposalEndToEnd, BuildsOnSeveralThreadsAtOnceGiveTheSameResults)
{
    // Builds share only the constant tables; the first use of each may come from any thread.
    const auto& song = electronicSong();
    const std::vector<Case> cases{
        { .templateId = "techno", .targetBars = 112, .seed = 5, .rebuildFully = true },
        { .templateId = "trance", .seed = 6, .thinning = pr::BreakdownThinning::Quiet, .fillsBeforeDrops = true },
        { .templateId = "pop2", .targetBars = 64, .seed = 7, .byHand = false, .thinSections = true },
    };
    std::vector<pr::Input> inputs;
    for (const auto& c : cases)
        inputs.push_back (inputOf (song, c.templateId, c.byHand));
    std::vector<std::vector<pr::Result>> results (4);
    std::vector<std::thread> threads;
    for (auto& mine : results)
        threads.emplace_back ([&cases, &inputs, &mine]
                              {
                                  for (std::size_t i = 0; i < cases.size(); ++i)
                                      mine.push_back (pr::buildProposal (inputs[i], settingsOf (cases[i]))); });
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (nameOf (cases[i]));
        const auto alone = pr::buildProposal (inputs[i], settingsOf (cases[i]));
        for (const auto& mine : results)
            EXPECT_EQ (kestro::test::firstDifference (mine[i], alone), "");
    }
}

TEST (ProposalEndToEnd, ThePopSongGivesCompleteProposalsForEveryTemplateAndLength)
{
    const auto& song = popSong();
    ASSERT_EQ (song.analysis.measurement.valid, 1);
    ASSERT_GE (song.analysis.measurement.bars, 44); // 48 bars at 100 bpm; the grid found may start into the first or count double time
    ASSERT_FALSE (song.analysis.loop.recommended);
    ASSERT_TRUE (song.analysis.diagnosis.valid);
    buildAll (song, {
                        { .templateId = "pop" },
                        { .templateId = "pop2", .rebuildFully = true, .depth = pr::BreakdownDepth::Percussion },
                        { .templateId = "pop2", .targetBars = 40, .seed = 5, .rebuildFully = true },
                        { .templateId = "rock2", .seed = 2, .depth = pr::BreakdownDepth::Percussion, .thinning = pr::BreakdownThinning::Drums },
                        { .templateId = "rock", .targetBars = 44, .rebuildFully = true, .thinSections = true, .fillsBeforeDrops = true },
                        { .templateId = "hiphop", .targetBars = 32, .seed = 11, .byHand = false, .thinning = pr::BreakdownThinning::Quiet },
                        { .templateId = "hiphop2", .targetBars = 1, .seed = 1 },
                    });
}

TEST (ProposalEndToEnd, ThePopSongTakenForALoopGivesCompleteProposals)
{
    const auto& song = popLoop();
    ASSERT_TRUE (song.analysis.loop.recommended);
    buildAll (song, {
                        { .templateId = "pop" },
                        { .templateId = "pop2", .targetBars = 96, .seed = 4, .rebuildFully = true },
                        { .templateId = "techno", .targetBars = 1000, .seed = 8, .thinning = pr::BreakdownThinning::Drums, .fillsBeforeDrops = true },
                    });
}
// The electronic song with only one of its stems left.
kestro::test::SyntheticSong onlyStem (const std::string& name)
{
    static const auto full = kestro::test::dynamicElectronicSong (120, 10);
    auto song = full;
    std::erase_if (song.stems, [&name] (const kestro::test::SongStem& stem)
                   { return stem.name != name; });
    return song;
}

TEST (ProposalEndToEnd, SongsOfASingleTrackGiveCompleteProposals)
{
    for (const auto* name : { "Kick", "Pad" })
    {
        SCOPED_TRACE (name);
        const auto song = analysed (onlyStem (name), Vocabulary::electronic, true);
        ASSERT_EQ (song.tracks.size(), 1u);
        // A kick alone cannot carry a breakdown that a rebuild asks for.
        const auto rebuilt = pr::buildProposal (inputOf (song, "techno", true), settingsOf ({ .templateId = "techno", .rebuildFully = true }));
        const bool carried = std::none_of (rebuilt.changes.begin(), rebuilt.changes.end(), [] (const pr::Change& c)
                                           { return c.title == "Breakdown not built"; });
        EXPECT_EQ (carried, std::string (name) != "Kick");
        buildAll (song, {
                            { .templateId = "techno", .rebuildFully = true },
                            { .templateId = "trance", .targetBars = 44, .seed = 5, .rebuildFully = true, .thinning = pr::BreakdownThinning::Quiet, .fillsBeforeDrops = true },
                            { .templateId = "mainstage", .targetBars = 1, .byHand = false, .thinSections = true },
                        });
    }
}
} // namespace
