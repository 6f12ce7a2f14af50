/*
 * Checks the measurements a song diagnosis is built from: transitions, track weights, similarity
 * of sections, prepared seams and a whole-song overview. Songs are made up from patterns in which
 * each character is the level of one bar, from 0 to 3. Sections give 1-based first and last bars,
 * while patterns and bar features are indexed from 0, so bar 9 is element 8. Weights and blocks
 * feed the similarity that neighbours and repeats report; seams instead compare the last bar of a
 * section with the bars before it. Many cases sit right on a limit, to fix whether it is
 * inclusive.
 */
#include "core/DiagnoseCases.h"

#include "DiagnoseFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace dg = kestro::diagnose;
using diagtest::bars;
using diagtest::section;
using diagtest::Song;
using diagtest::track;
using kestro::Vocabulary;
using kestro::sections::BarFeature;
using kestro::sections::Section;

// NaN is not equal even to itself, so results that may be NaN are tested with std::isnan instead
// of EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST (DiagnoseCases, ShortNamesAreCorpusKeysOfTheDisplayWords)
{
    struct Case
    {
        const char* name;
        Vocabulary vocabulary;
        const char* key;
    };
    // Matching is exact and depends on the vocabulary: "Bridge" has a key in pop but none in
    // electronic, and "Drop" the reverse. An empty key means that the name is not known.
    const Case cases[] = {
        { "Intro", Vocabulary::electronic, "intro" },
        { "Intro (no beat)", Vocabulary::electronic, "altintro" },
        { "Buildup", Vocabulary::electronic, "buildup" },
        { "Drop", Vocabulary::electronic, "drop" },
        { "Breakdown", Vocabulary::electronic, "breakdown" },
        { "Cooldown", Vocabulary::electronic, "cooldown" },
        { "Outro", Vocabulary::electronic, "outro" },
        { "Outro (no beat)", Vocabulary::electronic, "altoutro" },
        { "Bridge", Vocabulary::electronic, "" },
        { "drop", Vocabulary::electronic, "" },
        { "Chorus", Vocabulary::electronic, "" },
        { "Pre-Chorus", Vocabulary::pop, "prechorus" },
        { "Bridge", Vocabulary::pop, "bridge" },
        { "Drop", Vocabulary::pop, "" },
        { "Chorus", static_cast<Vocabulary> (7), "chorus" }, // an unknown vocabulary behaves as pop
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (dg::shortSectionName (c.name, c.vocabulary), c.key);
    }
}

TEST (DiagnoseCases, TransitionsMergeNeighboursOfOneNameAndReadTheCorpus)
{
    const std::vector<Section> sections {
        section ("Intro", 1, 8), section ("Drop", 9, 16), section ("Drop", 17, 24), section ("Outro (no beat)", 25, 32), section ("Bridge", 33, 40),
    };
    // Five sections become four once the two drops are joined, which leaves three borders. A
    // case's bar is the first bar of the later section.
    const auto cases = dg::transitions (sections, Vocabulary::electronic);
    ASSERT_EQ (cases.size(), 3u);

    EXPECT_EQ (cases[0].from, "Intro");
    EXPECT_EQ (cases[0].to, "Drop");
    EXPECT_EQ (cases[0].bar, 9);
    EXPECT_TRUE (cases[0].known);
    EXPECT_EQ (cases[0].share, 0.1508);
    EXPECT_EQ (cases[0].basis, 1346);
    // The number of songs in the corpus, as opposed to the basis, which counts for the earlier
    // section's key alone.
    EXPECT_EQ (cases[0].songs, 1423);

    // The two drops are one section of bars 9 to 24.
    EXPECT_EQ (cases[1].from, "Drop");
    EXPECT_EQ (cases[1].fromFirst, 9);
    EXPECT_EQ (cases[1].fromLast, 24);
    EXPECT_EQ (cases[1].bar, 25);
    EXPECT_TRUE (cases[1].known);
    EXPECT_EQ (cases[1].share, 0.0152);
    EXPECT_EQ (cases[1].basis, 3545);

    // "Bridge" has no electronic key: no share.
    EXPECT_FALSE (cases[2].known);
    // The basis depends only on the section being left, here "altoutro", so it is filled in even
    // when the pair has no share.
    EXPECT_EQ (cases[2].basis, 231);

    EXPECT_TRUE (dg::transitions ({ section ("Drop", 1, 8) }, Vocabulary::electronic).empty());
    // Two sections of one name merge into one, so no border remains.
    EXPECT_TRUE (dg::transitions ({ section ("Drop", 1, 8), section ("Drop", 9, 16) }, Vocabulary::electronic).empty());
}

