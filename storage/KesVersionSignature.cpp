/*
 * Compares cards by index alone, so one inserted at the front also flags shifted neighbours that
 * differ from their predecessors.
 */
#include "storage/KesVersionSignature.h"

std::vector<bool> KesVersionSignature::changed (const std::vector<Card>& before, const std::vector<Card>& after)
{
    std::vector<bool> flags;
    flags.reserve (after.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        flags.push_back (i >= before.size() || before[i].kind != after[i].kind || before[i].key != after[i].key);
    return flags;
}
