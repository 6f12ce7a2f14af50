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
    const auto outside = static_cast<Vocabulary> (7);
    EXPECT_EQ (KesCoreBridge::vocabularyIndex (outside), 0);
    EXPECT_EQ (KesCoreBridge::vocabularyName (outside), "Electronic");
    EXPECT_EQ (KesCoreBridge::vocabularyKey (outside), "electronic");
    for (const char* key : { "Pop", "pop ", "", "Hip-Hop" })
        EXPECT_EQ (KesCoreBridge::vocabularyFromKey (key), Vocabulary::electronic) << key;
}

TEST (KesCoreBridgeWords, WordsFollowTheVocabularyEntriesAndAppearOnceInTheUnion)
{
    std::size_t count = 0;
    const auto* entries = kestro::vocabularyEntries (Vocabulary::rock, count);
    const auto rock = KesCoreBridge::vocabularyWords (Vocabulary::rock);
    ASSERT_EQ (static_cast<std::size_t> (rock.size()), count);
    EXPECT_EQ (rock[0], juce::String (entries[0].word));

    const auto all = KesCoreBridge::allVocabularyWords();
    juce::StringArray expected;
    for (int i = 0; i < 4; ++i)
        for (const auto& word : KesCoreBridge::vocabularyWords (KesCoreBridge::vocabularyAt (i)))
            if (! expected.contains (word))
                expected.add (word);
    EXPECT_EQ (all, expected);
    // Words shared by vocabularies (such as "Intro") keep their first place only.
    EXPECT_LT (all.size(), static_cast<int> (kestro::vocabularyNameCount (Vocabulary::electronic) + kestro::vocabularyNameCount (Vocabulary::pop)
                                             + kestro::vocabularyNameCount (Vocabulary::hiphop) + kestro::vocabularyNameCount (Vocabulary::rock)));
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
    EXPECT_TRUE (KesCoreBridge::templateIdAt (names.size(), Vocabulary::electronic).empty());
}
} // namespace
