/*
 * Checks the diagnosis rules against exact wording, levels and bars. Most tests fill a Song by
 * hand, pass its inputs() to one rule through a small helper and compare the resulting items; the
 * first test goes through the combined entry dg::items instead. Limits are tested on both sides,
 * and phrase lists are rendered again to show that they agree with the finished English. The
 * fields of a Song must be set before the helper is called, because the helper builds the inputs
 * and runs the rule in one go.
 */
#include "core/DiagnoseCases.h"
#include "core/DiagnoseContrast.h"
#include "core/DiagnoseEnding.h"
#include "core/DiagnoseFirstDrop.h"
#include "core/DiagnoseItems.h"
#include "core/DiagnoseKickPause.h"
#include "core/DiagnoseOverview.h"
#include "core/DiagnosePhrases.h"
#include "core/DiagnoseRepeats.h"
#include "core/DiagnoseTransitions.h"

#include "DiagnoseFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
namespace dg = kestro::diagnose;
using diagtest::bars;
using diagtest::section;
using diagtest::Song;
using diagtest::texts;
using diagtest::track;

// Every ordered comparison with it is false, which lets the tests show which way a limit or a
// search for the smallest or largest value falls when a measurement is not a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/** The five English texts of a finding, for one comparison. */
struct Texts
{
    // The order matters because the cases fill this struct by position; swapping two members would
    // still compile, as all five have the same type, and would compare the wrong texts.
    std::string title, observation, evidence, reading, suggestion;
};

// Compares the finished strings and then the rendered phrase lists, so a rule that changes one
// form without the other fails here. EXPECT is used so that one wrong sentence does not hide the
// others.
void expectTexts (const dg::Item& item, const Texts& t)
{
    EXPECT_EQ (item.title, t.title);
    EXPECT_EQ (item.observation, t.observation);
    EXPECT_EQ (item.evidence, t.evidence);
    EXPECT_EQ (item.reading, t.reading);
    EXPECT_EQ (item.suggestion, t.suggestion);
    // The English texts are the renderings of the phrase lists.
    EXPECT_EQ (dg::english (item.titlePhrases), item.title);
    EXPECT_EQ (dg::english (item.observationPhrases), item.observation);
    EXPECT_EQ (dg::english (item.evidencePhrases), item.evidence);
    EXPECT_EQ (dg::english (item.readingPhrases), item.reading);
}

// Level and position are checked apart from the wording. The findings without a bar are expected
// to carry bar 0 together with hasBar false, so 0 is not a position.
void expectPlace (const dg::Item& item, const char* area, const char* level, bool hasBar, int bar, bool barBeforeTitle)
{
    EXPECT_EQ (item.area, area);
    EXPECT_EQ (item.level, level);
    EXPECT_EQ (item.hasBar, hasBar);
    EXPECT_EQ (item.bar, bar);
    EXPECT_EQ (item.bar_before_title, barBeforeTitle);
}

// ---- Empty tracks

TEST (DiagnoseRules, EmptyTracksNameEverySilentInputTrack)
{
    // The sounding track is added as a view, so further findings may follow and just the first
    // item is examined. The silent stem is named from the stems list and has no view of its own.
    Song one;
    one.stems = { { "Kick", 0.5, false }, { "Old Pad", 0.0, true } };
    one.add (track ("Kick", "kick", bars (64, '3')));
    auto items = dg::items (one.inputs());
    ASSERT_FALSE (items.empty());
    expectPlace (items[0], "material", "warn", false, 0, false);
    expectTexts (items[0], { "Empty tracks not used", "Detected as empty: Old Pad.", "1 track has a peak level below minus 60 decibels.",
                             "The files could contain only silence or a very quiet remainder.",
                             "Check the files over the first 4 bars and export them again if needed." });
    EXPECT_EQ (items[0].evidencePhrases[0].text, "{0} track has a peak level below minus 60 decibels.");

    Song two;
    two.stems = { { "A", 0.0, true }, { "B", 0.5, false }, { "C", 0.0, true } };
    items = dg::items (two.inputs());
    // Without track views nothing but the empty-tracks finding is made, whatever the cases hold.
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].observation, "Detected as empty: A, C.");
    EXPECT_EQ (items[0].evidence, "2 tracks have a peak level below minus 60 decibels.");

    Song none;
    none.stems = { { "A", 0.5, false } };
    none.transitions.push_back ({});
    none.seams.push_back ({});
    EXPECT_TRUE (dg::items (none.inputs()).empty());
}

// ---- Rarest transition

dg::TransitionCase transition (const char* from, int fromFirst, int fromLast, const char* to, bool known, double share, int basis)
{
    dg::TransitionCase c;
    c.from = from;
    c.fromFirst = fromFirst;
    c.fromLast = fromLast;
    c.to = to;
    // Section bars are inclusive, so the change falls on the bar after the section: one from 9 to
    // 24 gives bar 25.
    c.bar = fromLast + 1;
    c.known = known;
    c.share = share;
    c.basis = basis;
    c.songs = 1423;
    return c;
}

// Runs the rule without tracks or sections, so the cases alone steer the result. A function that
// returns a value cannot use ASSERT_EQ, so a wrong count is reported with EXPECT_EQ and an empty
// list yields a default item instead of being indexed.
dg::Item rarest (const std::vector<dg::TransitionCase>& cases)
{
    Song song;
    song.transitions = cases;
    std::vector<dg::Item> items;
    dg::rarestTransition (song.inputs(), items);
    EXPECT_EQ (items.size(), 1u);
    return items.empty() ? dg::Item {} : items[0];
}

TEST (DiagnoseRules, RarestTransitionIsTheLastUnknownOrTheFirstSmallestShare)
{
    // Two unmeasured transitions start at bars 17 and 33. The later one wins, and the known share
    // of 0.001 at bar 41 does not beat it.
    const auto unknownWins = rarest ({
        transition ("Intro", 1, 8, "Drop", true, 0.3, 1346),
        transition ("Drop", 9, 16, "Bridge", false, 0.0, 3545),
        transition ("Bridge", 17, 24, "Drop", true, 0.01, 300),
        transition ("Drop", 25, 32, "Bridge", false, 0.0, 3545),
        transition ("Bridge", 33, 40, "Outro", true, 0.001, 300),
    });
    EXPECT_EQ (unknownWins.bar, 33);

    // With known shares, a tie keeps the earlier case: 0.1 occurs at bars 17 and 25, and bar 17
    // stays chosen.
    const auto smallest = rarest ({
        transition ("Intro", 1, 8, "Drop", true, 0.3, 1346),
        transition ("Drop", 9, 16, "Breakdown", true, 0.1, 3545),
        transition ("Breakdown", 17, 24, "Drop", true, 0.1, 3191),
    });
    EXPECT_EQ (smallest.bar, 17);

    Song empty;
    std::vector<dg::Item> items;
    dg::rarestTransition (empty.inputs(), items);
    EXPECT_TRUE (items.empty());
}

