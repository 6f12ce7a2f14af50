/*
 * Checks analyze() from two sides: on hand-built measurements whose per-bar values are known
 * exactly, and on synthesised stems that go through the real measuring step first. The first path
 * runs from track plans through spans() and songOf() to a Song, the second from stems through
 * measuredSong() to a Measured. Both end in a track list and a measurement list paired by index,
 * which analyze() takes together with a vocabulary. Small helpers then reduce the resulting
 * Analysis to boundary bars and section names, so a whole song form can be compared in one
 * expectation. The edge cases cover songs with no bars, very few bars, no change, no sound, or
 * fewer measurements than tracks.
 */
#include "core/SectionAnalysis.h"

#include "core/Measure.h"
#include "core/Track.h"
#include "tests/support/SongFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace kestro;
using namespace kestro::sections;

// A hand-built track: its role and its per-bar level, low share, centroid and onset values.
struct TrackPlan
{
    // Serves as both name and role of the track. The pointer is borrowed, so it has to outlive the
    // plan; the string literals used here do.
    const char* role;
    // This value and the two below are constants for the whole track, but songOf() applies them
    // just to bars where the track sounds.
    double lowShare;
    double centroid;
    double onset;
    // Needs as many values as the song has bars: songOf() does not check this, and it sizes the
    // other per-bar lists from this one.
    std::vector<float> level; // one per bar
};

// Level gain per bar from a list of (first bar, last bar, gain) spans; 0 elsewhere.
std::vector<float> spans (int bars, std::initializer_list<std::tuple<int, int, float>> list)
{
    // Starting from silence means a plan lists just the bars where its track plays.
    std::vector<float> level (static_cast<std::size_t> (bars), 0.0f);
    // Bars count from 1 and both ends are included, so { 25, 56, 0.9f } fills indices 24 to 55.
    // Where spans overlap the later one wins. A span must stay within 1 to `bars`, because the
    // write is not bounds-checked.
    for (const auto& [first, last, gain] : list)
        for (int b = first; b <= last; ++b)
            level[static_cast<std::size_t> (b - 1)] = gain;
    return level;
}

// Entry i of the measurements belongs to track i, so the two lists must be filled in the same
// order.
struct Song
{
    std::vector<Track> tracks;
    measure::Result measurement;
};

// Builds the measurement directly, without audio, so a test decides each number that analyze()
// sees. Each plan adds one track and one measurement.
Song songOf (int bars, const std::vector<TrackPlan>& plans)
{
    Song song;
    song.measurement.bars = bars;
    song.measurement.barSeconds = 2.0;
    // Eight bars is the shortest song marked valid here: the three-bar case gets 0, the 16-bar one
    // gets 1.
    song.measurement.valid = bars > 7 ? 1 : 0;
    for (const auto& plan : plans)
    {
        Track t;
        t.name = plan.role;
        t.role = plan.role;
        song.tracks.push_back (t);
        measure::TrackMeasurement m;
        m.bars = bars;
        // The loudness figures are the same for each track, even a silent one, so tracks differ
        // just in their role and per-bar lists.
        m.maxBarRms = 0.5;
        m.levelHigh = 0.5;
        m.level = plan.level;
        m.sustainedLevel = plan.level;
        for (const float l : plan.level)
        {
            // A silent bar has no spectrum or onsets to describe, so its values are 0 rather than
            // the plan's constants. A kick at level 0 gets a low share of 0, not 0.8.
            const bool on = l > 0.0f;
            m.lowShare.push_back (on ? static_cast<float> (plan.lowShare) : 0.0f);
            m.centroid.push_back (on ? static_cast<float> (plan.centroid) : 0.0f);
            m.onsetRelative.push_back (on ? static_cast<float> (plan.onset) : 0.0f);
        }
        // Pushed once per plan, like the track above, which keeps both lists aligned by index.
        song.measurement.measurements.push_back (m);
    }
    return song;
}

