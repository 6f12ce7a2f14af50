// Renders a parsed Loopcloud session and its located loops into a folder of equal-length 48 kHz stereo
// 24-bit stems plus a manifest, so the ordinary load can read it. Runs on the import's worker; the
// cancel flag may be set from any thread. The folder is built under a temporary name and published by one rename.
#pragma once

#include "services/KesLcLocate.h"
#include "services/KesLcSession.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace KesLcRender
{
struct Result
{
    juce::File folder;
    juce::File chooseAgain;
    juce::String error;
    juce::String summary;
    juce::StringArray missing;
    juce::StringArray notes;
    int bars = 0;
    int loopCount = 0;
    bool reused = false;
};

using Progress = std::function<void (int done, int total)>;

/** The manifest's file name inside a rendered folder. */
inline const char* const kManifestName = "kestro-loopcloud.json";

/** Renders into target/"LoopcloudSessions"/<name>; failures set `error` and leave no temporary folder. */
[[nodiscard]] Result render (const KesLcSession::Data& session, const KesLcLocate::Result& located, const juce::File& target,
                             const std::atomic<bool>& cancel, const Progress& progress);

/** Largest track loop length in bars (rounded up), rounded up to a multiple of 8; 0 without tracks or when a loop
    length, or the output it gives at the session tempo, is not finite or exceeds the decoder's length limit. */
[[nodiscard]] int wholeBars (const KesLcSession::Data& session);

/** True when both are finite and above 0 and a/b lies within [1/512, 512]. */
[[nodiscard]] bool stretchRatioAllowed (double a, double b);

/** True when the result has missing loops or notes the user should see before going on. */
[[nodiscard]] bool requiresConfirmation (const Result& result);

/** a - b. */
[[nodiscard]] int firstInputStartFrame (int a, int b);

/** The WAV names for the track names, in order: the file-name part of each, made a safe base, unique ignoring case
    (" (2).wav", ...). */
[[nodiscard]] juce::StringArray trackFileNames (const juce::StringArray& trackNames);
} // namespace KesLcRender
