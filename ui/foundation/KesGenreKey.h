// Resolves a genre key (a built-in vocabulary key or a custom genre id) and lists the genre menu.
// Stateless; any thread. Kept beside the bridge because it names genres with its vocabulary texts.
#pragma once

#include "core/Vocabulary.h"
#include "storage/KesCustomGenres.h"

#include <juce_core/juce_core.h>

#include <vector>

struct KesGenreKey
{
    struct Resolved
    {
        bool found = false;
        bool custom = false;
        juce::String name;
        kestro::Vocabulary vocabulary = kestro::Vocabulary::electronic;
        std::vector<KesCustomGenres::Genre::Word> words; // empty for built-in genres
    };

    /** Two parallel lists: the built-in vocabularies, then every custom genre. */
    struct Choices
    {
        juce::StringArray labels;
        juce::StringArray keys;
    };

    /** Nothing found for an empty key, an unknown custom id or a text that is not exactly a vocabulary key. */
    [[nodiscard]] static Resolved resolve (const juce::String& key, const std::vector<KesCustomGenres::Genre>& genres);
    [[nodiscard]] static Choices choices (const std::vector<KesCustomGenres::Genre>& genres);
};
