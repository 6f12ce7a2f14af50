// The pop section vocabulary: display word and key, in menu and naming order.
#include "core/CorpusData.h"

namespace kestro::corpus
{
namespace
{
constexpr VocabularyEntry kPopEntries[] = {
    { "Intro", "intro" },
    { "Verse", "verse" },
    { "Pre-Chorus", "prechorus" },
    { "Chorus", "chorus" },
    { "Bridge", "bridge" },
    { "Outro", "outro" },
};
} // namespace

std::span<const VocabularyEntry> popEntries()
{
    return kPopEntries;
}
} // namespace kestro::corpus
