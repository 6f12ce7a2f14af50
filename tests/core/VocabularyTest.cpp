/*
 * Checks the section names of four music vocabularies: their ordered lists of key and word, the
 * translation in both directions, and the corpus statistics per vocabulary. Translation reaches
 * across vocabularies, whereas lists, counts and statistics depend on the one passed in. A value
 * outside the enum behaves like pop, which several tests probe with numbers above and below the
 * range.
 */
#include "core/Vocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using kestro::Vocabulary;

// Casts any number, including the valid 0 to 3 in the table of counts further down.
Vocabulary outOfRange (int value)
{
    return static_cast<Vocabulary> (value);
}

TEST (Vocabulary, EveryKeyTranslatesToItsWordAndBack)
{
    struct Name
    {
        const char* key;
        const char* word;
    };
    const std::vector<Name> electronic { { "intro", "Intro" }, { "altintro", "Intro (no beat)" }, { "buildup", "Buildup" }, { "drop", "Drop" }, { "breakdown", "Breakdown" }, { "cooldown", "Cooldown" }, { "bridge", "Bridge" }, { "outro", "Outro" }, { "altoutro", "Outro (no beat)" } };
    const std::vector<Name> song { { "intro", "Intro" }, { "verse", "Verse" }, { "prechorus", "Pre-Chorus" }, { "chorus", "Chorus" }, { "bridge", "Bridge" }, { "outro", "Outro" } };
    const std::vector<Name> rock { { "intro", "Intro" }, { "verse", "Verse" }, { "prechorus", "Pre-Chorus" }, { "chorus", "Chorus" }, { "bridge", "Bridge" }, { "solo", "Solo" }, { "outro", "Outro" } };
    // Pop and hiphop share one expected list, and so does the out-of-range 7.
    const std::pair<Vocabulary, const std::vector<Name>*> cases[] = {
        { Vocabulary::electronic, &electronic }, { Vocabulary::pop, &song }, { Vocabulary::hiphop, &song }, { Vocabulary::rock, &rock }, { outOfRange (7), &song }
    };
    for (const auto& [v, names] : cases)
    {
        SCOPED_TRACE (static_cast<int> (v));
        std::size_t count = 0;
        const auto* list = kestro::vocabularyEntries (v, count);
        // These two stop the test on a mismatch, because the loop indexes both lists up to count.
        ASSERT_EQ (count, names->size());
        ASSERT_EQ (count, kestro::vocabularyNameCount (v));
        for (std::size_t i = 0; i < count; ++i)
        {
            const auto& name = (*names)[i];
            SCOPED_TRACE (name.key);
            EXPECT_STREQ (list[i].key, name.key);
            EXPECT_STREQ (list[i].word, name.word);
            // Every vocabulary, an out-of-range one included, knows every key's word.
            for (const auto other : { Vocabulary::electronic, Vocabulary::pop, Vocabulary::hiphop, Vocabulary::rock, outOfRange (7) })
                EXPECT_STREQ (kestro::vocabularyWordForKey (name.key, other), name.word);
            EXPECT_STREQ (kestro::vocabularyKeyForWord (name.word), name.key);
            // A key is accepted as input too and comes back as itself.
            EXPECT_STREQ (kestro::vocabularyKeyForWord (name.key), name.key);
        }
    }
}

TEST (Vocabulary, ListsInTheirFixedOrder)
{
    // Joining the words into one string checks order, spelling and number in a single comparison.
    const auto words = [] (Vocabulary v)
    {
        std::size_t count = 0;
        const auto* list = kestro::vocabularyEntries (v, count);
        std::string joined;
        for (std::size_t i = 0; i < count; ++i)
            joined += std::string (list[i].word) + "|";
        return joined;
    };
    EXPECT_EQ (words (Vocabulary::electronic), "Intro|Intro (no beat)|Buildup|Drop|Breakdown|Cooldown|Bridge|Outro|Outro (no beat)|");
    EXPECT_EQ (words (Vocabulary::pop), "Intro|Verse|Pre-Chorus|Chorus|Bridge|Outro|");
    EXPECT_EQ (words (Vocabulary::hiphop), "Intro|Verse|Pre-Chorus|Chorus|Bridge|Outro|");
    EXPECT_EQ (words (Vocabulary::rock), "Intro|Verse|Pre-Chorus|Chorus|Bridge|Solo|Outro|");
    EXPECT_EQ (words (outOfRange (7)), words (Vocabulary::pop));
    EXPECT_EQ (words (outOfRange (-1)), words (Vocabulary::pop));
}