TEST (DiagnoseRules, RarestTransitionIsRareBelowTwoPercentWithEnoughCases)
{
    struct Case
    {
        bool known;
        double share;
        int basis;
        const char* level;
    };
    // Both limits are exact: a share of 0.02 is still common while 0.0199 is rare, and a basis of
    // 200 is enough while 199 is not. An unmeasured transition follows the same basis rule, so
    // with 199 cases it is no warning either.
    const Case cases[] = {
        { true, 0.02, 3545, "good" },
        { true, 0.0199, 3545, "warn" },
        { true, 0.0199, 200, "warn" },
        { true, 0.0199, 199, "good" },
        { false, 0.0, 200, "warn" },
        { false, 0.0, 199, "good" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.share << " " << c.basis);
        const auto item = rarest ({ transition ("Drop", 9, 24, "Breakdown", c.known, c.share, c.basis) });
        expectPlace (item, "struktur", c.level, true, 25, true);
    }
}

TEST (DiagnoseRules, RarestTransitionTexts)
{
    struct Case
    {
        dg::TransitionCase transition;
        Texts texts;
    };
    // The branches are a rare change into an Outro, a rare one without a measurement, a common
    // one, and two with too few cases. Shares are printed as percent with two decimals and a
    // comma, so 0.0152 becomes 1,52. Below 200 cases, a sentence on the row's basis takes the
    // place of the limit and the count of checked transitions.
    const Case cases[] = {
        { transition ("Drop", 9, 24, "Outro (no beat)", true, 0.0152, 3545),
          { "One transition is rare", "After section Drop, section Outro (no beat) starts at bar 25.",
            "It occurs 1,52 out of 100 times in the 1423 measured tracks. Below 2 out of 100, a transition counts as rare here. 1 transitions were checked.",
            "The ending could arrive abruptly.", "Place a section with a beat between bar 24 and bar 25 to prepare the ending." } },
        { transition ("Drop", 9, 24, "Bridge", false, 0.0, 3545),
          { "One transition is rare", "After section Drop, section Bridge starts at bar 25.",
            "There is no measurement for this transition in the 1423 measured tracks.", "The change could arrive abruptly.",
            "Try a preparatory section between bar 24 and bar 25." } },
        { transition ("Drop", 9, 24, "Breakdown", true, 0.5546, 3545),
          { "The transitions are common", "The rarest transition goes from section Drop at bar 9 to section Breakdown at bar 25.",
            "It occurs 55,46 out of 100 times in the 1423 measured tracks. Below 2 out of 100, a transition counts as rare here. 1 transitions were checked.",
            "The order of the sections could feel familiar.", "Keep the order." } },
        { transition ("Intro (no beat)", 1, 8, "Drop", true, 0.2021, 188),
          { "The transitions are common", "The rarest transition goes from section Intro (no beat) at bar 1 to section Drop at bar 9.",
            "This transition occurs 20,21 out of 100 times in the 1423 measured tracks. The row for Intro (no beat) is based on 188 cases. With fewer than 200 cases, the data is too thin here.",
            "The order cannot be assessed reliably from the few comparison cases.", "Keep the order and check the change while listening." } },
        { transition ("Bridge", 1, 8, "Outro", false, 0.0, 53),
          { "The transitions are common", "The rarest transition goes from section Bridge at bar 1 to section Outro at bar 9.",
            "There is no measurement for this transition in the 1423 measured tracks. The row for Bridge is based on 53 cases. With fewer than 200 cases, the data is too thin here.",
            "The order cannot be assessed reliably from the few comparison cases.", "Keep the order and check the change while listening." } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.texts.observation);
        expectTexts (rarest ({ c.transition }), c.texts);
    }
    // The count of checked transitions is the number of cases.
    const auto three = rarest ({ transition ("Intro", 1, 8, "Drop", true, 0.1508, 1346), transition ("Drop", 9, 16, "Breakdown", true, 0.5546, 3545),
                                 transition ("Breakdown", 17, 24, "Drop", true, 0.8593, 3191) });
    EXPECT_EQ (three.evidence, "It occurs 15,08 out of 100 times in the 1423 measured tracks. Below 2 out of 100, a transition counts as rare here. 3 transitions were checked.");
    EXPECT_EQ (texts (three.evidencePhrases), (std::vector<std::string> { "It occurs {0} out of 100 times in the {1} measured tracks. Below {2} out of 100, a transition counts as rare here. {3} transitions were checked." }));
}

// ---- Weakest seam

dg::SeamCase seamCase (int bar, const char* from, const char* to, bool prepared, double strength)
{
    // The measured values are the same for each seam, so the evidence sentence does not depend on
    // which one is chosen. Just the parameters steer the choice.
    dg::SeamCase s;
    s.bar = bar;
    s.from = from;
    s.to = to;
    s.kickGap = { true, -0.25 };
    s.kickThreshold = { true, 0.5 };
    s.onsetRise = 0.125;
    s.onsetThreshold = { true, 0.3 };
    s.effectRise = -0.0004;
    // The first member says whether a threshold exists. With false, the text must read "not
    // available" instead of printing the 0.0 beside it.
    s.effectThreshold = { false, 0.0 };
    s.prepared = prepared;
    s.strength = strength;
    return s;
}

dg::Item weakest (const std::vector<dg::SeamCase>& seams, bool prefer)
{
    Song song;
    song.seams = seams;
    song.preferNamedSeam = prefer;
    std::vector<dg::Item> items;
    dg::weakestSeamItem (song.inputs(), items);
    EXPECT_EQ (items.size(), 1u);
    return items.empty() ? dg::Item {} : items[0];
}

