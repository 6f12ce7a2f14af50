// Section vocabularies: the four sets of section names (electronic, pop, hiphop, rock), the
// translation between section keys and display words, and one entry point per corpus statistic.
// Any thread; returned texts and lists live in static storage for the whole run.
#pragma once

#include "core/Corpus.h"

#include <cstddef>
#include <string_view>

namespace kestro
{
/** Which vocabulary names the sections; any value outside 0..3 behaves as pop. */
enum class Vocabulary : int
{
    electronic = 0,
    pop = 1,
    hiphop = 2,
    rock = 3
};

/** The vocabulary's entries in their fixed order; count is set to 9, 6, 6 or 7. */
[[nodiscard]] const VocabularyEntry* vocabularyEntries (Vocabulary vocabulary, std::size_t& count);

/** Number of names of the vocabulary: 9 electronic, 6 pop, 6 hiphop, 7 rock. */
[[nodiscard]] std::size_t vocabularyNameCount (Vocabulary vocabulary);

/** Display word of key, searching the vocabulary first; the key pointer itself when no list holds it; null for null. */
[[nodiscard]] const char* vocabularyWordForKey (const char* key, Vocabulary vocabulary);

/** Section key of a display word (or of a text that already is a key); null when no list holds it or for null. */
[[nodiscard]] const char* vocabularyKeyForWord (const char* word);

/** Section lengths of key in the vocabulary's corpus; false when not found. */
[[nodiscard]] bool vocabularyLengths (Vocabulary vocabulary, std::string_view key, SectionLengths& lengths);

/** Name share of key in the vocabulary's corpus; false when not found. */
[[nodiscard]] bool vocabularyShare (Vocabulary vocabulary, std::string_view key, double& share);

/** Place in the song of key in the vocabulary's corpus; false when not found. */
[[nodiscard]] bool vocabularyPosition (Vocabulary vocabulary, std::string_view key, NamePosition& position);

/** Transition share from `from` to `to` in the vocabulary's corpus; false when the pair has no row. */
[[nodiscard]] bool vocabularyTransition (Vocabulary vocabulary, std::string_view from, std::string_view to, double& share);

/** Number of corpus transitions out of key; 0 when the table lacks the key. */
[[nodiscard]] int vocabularyTransitionBasis (Vocabulary vocabulary, std::string_view key);

/** Number of songs behind the vocabulary's corpus: 1423, 422, 140, 124. */
[[nodiscard]] int vocabularyCorpusSongs (Vocabulary vocabulary);
} // namespace kestro