TEST (DiagnoseCases, TrackWeightsShareTheRoleAndFallForTracksThatSoundOften)
{
    // A weight is the role's base, divided by the number of tracks in that role, times 1 - half
    // the share of bars in which the track sounds. The riser sounds in 10 of 100 bars, so its
    // factor is 0.95 and its weight 0.6 / 2 × 0.95 = 0.285.
    Song song;
    song.add (track ("Kick", "kick", bars (100, '3'))); // sounds everywhere: factor 0.5
    song.add (track ("Pad", "harm", bars (50, '2') + bars (50, '0'))); // factor 0.75
    song.add (track ("Keys", "harm", bars (100, '0'))); // never sounds: factor 1
    song.add (track ("Riser", "fx", bars (10, '1') + bars (90, '0')));
    auto ret = track ("Vox Delay", "fx", bars (100, '0'));
    ret.returnPath = true;
    song.add (ret);
    song.add (track ("Thing", "other", bars (100, '0')));

    const auto w = dg::trackWeights (song.views, 100);
    ASSERT_EQ (w.size(), 6u);
    EXPECT_EQ (w[0], 1.5 * 0.5);
    EXPECT_EQ (w[1], 0.5 * 0.75); // two "harm" tracks share the base 1.0
    EXPECT_EQ (w[2], 0.5);
    EXPECT_EQ (w[3], 0.6 / 2.0 * 0.95); // the return path is also an "fx" track
    // A return path gets its own 0.2, not the 0.3 that a silent fx track would have here.
    EXPECT_EQ (w[4], 0.2);
    // A role without a base weight gives NaN instead of 0, so a sum over the weights must leave
    // such tracks out.
    EXPECT_TRUE (std::isnan (w[5]));
}

TEST (DiagnoseCases, BlockSimilarityWeighsOverlapAndCloseness)
{
    // The outer list holds bars and the inner one tracks, so the weights 1.0 and 2.0 belong to the
    // columns.
    const dg::Block a { { 1.0, 0.0 }, { 0.5, 0.5 } };
    const dg::Block b { { 0.5, 0.0 }, { 0.5, 1.0 } };
    const auto s = dg::blockSimilarity (a, b, { 1.0, 2.0 });
    ASSERT_TRUE (s.has);
    EXPECT_EQ (s.bars, 2);
    // The weighted sum of the smaller levels over that of the larger ones: 0.5 + (0.5 + 2 × 0.5) =
    // 2.0 against 1.0 + (0.5 + 2 × 1.0) = 3.5.
    EXPECT_DOUBLE_EQ (s.overlap, 2.0 / 3.5);
    // Two of the four cells differ by 0.5 and two not at all. The mean difference is 0.25, with or
    // without the weights, and 1 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ (s.closeness, 0.75);
    EXPECT_DOUBLE_EQ (s.similarity, 0.3 * 0.75 + 0.7 * (2.0 / 3.5));

    // Two silent blocks would divide 0 by 0 in the overlap. The result is marked as absent, and
    // its 0.0 must not be read as "completely different".
    const auto silent = dg::blockSimilarity ({ { 0.0, 0.0 } }, { { 0.0, 0.0 } }, { 1.0, 1.0 });
    EXPECT_FALSE (silent.has);
    EXPECT_EQ (silent.similarity, 0.0);
    EXPECT_EQ (silent.bars, 0);
}

TEST (DiagnoseCases, BlocksReadTheSustainedLevelAndGiveNaNPastTheData)
{
    Song song;
    song.add (track ("Pad", "harm", "0123"));
    // Starts at the 1-based bar 3 and asks for three bars, of which the pattern has only two left.
    const auto block = dg::blockFor (song.views, 3, 3);
    ASSERT_EQ (block.size(), 3u);
    // Levels are scaled by 3 to reach 0 to 1. The expected value is divided in float on purpose:
    // 2.0 / 3.0 in double is a different number and would fail the exact comparison.
    EXPECT_EQ (block[0][0], 2.0f / 3.0f);
    EXPECT_EQ (block[1][0], 1.0f);
    EXPECT_TRUE (std::isnan (block[2][0]));
}