TEST (DiagnoseRules, WeakestSeamTexts)
{
    const std::vector<dg::SeamCase> seams {
        seamCase (17, "Buildup", "Drop", false, 0.25), // ties with bar 49 on weight, weaker
        seamCase (33, "Drop", "Breakdown", true, 0.2),
        seamCase (49, "Breakdown", "Drop", false, 0.3),
    };
    // With the preference, an unprepared seam is chosen although the prepared one at bar 33 has
    // the lowest strength, 0.2. The advice points at the bar before the change, 17 - 1 = 16.
    const auto named = weakest (seams, true);
    expectPlace (named, "struktur", "warn", true, 17, true);
    expectTexts (named, { "One transition has no measured preparation",
                          "The most important change without preparation is from Buildup to Drop at bar 17. 2 of 3 measured transitions have no preparation above this track's thresholds.",
                          "At that change, kick gap is -0.250 against 0.500, onset-density rise is 0.125 against 0.300, and effect rise is -0.000 against not available. Each threshold is this track's upper tenth of non-boundary bars.",
                          "A change without preparation is normal, just less marked than the prepared changes in this track.",
                          "At bar 16, try removing one rhythmic element for a single bar before the change." });
    ASSERT_EQ (named.evidencePhrases.size(), 3u);
    EXPECT_EQ (named.evidencePhrases[0].args[5].text, "not available");
    // "not available" arrives as a template, so it counts as wording of the rule and not as a
    // fixed value like the numbers built with literal.
    EXPECT_EQ (named.evidencePhrases[0].args[5].kind, dg::Phrase::kTemplate);

    // Without the preference, strength decides: 0.2 at bar 33 is below 0.25 and 0.3. That seam is
    // prepared, so the level is good. The count of 2 of 3 covers the whole list and does not
    // change with the choice.
    const auto plain = weakest (seams, false);
    expectPlace (plain, "struktur", "good", true, 33, true);
    expectTexts (plain, { "Every measured transition is prepared",
                          "The weakest change is from Drop to Breakdown at bar 33. 2 of 3 measured transitions have no preparation above this track's thresholds.",
                          "At that change, kick gap is -0.250 against 0.500, onset-density rise is 0.125 against 0.300, and effect rise is -0.000 against not available. Each threshold is this track's upper tenth of non-boundary bars.",
                          "This change has at least one preparation sign that is unusual within this track.",
                          "Keep bar 32 as the lead-in to this change." });

    // Without the preference an unprepared weakest seam is "weakest", not "most important".
    const auto first = weakest ({ seamCase (1, "Intro", "Drop", false, 0.1) }, false);
    EXPECT_EQ (first.observation.substr (0, 26), "The weakest change is from");
    EXPECT_EQ (first.suggestion, "At bar 0, try removing one rhythmic element for a single bar before the change.");
}

// ---- First drop

dg::Item firstDrop (const std::vector<kestro::sections::Section>& sections, std::size_t songBars, bool withFirstDrop, bool& made)
{
    // made tells whether the rule added a finding, which a default item alone would not show. It
    // is written on every call, so the value of an earlier call does not carry over.
    Song song;
    song.sections = sections;
    song.bars = songBars;
    song.withFirstDrop = withFirstDrop;
    std::vector<dg::Item> items;
    dg::firstDropItem (song.inputs(), items);
    made = ! items.empty();
    return made ? items[0] : dg::Item {};
}

