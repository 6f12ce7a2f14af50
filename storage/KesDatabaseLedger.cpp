/*
 * Keeps the books of the track cache in track_cache, one row per fingerprint with path, size and
 * time of last use, and offers them to the cache through a thin adapter. Booking or touching a row
 * stamps it with the current time, and the eviction query reads the rows back in that order. The
 * adapter holds no state of its own and passes its calls to the database object, whose methods
 * give false, 0 or an empty list when no connection is open.
 */
#include "storage/KesDatabaseLedger.h"

// ---- KesDatabase: the track_cache rows ------------------------------------------------------

bool KesDatabase::rememberTrackCache (const juce::String& fingerprint, const juce::String& folderPath, std::int64_t bytes)
{
    if (connection == nullptr)
        return false;
    // A negative size would lower the sum in trackCacheTotalBytes: 500 and -200 would count as
    // 300.
    if (bytes < 0)
    {
        lastError = "track_cache: negative Bytezahl fuer " + fingerprint;
        return false;
    }
    // The upsert keeps the id of an existing row, so booking it again leaves its place among ties
    // unchanged.
    Statement q (connection, "INSERT INTO track_cache (fingerprint, folder_path, bytes, last_used) VALUES (?1, ?2, ?3, ?4) "
                             "ON CONFLICT(fingerprint) DO UPDATE SET folder_path = excluded.folder_path, bytes = excluded.bytes, "
                             "last_used = excluded.last_used");
    const std::int64_t now = juce::Time::currentTimeMillis();
    if (! q.bind (1, fingerprint) || ! q.bind (2, folderPath) || ! q.bind (3, bytes) || ! q.bind (4, now) || q.step() != SQLITE_DONE)
    {
        setSqliteError();
        return false;
    }
    return true;
}

bool KesDatabase::touchTrackCache (const juce::String& fingerprint)
{
    if (connection == nullptr)
        return false;
    Statement q (connection, "UPDATE track_cache SET last_used = ?1 WHERE fingerprint = ?2");
    const std::int64_t now = juce::Time::currentTimeMillis();
    if (! q.bind (1, now) || ! q.bind (2, fingerprint) || q.step() != SQLITE_DONE)
    {
        setSqliteError();
        return false;
    }
    // An UPDATE that matches no row also ends in SQLITE_DONE, so only the change count tells an
    // unknown fingerprint from a known one.
    return sqlite3_changes (connection) > 0;
}

std::int64_t KesDatabase::trackCacheTotalBytes()
{
    if (connection == nullptr)
        return 0;
    // SUM over an empty table is NULL; COALESCE makes it 0, and the aggregate yields one row even
    // then.
    Statement q (connection, "SELECT COALESCE(SUM(bytes), 0) FROM track_cache");
    if (q.step() != SQLITE_ROW)
    {
        setSqliteError();
        return 0;
    }
    return q.integer (0);
}

std::vector<KesDatabase::TrackCacheEntry> KesDatabase::oldestTrackCacheEntries (int n)
{
    std::vector<TrackCacheEntry> out;
    if (connection == nullptr || n <= 0)
        return out;
    // With last_used 50, 40, 40 for ids 1, 2, 3 and n = 2, this gives ids 2 and 3.
    Statement q (connection, "SELECT fingerprint, bytes FROM track_cache ORDER BY last_used ASC, id ASC LIMIT ?1");
    if (! q.bind (1, static_cast<std::int64_t> (n)))
    {
        setSqliteError();
        return out;
    }
    int rc = SQLITE_ROW;
    while ((rc = q.step()) == SQLITE_ROW)
        out.push_back ({ q.text (0), q.integer (1) });
    if (rc != SQLITE_DONE)
        setSqliteError(); // the rows read so far still count
    return out;
}

bool KesDatabase::forgetTrackCache (const juce::String& fingerprint)
{
    if (connection == nullptr)
        return false;
    Statement q (connection, "DELETE FROM track_cache WHERE fingerprint = ?1");
    if (! q.bind (1, fingerprint) || q.step() != SQLITE_DONE)
    {
        setSqliteError();
        return false;
    }
    return true;
}

// ---- KesDatabaseLedger ----------------------------------------------------------------------

std::int64_t KesDatabaseLedger::gesamtBytes()
{
    return db.trackCacheTotalBytes();
}

std::vector<KesTrackCache::Eintrag> KesDatabaseLedger::aelteste (int n)
{
    std::vector<KesTrackCache::Eintrag> out;
    for (auto& entry : db.oldestTrackCacheEntries (n))
        out.push_back ({ std::move (entry.fingerprint), entry.bytes });
    return out;
}

void KesDatabaseLedger::vergiss (const juce::String& fingerprint)
{
    // The result is dropped, so a failed delete shows only in the database's lastError.
    db.forgetTrackCache (fingerprint);
}

bool KesDatabaseLedger::verbuche (const juce::String& fingerprint, const juce::String& folderPath, std::int64_t bytes)
{
    // Checked here because touchTrackCache never sees bytes and would accept a known fingerprint
    // with a negative size.
    if (bytes < 0 || fingerprint.isEmpty())
        return false;
    // A known fingerprint only gets a new time of use and keeps its booked path and bytes; the
    // insert runs when the touch changed no row or failed.
    return db.touchTrackCache (fingerprint) || db.rememberTrackCache (fingerprint, folderPath, bytes);
}
