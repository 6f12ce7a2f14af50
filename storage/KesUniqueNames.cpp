#include "storage/KesUniqueNames.h"

#include <algorithm>

namespace KesUniqueNames
{
juce::StringArray make (const juce::StringArray& bases, int maxLength)
{
    const auto limit = std::max (maxLength, 1);
    juce::StringArray taken;
    for (const auto& whole : bases)
    {
        const auto base = whole.substring (0, limit);
        auto candidate = base;
        // Ignoring case: two names that differ only in case are one file on some file systems.
        for (int n = 2; taken.contains (candidate, true); ++n)
        {
            const auto suffix = " " + juce::String (n);
            candidate = base.substring (0, std::max (limit - suffix.length(), 0)) + suffix;
        }
        taken.add (candidate);
    }
    return taken;
}
} // namespace KesUniqueNames
