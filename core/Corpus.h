// The song-form corpus: constant statistics of section lengths, name shares, places in the song
// and name-to-name transitions, measured over published songs (one electronic corpus and the
// three song corpora Pop, HipHop and Rock). Constant data only: any thread, at any time; the
// returned pointers point into static storage and stay valid for the whole run.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestro
{
/** Length in bars of the sections that carry one key (extremes first, then median, then quartiles). */
struct SectionLengths
{
    double min = 0.0;
    double max = 0.0;
    double median = 0.0;
    double lowerQuartile = 0.0;
    double upperQuartile = 0.0;
};

/** Place in the song of the sections that carry one key, 0 (first section) to 1 (last section). */
struct NamePosition
{
    double lowerQuartile = 0.0;
    double median = 0.0;
    double upperQuartile = 0.0;
};

/** Fraction of a song (in bars) that passes before its first drop begins, over the electronic corpus. */
struct FirstDropStats
{
    double median = 0.0;
    double lowerQuartile = 0.0;
    double upperQuartile = 0.0;
    int songs = 0;
};

/** One section name of a vocabulary: the display word and the section key (both static texts). */
struct VocabularyEntry
{
    const char* word = nullptr;
    const char* key = nullptr;
};

// Electronic corpus (1423 songs). Keys are compared byte for byte; a missing row leaves the out
// argument untouched.

/** Share of the transitions out of `from` that go to `to` ("ende" is the end of the song); false when the pair has no row. */
[[nodiscard]] bool transitionShare (std::string_view from, std::string_view to, double& share);

/** Number of corpus transitions out of key; 0 for a key not in the table. */
[[nodiscard]] int transitionBasis (std::string_view key);

/** Section lengths of key in bars; false when the key has no row. */
[[nodiscard]] bool sectionLengths (std::string_view key, SectionLengths& lengths);

/** Share of all corpus sections that carry key (0..1); false when the key has no row. */
[[nodiscard]] bool nameShare (std::string_view key, double& share);

/** Place in the song of sections with key; false when the key has no row. */
[[nodiscard]] bool namePosition (std::string_view key, NamePosition& position);

/** The first-drop statistics: {0.239, 0.178, 0.304, 1423}. */
[[nodiscard]] FirstDropStats firstDrop();

/** The nine electronic keys in vocabulary order; count is set to 9. */
[[nodiscard]] const char* const* nameOrderKeys (std::size_t& count);

namespace song
{
/** Which song corpus: 0 Pop (422 songs), 1 HipHop (140), 2 Rock (124); a value above 2 finds nothing. */
enum class Which : int
{
    Pop = 0,
    HipHop = 1,
    Rock = 2
};

/** The corpus's entry list in vocabulary order (count 6, 6 or 7); null with count 0 for a Which above 2. */
[[nodiscard]] const VocabularyEntry* entries (Which which, std::size_t& count);

/** Section lengths of key in bars; false when not found. */
[[nodiscard]] bool lengths (Which which, std::string_view key, SectionLengths& out);

/** Name share of key (0..1); false when not found. */
[[nodiscard]] bool share (Which which, std::string_view key, double& out);

/** Place in the song of key; false when not found. */
[[nodiscard]] bool position (Which which, std::string_view key, NamePosition& out);

/** Transition share from `from` to `to` (0..1); false when the pair has no row. */
[[nodiscard]] bool transition (Which which, std::string_view from, std::string_view to, double& out);

/** Number of corpus transitions out of key; 0 when not found. */
[[nodiscard]] int transitionBasis (Which which, std::string_view key);

/** Number of songs behind the corpus: 422, 140, 124; 0 for a Which above 2. */
[[nodiscard]] int corpusSongs (Which which);
} // namespace song
} // namespace kestro
