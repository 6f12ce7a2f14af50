// The migration stair of the library file: one transaction per step that commits the schema
// change together with the new user_version (open takes the backup before the first step).
#include "storage/KesDatabase.h"

#include "core/Vocabulary.h"

#include <utility>
#include <vector>

// Reads the version once outside a transaction to refuse a file it cannot climb from, then goes up
// one version per transaction until the version read under the lock equals kSchemaVersion. If that
// is 11, a file at 9 runs case 9 and case 10, and a third pass finds 11 and returns. Steps
// committed before a failing one stay.
bool KesDatabase::migrate()
{
    const int v = schemaVersion();
    if (v < 0)
    {
        lastError = "user_version nicht lesbar";
        return false;
    }
    if (v > kSchemaVersion)
    {
        lastError = "Diese Datei stammt aus einer neueren Fassung (" + juce::String (v) + " statt " + juce::String (kSchemaVersion) + ")";
        return false;
    }
    // open has taken the backup before it switched the file to write-ahead logging. Each step
    // takes the write lock first and reads the version again inside it: another start of the
    // program on the same new file may have run the step meanwhile, and is then simply followed.
    for (;;)
    {
        // Carries the version read inside the lock out of the lambda, for the error text and the
        // end test. It stays -1 if the lambda does not run.
        int at = -1;
        const bool ok = inWriteTransaction ([this, &at]
                                            {
                                                at = schemaVersion();
                                                if (at < 0 || at > kSchemaVersion)
                                                    return false;
                                                // The order matters: a step that fails
                                                // short-circuits the write, so at + 1 is not
                                                // recorded for a schema that was not reached. At the
                                                // top version there is nothing to do and the
                                                // transaction just succeeds.
                                                return at == kSchemaVersion || (stepUp (at) && writeUserVersion (at + 1)); });
        if (! ok)
        {
            if (lastError.isEmpty())
                lastError = "Treppenschritt " + juce::String (at) + " nach " + juce::String (at + 1) + " fehlgeschlagen";
            return false;
        }
        if (at == kSchemaVersion)
            return true;
        ++stepsRun;
    }
}

