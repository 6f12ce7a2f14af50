// Lists the audio files of a folder, leaving out hidden files and files inside hidden folders.
// Any thread (file-system calls only); the caller owns the returned array.
#pragma once

#include <juce_core/juce_core.h>

namespace KesAudioFolderFiles
{
/** Files (not folders) below folder matching wildcard (";"-separated patterns), sub-folders only when recursive, hidden ones dropped; empty when folder is not a directory.
    A name that is not valid UTF-8 comes back readable, with U+FFFD for its invalid bytes (no file has that path: whyUnreadable says so). */
[[nodiscard]] juce::Array<juce::File> collect (const juce::File& folder, bool recursive, const juce::String& wildcard);

/** Empty when file is a regular file the program may open for reading (without opening anything
    else: a FIFO or device would block or act on an open), else why not: "not a regular file",
    "permission denied", "the name is not valid UTF-8" (a missing file named with U+FFFD, as
    collect gives such names), "missing" or the system's own words. */
[[nodiscard]] juce::String whyUnreadable (const juce::File& file);

/** False when the name of file, or of a folder between it and root (root excluded), begins with "."; true otherwise. */
[[nodiscard]] bool isVisibleFile (const juce::File& file, const juce::File& root);
} // namespace KesAudioFolderFiles