TEST (DiagnoseCases, NeighboursAreFlatJustBelowAnEnergyGapOfOneTenth)
{
    struct Case
    {
        double left, right;
        bool flat;
    };
    // The limit itself does not count as flat. The energies are given with the sections, so the
    // constant pad pattern has no influence on the result.
    const Case cases[] = {
        { 0.1, 0.2, false }, // exactly 0.1 apart
        { 0.1, 0.19999, true },
        { 0.5, 0.5, true },
        { 0.9, 0.3, false },
    };
    Song song;
    song.add (track ("Pad", "harm", bars (16, '2')));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.right);
        const auto n = dg::neighbours (song.views, { section ("Drop", 1, 8, c.left), section ("Breakdown", 9, 16, c.right) }, 16);
        ASSERT_EQ (n.size(), 1u);
        EXPECT_EQ (n[0].flat, c.flat);
        EXPECT_EQ (n[0].energyJump, std::abs (c.left - c.right));
    }
}

TEST (DiagnoseCases, NeighboursCompareTheShorterLengthAndCountTracksEnteringAndLeaving)
{
    Song song;
    song.add (track ("Kick", "kick", bars (24, '3')));
    song.add (track ("Lead", "harm", bars (8, '2') + bars (16, '0')));
    song.add (track ("Pad", "harm", bars (8, '0') + bars (4, '2') + bars (12, '0')));
    song.add (track ("Vox", "vocal", bars (8, '0') + bars (4, '0') + bars (12, '3')));
    // The middle section has 4 bars, so both pairs are compared over 4 bars although their other
    // sections have 8 and 12.
    const std::vector<Section> sections { section ("Drop", 1, 8, 0.1234), section ("Breakdown", 9, 12, 0.2236), section ("Drop", 13, 24, 0.1234) };
    const auto n = dg::neighbours (song.views, sections, 24);
    ASSERT_EQ (n.size(), 2u);

    EXPECT_EQ (n[0].left, "Drop");
    EXPECT_EQ (n[0].leftFrom, 1);
    EXPECT_EQ (n[0].right, "Breakdown");
    EXPECT_EQ (n[0].rightFrom, 9);
    // The kick sounds on both sides of the border and therefore counts neither as entering nor as
    // leaving.
    EXPECT_EQ (n[0].bars, 4u);
    EXPECT_EQ (n[0].entering, 1); // Pad
    EXPECT_EQ (n[0].leaving, 1); // Lead
    // Each energy is rounded to three decimals before subtracting, giving 0.101. Rounding the
    // plain difference of 0.1002 afterwards would give 0.100, so the two fields can disagree.
    EXPECT_EQ (n[0].roundedJump, std::abs (0.123 - 0.224));
    EXPECT_EQ (n[0].energyJump, std::abs (0.1234 - 0.2236));
    EXPECT_TRUE (n[0].similarity.has);
    EXPECT_EQ (n[0].similarity.bars, 4);

    EXPECT_EQ (n[1].bars, 4u);
    EXPECT_EQ (n[1].entering, 1); // Vox
    EXPECT_EQ (n[1].leaving, 1); // Pad

    EXPECT_TRUE (dg::neighbours (song.views, { section ("Drop", 1, 24) }, 24).empty());
    EXPECT_EQ (dg::neighbours (song.views, { section ("Drop", 1, 12), section ("Drop", 13, 24) }, 24).size(), 1u); // not merged
}

TEST (DiagnoseCases, RepeatsCompareEachLaterSectionWithTheFirstGroupedByFirstAppearance)
{
    Song song;
    song.add (track ("Pad", "harm", bars (40, '2')));
    const std::vector<Section> sections {
        section ("Drop", 1, 8), section ("Breakdown", 9, 12), section ("Breakdown", 13, 20), section ("Drop", 21, 36), section ("Drop", 37, 40),
    };
    // Results are grouped by name, not sorted by bar: both later drops come before the breakdown
    // at bar 13, because "Drop" appears first in the song.
    const auto r = dg::repeats (song.views, sections, 40);
    ASSERT_EQ (r.size(), 3u);
    EXPECT_EQ (r[0].key, "Drop");
    EXPECT_EQ (r[0].firstFrom, 1);
    EXPECT_EQ (r[0].laterFrom, 21);
    EXPECT_EQ (r[0].bars, 8u);
    EXPECT_EQ (r[1].key, "Drop");
    EXPECT_EQ (r[1].laterFrom, 37);
    // The section at bar 37 is compared with the first drop, not with the one just before it, and
    // its own 4 bars set the length.
    EXPECT_EQ (r[1].bars, 4u);
    EXPECT_EQ (r[2].key, "Breakdown");
    EXPECT_EQ (r[2].firstFrom, 9);
    EXPECT_EQ (r[2].laterFrom, 13);
    EXPECT_EQ (r[2].bars, 4u);
    EXPECT_TRUE (r[2].similarity.has);
    // The only track holds one level throughout, so two stretches of equal length match
    // completely.
    EXPECT_DOUBLE_EQ (r[2].similarity.similarity, 1.0);

    EXPECT_TRUE (dg::repeats (song.views, { section ("Drop", 1, 8), section ("Breakdown", 9, 16) }, 16).empty());
}

