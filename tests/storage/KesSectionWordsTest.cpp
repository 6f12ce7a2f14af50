/*
 * Checks the replacement words for section names in both directions: from a core name to the word
 * shown, and from a shown word back to its core name. The active words and their vocabulary are
 * process-wide state set by setActive, and an empty list switches them off. The lookups use that
 * state unless a test hands them words of its own, in which case the active ones stay out of it.
 */
#include "storage/KesSectionWords.h"

#include <gtest/gtest.h>

namespace
{
using Words = std::vector<KesSectionWords::Word>;

// Every test starts and ends with no active words: the state is process-wide.
class KesSectionWordsTest : public ::testing::Test
{
protected:
    void SetUp() override { KesSectionWords::setActive ({}, kestro::Vocabulary::electronic); }
    void TearDown() override { KesSectionWords::setActive ({}, kestro::Vocabulary::electronic); }
};

TEST_F (KesSectionWordsTest, DisplayUsesTheActiveWordsOnlyWhileSet)
{
    EXPECT_FALSE (KesSectionWords::isActive());
    EXPECT_EQ (KesSectionWords::display ("Drop"), "Drop");

    // The lists are keyed by lower-case names, while callers pass the name as shown, so "Drop" has
    // to find the key "drop".
    KesSectionWords::setActive ({ { "intro", "Warmup" }, { "drop", "Peak" } }, kestro::Vocabulary::electronic);
    EXPECT_TRUE (KesSectionWords::isActive());
    EXPECT_EQ (KesSectionWords::display ("Drop"), "Peak");
    EXPECT_EQ (KesSectionWords::display ("drop"), "Peak");   // a key is its own word
    EXPECT_EQ (KesSectionWords::display ("Breakdown"), "Breakdown"); // no word for that place
    EXPECT_EQ (KesSectionWords::display ("drop it"), "drop it");     // not a section word
    EXPECT_EQ (KesSectionWords::display (""), "");
    EXPECT_EQ (KesSectionWords::display ("Caf\xc3\xa9"), juce::String::fromUTF8 ("Caf\xc3\xa9"));

    // The empty list is what ends the replacement; the vocabulary given with it makes no
    // difference.
    KesSectionWords::setActive ({}, kestro::Vocabulary::pop);
    EXPECT_FALSE (KesSectionWords::isActive());
    EXPECT_EQ (KesSectionWords::display ("Drop"), "Drop");
}

TEST_F (KesSectionWordsTest, DisplayWithGivenWordsTakesTheFirstEntryOfTheKey)
{
    // "chorus" appears twice and the first entry wins, so the result is "Hook" and not "Later".
    const Words words { { "chorus", "Hook" }, { "chorus", "Later" }, { "", "Blank" } };
    EXPECT_EQ (KesSectionWords::display ("Chorus", words), "Hook");
    EXPECT_EQ (KesSectionWords::display ("Verse", words), "Verse");
    EXPECT_EQ (KesSectionWords::display ("Chorus", {}), "Chorus");
    // Words passed as an argument must not become the active ones.
    EXPECT_FALSE (KesSectionWords::isActive());
}

TEST_F (KesSectionWordsTest, ChoicesListEveryPlaceAndTellRepeatedWordsApart)
{
    const auto plain = KesSectionWords::choices (kestro::Vocabulary::electronic);
    ASSERT_EQ (plain.display.size(), 9);
    // Without replacement words, what is shown and what is stored are the same list.
    EXPECT_EQ (plain.display, plain.core);
    EXPECT_EQ (plain.core[3], "Drop");
    // One shape per place, in the same order as the names, so an index fits all three lists.
    EXPECT_EQ (plain.shapes, juce::StringArray ("flat", "flat", "rising", "flat", "flat", "falling", "flat", "falling", "falling"));

    // Damaged words may give two places one word; both name their core word.
    const auto same = KesSectionWords::choices (kestro::Vocabulary::pop, { { "verse", "Part" }, { "chorus", "Part" }, { "intro", "Start" } });
    // Verse and Chorus both become "Part", so each gets its core name in brackets. "Start" is
    // unique and stays bare, and places without a word keep their own name.
    EXPECT_EQ (same.display, juce::StringArray ("Start", "Part (Verse)", "Pre-Chorus", "Part (Chorus)", "Bridge", "Outro"));
    EXPECT_EQ (same.core, juce::StringArray ("Intro", "Verse", "Pre-Chorus", "Chorus", "Bridge", "Outro"));

    KesSectionWords::setActive ({ { "drop", "Peak" } }, kestro::Vocabulary::electronic);
    // No words are passed here, so the active ones are used.
    EXPECT_EQ (KesSectionWords::choices (kestro::Vocabulary::electronic).display[3], "Peak");
}

TEST_F (KesSectionWordsTest, CoreNameTurnsShownWordsBack)
{
    // With nothing active there is nothing to turn back, and the word is returned unchanged.
    EXPECT_EQ (KesSectionWords::coreName ("Peak"), "Peak");

    KesSectionWords::setActive ({ { "chorus", "Hook" }, { "drop", "Peak" }, { "nokey", "Odd" } }, kestro::Vocabulary::pop);
    // The key "chorus" is a place in the pop vocabulary, so the answer is that place's name,
    // capital included.
    EXPECT_EQ (KesSectionWords::coreName ("Hook"), "Chorus");
    EXPECT_EQ (KesSectionWords::coreName ("Peak"), "drop"); // pop has no drop place: the key itself
    EXPECT_EQ (KesSectionWords::coreName ("Odd"), "nokey");
    EXPECT_EQ (KesSectionWords::coreName ("Verse"), "Verse");
    EXPECT_EQ (KesSectionWords::coreName ("hook"), "hook"); // exact comparison

    // A core name stored with the row wins over the lookup, even though "Hook" alone would give
    // "Chorus". When the row has none, the shown word decides.
    EXPECT_EQ (KesSectionWords::coreNameForRow ("Hook", "Bridge"), "Bridge");
    EXPECT_EQ (KesSectionWords::coreNameForRow ("Hook", ""), "Chorus");
}
} // namespace
