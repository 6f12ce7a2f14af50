/*
 * Checks the layer between a loaded, analysed song and the proposal engine: what it hands in, what
 * it gets back and how results are shown and compared. Most song-based tests read one shared
 * analysed song, and those that need other flags alter a copy of its analysis. Expected results
 * come from calling the engine directly with the same input, so a difference points at the layer
 * and not at the engine's musical choices. The plan strip and comparison tests also use small
 * results written by hand, where the outcome of a single changed field can be worked out on paper.
 */
#include "pipeline/KesProposal.h"

#include "core/BuildProposal.h"
#include "tests/support/SongFixtures.h"
#include "tests/support/SongStems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using kestro::proposal::BreakdownDepth;
using kestro::proposal::Settings;

// The electronic song (Kick, Hats, Bass, Lead, Pad, Riser) with a silent track in second place and the
// lead named as the main part, loaded and analysed on its grid: used track k is loaded track k for
// k = 0 and k + 1 after it.
struct LoadedSong
{
    // Index a means the same track here and in the analysis' measurements, so the two must be kept
    // together and in the same order.
    std::vector<kestro::Track> tracks;
    KesAnalysis::Result analysis;
};

// Loads and analyses the song on the first call and returns the same object afterwards, so the
// tests pay for the analysis once. It is const because the tests share it: one that needs another
// flag copies the analysis first. The object lives until the program ends, which keeps pointers
// into its measurements valid.
const LoadedSong& electronicSong()
{
    static const LoadedSong loaded = []
    {
        auto song = kestro::test::electronicSong (120, 6);
        // Only the stems are moved out; song.bpm is still read below for the grid.
        auto stems = std::move (song.stems);
        for (auto& stem : stems)
            if (stem.name == "Lead")
                stem.name = "Lead Main";
        // The silence is as long as the first stem, so it adds no length to the song. In second
        // place, and not last, it shifts the tracks behind it by one, which exposes code that
        // mixes up the index among used tracks with the index among loaded ones.
        stems.insert (stems.begin() + 1, { "Silence", kestro::test::Signal (stems.front().samples.size(), 0.0f) });
        LoadedSong made;
        made.tracks = kestro::test::songTracks (stems);
        made.analysis = KesAnalysis::runWithGrid (made.tracks, "Song", song.bpm, 0.0, kestro::Vocabulary::electronic, false);
        return made;
    }();
    return loaded;
}

