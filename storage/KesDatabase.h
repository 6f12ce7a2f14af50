// The one connection to the library database "db/Kestrova.db": opening configures, checks and
// migrates the file to schema version 11; a file refused by a check is left byte for byte as it was.
// Message thread only (the connection has no mutex).
// Nothing throws: every failure is a false or empty result and one German text in lastError.
#pragma once

#include <juce_core/juce_core.h>

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <vector>

class KesDatabase
{
public:
    /** The schema version this program writes and reads. */
    static constexpr int kSchemaVersion = 11;

    /** A prepared statement owned for one scope; holds none when there is no connection or preparing failed. */
    class Statement
    {
    public:
        Statement (sqlite3* db, const char* sql);
        ~Statement();

        [[nodiscard]] bool ok() const noexcept { return stmt != nullptr; }
        [[nodiscard]] sqlite3_stmt* get() const noexcept { return stmt; }

        /** Binds parameter n (1-based) as a transient UTF-8 copy; false when binding fails. */
        bool bind (int n, const juce::String& text);
        bool bind (int n, std::int64_t value);
        bool bind (int n, double value);

        /** One step: SQLITE_ROW, SQLITE_DONE or an error code (SQLITE_MISUSE without a statement). */
        int step();

        /** Column n as text (empty for NULL) or as a 64-bit integer (0 for NULL). */
        [[nodiscard]] juce::String text (int n) const;
        [[nodiscard]] std::int64_t integer (int n) const;
        /** Column n as a double (0 for NULL). */
        [[nodiscard]] double real (int n) const;

        /** Ready for the next row of bindings. */
        void reset();