TEST (DiagnoseRules, FirstDropIsLateAboveTheUpperQuartileAndEarlyBelowTheLower)
{
    struct Case
    {
        int from;
        const char* level;
        const char* title;
        const char* percent;
    };
    // With 100 bars the percentage is simply from - 1. Bar 32 gives 31 and is late, bar 31 gives
    // 30 and is usual, bar 19 gives 18 and is usual, bar 18 gives 17 and is early. Both quartile
    // limits thus belong to the usual range. A late drop raises the level to warn, an early one
    // does not.
    const Case cases[] = {
        { 32, "warn", "The first drop arrives late", "31" },
        { 31, "good", "The first drop arrives in the usual range", "30" },
        { 19, "good", "The first drop arrives in the usual range", "18" },
        { 18, "good", "The first drop arrives early", "17" },
        { 1, "good", "The first drop arrives early", "0" },
        { 100, "warn", "The first drop arrives late", "99" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        bool made = false;
        // For a drop at bar 1 the Intro runs from 1 to 0 and covers no bars. The second Drop
        // section shows that the first one is taken.
        const auto item = firstDrop ({ section ("Intro", 1, c.from - 1), section ("Drop", c.from, 100), section ("Drop", 101, 120) }, 100, true, made);
        ASSERT_TRUE (made);
        expectPlace (item, "struktur", c.level, true, c.from, true);
        EXPECT_EQ (item.title, c.title);
        EXPECT_EQ (item.observation, "The first drop starts at bar " + std::to_string (c.from) + ", that is " + c.percent + " percent into the track.");
        EXPECT_EQ (item.evidence, "Half of the 1423 measured tracks fall between 18 and 30 percent, with a middle value of 24 percent.");
    }
}

TEST (DiagnoseRules, FirstDropTexts)
{
    bool made = false;
    // 40 of 64 bars lie before the drop, which is 62.5 percent and is printed rounded as 63.
    const auto late = firstDrop ({ section ("Intro", 1, 40), section ("Drop", 41, 64) }, 64, true, made);
    expectTexts (late, { "The first drop arrives late", "The first drop starts at bar 41, that is 63 percent into the track.",
                         "Half of the 1423 measured tracks fall between 18 and 30 percent, with a middle value of 24 percent.",
                         "Three out of four measured tracks reach their first drop sooner than this one.",
                         "If the opening feels long while listening, what comes before bar 41 is where to shorten." });
    const auto early = firstDrop ({ section ("Drop", 1, 64) }, 64, true, made);
    EXPECT_EQ (early.reading, "This track reaches its first drop sooner than three out of four measured tracks.");
    EXPECT_EQ (early.suggestion, "Keep the opening as it is.");
    const auto usual = firstDrop ({ section ("Intro", 1, 16), section ("Drop", 17, 64) }, 64, true, made);
    EXPECT_EQ (usual.reading, "This is where a listener of this kind of music expects the first drop.");
    EXPECT_EQ (usual.suggestion, "Keep the opening as it is.");
    EXPECT_EQ (texts (usual.observationPhrases), (std::vector<std::string> { "The first drop starts at bar {0}, that is {1} percent into the track." }));
}

TEST (DiagnoseRules, FirstDropNeedsAnExactDropWithinTheSong)
{
    bool made = true;
    // The section name has to match Drop exactly, so neither a lower-case name nor a numbered one
    // counts. Since made starts as true, the call itself has to turn it to false.
    firstDrop ({ section ("Intro", 1, 16), section ("drop", 17, 64) }, 64, true, made);
    EXPECT_FALSE (made);
    firstDrop ({ section ("Intro", 1, 16), section ("Drop 2", 17, 64) }, 64, true, made);
    EXPECT_FALSE (made);
    firstDrop ({ section ("Intro", 1, 16), section ("Drop", 17, 64) }, 64, false, made);
    EXPECT_FALSE (made);
    // Bars count from 1 up to the song length of 64. A drop at 65 or at 0 lies outside and gives
    // nothing, while the last bar, 64, is still accepted.
    firstDrop ({ section ("Intro", 1, 64), section ("Drop", 65, 72) }, 64, true, made);
    EXPECT_FALSE (made);
    firstDrop ({ section ("Drop", 0, 64) }, 64, true, made);
    EXPECT_FALSE (made);
    firstDrop ({ section ("Intro", 1, 63), section ("Drop", 64, 64) }, 64, true, made);
    EXPECT_TRUE (made);
}

// ---- Repeated sections

dg::RepeatCase repeat (const char* key, int firstFrom, int laterFrom, std::size_t compared, bool has, double similarity)
{
    dg::RepeatCase c;
    c.key = key;
    c.firstFrom = firstFrom;
    c.laterFrom = laterFrom;
    c.bars = compared;
    // States whether the similarity next to it can be used. With false, the rule reports sections
    // that cannot be compared and the number does not appear in the text.
    c.similarity.has = has;
    c.similarity.similarity = similarity;
    return c;
}

// A song of 96 bars in which Kick, Bass and Pad play everywhere and Vox never.
void addBand (Song& song, bool withPad = true)
{
    // The weights are computed from this length and the views, so it is set together with the
    // tracks. Kick and Bass play at a higher level than Pad, and Vox has no sounding bar, so a
    // search for the shared track has candidates that must not be chosen.
    song.bars = 96;
    song.add (track ("Kick", "kick", bars (96, '3')));
    song.add (track ("Bass", "bass", bars (96, '3')));
    if (withPad)
        song.add (track ("Pad", "harm", bars (96, '2')));
    song.add (track ("Vox", "vocal", bars (96, '0')));
}

std::vector<dg::Item> repeated (Song& song)
{
    // The rule takes the track weights as an argument, so they are computed first. Tracks and
    // song.bars must be final before this helper runs.
    const auto weights = dg::trackWeights (song.views, song.bars);
    std::vector<dg::Item> items;
    dg::repeatedSections (song.inputs(), weights, items);
    return items;
}

TEST (DiagnoseRules, RepeatedSectionsNameTheMostSimilarLaterOccurrence)
{
    struct Case
    {
        std::vector<dg::RepeatCase> run;
        int bar;
    };
    // 0.95 beats 0.90, but an equal 0.95 later does not replace the earlier one. A case without a
    // similarity loses even against 0.2, and if none can be compared the first stays. In the last
    // case NaN at bar 49 is kept, because comparing 0.5 with it is false.
    const Case cases[] = {
        { { repeat ("Drop", 17, 49, 16, true, 0.90), repeat ("Drop", 17, 65, 16, true, 0.95) }, 65 },
        { { repeat ("Drop", 17, 49, 16, true, 0.95), repeat ("Drop", 17, 65, 16, true, 0.95) }, 49 },
        { { repeat ("Drop", 17, 49, 16, false, 0.0), repeat ("Drop", 17, 65, 16, true, 0.2) }, 65 },
        { { repeat ("Drop", 17, 49, 16, false, 0.0), repeat ("Drop", 17, 65, 16, false, 0.0) }, 49 },
        { { repeat ("Drop", 17, 49, 16, true, kNaN), repeat ("Drop", 17, 65, 16, true, 0.5) }, 49 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bar);
        Song song;
        addBand (song);
        song.repeats = c.run;
        const auto items = repeated (song);
        ASSERT_EQ (items.size(), 1u);
        EXPECT_EQ (items[0].bar, c.bar);
    }
}

TEST (DiagnoseRules, RepeatedSectionsAreSimilarFromEightyFivePercent)
{
    struct Case
    {
        double similarity;
        const char* level;
        const char* title;
        const char* value;
    };
    // The limit is applied to the unrounded value: 0.8499 prints as 0,850 and still counts as
    // different, while exactly 0.85 counts as similar. NaN does not reach the limit, so it ends in
    // the good branch.
    const Case cases[] = {
        { 0.85, "warn", "Two sections have similar track activity", "0,850" },
        { 0.8499, "good", "Two sections differ in track activity", "0,850" },
        { kNaN, "good", "Two sections differ in track activity", "NaN" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.similarity);
        Song song;
        addBand (song);
        song.repeats = { repeat ("Drop", 17, 49, 16, true, c.similarity) };
        const auto items = repeated (song);
        ASSERT_EQ (items.size(), 1u);
        expectPlace (items[0], "struktur", c.level, true, 49, true);
        EXPECT_EQ (items[0].title, c.title);
        EXPECT_EQ (items[0].evidence, std::string ("Over the first 16 shared bars, track activity similarity is ") + c.value + ". From 0,85, it counts as high here.");
    }
}

TEST (DiagnoseRules, RepeatedSectionTexts)
{
    struct Case
    {
        dg::RepeatCase repeat;
        bool withPad;
        Texts texts;
    };
    // The advice to take out a shared track covers at most 8 of the compared bars: 16 bars give 49
    // to 56 with a return at 57, and 5 bars give 33 to 37 with a return at 38. Without such a
    // track, or without a usable similarity, the advice is to end the later section earlier.
    const Case cases[] = {
        { repeat ("Drop", 17, 49, 16, true, 0.9), true,
          { "Two sections have similar track activity", "Section Drop from bar 49 has similar activity to section Drop from bar 17.",
            "Over the first 16 shared bars, track activity similarity is 0,900. From 0,85, it counts as high here.",
            "The later section could feel like a repetition of the first.",
            "Remove track Pad from bar 49 to bar 56 and add it only from bar 57." } },
        { repeat ("Breakdown", 9, 33, 5, true, 0.9), true,
          { "Two sections have similar track activity", "Section Breakdown from bar 33 has similar activity to section Breakdown from bar 9.",
            "Over the first 5 shared bars, track activity similarity is 0,900. From 0,85, it counts as high here.",
            "The later section could feel like a repetition of the first.",
            "Remove track Pad from bar 33 to bar 37 and add it only from bar 38." } },
        { repeat ("Drop", 17, 49, 16, true, 0.5), true,
          { "Two sections differ in track activity", "Section Drop from bar 49 has different activity from section Drop from bar 17.",
            "Over the first 16 shared bars, track activity similarity is 0,500. From 0,85, it counts as high here.",
            "The later section could show a distinct progression because of this.", "Keep the different activity and the shared track Pad." } },
        // Kick and bass are never the shared track, however heavy.
        { repeat ("Drop", 17, 49, 16, true, 0.5), false,
          { "Two sections differ in track activity", "Section Drop from bar 49 has different activity from section Drop from bar 17.",
            "Over the first 16 shared bars, track activity similarity is 0,500. From 0,85, it counts as high here.",
            "The later section could show a distinct progression because of this.", "End the later section 8 bars earlier." } },
        { repeat ("Drop", 17, 49, 16, true, 0.9), false,
          { "Two sections have similar track activity", "Section Drop from bar 49 has similar activity to section Drop from bar 17.",
            "Over the first 16 shared bars, track activity similarity is 0,900. From 0,85, it counts as high here.",
            "The later section could feel like a repetition of the first.", "End the later section 8 bars earlier." } },
        { repeat ("Drop", 17, 49, 16, false, 0.0), true,
          { "Two sections cannot be compared", "The sections Drop from bar 17 and bar 49 contain no comparable track activity.",
            "Over the first 16 shared bars, 0 tracks play in either block. The 0,85 threshold therefore cannot be applied.",
            "The two silent blocks do not allow a comparison of track activity.", "End the later section 8 bars earlier." } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.texts.observation);
        Song song;
        addBand (song, c.withPad);
        song.repeats = { c.repeat };
        const auto items = repeated (song);
        ASSERT_EQ (items.size(), 1u);
        expectTexts (items[0], c.texts);
    }
}

TEST (DiagnoseRules, RepeatedSectionsMakeOneFindingPerRunOfAKey)
{
    Song song;
    addBand (song);
    // The two Drop cases follow each other and form one run. They tie at 0.9, so bar 49 represents
    // the run and bar 81 does not appear. Findings keep the order of the list, not of the bars,
    // which is why bar 41 comes last.
    song.repeats = { repeat ("Drop", 17, 49, 16, true, 0.9), repeat ("Drop", 17, 81, 16, true, 0.9), repeat ("Breakdown", 33, 65, 16, true, 0.5),
                     repeat ("Buildup", 9, 41, 8, false, 0.0) };
    const auto items = repeated (song);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].bar, 49);
    EXPECT_EQ (items[1].bar, 65);
    EXPECT_EQ (items[2].bar, 41);

    Song none;
    addBand (none);
    EXPECT_TRUE (repeated (none).empty());
}