// The electronic form measured by hand: intro 1–16 (hats), buildup 17–24, drop 25–56,
// breakdown 57–72 (no kick), drop 73–104, outro 105–120 (kick and hats).
Song electronicForm()
{
    constexpr int kBars = 120;
    // The order of the plans matters: the riser is picked out below by its index 5, so a track
    // inserted before it would shift the brightening onto another one.
    auto song = songOf (kBars,
                        {
                            { "kick", 0.8, 0.05, 1.0, spans (kBars, { { 25, 56, 0.9f }, { 73, 120, 0.9f } }) },
                            { "perc", 0.0, 0.6, 1.0, spans (kBars, { { 1, 56, 0.6f }, { 73, 120, 0.6f } }) },
                            { "bass", 0.9, 0.02, 0.5, spans (kBars, { { 25, 56, 0.9f }, { 73, 104, 0.9f } }) },
                            { "harm", 0.05, 0.2, 0.2, spans (kBars, { { 25, 56, 0.8f }, { 57, 72, 0.4f }, { 73, 104, 0.8f } }) },
                            { "harm", 0.1, 0.1, 0.1, spans (kBars, { { 17, 24, 0.5f }, { 57, 72, 0.8f } }) },
                            { "fx", 0.0, 0.3, 0.3, spans (kBars, { { 17, 24, 0.7f } }) },
                        });
    // The riser brightens over the buildup.
    auto& riser = song.measurement.measurements[5];
    // Replaces the constant 0.3 from the plan with a ramp in steps of 0.1, from 0.1 at bar 17 to
    // 0.8 at bar 24.
    for (int b = 17; b <= 24; ++b)
        riser.centroid[static_cast<std::size_t> (b - 1)] = static_cast<float> (0.1 + 0.1 * (b - 17));
    return song;
}

// Gives the first bar of each section after the opening one. Bar 1 is never a boundary, so n
// boundaries go with n + 1 sections.
std::vector<int> boundaryBars (const Analysis& a)
{
    std::vector<int> bars;
    for (const auto& b : a.boundaries)
        bars.push_back (b.bar);
    return bars;
}

// Names in song order, so index i is the section that starts at boundary i - 1, and index 0 is the
// opening.
std::vector<std::string> sectionNames (const Analysis& a)
{
    std::vector<std::string> names;
    for (const auto& s : a.sections)
        names.push_back (s.name);
    return names;
}

TEST (SectionAnalysis, FindsAndNamesTheElectronicForm)
{
    const auto song = electronicForm();
    const auto a = analyze (song.tracks, song.measurement, Vocabulary::electronic);
    ASSERT_EQ (a.features.size(), 120u);
    // Each boundary is the first bar of the new section: the intro ends at 16, so 17 is expected.
    EXPECT_EQ (boundaryBars (a), (std::vector<int> { 17, 25, 57, 73, 105 }));
    const auto names = sectionNames (a);
    // Stops the test here on a wrong count, since the lines below index up to names[5].
    ASSERT_EQ (names.size(), 6u);
    // The intro has hats but no kick, so both intro words fit it and either is accepted.
    EXPECT_TRUE (names[0] == "Intro" || names[0] == "Intro (no beat)") << names[0];
    EXPECT_EQ (names[1], "Buildup");
    EXPECT_EQ (names[2], "Drop");
    EXPECT_EQ (names[3], "Breakdown");
    EXPECT_EQ (names[4], "Drop");
    EXPECT_EQ (names[5], "Outro");

    const auto pop = analyze (song.tracks, song.measurement, Vocabulary::pop);
    std::size_t count = 0;
    // The call also sets `count`, which is the bound of the returned array and must be read after
    // it.
    const auto* entries = vocabularyEntries (Vocabulary::pop, count);
    for (const auto& s : pop.sections)
    {
        bool known = false;
        for (std::size_t k = 0; k < count; ++k)
            known = known || s.name == entries[k].word;
        EXPECT_TRUE (known) << s.name;
    }
    // Index 2 is the span from bar 25 to 56, called a drop in the electronic words.
    EXPECT_EQ (sectionNames (pop)[2], "Chorus");
}

