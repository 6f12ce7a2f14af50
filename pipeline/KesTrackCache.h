// The on-disk track cache: the decoded 22050 Hz mono tracks of every loaded song, one folder per
// fingerprint of the song's files under the data folder's "track_cache". Free functions over an
// access record, no state and no lock: the load task calls abdruck, lies, belegteBytes and schreibe
// on its own thread; starte, aufraeumen and leere (the only ledger users) run on the message thread.
#pragma once

#include "pipeline/KesAudioLoader.h"
#include "storage/KesPaths.h"
#include "storage/KesTrackCacheLedger.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace KesTrackCache
{
/** Default byte budget: 8 GiB. */
inline constexpr std::int64_t kDefaultBudget = std::int64_t{ 1 } << 33;

/** Most samples one track file may hold (2^29 - 1). */
inline constexpr std::int64_t kMaxSamples = (std::int64_t{ 1 } << 29) - 1;

/** Version written into and required of every header. */
inline constexpr int kFassung = 3;

struct Access
{
    juce::File folder; // the cache folder, "track_cache" inside the data folder
    std::int64_t budget = 0; // bytes; 0 or less turns the cache off
    bool hasLedger = false; // without a ledger nothing is written
};

/** What a sweep or a clearing did. */
struct Report
{
    int unfinished = 0; // unfinished temporary folders removed (sweep only)
    int removed = 0; // entries removed
    std::int64_t bytes = 0; // bytes of the removed entries
    int failures = 0; // entries whose folder could not be deleted
};

/** Access to the data folder's track cache with the 8 GiB budget; sweeps once and logs what it removed; does not create the folder; ledger may be null. */
[[nodiscard]] Access starte (const KesPaths& paths, Ledger* ledger);

/** Fingerprint of the files (full paths) from their paths, sizes, modification times and a hash of all their bytes (read several files at a time); empty when the list is empty or any file is missing or unreadable. */
[[nodiscard]] juce::String abdruck (const juce::StringArray& files);

/** Name of the 1-based track's sample file: "01.f32" … "99.f32", "100.f32". */
[[nodiscard]] juce::String spurDateiName (int trackNumber);

/** The cached tracks for exactly these files in request order; nothing unless an intact entry matches. */
[[nodiscard]] std::optional<KesAudioLoader::Result> lies (const Access& access, const juce::String& fingerprint, const juce::StringArray& files);

/** Total size in bytes of the files directly in the entry's folder; 0 when off, unknown or absent. */
[[nodiscard]] std::int64_t belegteBytes (const Access& access, const juce::String& fingerprint);

/** Writes a new entry for a complete load; the bytes written, 0 when nothing was written (an existing entry is never rewritten). */
[[nodiscard]] std::int64_t schreibe (const Access& access, const juce::String& fingerprint, const KesAudioLoader::Result& loaded);

/** Removes unfinished writes and, with a ledger, the least recently used entries until the booked bytes fit the budget; ledger may be null. */
[[nodiscard]] Report aufraeumen (const Access& access, Ledger* ledger);

/** Removes every folder in the cache (entries and unfinished writes); ledger may be null. */
[[nodiscard]] Report leere (const Access& access, Ledger* ledger);
} // namespace KesTrackCache
