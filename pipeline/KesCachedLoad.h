// The background task behind every load of a stem folder or a full mix: takes the decoded tracks
// from the track cache when an intact entry for exactly these files exists, otherwise decodes them
// and stores them for the next time; either way analyses them. Runs on the load task's own thread;
// the returned record is a value the window applies on the message thread.
#pragma once

#include "pipeline/KesAnalysisJob.h"
#include "pipeline/KesTrackCache.h"

#include <cstdint>

namespace KesCachedLoad
{
struct Ergebnis
{
    KesAnalysisJob::Result job; // decoded tracks and analysis
    bool fromCache = false; // the tracks came from the track cache
    juce::String fingerprint; // of the requested files; empty when any file is missing
    std::int64_t bytesWritten = 0; // bytes this load wrote into the cache
    std::int64_t cacheBytes = 0; // the song's cache folder: its size on a hit, the bytes just written on a miss
};

/** Loads files (full paths) through the cache; the other arguments are those of KesAnalysisJob::load; a cache miss or failure is never an error. */
[[nodiscard]] Ergebnis run (const juce::StringArray& files, const juce::String& name, const KesAnalysisJob::Progress& progress,
                            const KesAudioLoader::CancelFlag& cancel, kestro::Vocabulary vocabulary, KesAudioLoader::Mode mode,
                            const KesTrackCache::Access& access, double knownBpm);
} // namespace KesCachedLoad