// Collects the log lines written while it is the current logger.
struct LogLines : juce::Logger
{
    // Registers itself for its lifetime. The destructor leaves no current logger instead of
    // restoring an earlier one, so keep one of these alive at a time and in a narrow scope.
    LogLines() { juce::Logger::setCurrentLogger (this); }
    ~LogLines() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

// The input points into the song's analysis instead of copying the bar lists, so the song must
// outlive it. The remaining arguments match those in buildOf and versionsOf; change them together,
// or the comparisons with the engine no longer compare the same request.
kestro::proposal::Input inputOf (const LoadedSong& song)
{
    return KesProposal::makeInput (song.tracks, song.analysis, "techno", false, kestro::Vocabulary::electronic, {}, {});
}

// Takes tracks and analysis separately, since the test without used tracks pairs them in ways a
// LoadedSong does not.
kestro::proposal::Result buildOf (const std::vector<kestro::Track>& tracks, const KesAnalysis::Result& analysis, const Settings& settings)
{
    return KesProposal::build (tracks, analysis, settings, "techno", false, kestro::Vocabulary::electronic, {}, {});
}

// Passes count straight through, so null reaches buildVersions as its "not wanted" case.
std::vector<KesProposal::BuiltVersion> versionsOf (const LoadedSong& song, const Settings& settings, std::size_t wanted, std::size_t* count)
{
    return KesProposal::buildVersions (song.tracks, song.analysis, settings, "techno", false, kestro::Vocabulary::electronic, {}, {},
                                       wanted, count);
}

TEST (KesProposal, MakeInputViewsTheUsedTracksAndCarriesTheSongGridAndDiagnosis)
{
    const auto& song = electronicSong();
    const auto& analysis = song.analysis;
    const auto& measurements = analysis.measurement.measurements;
    // These conditions are what make the checks below mean something: without a track that is off
    // the indices would not shift, and without seams the seam loop would run zero times and pass.
    ASSERT_EQ (song.tracks[1].role, "off");
    ASSERT_EQ (measurements.size(), song.tracks.size());
    ASSERT_TRUE (analysis.diagnosis.valid);
    ASSERT_FALSE (analysis.diagnosis.seams.empty());

    kestro::proposal::Template own;
    own.id = "user:4";
    own.name = "Mine";
    own.sections = { { "intro", 8, 30.0 }, { "drop", 16, 90.0 } };
    // Template id, hand-chosen flag, vocabulary, own template and hand plan all differ from what
    // inputOf passes, so a value fixed inside makeInput instead of carried over would show.
    const auto input = KesProposal::makeInput (song.tracks, analysis, "user:4", true, kestro::Vocabulary::rock, own, { 8, 16 });

    ASSERT_EQ (input.tracks.size(), song.tracks.size() - 1);
    EXPECT_EQ (input.trackCount, song.tracks.size()); // the silent track counts, so the note reports it left out
    for (std::size_t k = 0; k < input.tracks.size(); ++k)
    {
        SCOPED_TRACE (k);
        // With the silent track at index 1, view 0 belongs to track 0, view 1 to track 2 and view
        // 2 to track 3.
        const auto a = k == 0 ? 0 : k + 1;
        const auto& view = input.tracks[k];
        const auto& track = song.tracks[a];
        const auto& m = measurements[a];
        EXPECT_EQ (view.id, track.id);
        EXPECT_EQ (view.name, track.name);
        EXPECT_EQ (view.role, track.role);
        // The rank follows from the name: "Lead Main" is the one track the fixture renamed, and
        // the others must have an empty rank.
        EXPECT_EQ (view.rank, track.name == "Lead Main" ? "haupt" : "");
        // Compares addresses, not contents: the view must refer to the measurement's own list. An
        // equal copy would fail here.
        EXPECT_EQ (view.rms, &m.barRms);
        EXPECT_EQ (view.sounds, &m.levelClass);
        EXPECT_EQ (view.bars, static_cast<std::uint64_t> (m.bars));
        EXPECT_EQ (view.soundingBars, static_cast<std::uint64_t> (m.activeBars));
        EXPECT_EQ (view.level, m.levelHigh);
        EXPECT_EQ (view.meanRun, m.barsPerEntry);
        EXPECT_EQ (view.brightness, m.meanCentroid);
        EXPECT_EQ (view.onsetPerLevel, m.onsetDensity);
    }
    EXPECT_EQ (input.bars, static_cast<std::uint64_t> (analysis.measurement.bars));
    EXPECT_EQ (input.barSeconds, analysis.measurement.barSeconds);
    EXPECT_EQ (input.offsetSeconds, analysis.measurement.offsetSeconds);
    EXPECT_FALSE (input.loop);
    EXPECT_EQ (input.modeSource, "auto");
    EXPECT_EQ (input.templateId, "user:4");
    EXPECT_TRUE (input.templateChosenByHand);
    EXPECT_EQ (input.vocabulary, kestro::Vocabulary::rock);
    EXPECT_EQ (input.template_, own);
    EXPECT_EQ (input.handPlan, (std::vector<std::int32_t>{ 8, 16 }));

    const auto& overview = analysis.diagnosis.overview;
    const auto& diagnosis = input.diagnosis;
    ASSERT_EQ (diagnosis.sections.size(), analysis.sections.sections.size());
    for (std::size_t i = 0; i < diagnosis.sections.size(); ++i)
        EXPECT_EQ (diagnosis.sections[i].name, analysis.sections.sections[i].name);
    // Both flags are needed. A song without an anchor must not be reported as having a kick that
    // never pauses, even if noLongPause is set.
    EXPECT_EQ (diagnosis.kickNeverPauses, overview.hasAnchor && overview.noLongPause);
    EXPECT_EQ (diagnosis.endingStaysFull, overview.denseEnding);
    // The indices are converted one by one to the engine's unsigned 64-bit type; order and number
    // stay the same.
    EXPECT_EQ (diagnosis.runners, std::vector<std::uint64_t> (overview.endless.begin(), overview.endless.end()));
    ASSERT_EQ (diagnosis.seams.size(), analysis.diagnosis.seams.size());
    for (std::size_t i = 0; i < diagnosis.seams.size(); ++i)
    {
        const auto& seam = analysis.diagnosis.seams[i];
        EXPECT_EQ (diagnosis.seams[i].bar, seam.bar);
        // A seam is filed under the section it leads into, not the one it leaves.
        EXPECT_EQ (diagnosis.seams[i].section, seam.to);
        EXPECT_EQ (diagnosis.seams[i].marked, seam.prepared);
        EXPECT_EQ (diagnosis.seams[i].strength, seam.strength);
    }
}

TEST (KesProposal, MakeInputTakesTheLoopFlagAndOnlyTheSectionsOfAnInvalidDiagnosis)
{
    const auto& song = electronicSong();
    // A copy, because the shared song must stay as it is for the other tests. The input made below
    // points into this copy, which therefore has to live to the end of the test.
    auto analysis = song.analysis;
    analysis.loop.recommended = true;
    // Only the valid flag is cleared; the findings themselves are still filled in. The empty
    // runners and seams below therefore show that makeInput looks at the flag and not at whether
    // there is something to copy. The section names come from the section analysis, so they
    // survive.
    analysis.diagnosis.valid = false;
    const auto input = KesProposal::makeInput (song.tracks, analysis, "techno", false, kestro::Vocabulary::electronic, {}, {});
    EXPECT_TRUE (input.loop);
    EXPECT_EQ (input.diagnosis.sections.size(), analysis.sections.sections.size());
    EXPECT_FALSE (input.diagnosis.kickNeverPauses);
    EXPECT_FALSE (input.diagnosis.endingStaysFull);
    EXPECT_TRUE (input.diagnosis.runners.empty());
    EXPECT_TRUE (input.diagnosis.seams.empty());
    // The views point into the analysis they were made from.
    EXPECT_EQ (input.tracks[0].rms, &analysis.measurement.measurements[0].barRms);
}

TEST (KesProposal, BuildIsTheEngineOverTheServicesInputAndRepeatable)
{
    const auto& song = electronicSong();
    Settings settings;
    settings.seed = 3;
    const auto result = buildOf (song.tracks, song.analysis, settings);
    ASSERT_TRUE (result.built);
    // Whole results are compared, so the layer may neither add to nor change what the engine
    // returns.
    EXPECT_EQ (result, kestro::proposal::buildProposal (inputOf (song), settings));
    EXPECT_EQ (result, buildOf (song.tracks, song.analysis, settings));
    // Lanes exist for used tracks only, while the note counts the loaded ones: allTracks minus
    // offTracks equals the number of lanes.
    EXPECT_EQ (result.lanes.size(), song.tracks.size() - 1);
    EXPECT_EQ (result.note.allTracks, song.tracks.size());
    EXPECT_EQ (result.note.offTracks, 1u);
}

TEST (KesProposal, VersionCardsAreTheSelectedCandidatesBuiltAgain)
{
    const auto& song = electronicSong();
    Settings settings;
    settings.variableLengths = true;
    const auto input = inputOf (song);
    const auto candidates = kestro::proposal::buildVersionCandidates (input, settings);
    // With a single candidate the selection would have nothing to choose from and the test would
    // prove little.
    ASSERT_GT (candidates.size(), 1u);

    std::size_t count = 0;
    const auto cards = versionsOf (song, settings, 4, &count);
    EXPECT_EQ (count, candidates.size());
    const auto selected = kestro::proposal::selectVersions (candidates, 4);
    ASSERT_EQ (cards.size(), selected.size());
    ASSERT_GT (cards.size(), 1u);
    for (std::size_t i = 0; i < cards.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (cards[i].version, selected[i]);
        // A card is reproducible from its version alone: seed, target length and depth replace
        // those in the caller's settings, and the other options stay. The version holds the depth
        // as a number, hence the cast.
        auto own = settings;
        own.seed = selected[i].seed;
        own.targetBars = selected[i].targetBars;
        own.breakdownDepth = static_cast<BreakdownDepth> (selected[i].depth);
        EXPECT_TRUE (cards[i].result.built);
        EXPECT_EQ (cards[i].result, kestro::proposal::buildProposal (input, own));
    }

    // Repeatable, and the count pointer may be left out.
    const auto again = versionsOf (song, settings, 4, nullptr);
    ASSERT_EQ (again.size(), cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i)
    {
        EXPECT_EQ (again[i].version, cards[i].version);
        EXPECT_EQ (again[i].result, cards[i].result);
    }

    // Wanting none gives no card, but the candidates are still counted.
    count = 0;
    // The count is reset first, so the value checked below must have been written by this call and
    // not left from the earlier one.
    EXPECT_TRUE (versionsOf (song, settings, 0, &count).empty());
    EXPECT_EQ (count, candidates.size());
}

TEST (KesProposal, NoUsedTracksGiveAnEmptyProposalNoCardsAndEmptyStrips)
{
    const auto& song = electronicSong();
    // The second case passes this one track with the analysis of the whole song, so there are more
    // measurements than tracks. As the track is off, none of them may lead to a lane.
    std::vector<kestro::Track> silent{ song.tracks[1] };
    ASSERT_EQ (silent[0].role, "off");
    const KesAnalysis::Result nothing;

    struct Case
    {
        const char* what;
        // References, so the vectors and analyses named in the list must outlive the loop; they
        // are locals declared before it or part of the shared song.
        const std::vector<kestro::Track>& tracks;
        const KesAnalysis::Result& analysis;
    };
    const std::vector<kestro::Track> none;
    for (const Case& c : { Case{ "no tracks", none, nothing }, Case{ "only a silent track", silent, song.analysis } })
    {
        SCOPED_TRACE (c.what);
        const auto result = buildOf (c.tracks, c.analysis, {});
        EXPECT_EQ (result, kestro::proposal::Result{});
        // The empty proposal is still the one candidate; its second build is not built, so its card is dropped.
        LogLines log;
        std::size_t count = 0;
        EXPECT_TRUE (KesProposal::buildVersions (c.tracks, c.analysis, {}, "techno", false, kestro::Vocabulary::electronic, {}, {}, 6, &count)
                         .empty());
        // The count tells how many candidates there were, not how many cards came out: here 1
        // against none.
        EXPECT_EQ (count, 1u);
        // The logger is made anew in each round, so this demands exactly one line per call. The
        // text is compared word for word; changing the message means changing it here too.
        EXPECT_EQ (log.lines, juce::StringArray{ "Proposal | second build failed, card dropped | seed 0 | target 0 | depth traeger" });
        const auto strip = KesProposal::toPlanStrip (result);
        EXPECT_TRUE (strip.title.isEmpty());
        EXPECT_EQ (strip.count, 0);
        EXPECT_TRUE (strip.sections.empty());
    }

    const auto original = KesProposal::originalPlan (nothing);
    EXPECT_EQ (original.title, "Original");
    EXPECT_EQ (original.count, 0);
    EXPECT_TRUE (original.sections.empty());
}

TEST (KesProposal, PlanStripsShowTheTemplateAndTheSongAsMeasured)
{
    kestro::proposal::Result result;
    result.built = true;
    result.note.templateName = "Deep House";
    result.changes.resize (3);
    // The fields run key, first bar, last bar, bars, energy. Bars count from 1 and both ends
    // belong to the section: 17 to 48 is 48 - 17 + 1 = 32.
    result.planSections = { { "intro", 1, 16, 16, 30.0, {} }, { "drop", 17, 48, 32, 90.0, {} }, { "mine", 49, 52, 4, 10.0, {} } };
    const auto strip = KesProposal::toPlanStrip (result);
    EXPECT_EQ (strip.title, "Deep House");
    EXPECT_EQ (strip.count, 3);
    ASSERT_EQ (strip.sections.size(), 3u);
    const auto wordOf = [] (const char* key)
    { return juce::String (kestro::vocabularyWordForKey (key, kestro::Vocabulary::electronic)); };
    EXPECT_EQ (strip.sections[0].name, wordOf ("intro"));
    EXPECT_EQ (strip.sections[1].name, wordOf ("drop"));
    EXPECT_NE (strip.sections[1].name, "drop"); // the shown word, not the key
    EXPECT_EQ (strip.sections[2].name, "mine"); // a key of no vocabulary is shown as it is
    EXPECT_EQ (strip.sections[0].bars, 16);
    EXPECT_EQ (strip.sections[1].bars, 32);
    EXPECT_EQ (strip.sections[2].bars, 4);

    const auto& analysis = electronicSong().analysis;
    const auto original = KesProposal::originalPlan (analysis);
    EXPECT_EQ (original.title, "Original");
    // For the original the number shown is that of the diagnosis items, whereas a proposal's strip
    // shows the number of its changes.
    EXPECT_EQ (original.count, static_cast<std::int32_t> (analysis.diagnosis.items.size()));
    const auto& sections = analysis.sections.sections;
    ASSERT_EQ (original.sections.size(), sections.size());
    std::int32_t bars = 0;
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        EXPECT_EQ (original.sections[i].name, juce::String (sections[i].name));
        // Both ends are inclusive, so a section from bar 1 to bar 8 has 8 bars; without the + 1
        // the sum below would fall short by one bar per section.
        EXPECT_EQ (original.sections[i].bars, sections[i].to - sections[i].from + 1);
        bars += original.sections[i].bars;
    }
    EXPECT_EQ (bars, analysis.measurement.bars);
}