// Bar features with the given onset flux and everything else 0.
std::vector<BarFeature> fluxes (const std::vector<double>& flux)
{
    // Element i belongs to the 1-based bar i + 1.
    std::vector<BarFeature> f (flux.size());
    for (std::size_t i = 0; i < flux.size(); ++i)
        f[i].flux = flux[i];
    return f;
}

TEST (DiagnoseCases, SeamsSkipSectionsOfFewerThanThreeBars)
{
    // 8, 2 and 8 bars: one case, at bar 9, measured on bar 8.
    auto f = fluxes (std::vector<double> (18, 0.0));
    f[7].flux = 1.0;
    f[8].flux = 50.0; // inside the 2-bar section: adds nothing to the thresholds
    f[9].flux = 50.0;
    // Only the seam at bar 9 follows a section of at least three bars. The last section has no
    // seam after it, but its bars still count towards the thresholds.
    const std::vector<Section> sections { section ("Drop", 1, 8), section ("Breakdown", 9, 10), section ("Drop", 11, 18) };
    const auto seams = dg::seams (sections, f, false);
    ASSERT_EQ (seams.size(), 1u);
    EXPECT_EQ (seams[0].bar, 9);
    EXPECT_EQ (seams[0].from, "Drop");
    EXPECT_EQ (seams[0].to, "Breakdown");
    // The rise is the flux of the section's last bar minus the mean of its other bars, here 1.0 -
    // 0.
    EXPECT_EQ (seams[0].onsetRise, 1.0);
    ASSERT_TRUE (seams[0].onsetThreshold.has);
    // Each 8-bar section gives 7 inner bars, its last bar being left out, hence 2 × 7 = 14
    // deviations.
    EXPECT_EQ (seams[0].onsetThreshold.value, 0.0); // 14 zero deviations
    // The kick values stay unset because the last argument of seams is false, so has must be
    // checked before value is used.
    EXPECT_FALSE (seams[0].kickGap.has);
    EXPECT_FALSE (seams[0].kickThreshold.has);
    EXPECT_TRUE (seams[0].prepared);

    // A last bar without features gives no case.
    EXPECT_TRUE (dg::seams ({ section ("Drop", 1, 8), section ("Drop", 9, 16) }, fluxes (std::vector<double> (7, 0.0)), false).empty());
}

TEST (DiagnoseCases, SeamThresholdIsTheUpperTenthOfTheDeviations)
{
    // 12 bars: 11 inner bars with flux 0..10 (mean 5), so the deviations are -5..5 and the
    // threshold is the entry at index 9 of 11, that is 4. The 2-bar section adds nothing.
    struct Case
    {
        double lastFlux;
        bool prepared;
    };
    // A rise equal to the threshold is not enough: 9.0 - 5 = 4 stays unprepared, while 9.001
    // passes.
    const Case cases[] = { { 9.0, false }, { 9.001, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lastFlux);
        std::vector<double> flux;
        for (int i = 0; i <= 10; ++i)
            flux.push_back (i);
        flux.push_back (c.lastFlux);
        flux.push_back (0.0);
        flux.push_back (0.0);
        // The section needs a successor for its last bar to be measured. Two bars are enough for
        // that and keep it out of the threshold.
        const auto seams = dg::seams ({ section ("Drop", 1, 12), section ("Breakdown", 13, 14) }, fluxes (flux), false);
        ASSERT_EQ (seams.size(), 1u);
        ASSERT_TRUE (seams[0].onsetThreshold.has);
        EXPECT_EQ (seams[0].onsetThreshold.value, 4.0);
        EXPECT_EQ (seams[0].onsetRise, c.lastFlux - 5.0);
        EXPECT_EQ (seams[0].prepared, c.prepared);
        // Ratios: onset rise / 4 and, with an effect threshold of 0 and no effect rise, 0.
        EXPECT_EQ (seams[0].strength, (c.lastFlux - 5.0) / 4.0);
    }

    // Two deviations: the smaller one.
    const auto two = dg::seams ({ section ("Drop", 1, 3), section ("Breakdown", 4, 5) }, fluxes ({ 0.0, 2.0, 0.0, 0.0, 0.0 }), false);
    ASSERT_EQ (two.size(), 1u);
    EXPECT_EQ (two[0].onsetThreshold.value, -1.0);
}

