/*
 * Checks the text side of KesCoreBridge: conversions between a vocabulary and its index, key and
 * display name, the word lists offered for sections, and the names, plans, curves and guesses of
 * the built-in templates. Expected values come partly from the core lists themselves, so those
 * checks hold when a list grows, and partly from fixed strings and ids. The template tests use a
 * hand-made section of eight bars where exact curve values matter, and the built-in "techno"
 * template where lengths and fallbacks do.
 */
#include "ui/foundation/KesCoreBridge.h"

#include "core/Templates.h"

#include <gtest/gtest.h>

namespace
{
using kestro::Vocabulary;

TEST (KesCoreBridgeWords, VocabularyKeysNamesAndIndicesRoundTrip)
{
    EXPECT_EQ (KesCoreBridge::vocabularyNames(), (juce::StringArray { "Electronic", "Pop", "Hip-Hop", "Rock" }));
    const juce::StringArray keys { "electronic", "pop", "hiphop", "rock" };
    // The index is the numeric value of the enum, so reordering the enum would change what a given
    // index selects. Key and display name differ in more than case: "hiphop" against "Hip-Hop".
    for (int i = 0; i < 4; ++i)
    {
        const auto v = KesCoreBridge::vocabularyAt (i);
        EXPECT_EQ (static_cast<int> (v), i);
        EXPECT_EQ (KesCoreBridge::vocabularyIndex (v), i);
        EXPECT_EQ (KesCoreBridge::vocabularyKey (v), keys[i]);
        EXPECT_EQ (KesCoreBridge::vocabularyFromKey (keys[i]), v);
        EXPECT_EQ (KesCoreBridge::vocabularyName (v), KesCoreBridge::vocabularyNames()[i]);
    }
}

TEST (KesCoreBridgeWords, UnknownIndicesValuesAndKeysFallBackToElectronic)
{
    for (int index : { -1, 4, 99 })
        EXPECT_EQ (KesCoreBridge::vocabularyAt (index), Vocabulary::electronic) << index;
    // A value outside the enum must be handled like a bad index, and index, name and key have to
    // agree on the same fallback.
    const auto outside = static_cast<Vocabulary> (7);
    EXPECT_EQ (KesCoreBridge::vocabularyIndex (outside), 0);
    EXPECT_EQ (KesCoreBridge::vocabularyName (outside), "Electronic");
    EXPECT_EQ (KesCoreBridge::vocabularyKey (outside), "electronic");
    // Keys must match exactly: a capital letter, a trailing space or the display name is enough to
    // fall back to electronic.
    for (const char* key : { "Pop", "pop ", "", "Hip-Hop" })
        EXPECT_EQ (KesCoreBridge::vocabularyFromKey (key), Vocabulary::electronic) << key;
}

TEST (KesCoreBridgeWords, WordsFollowTheVocabularyEntriesAndAppearOnceInTheUnion)
{
    std::size_t count = 0;
    // The entries come as a bare pointer, and their number is returned through count, so the
    // pointer must not be read beyond it.
    const auto* entries = kestro::vocabularyEntries (Vocabulary::rock, count);
    const auto rock = KesCoreBridge::vocabularyWords (Vocabulary::rock);
    ASSERT_EQ (static_cast<std::size_t> (rock.size()), count);
    EXPECT_EQ (rock[0], juce::String (entries[0].word));

    const auto all = KesCoreBridge::allVocabularyWords();
    // Builds the expected union in the order of first appearance, vocabulary by vocabulary. The
    // later comparison therefore checks the order as well as the absence of duplicates.
    juce::StringArray expected;
    for (int i = 0; i < 4; ++i)
        for (const auto& word : KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)))
            if (! expected.contains (word))
                expected.add (word);
    EXPECT_EQ (all, expected);
    // Words shared by vocabularies (such as "Intro") keep their first place only.
    EXPECT_LT (all.size(), static_cast<int> (kestro::vocabularyNameCount (Vocabulary::electronic) + kestro::vocabularyNameCount (Vocabulary::pop)
                                             + kestro::vocabularyNameCount (Vocabulary::hiphop) + kestro::vocabularyNameCount (Vocabulary::rock)));
    // Electronic is the first vocabulary added, so its words keep the index they have in their own
    // list.
    EXPECT_EQ (all.indexOf ("Intro"), KesCoreBridge::vocabularyWords (Vocabulary::electronic).indexOf ("Intro"));
}

TEST (KesCoreBridgeWords, TemplateNamesAndIdsFollowTheBuiltInList)
{
    const auto& list = kestro::proposal::templates (Vocabulary::electronic);
    const auto names = KesCoreBridge::templateNames (Vocabulary::electronic);
    ASSERT_EQ (static_cast<std::size_t> (names.size()), list.size());
    EXPECT_EQ (names[0], juce::String (list[0].name));
    EXPECT_EQ (KesCoreBridge::templateIdAt (0, Vocabulary::electronic), "techno");
    EXPECT_EQ (KesCoreBridge::templateIdAt (1, Vocabulary::pop), "pop2");
    EXPECT_TRUE (KesCoreBridge::templateIdAt (-1, Vocabulary::electronic).empty());
    // The size is the first index past the end. Like -1, it gives an empty id and not the nearest
    // template.
    EXPECT_TRUE (KesCoreBridge::templateIdAt (names.size(), Vocabulary::electronic).empty());
}
} // namespace

