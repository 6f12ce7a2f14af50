// Joining a name that came from outside (a track, a session, a target the user typed) onto a folder.
// The framework's getChildFile reads a leading "~" as a home folder and walks "..", "." and
// separators, so such a name could land anywhere; these take the name as one plain entry of the
// folder. Pure functions of their arguments; any thread.
#pragma once

#include <juce_core/juce_core.h>

namespace KesChildFile
{
/** True for a name that can only mean one entry of a folder: not empty, not "." or "..", no separator. */
[[nodiscard]] bool isPlainName (const juce::String& name);

/** The entry `name` directly inside `folder` ("~x" stays "folder/~x"); juce::File() when `folder` is
    unset or `name` is not a plain name. */
[[nodiscard]] juce::File inside (const juce::File& folder, const juce::String& name);

/** The entry `name` in the folder that holds `file`, by the same rule as inside. */
[[nodiscard]] juce::File beside (const juce::File& file, const juce::String& name);
} // namespace KesChildFile
