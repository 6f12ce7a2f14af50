// Relative paths between a folder and a file as Ableton Live stores them, with the drive and volume
// rules of the hosts' platforms: no relative path across drives, or across volumes ("/Volumes/...")
// and network shares ("//server/...") that share only their name. Pure; any thread.
#pragma once

#include <juce_core/juce_core.h>

struct KesAbletonPaths
{
    /** The path split at "/" (and at "\" in a Windows path: one with a drive letter or starting "\\"), empty parts removed. */
    [[nodiscard]] static juce::StringArray components (const juce::String& path);

    /** "C:" and the like at the start of the path (longer than one character); empty when it has none. */
    [[nodiscard]] static juce::String driveRoot (const juce::String& path);

    /** target relative to base ("../x/y.wav", empty when they are the same), or target unchanged when no relative path applies. */
    [[nodiscard]] static juce::String relativePath (const juce::String& base, const juce::String& target, bool ignoreCase);
};