TEST (SectionAnalysis, SectionsMirrorTheNamedSectionsAndTileTheSong)
{
    const auto song = electronicForm();
    const auto a = analyze (song.tracks, song.measurement, Vocabulary::electronic);
    ASSERT_EQ (a.sections.size(), a.named.size());
    // The bar at which the next section has to start. Comparing it with `from` and then moving it
    // to `to` + 1 catches both gaps and overlaps.
    int next = 1;
    for (std::size_t i = 0; i < a.sections.size(); ++i)
    {
        EXPECT_EQ (a.sections[i].name, a.named[i].name);
        EXPECT_EQ (a.sections[i].from, a.named[i].from);
        EXPECT_EQ (a.sections[i].to, a.named[i].to);
        EXPECT_EQ (a.sections[i].energy, a.named[i].energy);
        EXPECT_EQ (a.sections[i].from, next);
        next = a.sections[i].to + 1;
    }
    // One past the last bar of 120, so the final section reaches the end of the song.
    EXPECT_EQ (next, 121);
    ASSERT_EQ (a.barFeatures.size(), a.features.size());
    for (std::size_t i = 0; i < a.features.size(); ++i)
    {
        // The short-named flux fields hold the normalised values, not the raw ones.
        EXPECT_EQ (a.barFeatures[i].kickFlux, a.features[i].normKickFlux);
        EXPECT_EQ (a.barFeatures[i].flux, a.features[i].normFlux);
        EXPECT_EQ (a.barFeatures[i].fx, a.features[i].fx);
    }
    // A curve has one entry more than the song has bars, because bar b is stored at index b and
    // index 0 stands for no bar.
    EXPECT_EQ (a.novelty2.size(), 121u);
    EXPECT_EQ (a.novelty8.size(), 121u);
    EXPECT_FALSE (a.candidates.empty());
    EXPECT_FALSE (a.dpBoundaries.empty());
    EXPECT_GE (a.dpAllBoundaries.size(), a.dpBoundaries.size());
}

// Runs the same song through two vocabularies and demands exact equality up to the naming step,
// floating-point values included. This holds as long as nothing before the naming reads the
// vocabulary.
TEST (SectionAnalysis, TheVocabularyChangesOnlyTheNames)
{
    const auto song = electronicForm();
    const auto e = analyze (song.tracks, song.measurement, Vocabulary::electronic);
    const auto r = analyze (song.tracks, song.measurement, Vocabulary::rock);
    ASSERT_EQ (e.features.size(), r.features.size());
    for (std::size_t i = 0; i < e.features.size(); ++i)
        EXPECT_EQ (e.features[i].vector, r.features[i].vector);
    EXPECT_EQ (e.novelty2, r.novelty2);
    EXPECT_EQ (e.novelty4, r.novelty4);
    EXPECT_EQ (e.novelty8, r.novelty8);
    EXPECT_EQ (e.dpBoundaries, r.dpBoundaries);
    EXPECT_EQ (e.dpAllBoundaries, r.dpAllBoundaries);
    EXPECT_EQ (boundaryBars (e), boundaryBars (r));
    ASSERT_EQ (e.candidates.size(), r.candidates.size());
    // Without this, an analysis that ignored the vocabulary altogether would pass too.
    EXPECT_NE (sectionNames (e), sectionNames (r));
}