// Two results are the same if they would sound the same over the same sections. Energies, texts,
// clips and the note may differ; gains, the source bars that sound, the end bar and the section
// keys and limits may not.
TEST (KesProposal, SameResultComparesWhatIsHeardOnly)
{
    kestro::proposal::Result base;
    base.built = true;
    base.endBar = 4;
    base.planSections = { { "intro", 1, 2, 2, 20.0, {} }, { "drop", 3, 4, 2, 90.0, {} } };
    // Each lane is a gain list and a source bar list, one entry per bar. Source bar 0 stands for
    // the bar's own number. Lane 0 is silent in bar 2, so its source 7 there is not heard; lane 1
    // plays its own bar 3 through a 0 and borrows bar 8 in bar 4.
    base.lanes = { { { 1.0f, 0.0f, 0.5f, 1.0f }, { 1, 7, 3, 4 } }, { { 0.0f, 1.0f, 1.0f, 1.0f }, { 0, 2, 0, 8 } } };
    base.changes = { { "good", "A line", "" } };

    struct Case
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*change) (kestro::proposal::Result&);
        bool same;
    };
    // A source list that ends early counts as the bar's own from there on. Cutting lane 0 to two
    // entries drops 3 and 4, which are the own bars, so nothing changes; cutting lane 1 to three
    // drops the 8, so bar 4 would play itself and the results differ. Gains are compared exactly
    // and by length: even an added silent bar makes a difference.
    const Case cases[] = {
        { "unchanged", [] (kestro::proposal::Result&) {}, true },
        { "a section's energy", [] (kestro::proposal::Result& r)
          { r.planSections[1].energy = 40.0; },
          true },
        { "the change texts", [] (kestro::proposal::Result& r)
          { r.changes = { { "warn", "Other", "text" } }; },
          true },
        { "clips and the note", [] (kestro::proposal::Result& r)
          { r.clips.resize (2); r.note.templateName = "X"; },
          true },
        { "a source bar 0 for the bar's own", [] (kestro::proposal::Result& r)
          { r.lanes[0].sourceBars[0] = 0; },
          true },
        { "missing source bars where the bar's own plays", [] (kestro::proposal::Result& r)
          { r.lanes[0].sourceBars.resize (2); },
          true },
        { "a missing source bar where another plays", [] (kestro::proposal::Result& r)
          { r.lanes[1].sourceBars.resize (3); },
          false },
        { "a source bar where the lane is silent", [] (kestro::proposal::Result& r)
          { r.lanes[0].sourceBars[1] = 1; },
          true },
        { "a source bar where it sounds", [] (kestro::proposal::Result& r)
          { r.lanes[1].sourceBars[3] = 4; },
          false },
        { "a gain of 0.49 for 0.5", [] (kestro::proposal::Result& r)
          { r.lanes[0].gains[2] = 0.49f; },
          false },
        { "a NaN gain", [] (kestro::proposal::Result& r)
          { r.lanes[0].gains[1] = std::numeric_limits<float>::quiet_NaN(); },
          false },
        { "a longer gain list", [] (kestro::proposal::Result& r)
          { r.lanes[0].gains.push_back (0.0f); },
          false },
        { "a lane more", [] (kestro::proposal::Result& r)
          { r.lanes.push_back (r.lanes[0]); },
          false },
        { "the end bar", [] (kestro::proposal::Result& r)
          { r.endBar = 5; },
          false },
        { "a section key", [] (kestro::proposal::Result& r)
          { r.planSections[1].name = "Drop"; },
          false },
        { "a section's first bar", [] (kestro::proposal::Result& r)
          { r.planSections[1].from = 2; },
          false },
        { "a section's last bar", [] (kestro::proposal::Result& r)
          { r.planSections[0].to = 3; },
          false },
        { "a section fewer", [] (kestro::proposal::Result& r)
          { r.planSections.pop_back(); },
          false },
    };
    for (const auto& c : cases)
    {
        auto other = base;
        c.change (other);
        EXPECT_EQ (KesProposal::sameResult (base, other), c.same) << c.what;
        // Run in both orders, because lists of unequal length could be treated differently
        // depending on which side is shorter.
        EXPECT_EQ (KesProposal::sameResult (other, base), c.same) << c.what;
    }
    auto withNaN = base;
    withNaN.lanes[0].gains[1] = std::numeric_limits<float>::quiet_NaN();
    // A NaN is unequal to itself, so a result holding one differs even from itself. A shortcut for
    // identical addresses would break this.
    EXPECT_FALSE (KesProposal::sameResult (withNaN, withNaN));
}

