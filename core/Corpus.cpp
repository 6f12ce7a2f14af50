/*
 * Answers questions about the corpus tables by scanning the rows of one corpus for an exact key or
 * key pair. The keyed lookups in kestro pass the electronic tables, those in song first turn a
 * Which into its tables, and both kinds end in the same lookUp helpers. A value goes out through
 * the last argument only on a hit, and the bool result reports that hit. Nothing is cached or
 * changed here, so calls may come in any order.
 */
#include "core/Corpus.h"

#include "core/CorpusData.h"

namespace kestro
{
namespace
{
using namespace kestro::corpus;

// Keys are compared exactly: same length and same bytes.
template <typename Row>
const Row* findRow (std::span<const Row> rows, std::string_view key)
{
    // The first matching row wins, so a key stored twice would hide its later row. row.key is read
    // up to its terminating zero and therefore must not be null.
    for (const auto& row : rows)
        if (key == row.key)
            return &row;
    return nullptr;
}

const ShareRow* findPair (std::span<const ShareRow> rows, std::string_view from, std::string_view to)
{
    // Direction counts: the electronic table has intro to drop but no drop to intro.
    for (const auto& row : rows)
        if (from == row.from && to == row.to)
            return &row;
    return nullptr;
}

// The switch has no default, so a value without a case reaches the null return, and the lookUp
// helpers rely on that null to report nothing found. A new Which needs its own case here.
const Tables* songTables (song::Which which)
{
    switch (which)
    {
        case song::Which::Pop:
            return &pop();
        case song::Which::HipHop:
            return &hipHop();
        case song::Which::Rock:
            return &rock();
    }
    return nullptr;
}

bool lookUpShare (const Tables* tables, std::string_view from, std::string_view to, double& share)
{
    if (tables == nullptr)
        return false;
    if (const auto* row = findPair (tables->shares, from, to))
    {
        share = row->share;
        return true;
    }
    return false;
}

// The same 0 covers missing tables and an unknown key, such as solo asked of Pop.
int lookUpBasis (const Tables* tables, std::string_view key)
{
    if (tables == nullptr)
        return 0;
    const auto* row = findRow (tables->bases, key);
    return row != nullptr ? row->basis : 0;
}

bool lookUpLengths (const Tables* tables, std::string_view key, SectionLengths& lengths)
{
    if (tables == nullptr)
        return false;
    if (const auto* row = findRow (tables->lengths, key))
    {
        lengths = row->lengths;
        return true;
    }
    return false;
}

bool lookUpFrequency (const Tables* tables, std::string_view key, double& share)
{
    if (tables == nullptr)
        return false;
    if (const auto* row = findRow (tables->frequencies, key))
    {
        share = row->share;
        return true;
    }
    return false;
}

bool lookUpPosition (const Tables* tables, std::string_view key, NamePosition& position)
{
    if (tables == nullptr)
        return false;
    if (const auto* row = findRow (tables->positions, key))
    {
        position = row->position;
        return true;
    }
    return false;
}
} // namespace

bool transitionShare (std::string_view from, std::string_view to, double& share)
{
    return lookUpShare (&electronic(), from, to, share);
}

int transitionBasis (std::string_view key)
{
    return lookUpBasis (&electronic(), key);
}

bool sectionLengths (std::string_view key, SectionLengths& lengths)
{
    return lookUpLengths (&electronic(), key, lengths);
}

bool nameShare (std::string_view key, double& share)
{
    return lookUpFrequency (&electronic(), key, share);
}

bool namePosition (std::string_view key, NamePosition& position)
{
    return lookUpPosition (&electronic(), key, position);
}

FirstDropStats firstDrop()
{
    return electronicFirstDrop();
}

const char* const* nameOrderKeys (std::size_t& count)
{
    // The span is a local, but its data pointer refers to the static key array, so the pointer
    // remains valid after the return.
    const auto keys = electronicKeys();
    count = keys.size();
    return keys.data();
}

namespace song
{
const VocabularyEntry* entries (Which which, std::size_t& count)
{
    const auto* tables = songTables (which);
    // count is written on this path too, so a loop up to count runs zero times instead of touching
    // the null pointer.
    if (tables == nullptr)
    {
        count = 0;
        return nullptr;
    }
    count = tables->entries.size();
    return tables->entries.data();
}

bool lengths (Which which, std::string_view key, SectionLengths& out)
{
    return lookUpLengths (songTables (which), key, out);
}

bool share (Which which, std::string_view key, double& out)
{
    return lookUpFrequency (songTables (which), key, out);
}

bool position (Which which, std::string_view key, NamePosition& out)
{
    return lookUpPosition (songTables (which), key, out);
}

bool transition (Which which, std::string_view from, std::string_view to, double& out)
{
    return lookUpShare (songTables (which), from, to, out);
}

int transitionBasis (Which which, std::string_view key)
{
    return lookUpBasis (songTables (which), key);
}

int corpusSongs (Which which)
{
    const auto* tables = songTables (which);
    return tables != nullptr ? tables->songs : 0;
}
} // namespace song
} // namespace kestro
