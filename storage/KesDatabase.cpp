#include "storage/KesDatabase.h"

#include "storage/KesUtf8.h"

#include <array>
#include <cstring>

namespace
{
constexpr int kErrorSqlChars = 60; // how much of a failing statement lastError quotes
constexpr int kLabelWidth = 13;
constexpr int kTableNameWidth = 22;

// The text encoding field of an SQLite file header (1 is UTF-8); 0 when the file holds no header.
std::uint32_t headerTextEncoding (const juce::File& file)
{
    constexpr int kHeaderBytes = 100;
    constexpr int kEncodingOffset = 56;
    juce::FileInputStream in (file);
    std::array<std::uint8_t, kHeaderBytes> header{};
    if (! in.openedOk() || in.read (header.data(), kHeaderBytes) != kHeaderBytes
        || std::memcmp (header.data(), "SQLite format 3", 16) != 0)
        return 0;
    return static_cast<std::uint32_t> (header[kEncodingOffset]) << 24 | static_cast<std::uint32_t> (header[kEncodingOffset + 1]) << 16
           | static_cast<std::uint32_t> (header[kEncodingOffset + 2]) << 8 | header[kEncodingOffset + 3];
}

juce::String label (const char* name)
{
    return juce::String (name).paddedRight (' ', kLabelWidth);
}
} // namespace

// ---- Statement ------------------------------------------------------------------------------

