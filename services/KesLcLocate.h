// Finds, for every source of a parsed Loopcloud session, one audio file in the user's loop folder.
// Any thread (the import runs it on its worker); file-system reads only, keeps no state.
// Source names are outside input: they are only compared with names of files already listed
// inside the folder, never joined onto a path, so a name cannot reach a file outside the folder.
#pragma once

#include "services/KesLcSession.h"

#include <juce_core/juce_core.h>

namespace KesLcLocate
{
/** One located source; `byHash` is true when the file's SHA-256 digest equals `hash`, false when taken by name alone. */
struct Match
{
    juce::String uuid;
    juce::String name;
    juce::String hash;
    double bpm = 0.0;
    juce::File file;
    bool byHash = false;
};

/** Every source gives one entry: a match or its name in `missing`, both in source order. */
struct Result
{
    std::vector<Match> matches;
    juce::StringArray missing;
};

/** Locates the session's sources among the audio files of `folder` and its sub-folders; never fails. */
[[nodiscard]] Result locate (const KesLcSession::Data& session, const juce::File& folder);

/** Lower-case hexadecimal SHA-256 digest of the whole file; empty when it does not open. */
[[nodiscard]] juce::String sha256Of (const juce::File& file);
} // namespace KesLcLocate