TEST (DiagnoseCases, KickGapPreparesASeamWhenTheKickFallsAwayPastItsThreshold)
{
    struct Case
    {
        double lastKick;
        bool prepared;
    };
    // The comparison is strict here as well: a fall of 5 - 1.0 = 4 only meets the threshold.
    const Case cases[] = { { 1.0, false }, { 0.999, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lastKick);
        std::vector<BarFeature> f (14);
        for (int i = 0; i <= 10; ++i)
            f[static_cast<std::size_t> (i)].kickFlux = i; // mean 5, deviations 5 - i, threshold 4
        f[11].kickFlux = c.lastKick;
        const auto seams = dg::seams ({ section ("Drop", 1, 12), section ("Breakdown", 13, 14) }, f, true);
        ASSERT_EQ (seams.size(), 1u);
        ASSERT_TRUE (seams[0].kickGap.has);
        // The gap is negative when the kick falls away, while the deviations behind the threshold
        // are taken as mean minus bar. The sign has to be turned before the two are compared.
        EXPECT_EQ (seams[0].kickGap.value, c.lastKick - 5.0);
        ASSERT_TRUE (seams[0].kickThreshold.has);
        EXPECT_EQ (seams[0].kickThreshold.value, 4.0);
        EXPECT_EQ (seams[0].prepared, c.prepared);
        // The onset and effect rises and thresholds are all 0 here and must add nothing; a bare 0
        // / 0 would turn the strength into NaN.
        EXPECT_EQ (seams[0].strength, (5.0 - c.lastKick) / 4.0);
    }
}

TEST (DiagnoseCases, EffectDeviationsTakeTheLargerLiftOfABarAndTheBarBefore)
{
    // The section of bars 3 to 5 has inner elements 2 and 3 with fx 0 and 5 (mean 2.5); element 2
    // also looks back at element 1 (the section before) with fx 9: deviations 6.5 and 2.5.
    std::vector<BarFeature> f (7);
    f[1].fx = 9.0;
    f[3].fx = 5.0;
    f[4].fx = -10.0;
    // The 2-bar intro gives no seam and no deviations of its own, yet its bar 2 is still read when
    // bar 3 looks back.
    const auto seams = dg::seams ({ section ("Intro", 1, 2), section ("Drop", 3, 5), section ("Breakdown", 6, 7) }, f, false);
    ASSERT_EQ (seams.size(), 1u);
    ASSERT_TRUE (seams[0].effectThreshold.has);
    EXPECT_EQ (seams[0].effectThreshold.value, 2.5);
    EXPECT_EQ (seams[0].effectRise, 2.5); // the larger of bar 5 (-12.5) and bar 4 (2.5)
    // The rise of 2.5 only equals the threshold, so it does not prepare the seam.
    EXPECT_FALSE (seams[0].prepared);
}

TEST (DiagnoseCases, SeamStrengthTreatsAZeroThresholdAsInfiniteForARise)
{
    std::vector<BarFeature> f (5);
    f[2].flux = 0.5; // the last bar rises, every deviation is 0
    const auto seams = dg::seams ({ section ("Drop", 1, 3), section ("Breakdown", 4, 5) }, f, false);
    ASSERT_EQ (seams.size(), 1u);
    EXPECT_EQ (seams[0].onsetThreshold.value, 0.0);
    // A positive rise over a threshold of 0 is infinite, whereas no rise over 0 counts as 0. Code
    // that uses the strength has to cope with infinity.
    EXPECT_TRUE (std::isinf (seams[0].strength));
}

// Fills only the fields that the weight and the choice of a seam are tested on; the others keep
// their defaults.
dg::SeamCase seam (const char* from, const char* to, double strength, bool prepared)
{
    dg::SeamCase s;
    s.from = from;
    s.to = to;
    s.strength = strength;
    s.prepared = prepared;
    return s;
}

