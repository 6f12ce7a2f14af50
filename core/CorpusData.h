// Row types of the song-form corpus tables and the accessors of the four corpora's data files.
// Used only by Corpus.cpp and Vocabulary.cpp; the tables are constant and live in static storage.
#pragma once

#include "core/Corpus.h"

#include <span>

namespace kestro::corpus
{
struct ShareRow
{
    const char* from = nullptr;
    const char* to = nullptr;
    double share = 0.0;
};

struct BasisRow
{
    const char* key = nullptr;
    int basis = 0;
};

struct LengthRow
{
    const char* key = nullptr;
    SectionLengths lengths;
};

struct FrequencyRow
{
    const char* key = nullptr;
    double share = 0.0;
};

struct PositionRow
{
    const char* key = nullptr;
    NamePosition position;
};

/** All tables of one corpus. */
struct Tables
{
    std::span<const ShareRow> shares;
    std::span<const BasisRow> bases;
    std::span<const LengthRow> lengths;
    std::span<const FrequencyRow> frequencies;
    std::span<const PositionRow> positions;
    std::span<const VocabularyEntry> entries;
    int songs = 0;
};

/** The electronic corpus (its entry list is the electronic vocabulary). */
[[nodiscard]] const Tables& electronic();

/** The electronic first-drop statistics. */
[[nodiscard]] FirstDropStats electronicFirstDrop();

/** The nine electronic keys in vocabulary order. */
[[nodiscard]] std::span<const char* const> electronicKeys();

/** The song corpora. */
[[nodiscard]] const Tables& pop();
[[nodiscard]] const Tables& hipHop();
[[nodiscard]] const Tables& rock();

/** The entry lists of the four vocabularies, one data file each. */
[[nodiscard]] std::span<const VocabularyEntry> electronicEntries();
[[nodiscard]] std::span<const VocabularyEntry> popEntries();
[[nodiscard]] std::span<const VocabularyEntry> hipHopEntries();
[[nodiscard]] std::span<const VocabularyEntry> rockEntries();
} // namespace kestro::corpus