// ---- Adjacent contrast

dg::NeighbourCase neighbour (const char* left, int leftFrom, const char* right, int rightFrom, double gap, std::size_t shared = 8)
{
    dg::NeighbourCase c;
    c.left = left;
    c.leftFrom = leftFrom;
    c.right = right;
    c.rightFrom = rightFrom;
    c.energyJump = gap;
    c.roundedJump = gap;
    // Written so that both exactly 0.1 and NaN give false. A form such as ! (gap >= 0.1) would
    // mark NaN as flat.
    c.flat = 0.1 > gap;
    c.bars = shared;
    return c;
}

std::vector<dg::Item> contrast (Song& song)
{
    const auto weights = dg::trackWeights (song.views, song.bars);
    std::vector<dg::Item> items;
    dg::adjacentContrast (song.inputs(), weights, items);
    return items;
}

TEST (DiagnoseRules, AdjacentContrastNamesTheSmallestGapAndCountsTheSmallOnes)
{
    Song song;
    addBand (song);
    // Two pairs share the smallest gap of 0.05. The earlier one, at bar 33, is reported, while the
    // count still says 2 of 3. No similarity is set, so the evidence has no sentence about it.
    song.neighbours = { neighbour ("Intro", 1, "Drop", 17, 0.3), neighbour ("Drop", 17, "Breakdown", 33, 0.05),
                        neighbour ("Breakdown", 33, "Drop", 49, 0.05) };
    auto items = contrast (song);
    ASSERT_EQ (items.size(), 1u);
    expectPlace (items[0], "struktur", "warn", true, 33, true);
    // Pad is the track named in the advice, although Kick and Bass play at a higher level.
    expectTexts (items[0], { "Two adjacent sections have little contrast", "Section Breakdown from bar 33 follows section Drop from bar 17 with almost the same energy.",
                             "The energy gap is 0,050. Below 0,10, it counts as small here. 2 of 3 adjacent pairs are below it. In the later section, 0 tracks are added and 0 drop out.",
                             "The change could be barely audible.",
                             "Remove track Pad from the section starting at bar 33 and add it again only after 8 bars." });

    // A gap that is not a number never replaces the choice.
    song.neighbours = { neighbour ("Intro", 1, "Drop", 17, 0.3), neighbour ("Drop", 17, "Breakdown", 33, kNaN) };
    items = contrast (song);
    EXPECT_EQ (items[0].bar, 17);

    song.neighbours.clear();
    EXPECT_TRUE (contrast (song).empty());
}

TEST (DiagnoseRules, AdjacentContrastIsGoodWithoutASmallGap)
{
    Song song;
    song.bars = 32;
    song.add (track ("Kick", "kick", bars (32, '3')));
    // A gap of exactly 0.1 is not below the limit, so it counts as contrast and the evidence
    // reports 0 of 1 pairs.
    auto n = neighbour ("Drop", 1, "Breakdown", 17, 0.1, 16);
    // With the flag set, the evidence gains a sentence on similarity. The differing numbers show
    // that the first value after the flag, 0.625, is the one printed.
    n.similarity = { true, 0.625, 0.5, 0.75, 16 };
    n.entering = 2;
    n.leaving = 1;
    song.neighbours = { n };
    const auto items = contrast (song);
    ASSERT_EQ (items.size(), 1u);
    expectPlace (items[0], "struktur", "good", true, 17, true);
    expectTexts (items[0], { "The adjacent sections have contrast", "The smallest difference is between section Drop from bar 1 and section Breakdown from bar 17.",
                             "The energy gap is 0,100. Below 0,10, it counts as small here. 0 of 1 adjacent pairs are below it. Over the first 16 shared bars, track activity similarity is 0,625. In the later section, 2 tracks are added and 1 drops out.",
                             "The changes could be audible throughout.", "Keep the difference between the sections." });
    EXPECT_EQ (items[0].evidencePhrases.size(), 5u);
}

TEST (DiagnoseRules, AdjacentContrastCountsAddedAndDroppedTracksInTheirOwnWords)
{
    struct Case
    {
        int added, dropped;
        const char* sentence;
    };
    // Each half picks its own number form: both the added and the dropped part are singular for 1
    // and plural for 0. The mixed pairs show that one count does not decide the wording of the
    // other.
    const Case cases[] = {
        { 1, 1, "In the later section, 1 track is added and 1 drops out." },
        { 3, 1, "In the later section, 3 tracks are added and 1 drops out." },
        { 1, 0, "In the later section, 1 track is added and 0 drop out." },
        { 1, 2, "In the later section, 1 track is added and 2 drop out." },
        { 0, 2, "In the later section, 0 tracks are added and 2 drop out." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sentence);
        Song song;
        song.add (track ("Kick", "kick", bars (64, '3')));
        auto n = neighbour ("Drop", 1, "Breakdown", 17, 0.5);
        n.entering = c.added;
        n.leaving = c.dropped;
        song.neighbours = { n };
        const auto items = contrast (song);
        ASSERT_EQ (items.size(), 1u);
        EXPECT_EQ (items[0].evidence, std::string ("The energy gap is 0,500. Below 0,10, it counts as small here. 0 of 1 adjacent pairs are below it. ") + c.sentence);
    }
}

