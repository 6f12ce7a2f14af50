/*
 * Checks how sections between given starts get their names. The scoring parts come first: tents
 * over typical lengths and places, a log scale of how common a name is, and averages over a
 * section's bars. bestNameSequence combines such scores with the allowed transitions and searches
 * for the best run of names, and nameSections adds vetoes, corrections from the sound, confidences
 * and comparisons of neighbours. Songs are written as pairs of bar count and bar values, which
 * songOf expands to features and startsOf to section starts; both must be given the same parts.
 * Indices into fits, paths and veto bits all follow nameOrder.
 */
#include "core/SectionNaming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace kestro;
using namespace kestro::sections;

// Negative infinity marks what cannot be: a name that a length rules out, or a section for which
// no other naming exists.
constexpr double kInf = std::numeric_limits<double>::infinity();

// One bar's features with the values the naming reads.
struct BarValues
{
    // The field order is part of the contract: designated initialisers must follow it, and the
    // seeded test below fills the fields by position.
    double level = 0.0, low = 0.0, kick = 0.0, kickFlux = 0.0, brightness = 0.0, harm = 0.0, vocal = 0.0, bass = 0.0;
};

// Writes the normalised fields directly, so the values reach the naming unchanged by any
// percentile scaling. Kick and bass each fill two fields, as buildFeatures keeps them equal too;
// setting just one would describe a bar it does not produce.
Feature barOf (int bar, const BarValues& v)
{
    Feature f;
    f.bar = bar;
    f.normLevel = v.level;
    f.normLowShare = v.low;
    f.kick = v.kick;
    f.kickLevel = v.kick;
    f.normKickFlux = v.kickFlux;
    f.normBrightness = v.brightness;
    f.harm = v.harm;
    f.vocal = v.vocal;
    f.bass = v.bass;
    f.bassLevel = v.bass;
    return f;
}

// Features of consecutive sections, each given as (bars, values).
std::vector<Feature> songOf (const std::vector<std::pair<int, BarValues>>& parts)
{
    std::vector<Feature> features;
    // Bars are numbered from 1 across the whole song, not per section, so the number is taken from
    // the count so far.
    for (const auto& [bars, values] : parts)
        for (int i = 0; i < bars; ++i)
            features.push_back (barOf (static_cast<int> (features.size()) + 1, values));
    return features;
}

// Lists the first bar of each section after the first, whose start at bar 1 is implied. Parts of
// 16, 8 and 32 bars give 17 and 25; a single part gives an empty list. Comparing i + 1 with the
// size keeps an empty list of parts from wrapping around.
std::vector<int> startsOf (const std::vector<std::pair<int, BarValues>>& parts)
{
    std::vector<int> starts;
    int bar = 1;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    {
        bar += parts[i].first;
        starts.push_back (bar);
    }
    return starts;
}

std::vector<std::string> namesOf (const std::vector<NamedSection>& sections)
{
    std::vector<std::string> names;
    for (const auto& s : sections)
        names.push_back (s.name);
    return names;
}

// The score climbs from 0 at the minimum to 0.5 at the lower quartile and 1 at the median, then
// falls the same way to the maximum. For a drop, 16 bars is halfway from 8 to 24 and gives 0.25,
// and 136 is halfway from 48 to 224 and also gives 0.25. The two ends still count as possible with
// 0; one bar beyond them gives minus infinity, as does a name the vocabulary lacks.
TEST (LengthScore, IsATentOverTheCorpusLengths)
{
    struct Case
    {
        const char* key;
        double bars;
        double score;
    };
    // drop: min 8, max 224, median 32, quartiles 24 and 48; intro: 8, 112, median and lower quartile 16, upper 32.
    const Case cases[] = {
        { "drop", 32, 1.0 },
        { "drop", 24, 0.5 },
        { "drop", 28, 0.75 },
        { "drop", 16, 0.25 },
        { "drop", 8, 0.0 },
        { "drop", 48, 0.5 },
        { "drop", 40, 0.75 },
        { "drop", 136, 0.25 },
        { "drop", 224, 0.0 },
        { "drop", 7, -kInf },
        { "drop", 225, -kInf },
        { "intro", 16, 1.0 },
        { "intro", 12, 0.25 },
        { "nothing", 16, -kInf },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.key) + " " + std::to_string (c.bars));
        EXPECT_EQ (lengthScore (c.key, c.bars, Vocabulary::electronic), c.score);
    }
    // A quartile on the median: just below it the score is about 0.5, at it 1.
    EXPECT_NEAR (lengthScore ("intro", 15.999, Vocabulary::electronic), 0.5, 1e-3);
    // Pop lengths: verse from 3 to 33 bars, median 9.
    EXPECT_EQ (lengthScore ("verse", 9, Vocabulary::pop), 1.0);
    EXPECT_EQ (lengthScore ("verse", 2, Vocabulary::pop), -kInf);
    // A drop has a perfect length in the electronic vocabulary but does not exist in pop, so the
    // same 32 bars are impossible here.
    EXPECT_EQ (lengthScore ("drop", 32, Vocabulary::pop), -kInf);
}

