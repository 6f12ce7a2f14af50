// Writes the demo song's stems into a folder as 44.1 kHz 16-bit mono WAV files, one per stem,
// under the stems' file names. Any thread that may touch the file system; the files stay with the caller.
#pragma once

#include "demo/DemoSong.h"

#include <juce_core/juce_core.h>

namespace kestro::demo
{
/** Creates the folder when needed and writes every stem into it, replacing files of the same name; the error text, empty on success. */
[[nodiscard]] juce::String writeDemoSong (const DemoSong& song, const juce::File& folder);
} // namespace kestro::demo
