/*
 * Checks how a stored genre key is turned into a name, a vocabulary and own words, and that each
 * key offered for choice can be resolved again.
 */
#include "ui/foundation/KesGenreKey.h"

#include <gtest/gtest.h>

namespace
{
// One custom genre that borrows the rock vocabulary and renames a single section, so its name and
// its vocabulary can be told apart.
std::vector<KesCustomGenres::Genre> genres()
{
    KesCustomGenres::Genre g;
    g.row = 4;
    g.id = "genre:4";
    g.name = "Dub Techno";
    g.borrowed = "rock";
    g.words = { { "intro", "Fog" } };
    return { g };
}

TEST (KesGenreKey, ResolvesBuiltInKeysExactlyAndCustomIdsByTheirGenre)
{
    const auto rock = KesGenreKey::resolve ("rock", genres());
    EXPECT_TRUE (rock.found);
    EXPECT_FALSE (rock.custom);
    EXPECT_EQ (rock.name, "Rock");
    EXPECT_EQ (rock.vocabulary, kestro::Vocabulary::rock);
    EXPECT_TRUE (rock.words.empty());

    EXPECT_TRUE (KesGenreKey::resolve ("electronic", {}).found);

    const auto custom = KesGenreKey::resolve ("genre:4", genres());
    EXPECT_TRUE (custom.found);
    EXPECT_TRUE (custom.custom);
    EXPECT_EQ (custom.name, "Dub Techno");
    EXPECT_EQ (custom.vocabulary, kestro::Vocabulary::rock);
    ASSERT_EQ (custom.words.size(), 1u);
    EXPECT_EQ (custom.words[0].word, "Fog");

    // The match is exact: "Rock" is the label and not the key, and "genre:5" has the right form
    // but no genre behind it.
    for (const char* missing : { "", "Rock", "genre:5", "techno" })
        EXPECT_FALSE (KesGenreKey::resolve (missing, genres()).found) << missing;
}

TEST (KesGenreKey, ChoicesListTheVocabulariesThenTheCustomGenres)
{
    const auto choices = KesGenreKey::choices (genres());
    EXPECT_EQ (choices.labels, (juce::StringArray { "Electronic", "Pop", "Hip-Hop", "Rock", "Dub Techno" }));
    // Labels and keys run in parallel, so position 4 is "Dub Techno" in one list and "genre:4" in
    // the other. Changing the order of one alone would select the wrong genre.
    EXPECT_EQ (choices.keys, (juce::StringArray { "electronic", "pop", "hiphop", "rock", "genre:4" }));
    for (const auto& key : choices.keys)
        EXPECT_TRUE (KesGenreKey::resolve (key, genres()).found) << key;
}
} // namespace
