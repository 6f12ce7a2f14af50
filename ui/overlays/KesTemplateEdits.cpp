/*
 * Stores the list from before an edit as the newest undo step when bars or words changed.
 */
#include "ui/overlays/KesTemplateEdits.h"

bool KesTemplateEdits::remember (const std::vector<KesTemplateRows::Section>& before, const std::vector<KesTemplateRows::Section>& after)
{
    // The size test must come first: this std::equal walks the length of before and would read
    // past a shorter after.
    const bool same = before.size() == after.size()
                      && std::equal (before.begin(), before.end(), after.begin(), [] (const auto& a, const auto& b)
                                     { return a.bars == b.bars && a.word == b.word && a.coreWord == b.coreWord; });
    if (same)
        return false;
    steps.push_back (before);
    return true;
}
