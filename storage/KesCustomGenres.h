// The user's own genres: a set of section names laid over one built-in vocabulary, stored in the
// tables custom_genres and custom_genre_words. Message thread only (it uses the window's
// KesDatabase). Nothing throws: failures are 0 or false, with an English error text where asked.
#pragma once

#include "core/Vocabulary.h"
#include "storage/KesDatabase.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <span>
#include <vector>

class KesCustomGenres
{
public:
    struct Genre
    {
        /** One place of the genre: the borrowed vocabulary's key and the user's word for it. */
        struct Word
        {
            juce::String key;
            juce::String word;
        };

        std::int64_t row = 0;
        juce::String id;       // "genre:" + row
        juce::String name;
        juce::String borrowed; // "electronic", "pop", "hiphop" or "rock"
        std::int64_t madeAt = 0; // milliseconds since 1970
        std::vector<Word> words; // in position order
    };

    /** What one entry of the genre menu means: built-ins first, then custom genres, then "new genre". */
    struct Choice
    {
        enum class Kind : int
        {
            BuiltIn = 0,
            Custom = 1,
            NewGenre = 2
        };
        Kind kind = Kind::NewGenre;
        int index = -1; // into the built-in or the custom list; -1 for NewGenre
    };

    explicit KesCustomGenres (KesDatabase& database) : db (database) {}

    /** True when the id begins with "genre:". */
    [[nodiscard]] static bool isCustomId (const juce::String& id);
    /** "genre:" followed by the row in decimal. */
    [[nodiscard]] static juce::String idForRow (std::int64_t row);
    /** The signed decimal number at the start of a custom id's rest; 0 for other ids, no number or one beyond 64 bits. */
    [[nodiscard]] static std::int64_t rowFromId (const juce::String& id);

    /** Every stored genre with its words, oldest first; empty without a connection. */
    [[nodiscard]] std::vector<Genre> all();
    /** Checks and stores a new genre; its row id, or 0 with error set. */
    [[nodiscard]] std::int64_t add (const juce::String& name, const juce::String& borrowed, const juce::StringArray& words, juce::String& error);
    /** Checks and replaces name, borrowed key and words of a row; false with error set. */
    [[nodiscard]] bool update (std::int64_t row, const juce::String& name, const juce::String& borrowed, const juce::StringArray& words, juce::String& error);
    /** Sets the trimmed name; true when the statement finished, whether or not a row changed. */
    bool rename (std::int64_t row, const juce::String& name);
    /** Deletes the row (its words go by the cascade); true when the statement finished. */
    bool remove (std::int64_t row);
    /** Inserts word i at place i; false at the first insert that does not finish or with more words than places. */
    [[nodiscard]] bool writeWords (std::int64_t row, const juce::StringArray& words, std::span<const kestro::VocabularyEntry> places);

    /** The vocabulary of a borrowed key: "pop", "hiphop", "rock", anything else electronic. */
    [[nodiscard]] static kestro::Vocabulary vocabularyOf (const juce::String& borrowed);
    /** Number of places of the borrowed key's vocabulary. */
    [[nodiscard]] static int placesOf (const juce::String& borrowed);
    /** The genre's word for a place key; empty when it has none. */
    [[nodiscard]] static juce::String wordForKey (const Genre& genre, const juce::String& key);

    /** The meaning of a genre menu index. */
    [[nodiscard]] static Choice menuChoiceAt (int index, int builtInCount, int customCount);
    /** offset + the position of the genre with that id; -1 for an empty id or one not in the list. */
    [[nodiscard]] static int menuIndexOfId (const std::vector<Genre>& genres, const juce::String& id, int offset);

private:
    KesDatabase& db;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesCustomGenres)
};