TEST (DiagnoseCases, SeamWeightFollowsTheLaterSectionName)
{
    struct Case
    {
        const char* from;
        const char* to;
        int weight;
    };
    // The earlier name matters in one case: "Drop" weighs 4 after "Buildup" but only 2 after
    // another "Drop". An unrecognised name such as "drop" also gets 2.
    const Case cases[] = {
        { "Drop", "Outro", 1 },
        { "Outro", "Outro (no beat)", 1 },
        { "Drop", "Drop", 2 },
        { "Buildup", "Drop", 4 },
        { "Drop", "Breakdown", 3 },
        { "Intro", "Buildup", 2 },
        { "Drop", "drop", 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.to);
        EXPECT_EQ (dg::seamWeight (seam (c.from, c.to, 0.0, false)), c.weight);
    }
}

TEST (DiagnoseCases, NamedSeamIsTheWeakestOrTheMostImportantUnprepared)
{
    // With no seams there is nothing to point at, so callers must check for null.
    EXPECT_EQ (dg::namedSeam ({}, true), nullptr);

    const std::vector<dg::SeamCase> seams {
        seam ("Intro", "Buildup", 0.5, false),
        seam ("Buildup", "Breakdown", 0.2, true),
        seam ("Breakdown", "Drop", 0.9, false),
        seam ("Drop", "Outro", 0.2, false),
    };
    // The result points into the list that was passed in, so it is valid only as long as that list
    // is. This mode ignores prepared, which is why the prepared seam can win.
    EXPECT_EQ (dg::namedSeam (seams, false), &seams[1]); // smallest strength, first of equal
    // Among the unprepared seams the weights are 2, 4 and 1, so "Drop" wins although its strength
    // of 0.9 is the highest.
    EXPECT_EQ (dg::namedSeam (seams, true), &seams[2]); // the drop weighs most

    const std::vector<dg::SeamCase> tie {
        seam ("Intro", "Buildup", 0.5, false),
        seam ("Drop", "Cooldown", 0.4, false),
        seam ("Cooldown", "Buildup", 0.4, false),
    };
    EXPECT_EQ (dg::namedSeam (tie, true), &tie[1]);

    const std::vector<dg::SeamCase> allPrepared { seam ("Intro", "Drop", 0.7, true), seam ("Drop", "Outro", 0.6, true) };
    // With no unprepared seam left, the choice goes back to the smallest strength: 0.6 beats 0.7,
    // even though "Drop" weighs more.
    EXPECT_EQ (dg::namedSeam (allPrepared, true), &allPrepared[1]);
}

TEST (DiagnoseCases, EndingWindowIsTheEightBarsBeforeTheLastEight)
{
    struct Case
    {
        std::size_t bars, start, end;
    };
    // Start is bars - 16 but at least 0, end is bars - 8 but at least start + 1, counted from 0
    // with end excluded. For 20 bars that is 4 to 12; for 8 or fewer it is still one bar, so a
    // mean over the window never divides by zero.
    const Case cases[] = {
        { 64, 48, 56 }, { 20, 4, 12 }, { 16, 0, 8 }, { 15, 0, 7 }, { 12, 0, 4 }, { 9, 0, 1 }, { 8, 0, 1 }, { 6, 0, 1 }, { 0, 0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bars);
        const auto w = dg::endingWindow (c.bars);
        EXPECT_EQ (w.start, c.start);
        EXPECT_EQ (w.end, c.end);
    }
    // Six bars give the window 0 to 1, so only the first entry is averaged and the 2 is left out.
    EXPECT_EQ (dg::endingMean ({ 1, 2 }, 6), 1.0);
    EXPECT_EQ (dg::endingMean ({}, 6), 0.0); // a bar past the list counts 0
}

TEST (DiagnoseCases, OverviewSearchesTheAnchorPauseAfterTheFirstThirtyFivePercent)
{
    // 50 bars: the search starts at the 0-based bar 17. The kick is silent in bars 0 to 19, so
    // only bars 17 to 19 count: a 3-bar pause from the 1-based bar 18.
    Song song;
    song.add (track ("Kick", "kick", bars (20, '0') + bars (30, '3')));
    const auto o = dg::overview ({}, song.views, 50);
    ASSERT_TRUE (o.hasAnchor);
    EXPECT_EQ (o.anchor, 0u);
    EXPECT_EQ (o.longestPause, 3);
    EXPECT_EQ (o.pauseBar, 18);
    // Three bars are not a long pause, while the six bars of the next test are.
    EXPECT_TRUE (o.noLongPause);
}

