// The folder and the failures of a file the user chose to write (a render, an export): its folder is
// made when it does not exist yet, a write never lands on one of the files it reads, and a failed
// write is explained in plain words. Any thread; nothing is kept between calls.
#pragma once

#include "pipeline/KesAudioLoader.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace KesWriteTarget
{
/** Makes target's folder with any missing parents; false with reason (plain words) when it is still not a folder. */
[[nodiscard]] bool makeFolder (const juce::File& target, juce::String& reason);

/** Whether target is the same file as one of paths (also through links); false for a target that does not exist yet unless a path names it. */
[[nodiscard]] bool isOneOf (const juce::File& target, const juce::StringArray& paths);

/** Why target may not be written (its second line of the refusal below): it is one of sources' files ("It is one of the
    stems being " + word + "; choose another name."), or its folder cannot be made (makeFolder's reason); empty when it may,
    with the folder then made. sources may be null. */
[[nodiscard]] juce::String refusalReason (const juce::File& target, const std::vector<KesAudioLoader::Source>* sources, const juce::String& word);

/** "Could not write " + target + a new line + refusalReason; empty when target may be written. */
[[nodiscard]] juce::String refusal (const juce::File& target, const std::vector<KesAudioLoader::Source>* sources, const juce::String& word);

/** Why writing about bytes bytes (0 when unknown) to target failed: its folder is missing, there is no permission, the size limit for files or a full disk; empty when none of these shows. */
[[nodiscard]] juce::String whyNotWritten (const juce::File& target, juce::int64 bytes);

/** message, then on a line of its own why writing bytes bytes to target failed, when that shows. */
[[nodiscard]] juce::String explained (const juce::String& message, const juce::File& target, juce::int64 bytes);

/** whyNotWritten for a file of bytes bytes (0 when unknown) in folder, whichever file it was. */
[[nodiscard]] juce::String whyNotWrittenIn (const juce::File& folder, juce::int64 bytes);

/** explained for a file written in folder. */
[[nodiscard]] juce::String explainedIn (const juce::String& message, const juce::File& folder, juce::int64 bytes);
} // namespace KesWriteTarget