// ---- Kick pause

std::vector<dg::Item> kick (Song& song)
{
    // This rule takes no track weights; the tests supply the anchor and the measured pause through
    // song.overview.
    std::vector<dg::Item> items;
    dg::kickPause (song.inputs(), items);
    return items;
}

TEST (DiagnoseRules, KickPauseWithoutAnAnchorCannotBeChecked)
{
    // No track has the kick role and no anchor is set. The Breakdown section shows that a name
    // alone does not replace the measurement, so the finding has no bar.
    Song song;
    song.add (track ("Pad", "harm", bars (64, '2')));
    song.sections = { section ("Breakdown", 1, 64) };
    const auto items = kick (song);
    ASSERT_EQ (items.size(), 1u);
    expectPlace (items[0], "struktur", "warn", false, 0, false);
    expectTexts (items[0], { "Kick pause cannot be checked", "No used track is assigned as Kick or Drums.", "There are 0 reference tracks available for the measurement.",
                             "A kick pause could therefore go unnoticed.", "Set the appropriate role and check again for a pause of at least 6 bars." });
}

TEST (DiagnoseRules, KickPauseIsLongFromSixBars)
{
    Song song;
    song.bars = 100;
    song.add (track ("Big Kick", "kick", bars (100, '3')));
    // hasAnchor makes the index next to it count. The index follows the order in which tracks were
    // added, so 0 is Big Kick, the name quoted in the observation.
    song.overview.hasAnchor = true;
    song.overview.anchor = 0;
    song.overview.longestPause = 6;
    song.overview.pauseBar = 40;
    auto items = kick (song);
    ASSERT_EQ (items.size(), 1u);
    expectPlace (items[0], "struktur", "good", true, 40, false);
    // The pause includes its last bar, so 6 bars from bar 40 end at 40 + 6 - 1 = 45.
    expectTexts (items[0], { "Long kick pause measured", "Track Big Kick pauses from bar 40.", "The longest kick pause from the second part of the track is 6 bars long.",
                             "This pause could create a clear moment of rest.", "Keep the pause from bar 40 to bar 45." });

    // One bar less falls below the minimum of 6. The finding then points to bar 36, where the
    // measured second part starts, and no longer to the pause at bar 40.
    song.overview.longestPause = 5;
    items = kick (song);
    ASSERT_EQ (items.size(), 1u);
    expectPlace (items[0], "struktur", "bad", true, 36, false);
    expectTexts (items[0], { "No long kick pause measured", "Track Big Kick never pauses for long in the second part.", "The longest measured kick pause is 5 bars.",
                             "The second part could sound rhythmically uniform because of this.", "Try an 8-bar kick pause in the second part." });
}

TEST (DiagnoseRules, KickPauseNamesTheBreakdownsAndTheSecondPart)
{
    struct Case
    {
        std::size_t bars;
        std::vector<std::string> names;
        int pause;
        int bar;
        const char* observation;
        const char* evidence;
        const char* suggestion;
    };
    // The expected bars agree with 35 percent of the song, rounded down, plus one: 100 gives 35 +
    // 1 = 36, 96 gives 33 + 1 = 34 and 20 gives 7 + 1 = 8. Sections count when they are named
    // exactly Breakdown, so the second case finds 1. If none matches, the observation names the
    // kick track instead.
    const Case cases[] = {
        { 100, { "Breakdown", "Drop", "Breakdown" }, 0, 36, "The section analysis names 2 Breakdown sections. The separate kick measurement starts at bar 36.",
          "The longest measured kick pause is 0 bars.", "Try an 8-bar kick pause in one of the 2 Breakdown sections." },
        { 96, { "Breakdown", "breakdown", "Breakdown 2" }, 1, 34, "The section analysis names 1 Breakdown section. The separate kick measurement starts at bar 34.",
          "The longest measured kick pause is 1 bar.", "Try an 8-bar kick pause in one of the 1 Breakdown sections." },
        { 20, { "Breakdown", "Breakdown" }, 2, 8, "The section analysis names 2 Breakdown sections. The separate kick measurement starts at bar 8.",
          "The longest measured kick pause is 2 bars.", "Try an 8-bar kick pause in one of the 2 Breakdown sections." },
        { 20, { "breakdown" }, 2, 8, "Track Kick never pauses for long in the second part.", "The longest measured kick pause is 2 bars.",
          "Try an 8-bar kick pause in the second part." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.observation);
        Song song;
        song.bars = c.bars;
        song.add (track ("Kick", "kick", bars (c.bars, '3')));
        for (std::size_t i = 0; i < c.names.size(); ++i)
            song.sections.push_back (section (c.names[i], static_cast<int> (i) * 4 + 1, static_cast<int> (i) * 4 + 4));
        song.overview.hasAnchor = true;
        song.overview.longestPause = c.pause;
        // A pause of 0 has no position, so its bar is 0. For the others the expected finding still
        // points to the start of the second part, which shows that a short pause does not set the
        // bar.
        song.overview.pauseBar = c.pause > 0 ? 50 : 0;
        const auto items = kick (song);
        ASSERT_EQ (items.size(), 1u);
        expectPlace (items[0], "struktur", "bad", true, c.bar, false);
        EXPECT_EQ (items[0].observation, c.observation);
        EXPECT_EQ (items[0].evidence, c.evidence);
        EXPECT_EQ (items[0].suggestion, c.suggestion);
    }
}

// ---- Ending density

std::vector<dg::Item> ending (Song& song)
{
    std::vector<dg::Item> items;
    dg::endingDensity (song.inputs(), items);
    return items;
}

TEST (DiagnoseRules, EndingIsDenseFromSeventyPercentOfTheTypicalCount)
{
    // 64 bars: the window is bars 49 to 56, counts summing to 28 (3.5 = 0.7 × 5) or 27.
    for (const int sum : { 28, 27 })
    {
        SCOPED_TRACE (sum);
        Song song;
        song.bars = 64;
        song.overview.typical = 5;
        // Index 0 stands for bar 1. Entries outside the window keep the typical count, so a window
        // read at the wrong place would change the average.
        song.overview.perBar.assign (64, 5);
        for (int i = 48; i < 56; ++i)
            song.overview.perBar[static_cast<std::size_t> (i)] = 3;
        // Seven of the eight window bars hold 3, together 21, and the first takes the rest: 28 -
        // 21 = 7 or 27 - 21 = 6.
        song.overview.perBar[48] = static_cast<std::uint8_t> (sum - 21);
        const auto items = ending (song);
        ASSERT_EQ (items.size(), 1u);
        if (sum == 28)
        {
            // An average equal to the limit of 3.5 already counts as dense.
            expectPlace (items[0], "struktur", "bad", true, 49, false);
            expectTexts (items[0], { "The ending barely thins out", "Many tracks remain active in the early ending window.",
                                     "16 to 8 bars before the end, an average of 3.5 tracks play. In half of all bars, at most 5 tracks play.",
                                     "The transition to the ending could feel abrupt.",
                                     "Try an additional 8-bar pause for several tracks in the window from bar 49 to bar 56." });
        }
        else
        {
            // 27 / 8 is 3.375, printed as 3.4, and lies below 3.5. The finding keeps bar 49, the
            // start of the window, but the evidence names the bars instead of their distance to
            // the end.
            expectPlace (items[0], "struktur", "good", true, 49, false);
            expectTexts (items[0], { "The ending thins out", "Fewer tracks are active in the early ending window.",
                                     "From bar 49 to bar 56, an average of 3.4 tracks play. In half of all bars, at most 5 tracks play.",
                                     "The decreasing density could prepare the ending clearly.", "Keep the thinning from bar 49 to bar 56." });
        }
    }
}