TEST (KesProposal, MenuIndicesAndThinningWordsTranslateBothWays)
{
    for (const auto& [index, depth] : { std::pair{ 0, BreakdownDepth::Carrier }, { 1, BreakdownDepth::Percussion }, { 2, BreakdownDepth::WithoutKick }, { 5, BreakdownDepth::Carrier }, { -1, BreakdownDepth::Carrier } })
        EXPECT_EQ (KesProposal::breakdownDepthForMenu (index), depth) << index;
    EXPECT_EQ (KesProposal::breakdownDepthMenuIndex (BreakdownDepth::WithoutKick), 2);
    EXPECT_EQ (KesProposal::breakdownDepthMenuIndex (BreakdownDepth::Percussion), 1);
    // A value outside the enum falls back to menu entry 0, matching the way unknown menu indices
    // become Carrier above.
    EXPECT_EQ (KesProposal::breakdownDepthMenuIndex (static_cast<BreakdownDepth> (7)), 0);

    // Blanks around the key and upper case are ignored, so " Strong " gives 3. An unknown or empty
    // key gives -1 and not a level.
    for (const auto& [key, level] : { std::pair{ "off", 0 }, { "light", 1 }, { "medium", 2 }, { " Strong ", 3 }, { "heavy", -1 }, { "", -1 } })
        EXPECT_EQ (KesProposal::sectionThinningForKey (key), level) << key;
    // Levels outside 0 to 3 give "medium", so an unknown key such as "heavy" becomes -1 and comes
    // back as "medium".
    for (const auto& [level, word] : { std::pair{ 0, "off" }, { 1, "light" }, { 2, "medium" }, { 3, "strong" }, { 7, "medium" }, { -1, "medium" } })
        EXPECT_EQ (KesProposal::sectionThinningWord (level), word) << level;

    struct Thinned
    {
        std::int32_t level;
        bool on;
        double entryStep;
        std::int32_t minAudible;
        std::int32_t firstSectionMinAudible;
    };
    // Level 4 is treated as off, unlike in sectionThinningWord, where an unknown level reads
    // "medium". The two minimums swap over: off uses 0 and 3, on uses 3 and 0.
    for (const auto& t : { Thinned{ 0, false, 10.0, 0, 3 }, Thinned{ 1, true, 5.0, 3, 0 }, Thinned{ 2, true, 10.0, 3, 0 },
                           Thinned{ 3, true, 20.0, 3, 0 }, Thinned{ 4, false, 10.0, 0, 3 } })
    {
        SCOPED_TRACE (t.level);
        Settings settings;
        // Both switches start as the opposite of what is expected and the step at a value no level
        // uses, so a field the call forgets to set fails the check.
        settings.thinSections = ! t.on;
        settings.entryStep = 99.0;
        settings.stagger = ! t.on;
        settings.seed = 9;
        KesProposal::applySectionThinning (settings, t.level);
        EXPECT_EQ (settings.thinSections, t.on);
        EXPECT_EQ (settings.entryStep, t.entryStep);
        EXPECT_EQ (settings.minAudible, t.minAudible);
        EXPECT_EQ (settings.firstSectionMinAudible, t.firstSectionMinAudible);
        EXPECT_EQ (settings.stagger, t.on);
        EXPECT_EQ (settings.seed, 9); // the other options stay
    }
}

TEST (KesProposal, LongestTargetAndTheAppTemplatePlan)
{
    auto analysis = electronicSong().analysis;
    EXPECT_EQ (KesProposal::longestTarget (analysis), analysis.measurement.bars);
    analysis.loop.recommended = true;
    // A recommended loop may grow beyond its own length, up to the whole bars that fit into 330
    // seconds: with bars of 2 seconds that is 165. Otherwise the song's own bar count is the
    // limit.
    EXPECT_EQ (KesProposal::longestTarget (analysis), static_cast<std::int32_t> (std::floor (330.0 / analysis.measurement.barSeconds)));

    const auto& techno = kestro::proposal::templateWithId ("techno");
    // The app's plan must equal the engine's with its last argument true, for a length of 100 bars
    // and for a single bar as well as for 64.
    for (const std::int32_t bars : { 64, 100, 1 })
        EXPECT_EQ (KesProposal::appTemplatePlan (techno, bars), kestro::proposal::templatePlan (techno, bars, true)) << bars;
}
} // namespace