TEST (DiagnoseCases, OverviewTakesTheEarliestOfEquallyLongPausesWithinTheAnchorsAudio)
{
    // 100 bars: search from bar 35. Pauses of 6 bars from the 1-based bars 41 and 61; the kick's
    // own audio ends after 90 bars, so the silence after it is not searched.
    Song song;
    song.add (track ("Drums", "drums", bars (100, '0'))); // a kick comes first whatever the order
    auto kick = track ("Kick", "kick", bars (40, '3') + bars (6, '0') + bars (14, '3') + bars (6, '0') + bars (24, '3') + bars (10, '0'));
    // Without this shorter length the 10 silent bars at the end would count as the longest pause
    // and hide the two of 6 bars.
    kick.bars = 90;
    song.add (kick);
    const auto o = dg::overview ({}, song.views, 100);
    ASSERT_TRUE (o.hasAnchor);
    // The index refers to the order in which tracks were added. The silent drums at index 0 would
    // have given a pause running to the end of the song.
    EXPECT_EQ (o.anchor, 1u);
    EXPECT_EQ (o.longestPause, 6);
    EXPECT_EQ (o.pauseBar, 41);
    EXPECT_FALSE (o.noLongPause);
}

TEST (DiagnoseCases, OverviewAnchorFallsBackToDrumsAndMayBeMissing)
{
    Song drums;
    drums.add (track ("Pad", "harm", bars (16, '2')));
    drums.add (track ("Loop", "drums", bars (16, '3')));
    const auto o = dg::overview ({}, drums.views, 16);
    EXPECT_TRUE (o.hasAnchor);
    EXPECT_EQ (o.anchor, 1u);
    EXPECT_EQ (o.longestPause, 0); // never silent
    // Bars count from 1, so 0 says that no pause was found.
    EXPECT_EQ (o.pauseBar, 0);
    EXPECT_TRUE (o.noLongPause);

    Song none;
    none.add (track ("Pad", "harm", bars (16, '2')));
    const auto n = dg::overview ({}, none.views, 16);
    EXPECT_FALSE (n.hasAnchor);
    EXPECT_EQ (n.longestPause, 0);
    // Without an anchor nothing was measured, so the flag stays false, unlike for an anchor that
    // is never silent. Check hasAnchor to tell a missing anchor from a real pause.
    EXPECT_FALSE (n.noLongPause);
}

TEST (DiagnoseCases, OverviewCountsSoundingTracksAndTakesTheUpperMedian)
{
    Song song;
    song.add (track ("Kick", "kick", "3333"));
    song.add (track ("Pad", "harm", "0022"));
    song.add (track ("Vox", "vocal", "0001"));
    const auto o = dg::overview ({}, song.views, 4);
    // Only the kick sounds in the first two bars, the pad joins in the third and the vocal in the
    // fourth; the level itself does not matter, only that it is above 0.
    EXPECT_EQ (o.perBar, (std::vector<std::uint8_t> { 1, 1, 2, 3 }));
    EXPECT_EQ (o.typical, 2); // sorted 1 1 2 3, index 2

    Song silent;
    silent.add (track ("Pad", "harm", "0000"));
    // The floor of 1 keeps a limit taken as a share of this value above zero, even for a silent
    // song.
    EXPECT_EQ (dg::overview ({}, silent.views, 4).typical, 1); // raised from 0

    const auto empty = dg::overview ({}, song.views, 0);
    EXPECT_TRUE (empty.perBar.empty());
    EXPECT_EQ (empty.typical, 1);
}

TEST (DiagnoseCases, OverviewDenseEndingIsSeventyPercentOfTheTypicalDensity)
{
    // 20 bars: the window is bars 4 to 11. Five tracks sound everywhere but in the window,
    // where the counts sum to 28 (dense at 3.5 = 0.7 × 5) or 27 (not dense).
    for (const int sum : { 28, 27 })
    {
        SCOPED_TRACE (sum);
        Song song;
        for (int t = 0; t < 5; ++t)
        {
            std::string pattern = bars (20, '2');
            for (int i = 4; i < 12; ++i)
            {
                // Cells are numbered bar by bar across the five tracks, so exactly the first sum
                // of the 40 cells sound. For 28 that is five full bars and three tracks of the
                // sixth.
                const int counted = (i - 4) * 5 + t; // spread the window's sounding bars over the tracks
                pattern[static_cast<std::size_t> (i)] = counted < sum ? '2' : '0';
            }
            song.add (track ("T" + std::to_string (t), "harm", pattern));
        }
        const auto o = dg::overview ({}, song.views, 20);
        // Twelve of the 20 bars lie outside the window with 5 tracks each, so the median stays 5
        // whatever happens inside it.
        EXPECT_EQ (o.typical, 5);
        EXPECT_EQ (o.denseEnding, sum == 28);
    }
}