// The same tent over the place in the song, with 0 and 1 as its outer ends. A drop at 0.125 is
// halfway to its lower quartile of 0.25 and scores 0.25; an intro at 0.5 is halfway from its
// quartile at 0 to the end and scores 0.25 as well. Unlike a length, an unlikely place or an
// unknown name gives 0 and so does not rule a name out.
TEST (PositionScore, IsATentOverTheCorpusPlaces)
{
    struct Case
    {
        const char* key;
        double place;
        double score;
    };
    // drop: quartiles 0.25 and 0.818…, median 0.538…; intro: all 0; outro: 0.9, 1, 1.
    const Case cases[] = {
        { "drop", 0.25, 0.5 },
        { "drop", 0.125, 0.25 },
        { "drop", 0.0, 0.0 },
        { "drop", 1.0, 0.0 },
        { "intro", 0.0, 1.0 },
        { "intro", 0.5, 0.25 },
        { "outro", 1.0, 1.0 },
        { "outro", 0.45, 0.25 },
        { "nothing", 0.5, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.key) + " " + std::to_string (c.place));
        EXPECT_DOUBLE_EQ (positionScore (c.key, c.place, Vocabulary::electronic), c.score);
    }
}

// The scale is relative to the vocabulary: its commonest name gets 1 and its rarest 0, with the
// others between them.
TEST (FrequencyScore, SpansTheVocabularyOnALogScale)
{
    EXPECT_EQ (frequencyScore ("drop", Vocabulary::electronic), 1.0); // the commonest name
    EXPECT_EQ (frequencyScore ("bridge", Vocabulary::electronic), 0.0); // the rarest
    const double breakdown = frequencyScore ("breakdown", Vocabulary::electronic);
    EXPECT_GT (breakdown, 0.5);
    EXPECT_LT (breakdown, 1.0);
    EXPECT_GT (frequencyScore ("chorus", Vocabulary::pop), frequencyScore ("bridge", Vocabulary::pop));
}

// Bars are given as first and last, counted from 1 and both included. Energy is the mean level,
// here 2.1 / 6 = 0.35. The rise is the mean brightness of the tail minus that of the head.
TEST (SectionStats, AveragesTheBarsAndMeasuresTheBrightnessRise)
{
    std::vector<Feature> features;
    for (int b = 1; b <= 6; ++b)
        features.push_back (barOf (b, { .level = b * 0.1, .brightness = b * 0.1 }));
    const auto s = sectionStats (features, 1, 6);
    EXPECT_DOUBLE_EQ (s.energy, 0.35);
    // Head bars 1–2, tail bars 5–6.
    EXPECT_DOUBLE_EQ (s.brightnessRise, 0.55 - 0.15);
    // With a single bar, head and tail are the same bar and the rise is 0.
    const auto one = sectionStats (features, 3, 3);
    EXPECT_DOUBLE_EQ (one.energy, 0.3);
    EXPECT_EQ (one.brightnessRise, 0.0);
    // A section reaching past the song is averaged over the bars that exist, 5 and 6, so the mean
    // is not diluted by missing ones. A range that ends before it starts yields zeros.
    const auto clipped = sectionStats (features, 5, 40);
    EXPECT_DOUBLE_EQ (clipped.energy, 0.55);
    const auto empty = sectionStats (features, 5, 3);
    EXPECT_EQ (empty.energy, 0.0);
    EXPECT_EQ (empty.brightnessRise, 0.0);
}