namespace
{
namespace pr = kestro::proposal;

// The section is as long as the whole template, so a target of 8 bars needs no stretching and the
// curve shows the shape alone. Energy is given in percent: 50 means 0.5.
pr::Template oneSection (double energy, pr::SectionShape shape)
{
    pr::Template t;
    t.id = "one";
    t.name = "One";
    t.barsTotal = 8;
    pr::TemplateSection s;
    s.name = "buildup";
    s.bars = 8;
    s.energy = energy;
    s.shape = shape;
    t.sections = { s };
    return t;
}

TEST (KesCoreBridgeTemplates, ShapedCurvesRampAtBarCentresAndClampTheirEnds)
{
    // The ramp runs from 0.125 below the energy to 0.125 above it and is read at the centre of a
    // bar. For 0.5 the first bar is 0.375 + 0.5 / 8 * 0.25 = 0.390625 and the last 0.375 + 7.5 / 8
    // * 0.25 = 0.609375.
    const std::vector<float> rising { 0.390625f, 0.421875f, 0.453125f, 0.484375f, 0.515625f, 0.546875f, 0.578125f, 0.609375f };
    EXPECT_EQ (KesCoreBridge::templateCurveShaped (oneSection (50, pr::SectionShape::Rising), 8), rising);
    const std::vector<float> falling (rising.rbegin(), rising.rend());
    EXPECT_EQ (KesCoreBridge::templateCurveShaped (oneSection (50, pr::SectionShape::Falling), 8), falling);

    const auto high = KesCoreBridge::templateCurveShaped (oneSection (95, pr::SectionShape::Rising), 8);
    ASSERT_EQ (high.size(), 8u);
    // At 0.95 the ramp would end at 1.075, so its end is cut to 1 before the bars are read. The
    // ramp thus goes from 0.825 to 1, a width of 0.175, and keeps rising instead of flattening at
    // the top.
    EXPECT_FLOAT_EQ (high.front(), static_cast<float> (0.825 + 0.5 / 8 * 0.175));
    EXPECT_FLOAT_EQ (high.back(), static_cast<float> (0.825 + 7.5 / 8 * 0.175));
    EXPECT_EQ (KesCoreBridge::templateCurveShaped (oneSection (95, pr::SectionShape::Flat), 8), std::vector<float> (8, 0.95f));
    // The plain curve ignores the shape, so a rising section stays level at its energy.
    EXPECT_EQ (KesCoreBridge::templateCurve (oneSection (95, pr::SectionShape::Rising), 8), std::vector<float> (8, 0.95f));
}

TEST (KesCoreBridgeTemplates, ZeroTargetGivesEmptyPlanAndCurves)
{
    const auto& techno = pr::templateWithId ("techno");
    EXPECT_TRUE (KesCoreBridge::templatePlan (techno, 0).sections.empty());
    EXPECT_TRUE (KesCoreBridge::templatePlan (techno, 0).title.isEmpty());
    EXPECT_TRUE (KesCoreBridge::templateCurve (techno, 0).empty());
    EXPECT_TRUE (KesCoreBridge::templateCurveShaped (techno, 0).empty());
}

TEST (KesCoreBridgeTemplates, PlanStripAndCurveCoverTheTarget)
{
    const auto strip = KesCoreBridge::templatePlan (std::string ("techno"), 128);
    EXPECT_EQ (strip.title, juce::String (pr::templateWithId ("techno").name));
    int bars = 0;
    for (const auto& s : strip.sections)
        bars += s.bars;
    // However the sections are stretched, rounding must not lose or add a bar: their lengths have
    // to sum to the target.
    EXPECT_EQ (bars, 128);

    const auto curve = KesCoreBridge::templateCurve (std::string ("techno"), 128);
    ASSERT_EQ (curve.size(), 128u);
    EXPECT_TRUE (std::all_of (curve.begin(), curve.end(), [] (float v) { return v > 0.0f && v <= 1.0f; }));

    // Lengths handPlanFor refuses (one too few) leave the stretched curve as it is.
    const std::vector<std::int32_t> tooFew (pr::templateWithId ("techno").sections.size() - 1, 16);
    EXPECT_EQ (KesCoreBridge::templateCurve (pr::templateWithId ("techno"), 128, &tooFew), curve);
}

TEST (KesCoreBridgeTemplates, GuessSentenceNamesTheNearTemplateOrNone)
{
    const auto guess = pr::guessTemplate (128.0, Vocabulary::electronic);
    // Stops the test without a match, as the sentence expected below is built from the name of the
    // template found.
    ASSERT_TRUE (guess.found);
    EXPECT_EQ (KesCoreBridge::guessSentence (128.0, Vocabulary::electronic),
               "Guessed Electronic: 128 BPM is close to " + juce::String (guess.name) + ".");
    // The tempo is shown as a whole number, and 300.5 reads as 300, not 301.
    EXPECT_EQ (KesCoreBridge::guessSentence (300.5, Vocabulary::rock),
               "Guessed Rock: no template is near 300 BPM. The genre only picks the words.");
}
} // namespace
