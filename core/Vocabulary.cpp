/*
 * Answers each question about section names by branching between two sources: the electronic
 * corpus, read straight from its own functions, and the song corpora, reached through a
 * song::Which. The song lists are copied once into static slots, and the lookups between key and
 * word scan those slots and the electronic list linearly. Statistic queries stay inside the chosen
 * vocabulary, while the word and key lookups go on to the other lists, so a name from another
 * vocabulary is still translated.
 */
#include "core/Vocabulary.h"

#include "core/CorpusData.h"

#include <array>
#include <cstring>

namespace kestro
{
namespace
{
// Capacity of one slot. A longer song list would be cut at this size when it is copied, so raise
// it along with the data.
constexpr std::size_t kMaxEntries = 9;
constexpr std::size_t kSongSlots = 3;

struct Slot
{
    std::array<VocabularyEntry, kMaxEntries> entries{};
    std::size_t count = 0;
};

// The song vocabularies' lists, copied once from the song corpus (Pop, HipHop, Rock).
const std::array<Slot, kSongSlots>& songSlots()
{
    // The language runs this initializer once even when several threads arrive together.
    // Afterwards the slots never change, so pointers into them stay valid for the whole run.
    static const std::array<Slot, kSongSlots> slots = []
    {
        std::array<Slot, kSongSlots> filled{};
        for (std::size_t s = 0; s < kSongSlots; ++s)
        {
            std::size_t count = 0;
            const auto* list = song::entries (static_cast<song::Which> (s), count);
            auto& slot = filled[s];
            for (std::size_t i = 0; i < count && i < kMaxEntries; ++i)
                slot.entries[i] = list[i];
            // The count is capped like the copy loop, so no reader walks past the array.
            slot.count = count < kMaxEntries ? count : kMaxEntries;
        }
        return filled;
    }();
    return slots;
}

bool isElectronic (Vocabulary vocabulary)
{
    return vocabulary == Vocabulary::electronic;
}

// Electronic has no slot and lands in the default branch as Pop; callers therefore test
// isElectronic first or, as in vocabularyWordForKey, ignore the result for it.
song::Which whichOf (Vocabulary vocabulary)
{
    switch (static_cast<int> (vocabulary))
    {
        case 2:
            return song::Which::HipHop;
        case 3:
            return song::Which::Rock;
        default:
            return song::Which::Pop;
    }
}

const Slot& slotOf (song::Which which)
{
    // The enumerator's value is the slot index, the same mapping songSlots uses when it fills the
    // array.
    return songSlots()[static_cast<std::size_t> (which)];
}

bool same (const char* a, const char* b)
{
    return std::strcmp (a, b) == 0;
}

// Compares exactly, case included, and the first match wins. The key must not be null, because
// strcmp reads it.
const char* wordIn (const VocabularyEntry* list, std::size_t count, const char* key)
{
    for (std::size_t i = 0; i < count; ++i)
        if (same (list[i].key, key))
            return list[i].word;
    return nullptr;
}
} // namespace

const VocabularyEntry* vocabularyEntries (Vocabulary vocabulary, std::size_t& count)
{
    if (isElectronic (vocabulary))
    {
        const auto list = corpus::electronicEntries();
        count = list.size();
        return list.data();
    }
    const auto& slot = slotOf (whichOf (vocabulary));
    count = slot.count;
    return slot.entries.data();
}

std::size_t vocabularyNameCount (Vocabulary vocabulary)
{
    std::size_t count = 0;
    (void) vocabularyEntries (vocabulary, count);
    return count;
}

// Searches the vocabulary's own list, then the electronic one, then the remaining song lists in
// slot order. With pop, "drop" is missing from the own list and is found as "Drop" in the
// electronic one.
const char* vocabularyWordForKey (const char* key, Vocabulary vocabulary)
{
    if (key == nullptr)
        return nullptr;

    std::size_t count = 0;
    const auto* own = vocabularyEntries (vocabulary, count);
    if (const auto* word = wordIn (own, count, key))
        return word;

    if (! isElectronic (vocabulary))
    {
        const auto list = corpus::electronicEntries();
        if (const auto* word = wordIn (list.data(), list.size(), key))
            return word;
    }

    const auto ownWhich = whichOf (vocabulary);
    for (std::size_t s = 0; s < kSongSlots; ++s)
    {
        const auto which = static_cast<song::Which> (s);
        // This list was already searched as the vocabulary's own. For electronic nothing is
        // skipped, since whichOf's Pop is only a fallback there.
        if (! isElectronic (vocabulary) && which == ownWhich)
            continue;
        const auto& slot = slotOf (which);
        if (const auto* word = wordIn (slot.entries.data(), slot.count, key))
            return word;
    }
    // Here the caller's own pointer comes back, so the result lives only as long as the argument,
    // unlike the stored words above.
    return key;
}

// Goes through the words of all lists before any key, so a text that is a word in one list and a
// key in another counts as the word. "Drop" gives "drop" in the first pass, and "drop" gives
// itself in the second.
const char* vocabularyKeyForWord (const char* word)
{
    if (word == nullptr)
        return nullptr;

    const auto electronic = corpus::electronicEntries();
    for (const auto& entry : electronic)
        if (same (entry.word, word))
            return entry.key;
    for (std::size_t s = 0; s < kSongSlots; ++s)
    {
        const auto& slot = slotOf (static_cast<song::Which> (s));
        for (std::size_t i = 0; i < slot.count; ++i)
            if (same (slot.entries[i].word, word))
                return slot.entries[i].key;
    }

    // A text that already is a key returns the stored key text.
    for (const auto& entry : electronic)
        if (same (entry.key, word))
            return entry.key;
    for (std::size_t s = 0; s < kSongSlots; ++s)
    {
        const auto& slot = slotOf (static_cast<song::Which> (s));
        for (std::size_t i = 0; i < slot.count; ++i)
            if (same (slot.entries[i].key, word))
                return slot.entries[i].key;
    }
    return nullptr;
}

bool vocabularyLengths (Vocabulary vocabulary, std::string_view key, SectionLengths& lengths)
{
    return isElectronic (vocabulary) ? sectionLengths (key, lengths) : song::lengths (whichOf (vocabulary), key, lengths);
}

bool vocabularyShare (Vocabulary vocabulary, std::string_view key, double& share)
{
    return isElectronic (vocabulary) ? nameShare (key, share) : song::share (whichOf (vocabulary), key, share);
}

bool vocabularyPosition (Vocabulary vocabulary, std::string_view key, NamePosition& position)
{
    return isElectronic (vocabulary) ? namePosition (key, position) : song::position (whichOf (vocabulary), key, position);
}

bool vocabularyTransition (Vocabulary vocabulary, std::string_view from, std::string_view to, double& share)
{
    return isElectronic (vocabulary) ? transitionShare (from, to, share) : song::transition (whichOf (vocabulary), from, to, share);
}

int vocabularyTransitionBasis (Vocabulary vocabulary, std::string_view key)
{
    return isElectronic (vocabulary) ? transitionBasis (key) : song::transitionBasis (whichOf (vocabulary), key);
}

int vocabularyCorpusSongs (Vocabulary vocabulary)
{
    return isElectronic (vocabulary) ? corpus::electronic().songs : song::corpusSongs (whichOf (vocabulary));
}
} // namespace kestro