// An index of -1 with an empty word bars nothing. Otherwise the search runs again with that word
// forbidden for that one section, which is how alternatives are found.
TEST (BestNameSequence, FollowsFitsWithinTheCorpusTransitions)
{
    // Two drafts of 16 bars whose fits favour intro and then outro: the corpus has no intro to
    // outro transition, so that pair is never chosen.
    SectionDraft a;
    a.from = 1;
    a.to = 16;
    SectionDraft b;
    b.from = 17;
    b.to = 32;
    a.fits[0] = 1.0; // intro
    b.fits[7] = 1.0; // outro
    const std::vector<SectionDraft> drafts { a, b };
    const auto best = bestNameSequence (drafts, -1, {}, Vocabulary::electronic);
    ASSERT_EQ (best.path.size(), 2u);
    // Each fit alone favours its name, so a search that ignored transitions could pick exactly
    // this pair.
    EXPECT_FALSE (best.path[0] == 0 && best.path[1] == 7);
    EXPECT_GT (best.score, 0.0);

    // Excluding the chosen word of a section changes that section's name.
    const auto& entries = nameOrder();
    const auto other = bestNameSequence (drafts, 1, entries[static_cast<std::size_t> (best.path[1])].word, Vocabulary::electronic);
    ASSERT_EQ (other.path.size(), 2u);
    EXPECT_NE (other.path[1], best.path[1]);
    // Barring a word shrinks the set of sequences, so the best score can stay equal but not grow.
    EXPECT_LE (other.score, best.score);

    // No drafts give an empty path. Callers must check for that before indexing it.
    EXPECT_TRUE (bestNameSequence ({}, -1, {}, Vocabulary::electronic).path.empty());
}

TEST (BestNameSequence, ASingleDraftTakesTheBestFitPositionFrequencyAndLength)
{
    SectionDraft d;
    d.from = 1;
    d.to = 32;
    const auto best = bestNameSequence (std::vector<SectionDraft> { d }, -1, {}, Vocabulary::electronic);
    ASSERT_EQ (best.path.size(), 1u);
    // All fits 0, place 0: the score of name k is position / 2 + frequency / 3 + length / 3.
    double top = -kInf;
    int name = -1;
    const auto& entries = nameOrder();
    for (std::size_t k = 0; k < entries.size(); ++k)
    {
        const double length = lengthScore (entries[k].key, 32, Vocabulary::electronic);
        // A length outside the name's range gives minus infinity, which excludes the name here
        // instead of merely lowering its score.
        if (! std::isfinite (length))
            continue;
        // The comparison below is exact, so the sum keeps this order of operations; regrouping the
        // terms could change the last bit.
        const double score = (0.0 + positionScore (entries[k].key, 0.0, Vocabulary::electronic)) / 2.0 + frequencyScore (entries[k].key, Vocabulary::electronic) / 3.0 + length / 3.0;
        // Strictly greater, so on a tie the earlier entry of nameOrder wins.
        if (score > top)
        {
            top = score;
            name = static_cast<int> (k);
        }
    }
    EXPECT_EQ (best.path[0], name);
    EXPECT_EQ (best.score, top);
}

