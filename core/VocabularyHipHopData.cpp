// The hip-hop section vocabulary: display word and key, in menu and naming order.
#include "core/CorpusData.h"

namespace kestro::corpus
{
namespace
{
constexpr VocabularyEntry kHipHopEntries[] = {
    { "Intro", "intro" },
    { "Verse", "verse" },
    { "Pre-Chorus", "prechorus" },
    { "Chorus", "chorus" },
    { "Bridge", "bridge" },
    { "Outro", "outro" },
};
} // namespace

std::span<const VocabularyEntry> hipHopEntries()
{
    return kHipHopEntries;
}
} // namespace kestro::corpus
