// The library database's implementation of the track cache's bookkeeping: one row of
// track_cache per cache folder. Message thread only; the database must outlive the ledger.
#pragma once

#include "storage/KesDatabase.h"
#include "storage/KesTrackCacheLedger.h"

class KesDatabaseLedger : public KesTrackCache::Ledger
{
public:
    explicit KesDatabaseLedger (KesDatabase& database) : db (database) {}

    [[nodiscard]] std::int64_t gesamtBytes() override;
    [[nodiscard]] std::vector<KesTrackCache::Eintrag> aelteste (int n) override;
    void vergiss (const juce::String& fingerprint) override;

    /** Books a cache folder: a known fingerprint only moves its time of use (path and bytes stay); false for negative bytes or an empty fingerprint. */
    bool verbuche (const juce::String& fingerprint, const juce::String& folderPath, std::int64_t bytes);

private:
    KesDatabase& db;

    JUCE_DECLARE_NON_COPYABLE (KesDatabaseLedger)
};