TEST (SectionAnalysis, SongsWithoutSectionsToFindGiveTheDefinedResult)
{
    {
        SCOPED_TRACE ("no bars");
        const auto song = songOf (0, { { "kick", 0.8, 0.05, 1.0, {} } });
        const auto a = analyze (song.tracks, song.measurement, Vocabulary::electronic);
        // With no bars the novelty curves are empty, not one entry long as the rule of bars plus
        // one would give.
        EXPECT_TRUE (a.features.empty() && a.novelty2.empty() && a.novelty4.empty() && a.novelty8.empty());
        EXPECT_TRUE (a.candidates.empty() && a.dpBoundaries.empty() && a.dpAllBoundaries.empty() && a.boundaries.empty());
        EXPECT_TRUE (a.named.empty() && a.sections.empty() && a.barFeatures.empty());
    }
    {
        SCOPED_TRACE ("three bars");
        const auto song = songOf (3, { { "kick", 0.8, 0.05, 1.0, { 0.9f, 0.0f, 0.9f } } });
        const auto a = analyze (song.tracks, song.measurement, Vocabulary::electronic);
        EXPECT_EQ (a.features.size(), 3u);
        // Four entries for three bars, all 0: the song is too short for even the narrowest window.
        EXPECT_EQ (a.novelty2, std::vector<float> (4, 0.0f));
        EXPECT_EQ (a.novelty4, std::vector<float> (4, 0.0f));
        EXPECT_EQ (a.novelty8, std::vector<float> (4, 0.0f));
        EXPECT_TRUE (a.candidates.empty() && a.dpBoundaries.empty() && a.dpAllBoundaries.empty() && a.boundaries.empty());
        // A song that cannot be divided still gets one section over its full length, so callers
        // find each bar covered.
        ASSERT_EQ (a.sections.size(), 1u);
        EXPECT_EQ (a.sections[0].from, 1);
        EXPECT_EQ (a.sections[0].to, 3);
    }
    {
        SCOPED_TRACE ("a steady loop");
        constexpr int kBars = 32;
        const auto song = songOf (kBars, { { "kick", 0.8, 0.05, 1.0, spans (kBars, { { 1, kBars, 0.9f } }) }, { "bass", 0.9, 0.02, 0.5, spans (kBars, { { 1, kBars, 0.7f } }) } });
        const auto a = analyze (song.tracks, song.measurement, Vocabulary::electronic);
        EXPECT_TRUE (a.boundaries.empty());
        ASSERT_EQ (a.sections.size(), 1u);
        EXPECT_EQ (a.sections[0].to, kBars);
        EXPECT_EQ (a.sections[0].name, "Intro"); // one section sits at place 0, where intro fits best
    }
    {
        SCOPED_TRACE ("all silence and no used tracks");
        auto song = songOf (16, { { "off", 0.0, 0.0, 0.0, std::vector<float> (16, 0.0f) } });
        const auto a = analyze (song.tracks, song.measurement, Vocabulary::pop);
        ASSERT_EQ (a.features.size(), 16u);
        EXPECT_TRUE (a.features[0].levels.empty());
        // The vector keeps its 13 dimensions when no track takes part, while the per-track levels
        // above shrink to nothing.
        EXPECT_EQ (a.features[0].vector, std::vector<double> (13, 0.0));
        EXPECT_TRUE (a.boundaries.empty());
        ASSERT_EQ (a.sections.size(), 1u);
        EXPECT_EQ (a.sections[0].from, 1);
        EXPECT_EQ (a.sections[0].to, 16);
        EXPECT_EQ (a.sections[0].name, "Intro");
    }
    {
        SCOPED_TRACE ("a long silence that no pop name is long enough for");
        auto song = songOf (100, { { "off", 0.0, 0.0, 0.0, std::vector<float> (100, 0.0f) } });
        // Bars 37 to 100 make exactly 64 bars. A single cut any earlier would leave a longer last
        // segment, so 37 is the first one allowed.
        const auto a = analyze (song.tracks, song.measurement, Vocabulary::pop);
        // The partition must cut after at most 64 bars; every cut costs the same, so the earliest wins.
        EXPECT_EQ (a.dpBoundaries, std::vector<int> { 37 });
        EXPECT_TRUE (a.candidates.empty());
        EXPECT_TRUE (a.boundaries.empty()); // no novelty, so the cut is not kept
        ASSERT_EQ (a.sections.size(), 1u);
        EXPECT_EQ (a.sections[0].to, 100);
        EXPECT_EQ (a.sections[0].name, ""); // 100 bars lie beyond every pop length
        // A section left without a name has nothing to be confident about, so its confidence is 0.
        EXPECT_EQ (a.named[0].confidence, 0.0);
        // The electronic corpus knows intros of up to 112 bars.
        EXPECT_EQ (analyze (song.tracks, song.measurement, Vocabulary::electronic).sections[0].name, "Intro");
    }
    {
        SCOPED_TRACE ("a used track without a measurement");
        auto song = electronicForm();
        // Drops the measurements of the last three tracks but keeps the tracks themselves, so the
        // lists no longer have the same length.
        song.measurement.measurements.resize (3);
        const auto a = analyze (song.tracks, song.measurement, Vocabulary::electronic);
        ASSERT_EQ (a.features.size(), 120u);
        // Tracks without a measurement keep their slot, so the levels still line up with all six
        // tracks. Index 40 is bar 41, inside the first drop.
        EXPECT_EQ (a.features[40].levels.size(), 6u);
        EXPECT_EQ (a.features[40].levels[5], 0.0);
    }
}
} // namespace

