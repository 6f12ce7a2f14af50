// The rock section vocabulary: display word and key, in menu and naming order.
#include "core/CorpusData.h"

namespace kestro::corpus
{
namespace
{
constexpr VocabularyEntry kRockEntries[] = {
    { "Intro", "intro" },
    { "Verse", "verse" },
    { "Pre-Chorus", "prechorus" },
    { "Chorus", "chorus" },
    { "Bridge", "bridge" },
    { "Solo", "solo" },
    { "Outro", "outro" },
};
} // namespace

std::span<const VocabularyEntry> rockEntries()
{
    return kRockEntries;
}
} // namespace kestro::corpus