    private:
        sqlite3_stmt* stmt = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Statement)
    };

    /** One row of stem_folders as read for the recent list; NULL texts read empty, NULL numbers 0. */
    struct Folder
    {
        std::int64_t id = 0;
        juce::String folderPath;
        juce::String displayName;
        std::int64_t dateAdded = 0; // milliseconds since 1970
        std::int64_t lastOpened = 0; // milliseconds since 1970, 0 when never set
        int trackCount = 0;
        int bars = 0;
        double bpm = 0.0;
        juce::String dawExportPath;
        juce::String sessionState; // the session-state JSON
        bool exists = false; // the path names a folder on disk at the time of reading
    };

    /** One row of track_cache as read for eviction. */
    struct TrackCacheEntry
    {
        juce::String fingerprint;
        std::int64_t bytes = 0;
    };

    KesDatabase() = default;
    ~KesDatabase();

    /** The library file below a data folder: "db/Kestrova.db". */
    [[nodiscard]] static juce::File libraryFile (const juce::File& dataFolder);

    /** Closes, then opens, configures, checks and migrates the file; false leaves the connection closed and lastError set. */
    [[nodiscard]] bool open (const juce::File& file);

    /** Closes the connection (nothing when closed). */
    void close();

    /** Runs one SQL text without parameters; false without a connection or on failure (lastError set). */
    bool execute (const char* sql);

    /** execute, then adds the changed rows to rowsRemoved on success. */
    bool executeCountingRemovals (const char* sql);

    /** PRAGMA user_version; -1 without a connection or when it yields no row. */
    [[nodiscard]] int schemaVersion();

    /** Sets PRAGMA user_version to n. */
    bool writeUserVersion (int n);

    /** Runs body between BEGIN and COMMIT; a false body (or failed BEGIN) rolls back and gives false. */
    bool inTransaction (const std::function<bool()>& body);

    /** inTransaction with the write lock taken at BEGIN (waiting out another writer up to the busy timeout). */
    bool inWriteTransaction (const std::function<bool()>& body);

    [[nodiscard]] bool hasTable (const char* name);
    [[nodiscard]] bool hasIndex (const char* name);

    // The stages of open.
    [[nodiscard]] bool migrate();
    [[nodiscard]] bool stepUp (int from);
    [[nodiscard]] bool stepUpRepair (int from);
    [[nodiscard]] bool backupBeforeMigration (int from);
    [[nodiscard]] bool integrityCheckOk();
    [[nodiscard]] bool foreignKeyCheckOk();
    [[nodiscard]] bool schemaSanityCheck();
    /** True when the file's tables, indexes, triggers and views are exactly those the program's own
        steps give a file of this version (texts compared without double quotes and with runs of white space as one blank). */
    [[nodiscard]] bool schemaMatchesVersion (int version);
    /** The foreign-key check of a file about to be migrated: dangling rows that a pending repair step removes are allowed. */
    [[nodiscard]] bool foreignKeyCheckBeforeMigration (int version);

    // The remembered stem folders (stem_folders); times are now in milliseconds since 1970.
    /** Adds the folder (or moves the time it was last opened) and gives its row id; 0 on failure. */
    [[nodiscard]] std::int64_t rememberFolder (const juce::File& folder);
    bool updateFolderFacts (std::int64_t id, int trackCount, int bars, double bpm);
    bool setDawExportPath (std::int64_t id, const juce::String& path);
    /** True only when exactly one row took the text. */
    bool setSessionState (std::int64_t id, const juce::String& json);
    /** Empty when there is no row or no state. */
    [[nodiscard]] juce::String getSessionState (std::int64_t id);
    /** Newest first (never opened last), at most limit rows and at least one. */
    [[nodiscard]] std::vector<Folder> recentFolders (int limit);
    /** Deletes the folder's row; its analysis goes with it. */
    bool forgetFolder (std::int64_t id);

    // The one analysis per folder (analyses).
    /** Stores the folder's analysis with made_at = now, overwriting an earlier one. */
    bool storeAnalysis (std::int64_t folderId, double bpm, int bars, double offsetSeconds, int sectionCount, int findingCount,
                        const juce::String& reportJson);
    /** The folder's report JSON; empty when there is none. */
    [[nodiscard]] juce::String loadAnalysisJson (std::int64_t folderId);

    // The key-value table (app_config).
    /** The key's value; empty when the key is missing or has no value. */
    [[nodiscard]] juce::String getConfig (const juce::String& key);
    /** Sets the key's value, overwriting an earlier one. */
    bool setConfig (const juce::String& key, const juce::String& value);

    // The track cache's bookkeeping (track_cache); times are now in milliseconds since 1970.
    /** Books a cache folder, overwriting path, bytes and time of a known fingerprint; negative bytes fail. */
    bool rememberTrackCache (const juce::String& fingerprint, const juce::String& folderPath, std::int64_t bytes);
    /** Sets the time of use of a fingerprint to now; true only when a row changed. */
    bool touchTrackCache (const juce::String& fingerprint);
    /** Sum of the booked bytes; 0 for none or on failure. */
    [[nodiscard]] std::int64_t trackCacheTotalBytes();
    /** At most n entries, least recently used first, ties by booking order; empty for n <= 0. */
    [[nodiscard]] std::vector<TrackCacheEntry> oldestTrackCacheEntries (int n);
    /** Removes the booking of a fingerprint; true also when none matched. */
    bool forgetTrackCache (const juce::String& fingerprint);

    /** The German report of the database for the diagnostics zip, one line per fact. */
    [[nodiscard]] juce::String describe();

    /** The backup taken before migrating from version v: the file's sibling "<name>.vor-fassung-<v>.backup". */
    [[nodiscard]] static juce::File backupFile (const juce::File& database, int fromVersion);

    [[nodiscard]] sqlite3* getConnection() const noexcept { return connection; }
    [[nodiscard]] bool isOpen() const noexcept { return connection != nullptr; }
    [[nodiscard]] const juce::String& getLastError() const noexcept { return lastError; }
    [[nodiscard]] int getStepsRun() const noexcept { return stepsRun; }
    [[nodiscard]] int getRowsRemoved() const noexcept { return rowsRemoved; }
    [[nodiscard]] const juce::File& getFile() const noexcept { return file; }

private:
    bool openOnce (bool& changedMeanwhile);
    bool transaction (const char* begin, const std::function<bool()>& body);
    bool runAll (std::initializer_list<const char*> statements, bool counting);
    bool namesToVocabularyKeys();
    bool repairGenreWords();
    bool repairTemplateSections();
    bool secondsToMilliseconds();
    void setSqliteError();
    bool foreignKeyCheck (int skipTablesRepairedFrom);

    sqlite3* connection = nullptr;
    juce::File file;
    juce::String lastError;
    int stepsRun = 0;
    int rowsRemoved = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KesDatabase)
};