// True means the migration may go on: there is no step to run, the file is empty, or a full copy
// was made. The copy goes through SQLite's backup calls on the open connection, so it also holds
// committed pages that are still in the write-ahead log.
bool KesDatabase::backupBeforeMigration (int from)
{
    if (from >= kSchemaVersion)
        return true;
    // Another start has stepped the file on since it was checked: open looks at it again.
    if (schemaVersion() != from)
        return false;
    if (from == 0)
    {
        // SQLite reports version 0 both for a brand-new file and for one whose user_version was
        // never set, so the count of schema entries tells them apart. If the count cannot be read,
        // the code goes on and makes the copy.
        Statement q (connection, "SELECT COUNT(*) FROM sqlite_master");
        if (q.step() == SQLITE_ROW && q.integer (0) == 0)
            return true; // a new, empty file: nothing to keep
    }

    const auto target = backupFile (file, from);
    target.deleteFile();

    sqlite3* copy = nullptr;
    if (sqlite3_open_v2 (target.getFullPathName().toRawUTF8(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    {
        if (copy != nullptr)
            sqlite3_close_v2 (copy);
        lastError = "Sicherungskopie nicht anlegbar: " + target.getFullPathName();
        return false;
    }

    bool copied = false;
    if (auto* backup = sqlite3_backup_init (copy, "main", connection, "main"))
    {
        // -1 asks for all pages in one call, so a result other than SQLITE_DONE, such as a busy
        // database, means the copy is incomplete.
        const bool done = sqlite3_backup_step (backup, -1) == SQLITE_DONE;
        // finish stands before done in the condition because it must run in either case: it
        // releases the backup object.
        copied = sqlite3_backup_finish (backup) == SQLITE_OK && done;
    }
    sqlite3_close_v2 (copy);

    if (! copied)
    {
        target.deleteFile();
        lastError = "Sicherungskopie fehlgeschlagen: " + target.getFullPathName();
        return false;
    }
    juce::Logger::writeToLog ("Database | backup before migration | from version " + juce::String (from) + " | " + target.getFullPathName());
    return true;
}

// Stops at the first failing statement and undoes nothing itself; the transaction opened by
// migrate has to cover the statements already run. The repair steps pass counting as true for
// their deletes and read rowsRemoved before and after.
bool KesDatabase::runAll (std::initializer_list<const char*> statements, bool counting)
{
    for (const char* sql : statements)
        if (! (counting ? executeCountingRemovals (sql) : execute (sql)))
            return false;
    return true;
}

// Case n takes the schema from version n to n + 1; migrate writes the number. Cases build on each
// other: case 4 alters a table that case 1 made. A file already past a case does not run it again,
// so a further schema change needs a new case and a higher kSchemaVersion, not an edit here.
bool KesDatabase::stepUp (int from)
{
    switch (from)
    {
        case 0:
            return runAll ({ "CREATE TABLE stem_folders (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_path TEXT UNIQUE NOT NULL, "
                             "display_name TEXT NOT NULL, date_added INTEGER NOT NULL, last_opened INTEGER, track_count INTEGER DEFAULT 0, "
                             "bars INTEGER DEFAULT 0, bpm REAL DEFAULT 0, daw_export_path TEXT)",
                             "CREATE TABLE analyses (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                             "folder_id INTEGER UNIQUE NOT NULL REFERENCES stem_folders(id) ON DELETE CASCADE, made_at INTEGER NOT NULL, "
                             "bpm REAL, bars INTEGER, offset_seconds REAL, section_count INTEGER, finding_count INTEGER, report_json TEXT)",
                             "CREATE TABLE app_config (key TEXT PRIMARY KEY, value TEXT)",
                             "CREATE INDEX idx_stem_folders_last_opened ON stem_folders(last_opened)" },
                           false);
        case 1:
            return runAll ({ "CREATE TABLE templates (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, bpm REAL DEFAULT 0, "
                             "bars_total INTEGER DEFAULT 0, source_path TEXT, source_name TEXT, made_at INTEGER NOT NULL, last_used INTEGER, "
                             "energy_measured INTEGER DEFAULT 0)",
                             "CREATE TABLE template_sections (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                             "template_id INTEGER NOT NULL REFERENCES templates(id) ON DELETE CASCADE, position INTEGER NOT NULL, "
                             "name TEXT NOT NULL, bars INTEGER NOT NULL, energy REAL DEFAULT 0)",
                             "CREATE INDEX idx_template_sections_template ON template_sections(template_id, position)" },
                           false);
        case 2:
            return execute ("ALTER TABLE templates ADD COLUMN genre TEXT DEFAULT ''");
        case 3:
            return namesToVocabularyKeys();
        case 4:
            // Sections from before this step read as 'flat' with shape_measured 0, which keeps the
            // default apart from a measured shape.
            return runAll ({ "ALTER TABLE template_sections ADD COLUMN shape TEXT DEFAULT 'flat'",
                             "ALTER TABLE template_sections ADD COLUMN shape_measured INTEGER DEFAULT 0" },
                           false);
        case 5:
            return runAll ({ "CREATE TABLE custom_genres (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                             "borrowed TEXT NOT NULL, made_at INTEGER NOT NULL)",
                             "CREATE TABLE custom_genre_words (genre_id INTEGER NOT NULL REFERENCES custom_genres(id) ON DELETE CASCADE, "
                             "position INTEGER NOT NULL, key TEXT NOT NULL, word TEXT NOT NULL)",
                             "CREATE INDEX idx_custom_genre_words ON custom_genre_words(genre_id)" },
                           false);
        case 6:
        case 7:
        case 8:
            return stepUpRepair (from);
        case 9:
            return runAll ({ "CREATE TABLE track_cache (id INTEGER PRIMARY KEY AUTOINCREMENT, fingerprint TEXT UNIQUE NOT NULL, "
                             "folder_path TEXT NOT NULL, bytes INTEGER NOT NULL, last_used INTEGER NOT NULL)",
                             "CREATE INDEX idx_track_cache_last_used ON track_cache(last_used)" },
                           false);
        case 10:
            return execute ("ALTER TABLE stem_folders ADD COLUMN session_state TEXT DEFAULT ''");
        default:
            lastError = "Kein Treppenschritt von Fassung " + juce::String (from);
            return false;
    }
}

// Collects the needed changes in memory first and writes afterwards, so the SELECT is finished
// before its table is updated. Names without a vocabulary key stay as they are.
bool KesDatabase::namesToVocabularyKeys()
{
    if (! hasTable ("template_sections"))
        return true;

    std::vector<std::pair<std::int64_t, juce::String>> changes;
    {
        Statement select (connection, "SELECT id, name FROM template_sections");
        if (! select.ok())
        {
            setSqliteError();
            return false;
        }
        int rc = SQLITE_ROW;
        while ((rc = select.step()) == SQLITE_ROW)
        {
            const auto* name = reinterpret_cast<const char*> (sqlite3_column_text (select.get(), 1));
            if (name == nullptr)
                continue;
            const char* key = kestro::vocabularyKeyForWord (name);
            // Skips a name that is already its own key, so only rows that really change are
            // updated.
            if (key != nullptr && std::string_view (key) != std::string_view (name))
                changes.emplace_back (select.integer (0), juce::String::fromUTF8 (key));
        }
        // The loop ends on the first result that is not a row; only SQLITE_DONE means the whole
        // table was read.
        if (rc != SQLITE_DONE)
        {
            setSqliteError();
            return false;
        }
    }

    Statement update (connection, "UPDATE template_sections SET name = ?1 WHERE id = ?2");
    if (! update.ok())
    {
        setSqliteError();
        return false;
    }
    for (const auto& [id, key] : changes)
    {
        if (! update.bind (1, key) || ! update.bind (2, id) || update.step() != SQLITE_DONE)
        {
            setSqliteError();
            return false;
        }
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        update.reset();
    }
    return true;
}