KesDatabase::Statement::Statement (sqlite3* db, const char* sql)
{
    if (db != nullptr && sqlite3_prepare_v2 (db, sql, -1, &stmt, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (stmt);
        stmt = nullptr;
    }
}

KesDatabase::Statement::~Statement()
{
    sqlite3_finalize (stmt);
}

bool KesDatabase::Statement::bind (int n, const juce::String& value)
{
    return stmt != nullptr && sqlite3_bind_text (stmt, n, value.toRawUTF8(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
}

bool KesDatabase::Statement::bind (int n, std::int64_t value)
{
    return stmt != nullptr && sqlite3_bind_int64 (stmt, n, static_cast<sqlite3_int64> (value)) == SQLITE_OK;
}

bool KesDatabase::Statement::bind (int n, double value)
{
    return stmt != nullptr && sqlite3_bind_double (stmt, n, value) == SQLITE_OK;
}

int KesDatabase::Statement::step()
{
    return stmt == nullptr ? SQLITE_MISUSE : sqlite3_step (stmt);
}

juce::String KesDatabase::Statement::text (int n) const
{
    if (stmt == nullptr)
        return {};
    // The text first, then its length: asking for the text may convert the value and change its size.
    const auto* bytes = sqlite3_column_text (stmt, n);
    return KesUtf8::toString (bytes, static_cast<std::size_t> (sqlite3_column_bytes (stmt, n)));
}

std::int64_t KesDatabase::Statement::integer (int n) const
{
    return stmt == nullptr ? 0 : static_cast<std::int64_t> (sqlite3_column_int64 (stmt, n));
}

double KesDatabase::Statement::real (int n) const
{
    return stmt == nullptr ? 0.0 : sqlite3_column_double (stmt, n);
}

void KesDatabase::Statement::reset()
{
    if (stmt != nullptr)
    {
        sqlite3_reset (stmt);
        sqlite3_clear_bindings (stmt);
    }
}

// ---- Connection -----------------------------------------------------------------------------

KesDatabase::~KesDatabase()
{
    close();
}

juce::File KesDatabase::libraryFile (const juce::File& dataFolder)
{
    return dataFolder.getChildFile ("db").getChildFile ("Kestrova.db");
}

juce::File KesDatabase::backupFile (const juce::File& database, int fromVersion)
{
    return database.getSiblingFile (database.getFileName() + ".vor-fassung-" + juce::String (fromVersion) + ".backup");
}

bool KesDatabase::open (const juce::File& dbFile)
{
    // Two first starts at once on a new file: the one that reads the file while the other
    // creates its tables sees a version and a schema that no longer match, and looks again.
    // Each new look follows a step the other start committed, so a few more than the steps do.
    constexpr int kAttempts = 2 * kSchemaVersion + 2;
    for (int attempt = 1;; ++attempt)
    {
        close();
        lastError = {};
        stepsRun = 0;
        rowsRemoved = 0;
        file = dbFile;
        bool changedMeanwhile = false;
        if (openOnce (changedMeanwhile))
            return true;
        if (! changedMeanwhile || attempt == kAttempts)
            return false;
        juce::Logger::writeToLog ("Database | changed by another start while opening | trying again");
    }
}

bool KesDatabase::openOnce (bool& changedMeanwhile)
{
    const auto parent = file.getParentDirectory();
    // Another start may make the same folders at the same moment, and the framework gives up on a
    // folder that appeared meanwhile: tried again, once per level that can be raced.
    constexpr int kFolderTries = 8;
    for (int i = 0; i < kFolderTries && ! parent.isDirectory(); ++i)
        (void) parent.createDirectory();
    if (! parent.isDirectory())
    {
        lastError = "Ordner nicht anlegbar: " + parent.getFullPathName();
        return false;
    }

    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &handle,
                                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
    {
        lastError = "sqlite_open: " + (handle != nullptr ? KesUtf8::toString (sqlite3_errmsg (handle)) : juce::String ("unbekannt"));
        if (handle != nullptr)
            sqlite3_close_v2 (handle);
        return false;
    }
    connection = handle;

    int version = -1;
    const auto fail = [this, &version, &changedMeanwhile] (const char* stage)
    {
        if (lastError.isEmpty() && stage != nullptr)
            lastError = juce::String (stage) + " fehlgeschlagen";
        changedMeanwhile = version >= 0 && schemaVersion() != version;
        close();
        return false;
    };

    // SQL may not change the schema tables behind SQLite's back, and functions named in the
    // file's schema never run with the program's rights.
    sqlite3_db_config (connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config (connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A refused file stays as it was: closing must not fold a write-ahead log into it.
    sqlite3_db_config (connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Every check that can refuse the file runs before anything writes to it; query_only makes
    // SQLite itself refuse a write until then.
    for (const char* pragma : { "PRAGMA query_only=ON", "PRAGMA busy_timeout=30000", "PRAGMA foreign_keys=ON", "PRAGMA temp_store=MEMORY" })
        if (! execute (pragma))
            return fail ("Verbindung einstellen");

    version = schemaVersion();
    if (version < 0)
    {
        lastError = "user_version nicht lesbar: " + KesUtf8::toString (sqlite3_errmsg (connection));
        return fail (nullptr);
    }
    if (version > kSchemaVersion)
    {
        lastError = "Diese Datei stammt aus einer neueren Fassung (" + juce::String (version) + " statt " + juce::String (kSchemaVersion) + ")";
        return fail (nullptr);
    }
    // Before any check that can take long: a foreign constraint, trigger or view would run in it.
    if (! schemaMatchesVersion (version))
        return fail (nullptr);
    // The program writes UTF-8 files, and SQLite cannot alter the tables of a file in another
    // encoding; it trusts the header's field only once the file has pages, so the field is read here.
    if (const auto encoding = headerTextEncoding (file); encoding != 0 && encoding != 1)
    {
        lastError = "Die Datei hat eine fremde Textkodierung (" + juce::String (encoding) + ")";
        return fail (nullptr);
    }
    if (! integrityCheckOk())
        return fail ("Unversehrtheit");
    if (! foreignKeyCheckBeforeMigration (version))
        return fail (nullptr);

    // Accepted: from here on the file may change, and the backup is taken of it as it was (unless
    // another start changed it since the checks, which are then run again).
    if (schemaVersion() != version)
        return fail ("Pruefung");
    if (! execute ("PRAGMA query_only=OFF") || ! backupBeforeMigration (version))
        return fail ("Treppe");
    // Switching to write-ahead logging needs the file to itself and does not wait for a second
    // start reading it at the same moment: it is asked again for up to the busy timeout.
    constexpr int kModeTries = 600;
    constexpr int kModePauseMs = 50;
    bool walOn = execute ("PRAGMA journal_mode=WAL");
    for (int i = 1; ! walOn && i < kModeTries && sqlite3_errcode (connection) == SQLITE_BUSY; ++i)
    {
        juce::Thread::sleep (kModePauseMs);
        walOn = execute ("PRAGMA journal_mode=WAL");
        if (walOn)
            lastError = {};
    }
    if (! walOn || ! execute ("PRAGMA synchronous=NORMAL"))
        return fail ("Verbindung einstellen");
    sqlite3_db_config (connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if (! migrate())
        return fail ("Treppe");
    if (! schemaSanityCheck())
    {
        lastError = "Das Schema in der Datei ist nicht vollstaendig";
        return fail (nullptr);
    }
    if (! foreignKeyCheckOk())
        return fail (nullptr);
    if (stepsRun > 0 && ! integrityCheckOk())
        return fail (nullptr);
    return true;
}

void KesDatabase::close()
{
    if (connection == nullptr)
        return;
    const int rc = sqlite3_close_v2 (connection);
    if (rc != SQLITE_OK)
        juce::Logger::writeToLog ("Database | sqlite3_close_v2 returned " + juce::String (rc) + " | a statement was still open");
    connection = nullptr;
}

bool KesDatabase::execute (const char* sql)
{
    if (connection == nullptr)
        return false;
    char* message = nullptr;
    if (sqlite3_exec (connection, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    lastError = KesUtf8::toString (sql).substring (0, kErrorSqlChars) + ": "
                + (message != nullptr ? KesUtf8::toString (message) : juce::String ("?"));
    sqlite3_free (message);
    return false;
}

bool KesDatabase::executeCountingRemovals (const char* sql)
{
    if (! execute (sql))
        return false;
    rowsRemoved += sqlite3_changes (connection);
    return true;
}

int KesDatabase::schemaVersion()
{
    Statement q (connection, "PRAGMA user_version");
    if (q.step() != SQLITE_ROW)
        return -1;
    return static_cast<int> (q.integer (0));
}

bool KesDatabase::writeUserVersion (int n)
{
    return execute (("PRAGMA user_version = " + juce::String (n)).toRawUTF8());
}

bool KesDatabase::inTransaction (const std::function<bool()>& body)
{
    return transaction ("BEGIN", body);
}

bool KesDatabase::inWriteTransaction (const std::function<bool()>& body)
{
    return transaction ("BEGIN IMMEDIATE", body);
}

bool KesDatabase::transaction (const char* begin, const std::function<bool()>& body)
{
    if (! execute (begin))
        return false;
    // A COMMIT that fails (a deferred constraint, a busy file) can leave the transaction open;
    // it is rolled back like a failed body, or every later write would join it.
    if (body() && execute ("COMMIT"))
        return true;
    // Keep the failure text: the rollback's own outcome says nothing new.
    const auto reason = lastError;
    if (sqlite3_get_autocommit (connection) != 0)
        return false;
    execute ("ROLLBACK");
    lastError = reason;
    return false;
}

bool KesDatabase::hasTable (const char* name)
{
    Statement q (connection, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1");
    return q.bind (1, juce::String (name)) && q.step() == SQLITE_ROW;
}

bool KesDatabase::hasIndex (const char* name)
{
    Statement q (connection, "SELECT 1 FROM sqlite_master WHERE type='index' AND name=?1");
    return q.bind (1, juce::String (name)) && q.step() == SQLITE_ROW;
}

void KesDatabase::setSqliteError()
{
    lastError = connection != nullptr ? KesUtf8::toString (sqlite3_errmsg (connection)) : juce::String ("?");
}

juce::String KesDatabase::describe()
{
    if (connection == nullptr)
        return "Datenbank: NICHT OFFEN\nGrund: " + (lastError.isEmpty() ? juce::String ("nicht genannt") : lastError) + "\n";

    // The checks below may set lastError; the report shows the error the owner saw.
    const auto error = lastError;
    juce::String out;
    out << label ("Datei:") << file.getFullPathName() << "\n";
    out << label ("Groesse:") << juce::File::descriptionOfSizeInBytes (file.getSize()) << "\n";
    out << label ("Fassung:") << schemaVersion() << " (erwartet " << kSchemaVersion << ")\n";
    out << label ("Treppe:") << stepsRun << " Schritt(e), " << rowsRemoved << " Zeile(n) weggeworfen\n";
    out << label ("Form:") << (schemaSanityCheck() ? "ok" : "NICHT ok") << "\n";
    out << label ("Integritaet:") << (integrityCheckOk() ? "ok" : "NICHT ok") << "\n";
    lastError = error;
    if (lastError.isNotEmpty())
        out << "Letzter Fehler: " << lastError << "\n";

    out << "\nTabellen:\n";
    Statement tables (connection, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    if (! tables.ok())
    {
        out << "  (nicht lesbar)\n";
        return out;
    }
    while (tables.step() == SQLITE_ROW)
    {
        const auto name = tables.text (0);
        // A table name cannot be bound; it comes from sqlite_master and is quoted as an identifier.
        const auto sql = "SELECT COUNT(*) FROM \"" + name.replace ("\"", "\"\"") + "\"";
        Statement count (connection, sql.toRawUTF8());
        const auto rows = count.step() == SQLITE_ROW ? juce::String (count.integer (0)) : juce::String ("?");
        out << "  " << name.paddedRight (' ', kTableNameWidth) << rows << "\n";
    }
    return out;
}

// ---- Records: stem_folders ------------------------------------------------------------------

std::int64_t KesDatabase::rememberFolder (const juce::File& folder)
{
    if (connection == nullptr)
        return 0;
    const auto path = folder.getFullPathName();
    Statement insert (connection, "INSERT INTO stem_folders (folder_path, display_name, date_added, last_opened) "
                                  "VALUES (?1, ?2, ?3, ?3) ON CONFLICT(folder_path) DO UPDATE SET last_opened = excluded.last_opened");
    const std::int64_t now = juce::Time::currentTimeMillis();
    if (! insert.bind (1, path) || ! insert.bind (2, folder.getFileName()) || ! insert.bind (3, now) || insert.step() != SQLITE_DONE)
    {
        setSqliteError();
        return 0;
    }
    // An update hands back no row id, so the id is read by path.
    Statement select (connection, "SELECT id FROM stem_folders WHERE folder_path = ?1");
    if (! select.bind (1, path) || select.step() != SQLITE_ROW)
        return 0;
    return select.integer (0);
}

bool KesDatabase::updateFolderFacts (std::int64_t id, int trackCount, int bars, double bpm)
{
    Statement q (connection, "UPDATE stem_folders SET track_count = ?1, bars = ?2, bpm = ?3 WHERE id = ?4");
    return q.bind (1, static_cast<std::int64_t> (trackCount)) && q.bind (2, static_cast<std::int64_t> (bars)) && q.bind (3, bpm)
           && q.bind (4, id) && q.step() == SQLITE_DONE;
}

bool KesDatabase::setDawExportPath (std::int64_t id, const juce::String& path)
{
    Statement q (connection, "UPDATE stem_folders SET daw_export_path = ?1 WHERE id = ?2");
    return q.bind (1, path) && q.bind (2, id) && q.step() == SQLITE_DONE;
}

bool KesDatabase::setSessionState (std::int64_t id, const juce::String& json)
{
    Statement q (connection, "UPDATE stem_folders SET session_state = ?1 WHERE id = ?2");
    return q.bind (1, json) && q.bind (2, id) && q.step() == SQLITE_DONE && sqlite3_changes (connection) == 1;
}

juce::String KesDatabase::getSessionState (std::int64_t id)
{
    Statement q (connection, "SELECT session_state FROM stem_folders WHERE id = ?1");
    return q.bind (1, id) && q.step() == SQLITE_ROW ? q.text (0) : juce::String();
}

std::vector<KesDatabase::Folder> KesDatabase::recentFolders (int limit)
{
    std::vector<Folder> out;
    Statement q (connection, "SELECT id, folder_path, display_name, date_added, last_opened, track_count, bars, bpm, "
                             "daw_export_path, session_state FROM stem_folders ORDER BY last_opened DESC LIMIT ?1");
    if (! q.bind (1, static_cast<std::int64_t> (limit < 2 ? 1 : limit)))
        return out;
    while (q.step() == SQLITE_ROW)
    {
        Folder f;
        f.id = q.integer (0);
        f.folderPath = q.text (1);
        f.displayName = q.text (2);
        f.dateAdded = q.integer (3);
        f.lastOpened = q.integer (4);
        f.trackCount = static_cast<int> (q.integer (5));
        f.bars = static_cast<int> (q.integer (6));
        f.bpm = q.real (7);
        f.dawExportPath = q.text (8);
        f.sessionState = q.text (9);
        f.exists = juce::File::isAbsolutePath (f.folderPath) && juce::File (f.folderPath).isDirectory();
        out.push_back (std::move (f));
    }
    return out;
}

bool KesDatabase::forgetFolder (std::int64_t id)
{
    Statement q (connection, "DELETE FROM stem_folders WHERE id = ?1");
    return q.bind (1, id) && q.step() == SQLITE_DONE;
}

// ---- Records: analyses ----------------------------------------------------------------------

bool KesDatabase::storeAnalysis (std::int64_t folderId, double bpm, int bars, double offsetSeconds, int sectionCount,
                                 int findingCount, const juce::String& reportJson)
{
    Statement q (connection, "INSERT INTO analyses (folder_id, made_at, bpm, bars, offset_seconds, section_count, finding_count, "
                             "report_json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT(folder_id) DO UPDATE SET "
                             "made_at = excluded.made_at, bpm = excluded.bpm, bars = excluded.bars, "
                             "offset_seconds = excluded.offset_seconds, section_count = excluded.section_count, "
                             "finding_count = excluded.finding_count, report_json = excluded.report_json");
    const std::int64_t now = juce::Time::currentTimeMillis();
    return q.bind (1, folderId) && q.bind (2, now) && q.bind (3, bpm) && q.bind (4, static_cast<std::int64_t> (bars))
           && q.bind (5, offsetSeconds) && q.bind (6, static_cast<std::int64_t> (sectionCount))
           && q.bind (7, static_cast<std::int64_t> (findingCount)) && q.bind (8, reportJson) && q.step() == SQLITE_DONE;
}

juce::String KesDatabase::loadAnalysisJson (std::int64_t folderId)
{
    Statement q (connection, "SELECT report_json FROM analyses WHERE folder_id = ?1");
    return q.bind (1, folderId) && q.step() == SQLITE_ROW ? q.text (0) : juce::String();
}

// ---- Records: app_config --------------------------------------------------------------------

juce::String KesDatabase::getConfig (const juce::String& key)
{
    Statement q (connection, "SELECT value FROM app_config WHERE key = ?1");
    return q.bind (1, key) && q.step() == SQLITE_ROW ? q.text (0) : juce::String();
}

bool KesDatabase::setConfig (const juce::String& key, const juce::String& value)
{
    Statement q (connection, "INSERT INTO app_config (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    return q.bind (1, key) && q.bind (2, value) && q.step() == SQLITE_DONE;
}
