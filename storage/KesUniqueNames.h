// File names made unique within one folder, the one rule every writer that names files after
// tracks follows (track exports, drags, transition prints). Pure; any thread.
#pragma once

#include <juce_core/juce_core.h>

namespace KesUniqueNames
{
/** The bases in the same order, each cut to max (maxLength, 1) characters and made unique ignoring
    case: a base already taken gets " 2", " 3", ... (cut further so the name stays within maxLength). */
[[nodiscard]] juce::StringArray make (const juce::StringArray& bases, int maxLength);
} // namespace KesUniqueNames