TEST (DiagnoseRules, EndingWindowOfShortSongs)
{
    struct Case
    {
        std::size_t bars;
        int typical;
        const char* evidence;
    };
    // The window is cut to fit the song. With 12 bars it covers bars 1 to 4, hence 12 to 8 bars
    // before the end; with 6 bars just bar 1 is left, hence 6 to 5. An average of 1.0 reaches 0.7
    // × 1 but not 0.7 × 2 = 1.4, so the last case uses the thinning sentence.
    const Case cases[] = {
        { 12, 1, "12 to 8 bars before the end, an average of 1.0 tracks play. In half of all bars, at most 1 tracks play." },
        { 6, 1, "6 to 5 bars before the end, an average of 1.0 tracks play. In half of all bars, at most 1 tracks play." },
        { 6, 2, "From bar 1 to bar 1, an average of 1.0 tracks play. In half of all bars, at most 2 tracks play." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.evidence);
        Song song;
        song.bars = c.bars;
        song.overview.typical = c.typical;
        song.overview.perBar.assign (c.bars, 1);
        const auto items = ending (song);
        ASSERT_EQ (items.size(), 1u);
        EXPECT_EQ (items[0].bar, 1);
        EXPECT_EQ (items[0].evidence, c.evidence);
    }
}

TEST (DiagnoseRules, EndingNamesTheLastOutroSection)
{
    struct Case
    {
        std::vector<std::string> names;
        const char* observation;
    };
    // Outro and Outro (no beat) are accepted, outro and Outro 2 are not. The search takes the last
    // match rather than the last section, so a Drop after the Outro does not hide it, and of two
    // matches the later one is named.
    const Case cases[] = {
        { { "Drop", "Outro", "Drop" }, "The section analysis names the final section Outro. Fewer tracks are active in its early ending window." },
        { { "Outro", "Outro (no beat)" }, "The section analysis names the final section Outro (no beat). Fewer tracks are active in its early ending window." },
        { { "Drop", "outro" }, "Fewer tracks are active in the early ending window." },
        { { "Drop", "Outro 2" }, "Fewer tracks are active in the early ending window." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.observation);
        Song song;
        song.overview.perBar.assign (64, 0);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            song.sections.push_back (section (c.names[i], static_cast<int> (i) * 8 + 40, static_cast<int> (i) * 8 + 47));
        const auto items = ending (song);
        ASSERT_EQ (items.size(), 1u);
        EXPECT_EQ (items[0].observation, c.observation);
        // Naming a section raises the list from one phrase to three. Looking at the last name is
        // enough, because the two cases without a match end in outro or Outro 2.
        EXPECT_EQ (items[0].observationPhrases.size(), c.names.back() == "outro" || c.names.back() == "Outro 2" ? 1u : 3u);
    }

    Song dense;
    dense.overview.perBar.assign (64, 1);
    dense.sections = { section ("Outro", 1, 64) };
    EXPECT_EQ (ending (dense)[0].observation, "The section analysis names the final section Outro. Many tracks remain active in its early ending window.");
}

// ---- Overview findings

std::vector<dg::Item> overviewOf (Song& song)
{
    std::vector<dg::Item> items;
    dg::overviewItems (song.inputs(), items);
    return items;
}

// Returns a pointer into the caller's list, or nullptr if no item has both the area and the title.
// The pointer holds as long as the list is neither changed nor destroyed, so the tests keep the
// list in a named variable.
const dg::Item* findArea (const std::vector<dg::Item>& items, const char* area, const char* title)
{
    for (const auto& item : items)
        if (item.area == area && item.title == title)
            return &item;
    return nullptr;
}

TEST (DiagnoseRules, ExportCheckWarnsFromThreeBarsDifference)
{
    Song song;
    song.bars = 11;
    // The tracks end at bars 8, 11 and 8, and a difference of 3 reaches the limit. The finding
    // points to the earliest end, while the advice names the latest one, bar 11, as the common
    // length.
    song.add (track ("A", "harm", bars (8, '2')));
    song.add (track ("B", "harm", bars (11, '2')));
    song.add (track ("C", "harm", bars (8, '2')));
    auto items = overviewOf (song);
    ASSERT_FALSE (items.empty());
    expectPlace (items[0], "ausrichtung", "warn", true, 8, false);
    expectTexts (items[0], { "Possible track export error", "The used tracks end between bar 8 and bar 11.", "The difference is 3 bars.",
                             "The added silence could sound like an intentional pause.", "Export all tracks again from bar 1 to bar 11." });

    // Ends at bars 9 and 11 differ by 2, which is below the limit. Other findings may still be in
    // the list, so the check looks for this title alone.
    Song close;
    close.bars = 11;
    close.add (track ("A", "harm", bars (9, '2')));
    close.add (track ("B", "harm", bars (11, '2')));
    items = overviewOf (close);
    EXPECT_EQ (findArea (items, "ausrichtung", "Possible track export error"), nullptr);
}