// The form adds up to 120 bars with sections starting at 17, 25, 57, 73 and 105. The names of the
// first two sections are left unchecked; the others must come out as written.
TEST (NameSections, NamesAnElectronicFormWithConfidences)
{
    const BarValues quiet { .level = 0.2, .low = 0.2, .kick = 0.0, .kickFlux = 0.0, .brightness = 0.5, .harm = 0.1 };
    const BarValues rising { .level = 0.4, .low = 0.2, .kick = 0.0, .kickFlux = 0.0, .brightness = 0.9, .harm = 0.3 };
    const BarValues drop { .level = 1.0, .low = 1.0, .kick = 1.0, .kickFlux = 1.0, .brightness = 0.5, .harm = 0.5, .bass = 1.0 };
    const BarValues breakdown { .level = 0.3, .low = 0.0, .kick = 0.0, .kickFlux = 0.0, .brightness = 0.4, .harm = 0.8 };
    const BarValues outro { .level = 0.3, .low = 0.5, .kick = 1.0, .kickFlux = 0.8, .brightness = 0.4, .harm = 0.0 };
    const std::vector<std::pair<int, BarValues>> parts { { 16, quiet }, { 8, rising }, { 32, drop }, { 16, breakdown }, { 32, drop }, { 16, outro } };
    const auto features = songOf (parts);
    const auto named = nameSections (features, startsOf (parts), Vocabulary::electronic);
    ASSERT_EQ (named.size(), 6u);
    EXPECT_EQ (namesOf (named)[2], "Drop");
    EXPECT_EQ (namesOf (named)[3], "Breakdown");
    EXPECT_EQ (namesOf (named)[4], "Drop");
    EXPECT_EQ (namesOf (named)[5], "Outro");
    EXPECT_EQ (named[0].from, 1);
    EXPECT_EQ (named[0].to, 16);
    EXPECT_EQ (named[5].from, 105);
    EXPECT_EQ (named[5].to, 120);
    for (const auto& s : named)
    {
        EXPECT_GE (s.confidence, 0.0);
        EXPECT_LE (s.confidence, 1.0);
        // The score belongs to the whole sequence of names, so every section carries the same one.
        // What differs per section is the alternative.
        EXPECT_EQ (s.score, named[0].score);
        EXPECT_LE (s.alternativeScore, s.score);
        EXPECT_FALSE (s.sameAsPrevious); // no two neighbours share a name
    }
    EXPECT_EQ (named[2].energy, 1.0);
    // The first cue in shape is the energy scaled over the sections of this song, from the
    // quietest at 0.2 to the loudest at 1.0.
    EXPECT_EQ (named[2].shape[0], 1.0); // the loudest section
    EXPECT_EQ (named[0].shape[0], 0.0); // the quietest
}

