// The electronic section vocabulary: display word and key, in menu and naming order.
#include "core/CorpusData.h"

namespace kestro::corpus
{
namespace
{
constexpr VocabularyEntry kElectronicEntries[] = {
    { "Intro", "intro" },
    { "Intro (no beat)", "altintro" },
    { "Buildup", "buildup" },
    { "Drop", "drop" },
    { "Breakdown", "breakdown" },
    { "Cooldown", "cooldown" },
    { "Bridge", "bridge" },
    { "Outro", "outro" },
    { "Outro (no beat)", "altoutro" },
};
} // namespace

std::span<const VocabularyEntry> electronicEntries()
{
    return kElectronicEntries;
}
} // namespace kestro::corpus
