// Lists the audio files of a folder, leaving out hidden files and files inside hidden folders.
// Any thread (file-system calls only); the caller owns the returned array.
#pragma once

#include <juce_core/juce_core.h>

namespace KesAudioFolderFiles
{
/** Files (not folders) below folder matching wildcard (";"-separated patterns), sub-folders only when recursive, hidden ones dropped; empty when folder is not a directory. */
[[nodiscard]] juce::Array<juce::File> collect (const juce::File& folder, bool recursive, const juce::String& wildcard);

/** False when the name of file, or of a folder between it and root (root excluded), begins with "."; true otherwise. */
[[nodiscard]] bool isVisibleFile (const juce::File& file, const juce::File& root);
} // namespace KesAudioFolderFiles