TEST (DiagnoseCases, OverviewListsEndlessAndRareTracks)
{
    // With 100 bars the counts are percentages: 64 is endless and 63 is not, 5 is rare and 6 is
    // not.
    Song song;
    song.add (track ("Kick", "kick", bars (100, '3'))); // a kick is never endless
    song.add (track ("Bass", "bass", bars (64, '2') + bars (36, '0')));
    song.add (track ("Pad", "harm", bars (63, '2') + bars (37, '0')));
    song.add (track ("Stab", "fx", bars (5, '1') + bars (95, '0')));
    song.add (track ("Hit", "perc", bars (6, '1') + bars (94, '0')));
    song.add (track ("Ghost", "vocal", bars (100, '0'))); // never sounds: not rare
    const auto o = dg::overview ({}, song.views, 100);
    // Both lists hold positions in the track list, not names.
    EXPECT_EQ (o.endless, (std::vector<std::size_t> { 1 }));
    EXPECT_EQ (o.rare, (std::vector<std::size_t> { 3 }));
}

TEST (DiagnoseCases, OverviewPeakIsAMixFilesPeakOrThePeakOfTheSummedTracks)
{
    Song song;
    auto a = track ("A", "harm", "2");
    // The levels must be summed position by position: 0.75, -1.25, NaN, then 0.25 from this track
    // alone, since the other one has only three samples.
    a.samples = { 0.5f, -0.5f, static_cast<float> (kNaN), 0.25f };
    auto b = track ("B", "harm", "2");
    b.samples = { 0.25f, -0.75f, 0.9f };
    song.add (a);
    song.add (b);

    const auto summed = dg::overview ({ { "A", 0.5, false }, { "B", 0.9, false } }, song.views, 1);
    EXPECT_FALSE (summed.hasMaster);
    // The peak is the largest absolute value and is not held at 1. The stems' own peaks of 0.5 and
    // 0.9 play no part without a mix file.
    EXPECT_EQ (summed.peak, 1.25); // position 1; the NaN sum at position 2 is passed over

    // Long tracks of unequal length: the sum past the end of the shorter one is the longer one alone.
    Song longSong;
    auto longer = track ("C", "harm", "2");
    longer.samples.assign (9000, 0.5f);
    // This extreme lies beyond the 4100 samples of the other track, so a sum that stopped at the
    // shorter length would miss it.
    longer.samples[8999] = -1.5f;
    auto shorter = track ("D", "harm", "2");
    shorter.samples.assign (4100, 0.25f);
    shorter.samples[4099] = -1.25f;
    longSong.add (longer);
    longSong.add (shorter);
    EXPECT_EQ (dg::overview ({}, longSong.views, 1).peak, 1.5);
    // The shorter track's -1.25 at its last sample was softened to -0.75 by the longer one; alone
    // it sets the peak.
    longSong.views[0].samples = nullptr; // a view without samples adds nothing
    EXPECT_EQ (dg::overview ({}, longSong.views, 1).peak, 1.25);

    // The first stem whose lower-cased name holds "master", "summe" or "mixdown" gives the peak.
    struct Case
    {
        std::vector<dg::StemView> stems;
        bool master;
        double peak;
    };
    // In the first row two names match and the earlier one wins, not the louder or the last. In
    // the last row neither name matches, so the stems' peak of 2.0 is ignored and the summed
    // tracks give 1.25 again.
    const Case cases[] = {
        { { { "A", 0.5, false }, { "Song MASTER", 1.5, false }, { "mixdown 2", 0.1, false } }, true, 1.5 },
        { { { "Summe", 0.7, false } }, true, 0.7 },
        { { { "MixDown v2", 0.3, true } }, true, 0.3 },
        { { { "Mix", 2.0, false }, { "Mastr", 2.0, false } }, false, 1.25 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stems.front().name);
        const auto o = dg::overview (c.stems, song.views, 1);
        EXPECT_EQ (o.hasMaster, c.master);
        EXPECT_EQ (o.peak, c.peak);
    }
}
} // namespace