TEST (Vocabulary, WordForKeyFallsBackThroughTheOtherListsThenToTheKeyItself)
{
    // None of these three keys belongs to the vocabulary passed; the word is found in another
    // list.
    EXPECT_STREQ (kestro::vocabularyWordForKey ("drop", Vocabulary::pop), "Drop");
    EXPECT_STREQ (kestro::vocabularyWordForKey ("solo", Vocabulary::electronic), "Solo");
    EXPECT_STREQ (kestro::vocabularyWordForKey ("verse", Vocabulary::electronic), "Verse");

    const char* unknown = "hook";
    // EXPECT_EQ on char pointers compares addresses, so an unknown key must come back as the very
    // pointer passed in. The result then lives only as long as the caller's string.
    EXPECT_EQ (kestro::vocabularyWordForKey (unknown, Vocabulary::rock), unknown);
    const char* wrongCase = "Drop";
    // "Drop" is a word and not a key. Matching is case-sensitive, so it counts as unknown and is
    // returned untouched.
    EXPECT_EQ (kestro::vocabularyWordForKey (wrongCase, Vocabulary::electronic), wrongCase);
    EXPECT_EQ (kestro::vocabularyWordForKey (nullptr, Vocabulary::pop), nullptr);
}

TEST (Vocabulary, KeyForWordAcceptsOnlyExactWordsAndKeys)
{
    EXPECT_STREQ (kestro::vocabularyKeyForWord ("Pre-Chorus"), "prechorus");
    EXPECT_STREQ (kestro::vocabularyKeyForWord ("prechorus"), "prechorus");
    EXPECT_STREQ (kestro::vocabularyKeyForWord ("Outro (no beat)"), "altoutro");
    // Nothing is trimmed, case-folded or cut off at a number. "ende" is refused as well, although
    // the transition statistics know it as a target.
    for (const char* bad : { "pre-chorus", "PRE-CHORUS", " Pre-Chorus", "Pre-Chorus ", "Pre-Chorus 2", "Chorus2", "", "ende" })
    {
        SCOPED_TRACE (bad);
        EXPECT_EQ (kestro::vocabularyKeyForWord (bad), nullptr);
    }
    EXPECT_EQ (kestro::vocabularyKeyForWord (nullptr), nullptr);
}

TEST (Vocabulary, CountsAndCorpusSongs)
{
    struct Case
    {
        int value;
        std::size_t names;
        int songs;
    };
    // The values 0 to 3 are electronic, pop, hiphop and rock; 7 and -3 repeat the pop row.
    const Case cases[] = { { 0, 9, 1423 }, { 1, 6, 422 }, { 2, 6, 140 }, { 3, 7, 124 }, { 7, 6, 422 }, { -3, 6, 422 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        EXPECT_EQ (kestro::vocabularyNameCount (outOfRange (c.value)), c.names);
        EXPECT_EQ (kestro::vocabularyCorpusSongs (outOfRange (c.value)), c.songs);
    }
}

TEST (Vocabulary, StatisticsComeFromTheVocabularysCorpus)
{
    double share = -1.0;
    ASSERT_TRUE (kestro::vocabularyTransition (Vocabulary::electronic, "outro", "ende", share));
    EXPECT_EQ (share, 0.8728);
    // Reset to a value no share can have, so the check after the failed lookup proves that the
    // output was left alone.
    share = -1.0;
    EXPECT_FALSE (kestro::vocabularyTransition (Vocabulary::pop, "outro", "ende", share));
    EXPECT_EQ (share, -1.0);
    ASSERT_TRUE (kestro::vocabularyTransition (Vocabulary::rock, "outro", "solo", share));
    EXPECT_EQ (share, 1.0 / 7.0);

    kestro::SectionLengths lengths;
    ASSERT_TRUE (kestro::vocabularyLengths (Vocabulary::hiphop, "verse", lengths));
    EXPECT_EQ (lengths.max, 85.0);
    // Solo is not in the pop list, so there are no lengths for it.
    EXPECT_FALSE (kestro::vocabularyLengths (Vocabulary::pop, "solo", lengths));
    EXPECT_TRUE (kestro::vocabularyLengths (outOfRange (9), "chorus", lengths));
    EXPECT_EQ (lengths.max, 53.0); // behaves as pop

    kestro::NamePosition place;
    ASSERT_TRUE (kestro::vocabularyPosition (Vocabulary::rock, "intro", place));
    EXPECT_EQ (place.upperQuartile, 0.3);
    ASSERT_TRUE (kestro::vocabularyShare (Vocabulary::electronic, "bridge", share));
    EXPECT_EQ (share, 0.003920999128666861);
    // Pop has a basis of 3 for outro even though its transition to "ende" was not found above. A
    // key outside the vocabulary, such as verse in electronic, has a basis of 0.
    EXPECT_EQ (kestro::vocabularyTransitionBasis (Vocabulary::pop, "outro"), 3);
    EXPECT_EQ (kestro::vocabularyTransitionBasis (Vocabulary::electronic, "verse"), 0);
}
} // namespace