// Songs synthesised as stems, measured at their own grid.
namespace
{
// Has the same layout as Song, but its measurement is computed from audio instead of written by
// hand.
struct Measured
{
    std::vector<Track> tracks;
    measure::Result measurement;
};

Measured measuredSong (const std::vector<test::SongStem>& stems, double bpm)
{
    Measured m;
    // Has to come before the measuring step, which reads these tracks and returns its results for
    // them.
    m.tracks = test::songTracks (stems);
    m.measurement = measure::measureTracks (m.tracks, bpm, 0.0);
    return m;
}

const Measured& electronicAudio()
{
    // Synthesising and measuring 120 bars is slow, so this happens once, on the first call, and
    // the tests share the result. It is const so that no test can change what another one sees.
    static const Measured song = []
    {
        const auto s = test::dynamicElectronicSong();
        return measuredSong (s.stems, s.bpm);
    }();
    return song;
}

// Skips the first section, which starts the song and is no boundary. The result can therefore be
// compared directly with boundaryBars(); a form of one section gives an empty list.
std::vector<int> formStarts (const std::vector<test::SongSection>& form)
{
    std::vector<int> starts;
    for (std::size_t i = 1; i < form.size(); ++i)
        starts.push_back (form[i].firstBar);
    return starts;
}

bool inVocabulary (const std::string& name, Vocabulary vocabulary)
{
    std::size_t count = 0;
    const auto* entries = vocabularyEntries (vocabulary, count);
    for (std::size_t k = 0; k < count; ++k)
        if (name == entries[k].word)
            return true;
    return false;
}

TEST (SectionAnalysisOnAudio, TheElectronicSongSplitsAtItsSectionsWithElectronicNames)
{
    const auto& song = electronicAudio();
    // The expected form is built for 120 bars, so a different measured length would make the
    // boundary comparison meaningless.
    ASSERT_EQ (song.measurement.bars, 120);
    const auto a = analyze (song.tracks, song.measurement, Vocabulary::electronic);
    EXPECT_EQ (boundaryBars (a), formStarts (test::electronicForm (120)));
    // Without a kick and at a low level the eight-bar buildup reads as a breakdown to the naming:
    // its breakdown fit (quiet, little low end, no kick) beats the buildup fit, and the corpus lets
    // an intro go either way. A separate re-implementation of the rules gives the same names.
    EXPECT_EQ (sectionNames (a), (std::vector<std::string> { "Intro", "Breakdown", "Drop", "Breakdown", "Drop", "Outro" }));
    // The drops are the loudest sections, the intro the quietest.
    EXPECT_GT (a.sections[4].energy, a.sections[3].energy);
    EXPECT_GT (a.sections[2].energy, a.sections[3].energy);
    // Starts at 1 because the intro would fail a strict comparison with itself.
    for (std::size_t i = 1; i < a.sections.size(); ++i)
        EXPECT_LT (a.sections[0].energy, a.sections[i].energy) << i;
}

TEST (SectionAnalysisOnAudio, TheElectronicSongInThePopVocabularyGetsPopWords)
{
    const auto& song = electronicAudio();
    const auto electronic = analyze (song.tracks, song.measurement, Vocabulary::electronic);
    const auto pop = analyze (song.tracks, song.measurement, Vocabulary::pop);
    // Equal boundaries make the two name lists comparable by position: both drops become choruses
    // and both breakdowns verses.
    EXPECT_EQ (boundaryBars (pop), boundaryBars (electronic));
    const auto names = sectionNames (pop);
    for (const auto& name : names)
        EXPECT_TRUE (inVocabulary (name, Vocabulary::pop)) << name;
    EXPECT_EQ (names, (std::vector<std::string> { "Intro", "Verse", "Chorus", "Verse", "Chorus", "Outro" }));
}

TEST (SectionAnalysisOnAudio, ThePopSongGetsSectionsOnTheFourBarGridWithConfidences)
{
    const auto pop = test::popSong();
    const auto song = measuredSong (pop.stems, pop.bpm);
    ASSERT_EQ (song.measurement.bars, 48);
    const auto a = analyze (song.tracks, song.measurement, Vocabulary::pop);
    EXPECT_EQ (boundaryBars (a), formStarts (pop.form));
    for (const auto& b : a.boundaries)
        EXPECT_EQ ((b.bar - 1) % 4, 0) << b.bar;
    // The corpus puts an intro at place 0 and lets it run into a verse, so the opening verse
    // becomes the intro and the first chorus the verse; a separate re-implementation of the rules
    // gives the same names.
    EXPECT_EQ (sectionNames (a), (std::vector<std::string> { "Intro", "Verse", "Pre-Chorus", "Chorus", "Bridge", "Chorus" }));
    // Every section has some other name it could take, so each confidence is a real comparison
    // with the best sequence that names it differently, strictly between 0 and 1.
    for (const auto& s : a.named)
    {
        // The score belongs to the whole sequence of names, so it is the same for each section.
        // The alternative score differs per section, as each one is forced to another name in
        // turn.
        EXPECT_EQ (s.score, a.named[0].score);
        // Has to hold before the comparisons below: an alternative of minus infinity would pass
        // the less-than check without being a real rival.
        ASSERT_TRUE (std::isfinite (s.alternativeScore));
        EXPECT_LT (s.alternativeScore, s.score);
        EXPECT_GT (s.confidence, 0.0);
        EXPECT_LT (s.confidence, 1.0);
        // The confidence is the relative lead over the best alternative: a score of 2.0 against
        // 1.5 would give 0.25.
        EXPECT_DOUBLE_EQ (s.confidence, (s.score - s.alternativeScore) / s.score);
    }
    // The choruses are louder than the verses, the bridge the quietest.
    EXPECT_GT (a.sections[1].energy, a.sections[0].energy);
    EXPECT_GT (a.sections[3].energy, a.sections[2].energy);
    for (std::size_t i = 0; i < a.sections.size(); ++i)
    {
        // Index 4 is the bridge itself, which cannot be quieter than itself.
        if (i != 4)
        {
            EXPECT_LT (a.sections[4].energy, a.sections[i].energy) << i;
        }
    }
}

TEST (SectionAnalysisOnAudio, SongsWithNothingToFindGiveOneSection)
{
    {
        SCOPED_TRACE ("a steady loop");
        const auto loop = test::steadyLoop (32);
        const auto song = measuredSong (loop.stems, loop.bpm);
        ASSERT_EQ (song.measurement.bars, 32);
        const auto a = analyze (song.tracks, song.measurement, Vocabulary::electronic);
        EXPECT_TRUE (a.candidates.empty());
        EXPECT_TRUE (a.boundaries.empty());
        ASSERT_EQ (a.sections.size(), 1u);
        EXPECT_EQ (a.sections[0].from, 1);
        EXPECT_EQ (a.sections[0].to, 32);
        // The word itself is left open here; it just has to come from the requested vocabulary.
        EXPECT_TRUE (inVocabulary (a.sections[0].name, Vocabulary::electronic));
    }
    {
        SCOPED_TRACE ("one bar");
        const auto loop = test::steadyLoop (1);
        const auto song = measuredSong (loop.stems, loop.bpm);
        ASSERT_EQ (song.measurement.bars, 1);
        const auto a = analyze (song.tracks, song.measurement, Vocabulary::electronic);
        ASSERT_EQ (a.sections.size(), 1u);
        EXPECT_EQ (a.sections[0].from, 1);
        EXPECT_EQ (a.sections[0].to, 1);
        EXPECT_EQ (a.sections[0].name, "Intro (no beat)"); // the one name whose corpus lengths reach down to 1 bar
        // No other name can cover a single bar, so there is no rival sequence and the confidence
        // is full.
        EXPECT_EQ (a.named[0].confidence, 1.0);
    }
    {
        SCOPED_TRACE ("all silence");
        // At 120 beats per minute a bar of four beats lasts 2 seconds, so 60 seconds of silence
        // measure as 30 bars.
        std::vector<test::SongStem> stems { { "Kick", test::silence (60.0) }, { "Bass", test::silence (60.0) } };
        const auto song = measuredSong (stems, 120.0);
        ASSERT_EQ (song.measurement.bars, 30);
        const auto a = analyze (song.tracks, song.measurement, Vocabulary::pop);
        ASSERT_EQ (a.features.size(), 30u);
        EXPECT_TRUE (a.features[0].levels.empty()); // silent tracks take no part
        EXPECT_TRUE (a.boundaries.empty());
        ASSERT_EQ (a.sections.size(), 1u);
        EXPECT_EQ (a.sections[0].to, 30);
    }
}
} // namespace