// Three songs differ in the fourth section alone: its length and how far its brightness climbs. A
// rise of 0.6 over 8 bars makes it a build-up, while no rise, or the same rise over 24 bars, does
// not. The second drop is louder than the first, which must not turn the first or second into
// something else.
TEST (NameSections, TheSoundOverrulesThePriorsWhereItPlainlyContradictsThem)
{
    const BarValues intro{ .level = 0.2, .low = 0.4, .kick = 1.0, .kickFlux = 0.8, .brightness = 0.4 };
    const BarValues drop{ .level = 0.8, .low = 1.0, .kick = 1.0, .kickFlux = 1.0, .brightness = 0.5, .harm = 0.5, .bass = 1.0 };
    const BarValues louder{ .level = 1.0, .low = 1.0, .kick = 1.0, .kickFlux = 1.0, .brightness = 0.5, .harm = 0.5, .bass = 1.0 };
    const BarValues breakdown{ .level = 0.15, .low = 0.0, .kick = 0.0, .kickFlux = 0.0, .brightness = 0.4, .harm = 0.8 };
    const BarValues buildup{ .level = 0.2, .low = 0.1, .kick = 0.0, .kickFlux = 0.0, .brightness = 0.3, .harm = 0.3 };
    const BarValues outro{ .level = 0.2, .low = 0.4, .kick = 1.0, .kickFlux = 0.8, .brightness = 0.4 };
    struct Case
    {
        const char* what;
        int buildupBars;
        double rise; // brightness over the build-up from its first bar to its last
        bool buildup; // named a build-up
    };
    const Case cases[]{
        { "a riser right before the second drop", 8, 0.6, true },
        { "the same section without a rise", 8, 0.0, false },
        { "a rise over 24 bars", 24, 0.6, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const std::vector<std::pair<int, BarValues>> parts{ { 16, intro }, { 32, drop }, { 16, breakdown }, { c.buildupBars, buildup }, { 32, louder }, { 16, outro } };
        auto features = songOf (parts);
        const int first = 16 + 32 + 16;
        // Spreads the rise evenly, from nothing on the first bar to the full amount on the last:
        // 0.3 climbs to 0.9. Index 64 is the first bar of the section, counted from 0. The
        // division needs at least two bars.
        for (int i = 0; i < c.buildupBars; ++i)
            features[static_cast<std::size_t> (first + i)].normBrightness += c.rise * i / (c.buildupBars - 1);
        const auto named = nameSections (features, startsOf (parts), Vocabulary::electronic);
        const auto names = namesOf (named);
        // Compares two booleans, so it also fails when a section that should not be a build-up is
        // named one.
        EXPECT_EQ (names[3] == "Buildup", c.buildup) << names[3];
        EXPECT_EQ (names[4], "Drop"); // not a cooldown for being the louder drop
        EXPECT_EQ (names[5], "Outro");
        // A loud section with the kick is never a quiet name, a quiet one without kick never a drop.
        const auto bit = [] (const char* key)
        {
            // Vetoes are a bit mask in which bit k stands for entry k of nameOrder, so the bit is
            // looked up by key instead of being written as a number. A key that is not found gives
            // 0 and would quietly drop out of the expected mask.
            const auto& order = nameOrder();
            for (std::size_t k = 0; k < order.size(); ++k)
                if (std::string (order[k].key) == key)
                    return 1u << k;
            return 0u;
        };
        EXPECT_EQ (named[4].vetoed, bit ("intro") | bit ("breakdown") | bit ("cooldown") | bit ("outro"));
        EXPECT_EQ (named[2].vetoed, bit ("drop"));
        // A quiet section that has the kick contradicts no name, so nothing is vetoed.
        EXPECT_EQ (named[0].vetoed, 0u);
        // Named from its sound against the search, the build-up keeps no confidence.
        if (c.buildup)
        {
            // The confidence is the gap to the alternative relative to the score. With the
            // alternative set equal to the score, that gap is 0.
            EXPECT_EQ (named[3].confidence, 0.0);
            EXPECT_EQ (named[3].alternativeScore, named[3].score);
        }
    }
}

TEST (NameSections, SongVocabulariesUseTheirOwnWords)
{
    const BarValues verse { .level = 0.5, .low = 0.3, .kick = 0.5, .kickFlux = 0.5, .brightness = 0.5, .harm = 0.4, .vocal = 0.5 };
    const BarValues chorus { .level = 1.0, .low = 0.8, .kick = 0.7, .kickFlux = 0.7, .brightness = 0.6, .harm = 0.8, .vocal = 0.9 };
    const BarValues bridge { .level = 0.3, .low = 0.2, .kick = 0.0, .kickFlux = 0.0, .brightness = 0.4, .harm = 0.7, .vocal = 0.5 };
    const std::vector<std::pair<int, BarValues>> parts { { 8, verse }, { 8, chorus }, { 8, verse }, { 8, chorus }, { 8, bridge }, { 8, chorus } };
    const auto features = songOf (parts);
    // Place 0 favours an intro so strongly that the first verse takes that name. The names and
    // numbers below come from a separate re-implementation of the naming over the corpus tables.
    const std::vector<std::string> song { "Intro", "Chorus", "Verse", "Chorus", "Bridge", "Chorus" };
    const std::vector<std::string> rock { "Intro", "Chorus", "Verse", "Chorus", "Solo", "Chorus" };
    // The value 7 is cast in directly and must give the same names as pop and hiphop. Rock differs
    // in a single word, Solo in place of Bridge.
    for (const auto vocabulary : { Vocabulary::pop, Vocabulary::hiphop, Vocabulary::rock, static_cast<Vocabulary> (7) })
    {
        SCOPED_TRACE (static_cast<int> (vocabulary));
        const auto names = namesOf (nameSections (features, startsOf (parts), vocabulary));
        EXPECT_EQ (names, vocabulary == Vocabulary::rock ? rock : song);
    }

    const auto pop = nameSections (features, startsOf (parts), Vocabulary::pop);
    ASSERT_EQ (pop.size(), 6u);
    // Reference values for the pop run. The first section's confidence, for example, is (7.8867 -
    // 7.3829) / 7.8867, about 0.064. Any change to the corpus tables or to the weights of the
    // score moves these numbers.
    constexpr double kScore = 7.886749408092442;
    const double alternatives[] = { 7.382925510261757, 7.798052843491087, 7.798052843491087, 7.349707206011459, 7.755331393587788, 7.507775049118083 };
    for (std::size_t j = 0; j < pop.size(); ++j)
    {
        SCOPED_TRACE (j);
        EXPECT_NEAR (pop[j].score, kScore, 1e-12);
        EXPECT_NEAR (pop[j].alternativeScore, alternatives[j], 1e-12);
        EXPECT_NEAR (pop[j].confidence, (kScore - alternatives[j]) / kScore, 1e-12);
    }
}

// The drop is split into two halves that differ by 0.05 in a few values, so both get the same name
// side by side. Whether they count as similar is judged against the other distances within the
// same song, not against a fixed limit.
TEST (NameSections, SameNamedNeighboursCompareWithTheMedianDistance)
{
    const BarValues quiet { .level = 0.2, .low = 0.2, .kick = 0.0, .kickFlux = 0.0, .brightness = 0.5, .harm = 0.1 };
    const BarValues rising { .level = 0.4, .low = 0.2, .kick = 0.0, .kickFlux = 0.0, .brightness = 0.9, .harm = 0.3 };
    const BarValues a { .level = 1.0, .low = 1.0, .kick = 1.0, .kickFlux = 1.0, .brightness = 0.5, .harm = 0.5, .bass = 1.0 };
    const BarValues b { .level = 0.95, .low = 0.95, .kick = 1.0, .kickFlux = 0.95, .brightness = 0.5, .harm = 0.5, .bass = 1.0 };
    const BarValues breakdown { .level = 0.3, .low = 0.0, .kick = 0.0, .kickFlux = 0.0, .brightness = 0.4, .harm = 0.8 };
    const BarValues outro { .level = 0.3, .low = 0.5, .kick = 1.0, .kickFlux = 0.8, .brightness = 0.4, .harm = 0.0 };
    const std::vector<std::pair<int, BarValues>> parts { { 16, quiet }, { 8, rising }, { 16, a }, { 16, b }, { 16, breakdown }, { 32, a }, { 16, outro } };
    const auto named = nameSections (songOf (parts), startsOf (parts), Vocabulary::electronic);
    ASSERT_EQ (named.size(), 7u);
    ASSERT_EQ (named[2].name, "Drop");
    ASSERT_EQ (named[3].name, "Drop");
    EXPECT_TRUE (named[3].sameAsPrevious);
    EXPECT_EQ (named[3].distanceToPrevious, sectionDistance (named[2], named[3]));
    std::vector<double> d;
    for (std::size_t j = 1; j < named.size(); ++j)
        d.push_back (sectionDistance (named[j - 1], named[j]));
    std::sort (d.begin(), d.end());
    // Seven sections have six neighbouring distances, so index 3 picks the fourth smallest, the
    // upper of the two middle ones, without averaging them.
    EXPECT_EQ (named[3].medianDistance, d[d.size() / 2]);
    EXPECT_TRUE (named[3].similarToPrevious); // the two halves of the drop are close
    for (const std::size_t j : { 0u, 1u, 2u, 4u, 5u, 6u })
    {
        EXPECT_FALSE (named[j].sameAsPrevious) << j;
        // The distance to a neighbour of another name is not stored, so 0 here means not compared
        // and not identical.
        EXPECT_EQ (named[j].distanceToPrevious, 0.0) << j;
        EXPECT_FALSE (named[j].similarToPrevious) << j;
    }
}

// With no spread between sections the scaling would divide 0 by 0; a cue then takes 0.5, which
// favours neither end. This differs from robustNormalise, which gives 0 in that case.
TEST (NameSections, EqualSectionsNormaliseToTheMiddle)
{
    const BarValues flat { .level = 0.5, .low = 0.5, .kick = 0.5 };
    const std::vector<std::pair<int, BarValues>> parts { { 16, flat }, { 16, flat } };
    const auto named = nameSections (songOf (parts), startsOf (parts), Vocabulary::electronic);
    ASSERT_EQ (named.size(), 2u);
    for (const auto& s : named)
        for (const double cue : s.shape)
            EXPECT_EQ (cue, 0.5);
}

TEST (NameSections, LengthsOutsideTheCorpusOrNoAlternativeDecideTheEdges)
{
    // 300 bars fit no electronic name: every name stays empty.
    const auto tooLong = nameSections (songOf ({ { 300, {} } }), {}, Vocabulary::electronic);
    ASSERT_EQ (tooLong.size(), 1u);
    EXPECT_EQ (tooLong[0].name, "");
    EXPECT_EQ (tooLong[0].confidence, 0.0);

    // 2 bars fit only "Intro (no beat)": nothing else can take it.
    const auto shortest = nameSections (songOf ({ { 2, {} } }), {}, Vocabulary::electronic);
    ASSERT_EQ (shortest.size(), 1u);
    EXPECT_EQ (shortest[0].name, "Intro (no beat)");
    // No alternative exists, so the usual ratio would be infinite; the confidence is set to the
    // full 1 instead.
    EXPECT_EQ (shortest[0].confidence, 1.0);
    EXPECT_EQ (shortest[0].alternativeScore, -kInf);

    // No features: one empty section from bar 1 to bar 0, unnamed.
    const auto none = nameSections ({}, {}, Vocabulary::electronic);
    // Even an empty song yields one section, so the result can be indexed at 0. Its range ends
    // before it starts, which marks it as holding no bars.
    ASSERT_EQ (none.size(), 1u);
    EXPECT_EQ (none[0].from, 1);
    EXPECT_EQ (none[0].to, 0);
}

TEST (NameSections, AlternativesAreTheSearchWithEachSectionExcluded)
{
    // The confidence of every section compares with the best sequence naming it differently: the
    // search run again with that section's word barred, to the last bit. Seeded songs of a few
    // repeated section looks (so that scores tie) with lengths in and out of the corpus ranges.
    const int lengths[] = { 1, 2, 4, 8, 8, 12, 16, 16, 24, 32, 32, 48, 64, 96, 130 };
    int compared = 0;
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        // The generator's sequence is fixed by the standard, but the output of
        // uniform_real_distribution is not, so the songs can differ between standard libraries.
        // The checks must hold for any of them.
        std::mt19937 random (seed);
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        std::vector<BarValues> looks (1 + random() % 5);
        // Values go in by position: level, low, kick, kick flux, brightness, harm, vocal, bass.
        // The kick is rounded to 0 or 1, so a bar either has it fully or not at all.
        for (auto& l : looks)
            l = { unit (random), unit (random), std::round (unit (random)), unit (random), unit (random), unit (random), unit (random), unit (random) };
        std::vector<std::pair<int, BarValues>> parts (1 + random() % 24);
        for (auto& part : parts)
            part = { lengths[random() % std::size (lengths)], looks[random() % looks.size()] };
        const auto features = songOf (parts);
        for (const auto vocabulary : { Vocabulary::electronic, Vocabulary::pop, Vocabulary::rock })
        {
            const auto named = nameSections (features, startsOf (parts), vocabulary);
            // Copies just the draft part of each named section, fits included, so the search below
            // runs on the same input as the naming did.
            const std::vector<SectionDraft> drafts (named.begin(), named.end());
            const auto best = bestNameSequence (drafts, -1, {}, vocabulary);
            for (std::size_t j = 0; j < named.size(); ++j)
            {
                SCOPED_TRACE (j);
                // Some section then has no possible name, which leaves the entire song unnamed,
                // and there is no word to bar.
                if (best.path.empty())
                {
                    EXPECT_EQ (named[j].name, "");
                    continue;
                }
                const auto other = bestNameSequence (drafts, static_cast<int> (j), named[j].name, vocabulary);
                EXPECT_EQ (named[j].score, best.score);
                // A best score of 0 or less cannot serve as the divisor of a confidence, so the
                // alternative is reported as missing even where the search finds one.
                if (other.path.empty() || ! (best.score > 0.0))
                    EXPECT_EQ (named[j].alternativeScore, -kInf);
                else
                    EXPECT_EQ (named[j].alternativeScore, other.score);
                ++compared;
            }
        }
    }
    // Guards against an empty success: unnamed songs skip the comparison, and without this the
    // test could pass having compared nothing.
    EXPECT_GT (compared, 500);
}

// Tests above rely on these positions, such as fits[0] for the intro and fits[7] for the outro.
// Inserting or moving an entry shifts the fits, the paths and the veto bits together.
TEST (NameOrder, ListsTheNineElectronicEntries)
{
    const auto& entries = nameOrder();
    ASSERT_EQ (entries.size(), 9u);
    EXPECT_STREQ (entries[0].key, "intro");
    EXPECT_STREQ (entries[8].word, "Outro (no beat)");
}
} // namespace
