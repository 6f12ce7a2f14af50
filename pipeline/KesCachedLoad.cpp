#include "pipeline/KesCachedLoad.h"

namespace KesCachedLoad
{
Ergebnis run (const juce::StringArray& files, const juce::String& name, const KesAnalysisJob::Progress& progress,
              const KesAudioLoader::CancelFlag& cancel, kestro::Vocabulary vocabulary, KesAudioLoader::Mode mode,
              const KesTrackCache::Access& access, double knownBpm)
{
    Ergebnis result;
    result.fingerprint = KesTrackCache::abdruck (files);

    const bool cacheOn = access.folder != juce::File() && access.budget > 0;
    if (cacheOn && result.fingerprint.isNotEmpty())
    {
        // The cache keeps only the tracks; the band tracks of a full mix are split again here.
        auto cached = KesTrackCache::lies (access, result.fingerprint, files);
        if (cached && KesAudioLoader::ergaenzeAnalyseSpuren (*cached, mode))
        {
            result.cacheBytes = KesTrackCache::belegteBytes (access, result.fingerprint);
            result.job = KesAnalysisJob::analysiere (std::move (*cached), name, mode, vocabulary, progress, cancel, knownBpm);
            result.fromCache = true;
            return result;
        }
    }

    result.job = KesAnalysisJob::load (files, name, progress, cancel, vocabulary, mode, knownBpm);
    // The writer refuses by itself when the cache is off, has no ledger or holds the entry already.
    if (! result.job.cancelled && result.job.loaded.error.isEmpty() && result.fingerprint.isNotEmpty())
        result.bytesWritten = result.cacheBytes = KesTrackCache::schreibe (access, result.fingerprint, result.job.loaded);
    return result;
}
} // namespace KesCachedLoad