TEST (DiagnoseRules, OverviewFindingsComeInTheirFixedOrder)
{
    Song song;
    song.bars = 100;
    // The trailing silence belongs to the pattern, so the track has 100 bars and does not cause
    // the export finding, while its longest run is 72.
    song.add (track ("Bass", "bass", bars (72, '2') + bars (28, '0')));
    song.add (track ("Pad", "harm", bars (80, '2') + bars (20, '0')));
    song.add (track ("Stab", "fx", bars (3, '1') + bars (97, '0')));
    song.add (track ("Hit", "perc", bars (2, '1') + bars (98, '0')));
    // Its audio has 90 bars, 10 fewer than the others, which brings in the export finding. It
    // appears in neither index list below.
    auto shortTrack = track ("Short", "vocal", bars (90, '1'));
    song.add (shortTrack);
    // Indices follow the order of the add calls: 0 and 1 are Bass and Pad, 2 and 3 are Stab and
    // Hit. Adding a track in front would shift them.
    song.overview.endless = { 0, 1 };
    song.overview.rare = { 2, 3 };
    song.overview.peak = 0.5;
    song.barSeconds = 4.0;
    const auto items = overviewOf (song);
    std::vector<std::string> titles;
    for (const auto& item : items)
        titles.push_back (item.title);
    // No track has the kick role, so the kick finding is the one for a missing anchor. Comparing
    // the whole list fixes the order and shows that no extra finding slips in; the checks by index
    // below rely on both.
    EXPECT_EQ (titles, (std::vector<std::string> { "Possible track export error", "Kick pause cannot be checked", "The ending thins out",
                                                   "Tracks run for a long time without a pause", "Tracks are barely used", "Digital peak below zero decibels",
                                                   "Track is long" }));
    ASSERT_EQ (items.size(), 7u);
    expectTexts (items[3], { "Tracks run for a long time without a pause", "Running without a pause: Bass, Pad.", "Bass: 72 bars, Pad: 80 bars.",
                             "The continuous tracks could become less noticeable over time.", "Try an 8-bar pause in the middle of each named track's longest run." });
    // Each track has its own template, with the comma and the closing point as separate phrases,
    // so the list grows with the number of tracks.
    EXPECT_EQ (texts (items[3].evidencePhrases), (std::vector<std::string> { "{0}: {1} bars", ", ", "{0}: {1} bars", "." }));
    expectPlace (items[4], "material", "warn", false, 0, false);
    expectTexts (items[4], { "Tracks are barely used", "Active in only a few places: Stab, Hit.", "Stab: 3 of 100 bars, Hit: 2 of 100 bars.",
                             "The short appearances could feel like isolated accents.", "Try each named track over 4 consecutive bars as well." });
    expectTexts (items[6], { "Track is long", "The track lasts 6:40.", "The measured length is 100 bars and 400.0 seconds.",
                             "The duration could require attention when listening all the way through.",
                             "Listen through all 100 bars once and mark notable 16-bar blocks." });
}

TEST (DiagnoseRules, LongRunOfOneTrack)
{
    Song song;
    song.add (track ("Bass", "bass", bars (72, '2')));
    song.bars = 72;
    song.overview.endless = { 0 };
    const auto items = overviewOf (song);
    const auto* runs = findArea (items, "struktur", "Tracks run for a long time without a pause");
    ASSERT_NE (runs, nullptr);
    EXPECT_EQ (texts (runs->observationPhrases), (std::vector<std::string> { "Running without a pause: {0}." }));
    EXPECT_EQ (runs->observationPhrases[0].args[0].text, "Bass");
    EXPECT_EQ (runs->evidence, "Bass: 72 bars.");
    EXPECT_EQ (texts (runs->evidencePhrases), (std::vector<std::string> { "{0}: {1} bars", "." }));
}

TEST (DiagnoseRules, LevelIsBadOnlyAboveTheDigitalMaximum)
{
    struct Case
    {
        double peak;
        bool mix;
        const char* level;
        Texts texts;
    };
    // The limit is a linear peak of 1.0, and that value itself is still good. 1.0000001 prints as
    // 0.0 decibels and is bad all the same, because the unrounded peak is compared. A peak of 2.0
    // is about 6.02 decibels, and the advice adds one more, printed as 7.0. NaN is not above the
    // limit and ends in the good branch.
    const Case cases[] = {
        { 1.0, false, "good",
          { "Digital peak below zero decibels", "The tracks added by calculation stay below the digital maximum.", "The calculated peak level is about 0.0 decibels.",
            "The measured headroom could be enough for the current export.", "Keep the peak below zero decibels for all 64 bars." } },
        { 0.5, true, "good",
          { "Digital peak below zero decibels", "The unselected mix file stays below the digital maximum in the examined signal.",
            "The calculated peak level is about -6.0 decibels.", "The measured headroom could be enough for the current export.",
            "Keep the peak below zero decibels for all 64 bars." } },
        { kNaN, false, "good",
          { "Digital peak below zero decibels", "The tracks added by calculation stay below the digital maximum.", "The calculated peak level is about NaN decibels.",
            "The measured headroom could be enough for the current export.", "Keep the peak below zero decibels for all 64 bars." } },
        { 1.0000001, false, "bad",
          { "Reaches the digital maximum, possible level warning", "The tracks added by calculation reach the digital maximum.",
            "The calculated peak level is about 0.0 decibels above zero.", "A limiter on the mix channel could limit the actual export differently.",
            "Lower the mix output by 1.0 decibels and check again for about minus 1 decibel." } },
        { 2.0, true, "bad",
          { "Reaches the digital maximum, possible level warning", "The unselected mix file reaches the digital maximum in the examined signal.",
            "The calculated peak level is about 6.0 decibels above zero.", "The export could be limited at individual peaks.",
            "Lower the mix output by 7.0 decibels and check again for about minus 1 decibel." } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        Song song;
        song.add (track ("Pad", "harm", bars (64, '2')));
        song.overview.peak = c.peak;
        // Switches the wording between the sum of the tracks and the mix file; the level and the
        // decibel values follow from the peak.
        song.overview.hasMaster = c.mix;
        const auto items = overviewOf (song);
        std::size_t levels = 0;
        for (const auto& item : items)
        {
            if (item.area != "pegel")
                continue;
            ++levels;
            expectPlace (item, "pegel", c.level, false, 0, false);
            expectTexts (item, c.texts);
        }
        // The checks in the loop do not run if there is no such finding, so the count is what
        // catches a missing one, and also a second one.
        EXPECT_EQ (levels, 1u);
    }
}

TEST (DiagnoseRules, LengthWarnsAbove380Seconds)
{
    // 190 bars of 2 seconds make exactly 380 seconds and give no finding; 191 bars make 382
    // seconds, printed as 6:22, and do.
    for (const std::size_t songBars : { 190u, 191u })
    {
        SCOPED_TRACE (songBars);
        Song song;
        song.bars = songBars;
        song.barSeconds = 2.0;
        song.add (track ("Pad", "harm", bars (songBars, '2')));
        const auto items = overviewOf (song);
        const auto* length = findArea (items, "struktur", "Track is long");
        if (songBars == 190)
        {
            EXPECT_EQ (length, nullptr);
            continue;
        }
        ASSERT_NE (length, nullptr);
        EXPECT_EQ (length->observation, "The track lasts 6:22.");
        EXPECT_EQ (length->evidence, "The measured length is 191 bars and 382.0 seconds.");
        EXPECT_EQ (length->observationPhrases[0].args[0].text, "6:22");
    }
}
} // namespace
