/*
 * Checks how a library file is created, migrated, refused and described. Old and broken files are
 * built through Raw, a plain SQLite connection that does not go through KesDatabase, from a
 * separate copy of the schema kept here; the program then opens them, and Raw or a byte comparison
 * shows what it left behind. Connections have to be closed before file bytes are read, because in
 * WAL mode recent writes can sit in a side file. The last test opens one new file from two threads
 * at once.
 */
#include "storage/KesDatabase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <thread>
#include <vector>

namespace
{
using kestro::test::TempFolder;

// Direct access to a file, bypassing KesDatabase, to build old files and read results.
class Raw
{
public:
    explicit Raw (const juce::File& f)
    {
        f.getParentDirectory().createDirectory();
        sqlite3_open_v2 (f.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    // When the last connection closes, SQLite moves the write-ahead log back into the main file.
    // Tests that compare file bytes depend on this, so a Raw must be gone before the bytes are
    // read. Closing a null handle does nothing.
    ~Raw() { sqlite3_close_v2 (db); }

    // ASSERT_EQ returns from exec alone and not from the calling test, so the statements after a
    // failed one still run.
    void exec (const char* sql)
    {
        char* message = nullptr;
        const int rc = sqlite3_exec (db, sql, nullptr, nullptr, &message);
        ASSERT_EQ (rc, SQLITE_OK) << sql << ": " << (message != nullptr ? message : "");
    }
    std::int64_t integer (const char* sql)
    {
        KesDatabase::Statement q (db, sql);
        return q.step() == SQLITE_ROW ? q.integer (0) : -1;
    }
    // Reads the first column of each row as text, whatever its type; a query needs an ORDER BY
    // where the order of rows is checked.
    std::vector<juce::String> column (const char* sql)
    {
        std::vector<juce::String> out;
        KesDatabase::Statement q (db, sql);
        while (q.step() == SQLITE_ROW)
            out.push_back (q.text (0));
        return out;
    }

    sqlite3* db = nullptr;
};

// The schema of each older version, written out here on its own: delta i brings version i to i + 1.
const std::vector<std::vector<const char*>>& schemaDeltas()
{
    // Entries 3 and 8 are empty because those steps change values and not tables, as the tests of
    // Step3 and Step8 show; they stay in the list so that the index still equals the version.
    // Entries 6 and 7 drop and recreate a table, since ALTER TABLE in SQLite cannot add a UNIQUE
    // or PRIMARY KEY constraint, and the index must be made again because it goes with the table.
    static const std::vector<std::vector<const char*>> deltas{
        { "CREATE TABLE stem_folders (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_path TEXT UNIQUE NOT NULL, display_name TEXT NOT NULL, "
          "date_added INTEGER NOT NULL, last_opened INTEGER, track_count INTEGER DEFAULT 0, bars INTEGER DEFAULT 0, bpm REAL DEFAULT 0, daw_export_path TEXT)",
          "CREATE TABLE analyses (id INTEGER PRIMARY KEY AUTOINCREMENT, folder_id INTEGER UNIQUE NOT NULL REFERENCES stem_folders(id) ON DELETE CASCADE, "
          "made_at INTEGER NOT NULL, bpm REAL, bars INTEGER, offset_seconds REAL, section_count INTEGER, finding_count INTEGER, report_json TEXT)",
          "CREATE TABLE app_config (key TEXT PRIMARY KEY, value TEXT)",
          "CREATE INDEX idx_stem_folders_last_opened ON stem_folders(last_opened)" },
        { "CREATE TABLE templates (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, bpm REAL DEFAULT 0, bars_total INTEGER DEFAULT 0, "
          "source_path TEXT, source_name TEXT, made_at INTEGER NOT NULL, last_used INTEGER, energy_measured INTEGER DEFAULT 0)",
          "CREATE TABLE template_sections (id INTEGER PRIMARY KEY AUTOINCREMENT, template_id INTEGER NOT NULL REFERENCES templates(id) ON DELETE CASCADE, "
          "position INTEGER NOT NULL, name TEXT NOT NULL, bars INTEGER NOT NULL, energy REAL DEFAULT 0)",
          "CREATE INDEX idx_template_sections_template ON template_sections(template_id, position)" },
        { "ALTER TABLE templates ADD COLUMN genre TEXT DEFAULT ''" },
        {},
        { "ALTER TABLE template_sections ADD COLUMN shape TEXT DEFAULT 'flat'",
          "ALTER TABLE template_sections ADD COLUMN shape_measured INTEGER DEFAULT 0" },
        { "CREATE TABLE custom_genres (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, borrowed TEXT NOT NULL, made_at INTEGER NOT NULL)",
          "CREATE TABLE custom_genre_words (genre_id INTEGER NOT NULL REFERENCES custom_genres(id) ON DELETE CASCADE, position INTEGER NOT NULL, "
          "key TEXT NOT NULL, word TEXT NOT NULL)",
          "CREATE INDEX idx_custom_genre_words ON custom_genre_words(genre_id)" },
        { "DROP TABLE custom_genre_words",
          "CREATE TABLE custom_genre_words (genre_id INTEGER NOT NULL REFERENCES custom_genres(id) ON DELETE CASCADE, position INTEGER NOT NULL, "
          "key TEXT NOT NULL, word TEXT NOT NULL, PRIMARY KEY (genre_id, position), UNIQUE (genre_id, word))",
          "CREATE INDEX idx_custom_genre_words ON custom_genre_words(genre_id)" },
        { "DROP TABLE template_sections",
          "CREATE TABLE template_sections (id INTEGER PRIMARY KEY AUTOINCREMENT, template_id INTEGER NOT NULL REFERENCES templates(id) ON DELETE CASCADE, "
          "position INTEGER NOT NULL, name TEXT NOT NULL, bars INTEGER NOT NULL, energy REAL DEFAULT 0, shape TEXT DEFAULT 'flat', "
          "shape_measured INTEGER DEFAULT 0, UNIQUE (template_id, position))",
          "CREATE INDEX idx_template_sections_template ON template_sections(template_id, position)" },
        {},
        { "CREATE TABLE track_cache (id INTEGER PRIMARY KEY AUTOINCREMENT, fingerprint TEXT UNIQUE NOT NULL, folder_path TEXT NOT NULL, "
          "bytes INTEGER NOT NULL, last_used INTEGER NOT NULL)",
          "CREATE INDEX idx_track_cache_last_used ON track_cache(last_used)" },
        { "ALTER TABLE stem_folders ADD COLUMN session_state TEXT DEFAULT ''" },
    };
    return deltas;
}

// Writes a file at an older version, by default in WAL mode like the program's own files.
void buildVersion (const juce::File& f, int version, const char* journalMode = "WAL")
{
    Raw raw (f);
    // WAL mode is recorded in the file header, so it still applies when another connection opens
    // the file.
    raw.exec (("PRAGMA journal_mode=" + juce::String (journalMode)).toRawUTF8());
    // Version 3 runs entries 0, 1 and 2; version 0 runs none and leaves a file without tables.
    for (int i = 0; i < version; ++i)
        for (const char* sql : schemaDeltas()[static_cast<size_t> (i)])
            raw.exec (sql);
    raw.exec (("PRAGMA user_version = " + juce::String (version)).toRawUTF8());
}

// The columns of version 11, as the program must leave every table.
const std::map<juce::String, std::vector<juce::String>>& finalColumns()
{
    // The order of the names counts, because whole vectors are compared. ALTER TABLE appends, so
    // genre stands after energy_measured and session_state at the end, and a table created in one
    // go must put them in the same place.
    static const std::map<juce::String, std::vector<juce::String>> columns{
        { "stem_folders", { "id", "folder_path", "display_name", "date_added", "last_opened", "track_count", "bars", "bpm", "daw_export_path", "session_state" } },
        { "analyses", { "id", "folder_id", "made_at", "bpm", "bars", "offset_seconds", "section_count", "finding_count", "report_json" } },
        { "app_config", { "key", "value" } },
        { "templates", { "id", "name", "bpm", "bars_total", "source_path", "source_name", "made_at", "last_used", "energy_measured", "genre" } },
        { "template_sections", { "id", "template_id", "position", "name", "bars", "energy", "shape", "shape_measured" } },
        { "custom_genres", { "id", "name", "borrowed", "made_at" } },
        { "custom_genre_words", { "genre_id", "position", "key", "word" } },
        { "track_cache", { "id", "fingerprint", "folder_path", "bytes", "last_used" } },
    };
    return columns;
}

// Checks column names, the version and the number of unique indexes; types and defaults are not
// compared.
void expectFinalSchema (const juce::File& f)
{
    Raw raw (f);
    for (const auto& [table, columns] : finalColumns())
    {
        SCOPED_TRACE (table);
        EXPECT_EQ (raw.column (("SELECT name FROM pragma_table_info('" + table + "')").toRawUTF8()), columns);
    }
    // Written out as a number, so a new schema version fails here and points to the column lists
    // above.
    EXPECT_EQ (raw.integer ("PRAGMA user_version"), 11);
    // The keys the repair steps add must be in place.
    EXPECT_EQ (raw.integer ("SELECT COUNT(*) FROM pragma_index_list('template_sections') WHERE \"unique\" = 1"), 1);
    // Two unique indexes: one from PRIMARY KEY (genre_id, position) and one from UNIQUE (genre_id,
    // word). For template_sections the count is 1, because an INTEGER PRIMARY KEY is the row id
    // and gets no index of its own.
    EXPECT_EQ (raw.integer ("SELECT COUNT(*) FROM pragma_index_list('custom_genre_words') WHERE \"unique\" = 1"), 2);
}

class LogCatcher : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

class KesDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { juce::Logger::setCurrentLogger (&log); }
    // The current logger is a plain pointer shared by the whole process; leaving it set would make
    // later log calls reach a destroyed object.
    void TearDown() override { juce::Logger::setCurrentLogger (nullptr); }

    [[nodiscard]] juce::File dbFile() const { return KesDatabase::libraryFile (temp.folder()); }
    [[nodiscard]] juce::StringArray backups() const
    {
        juce::StringArray names;
        for (const auto& f : dbFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.backup"))
            names.add (f.getFileName());
        return names;
    }

    TempFolder temp;
    LogCatcher log;
};

TEST_F (KesDatabaseTest, NewFileGetsVersion11InElevenStepsWithoutBackup)
{
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile())) << db.getLastError();
    EXPECT_EQ (dbFile().getParentDirectory().getFileName(), "db");
    EXPECT_EQ (db.schemaVersion(), 11);
    // The count starts from version 0 and includes steps that change no table, so a new file takes
    // one step per version.
    EXPECT_EQ (db.getStepsRun(), 11);
    EXPECT_EQ (db.getRowsRemoved(), 0);
    EXPECT_TRUE (db.getLastError().isEmpty());
    EXPECT_TRUE (db.schemaSanityCheck());
    EXPECT_TRUE (backups().isEmpty());
    db.close();
    expectFinalSchema (dbFile());

    // Reopening a current file runs no step and writes no backup.
    ASSERT_TRUE (db.open (dbFile()));
    // The same object is opened a second time, so the counter belongs to the latest open and does
    // not add up.
    EXPECT_EQ (db.getStepsRun(), 0);
    EXPECT_TRUE (backups().isEmpty());
}

TEST_F (KesDatabaseTest, MigratesEveryOlderVersionKeepingRowsAndABackup)
{
    for (int v = 1; v < KesDatabase::kSchemaVersion; ++v)
    {
        SCOPED_TRACE ("from version " + std::to_string (v));
        TempFolder folder;
        const auto f = KesDatabase::libraryFile (folder.folder());
        buildVersion (f, v);
        // Fills just the three columns that are NOT NULL without a default in version 1, so the
        // same insert works at each starting version.
        Raw (f).exec ("INSERT INTO stem_folders (folder_path, display_name, date_added) VALUES ('/music/a', 'a', 5)");

        log.lines.clear();
        KesDatabase db;
        ASSERT_TRUE (db.open (f)) << db.getLastError();
        EXPECT_EQ (db.getStepsRun(), 11 - v);
        db.close();
        expectFinalSchema (f);
        EXPECT_EQ (Raw (f).column ("SELECT display_name FROM stem_folders"), std::vector<juce::String>{ "a" });

        const auto backup = KesDatabase::backupFile (f, v);
        EXPECT_EQ (backup.getFileName(), "Kestrova.db.vor-fassung-" + juce::String (v) + ".backup");
        ASSERT_TRUE (backup.existsAsFile());
        // The copy still carries the old version number and the row, so it was taken before the
        // steps changed the file.
        EXPECT_EQ (Raw (backup).integer ("PRAGMA user_version"), v);
        EXPECT_EQ (Raw (backup).integer ("SELECT COUNT(*) FROM stem_folders"), 1);
        EXPECT_TRUE (log.lines.contains ("Database | backup before migration | from version " + juce::String (v) + " | " + backup.getFullPathName()));
    }
}

TEST_F (KesDatabaseTest, Step3TurnsSectionWordsIntoKeys)
{
    buildVersion (dbFile(), 3);
    {
        // The enclosing block ends the raw connection before the program opens the file.
        Raw raw (dbFile());
        raw.exec ("INSERT INTO templates (id, name, made_at) VALUES (1, 't', 1)");
        // Three labels become keys here: Intro (no beat), Drop and Verse. A name that is already a
        // key stays, and so do Mystery, which is unknown, and DROP, since the match is
        // case-sensitive.
        raw.exec ("INSERT INTO template_sections (template_id, position, name, bars) VALUES "
                  "(1, 0, 'Intro (no beat)', 8), (1, 1, 'Drop', 16), (1, 2, 'drop', 16), (1, 3, 'Verse', 8), (1, 4, 'Mystery', 4), (1, 5, 'DROP', 4)");
    }
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile())) << db.getLastError();
    db.close();
    EXPECT_EQ (Raw (dbFile()).column ("SELECT name FROM template_sections ORDER BY position"),
               (std::vector<juce::String>{ "altintro", "drop", "drop", "verse", "Mystery", "DROP" }));
}

TEST_F (KesDatabaseTest, Step6DropsOrphanedAndDuplicateGenreWords)
{
    buildVersion (dbFile(), 6);
    {
        Raw raw (dbFile());
        raw.exec ("INSERT INTO custom_genres (id, name, borrowed, made_at) VALUES (1, 'g', 'pop', 1)");
        // Five rows go in and two stay. Boom appears twice in genre 1 and the lower position 2
        // wins over 5; position 3 is taken twice and the row inserted first wins; genre 7 does not
        // exist. SQLite does not enforce foreign keys unless a connection asks for it, which is
        // why Raw can insert that last row.
        raw.exec ("INSERT INTO custom_genre_words (genre_id, position, key, word) VALUES "
                  "(1, 5, 'drop', 'Boom'), (1, 2, 'intro', 'Boom'), (1, 3, 'verse', 'First'), (1, 3, 'chorus', 'Second'), (7, 1, 'intro', 'Lost')");
    }
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile())) << db.getLastError();
    EXPECT_EQ (db.getRowsRemoved(), 3);
    db.close();
    EXPECT_EQ (Raw (dbFile()).column ("SELECT position || ':' || key || ':' || word FROM custom_genre_words ORDER BY position"),
               (std::vector<juce::String>{ "2:intro:Boom", "3:verse:First" }));
    EXPECT_TRUE (log.lines.contains ("Database | version 7 removed 3 duplicate or orphaned row(s) from custom_genre_words before the constraint was applied"));
}

TEST_F (KesDatabaseTest, Step7DropsDuplicateSectionsAndKeepsTheIdCounter)
{
    buildVersion (dbFile(), 7);
    {
        Raw raw (dbFile());
        raw.exec ("INSERT INTO templates (id, name, made_at) VALUES (1, 't', 1)");
        // Row 3 belongs to template 9, which does not exist, and row 4 repeats position 1 of
        // template 1, so both go and rows 1 and 2 stay.
        raw.exec ("INSERT INTO template_sections (id, template_id, position, name, bars) VALUES "
                  "(1, 1, 0, 'intro', 8), (2, 1, 1, 'drop', 16), (3, 9, 0, 'lost', 4), (4, 1, 1, 'copy', 16)");
    }
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile())) << db.getLastError();
    EXPECT_EQ (db.getRowsRemoved(), 2);
    db.close();
    Raw raw (dbFile());
    EXPECT_EQ (raw.column ("SELECT id || ':' || name FROM template_sections ORDER BY id"), (std::vector<juce::String>{ "1:intro", "2:drop" }));
    // AUTOINCREMENT keeps its highest id in sqlite_sequence, and dropping the table deletes that
    // entry. The step has to carry the 4 over; counting on from the surviving rows would hand out
    // the deleted id 3 again instead of 5.
    EXPECT_EQ (raw.integer ("SELECT seq FROM sqlite_sequence WHERE name='template_sections'"), 4);
    raw.exec ("INSERT INTO template_sections (template_id, position, name, bars) VALUES (1, 2, 'outro', 8)");
    EXPECT_EQ (raw.integer ("SELECT MAX(id) FROM template_sections"), 5);
    EXPECT_TRUE (log.lines.contains ("Database | version 8 removed 2 duplicate or orphaned row(s) from template_sections before the constraint was applied"));
}

TEST_F (KesDatabaseTest, Step7KeepsTheCounterWhenEverySectionGoes)
{
    buildVersion (dbFile(), 7);
    // The single row is orphaned, so the rebuilt table is empty and its rows no longer tell that 6
    // was in use; the number has to be saved before the old table goes.
    Raw (dbFile()).exec ("INSERT INTO template_sections (id, template_id, position, name, bars) VALUES (6, 9, 0, 'lost', 4)");
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile())) << db.getLastError();
    db.close();
    EXPECT_EQ (Raw (dbFile()).integer ("SELECT seq FROM sqlite_sequence WHERE name='template_sections'"), 6);
}

TEST_F (KesDatabaseTest, Step8TurnsSecondsIntoMilliseconds)
{
    buildVersion (dbFile(), 8);
    {
        Raw raw (dbFile());
        // Each value is judged by itself: 1700000001 is taken as seconds and becomes
        // 1700000001000, 1700000000002 is already milliseconds and stays, and a last_used of 0
        // stays 0 next to a made_at that is converted.
        raw.exec ("INSERT INTO templates (id, name, made_at, last_used) VALUES "
                  "(1, 'seconds', 1700000000, 1700000001), (2, 'millis', 1700000000000, 1700000000002), (3, 'unused', 1700000000, 0)");
        raw.exec ("INSERT INTO custom_genres (id, name, borrowed, made_at) VALUES (1, 's', 'pop', 1700000000), (2, 'm', 'pop', 1700000000000)");
    }
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile())) << db.getLastError();
    db.close();
    Raw raw (dbFile());
    EXPECT_EQ (raw.column ("SELECT made_at || ':' || last_used FROM templates ORDER BY id"),
               (std::vector<juce::String>{ "1700000000000:1700000001000", "1700000000000:1700000000002", "1700000000000:0" }));
    EXPECT_EQ (raw.column ("SELECT made_at FROM custom_genres ORDER BY id"), (std::vector<juce::String>{ "1700000000000", "1700000000000" }));
}

// A step can only fail on a file whose schema is the program's own for its version (a full disk,
// a lost lock); a file of another shape is refused before any step runs.
TEST_F (KesDatabaseTest, AFileWithAColumnOfItsOwnIsRefusedBeforeAnyStepAndOpensOnceItIsGone)
{
    buildVersion (dbFile(), 3);
    // The schema list adds a column of this name on the way from version 4 to 5, so steps run on
    // this file would meet a duplicate column. The check of the schema therefore has to come
    // before the backup and before the first step.
    Raw (dbFile()).exec ("ALTER TABLE template_sections ADD COLUMN shape TEXT");

    KesDatabase db;
    EXPECT_FALSE (db.open (dbFile()));
    EXPECT_FALSE (db.isOpen());
    EXPECT_EQ (db.getLastError(), "Das Schema in der Datei passt nicht zu Fassung 3: fremd ist table template_sections");
    EXPECT_EQ (Raw (dbFile()).integer ("PRAGMA user_version"), 3);
    EXPECT_TRUE (backups().isEmpty());

    Raw (dbFile()).exec ("ALTER TABLE template_sections DROP COLUMN shape");
    // The same object opens after an earlier refusal. Eight steps lead from 3 to 11.
    ASSERT_TRUE (db.open (dbFile())) << db.getLastError();
    EXPECT_EQ (db.getStepsRun(), 8);
    EXPECT_EQ (backups(), juce::StringArray ("Kestrova.db.vor-fassung-3.backup"));
}

// The backup is a copy of the file as it was, taken before the file is switched to write-ahead logging.
TEST_F (KesDatabaseTest, ARollbackJournalFileIsBackedUpAsItWasBeforeItIsMigrated)
{
    buildVersion (dbFile(), 6, "DELETE");
    Raw (dbFile()).exec ("INSERT INTO custom_genres (name, borrowed, made_at) VALUES ('g', 'pop', 1700000000)");
    juce::MemoryBlock before;
    ASSERT_TRUE (dbFile().loadFileAsData (before));
    constexpr size_t kWriteVersionByte = 18; // 1 for a rollback journal, 2 for write-ahead logging
    // Makes sure the file really starts in rollback mode; otherwise the comparison below would
    // prove nothing.
    ASSERT_EQ (static_cast<int> (before[kWriteVersionByte]), 1);

    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile())) << db.getLastError();
    db.close();
    juce::MemoryBlock backup, after;
    ASSERT_TRUE (KesDatabase::backupFile (dbFile(), 6).loadFileAsData (backup));
    ASSERT_TRUE (dbFile().loadFileAsData (after));
    EXPECT_EQ (static_cast<int> (backup[kWriteVersionByte]), 1);
    EXPECT_EQ (static_cast<int> (after[kWriteVersionByte]), 2);
    // Still in seconds: the step from 8 to 9 converts this time, so an unconverted value shows the
    // copy predates that step.
    EXPECT_EQ (Raw (KesDatabase::backupFile (dbFile(), 6)).integer ("SELECT made_at FROM custom_genres"), 1700000000);
}

// Damaged and foreign files are refused and left exactly as they were.
TEST_F (KesDatabaseTest, RefusesDamagedForeignAndNewerFilesWithoutTouchingThem)
{
    // Lets the program create the file and then adds rows until it spans many pages: 400 values of
    // 200 characters are 80000 characters. One transaction around the inserts spares a commit for
    // each row.
    const auto currentFile = [] (const juce::File& f, int rows)
    {
        KesDatabase db;
        ASSERT_TRUE (db.open (f));
        db.close();
        Raw raw (f);
        raw.exec ("BEGIN");
        for (int i = 0; i < rows; ++i)
            raw.exec (("INSERT INTO app_config (key, value) VALUES ('k" + juce::String (i) + "', '" + juce::String::repeatedString ("x", 200) + "')").toRawUTF8());
        raw.exec ("COMMIT");
    };
    // make builds the file, and errorStart is compared with the beginning of the error alone,
    // because some messages go on with details after the fixed text.
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        const char* errorStart;
    };
    const std::vector<Case> cases{
        { "text file", [] (const juce::File& f)
          { f.getParentDirectory().createDirectory(); f.replaceWithText ("this is a shopping list, not a database\n"); },
          "user_version nicht lesbar: file is not a database" },
        { "newer version", [] (const juce::File& f)
          { buildVersion (f, 11); Raw (f).exec ("PRAGMA user_version = 12"); },
          "Diese Datei stammt aus einer neueren Fassung (12 statt 11)" },
        { "truncated", [&] (const juce::File& f)
          { currentFile (f, 400); const auto size = f.getSize();
                           // Keeps the first half of the bytes. The header survives and still
                           // names the full number of pages, which no longer fits the size of the
                           // file.
                           juce::MemoryBlock block; f.loadFileAsData (block); block.setSize (static_cast<size_t> (size / 2)); f.replaceWithData (block.getData(), block.getSize()); },
          "user_version nicht lesbar: database disk image is malformed" },
        { "garbled page", [&] (const juce::File& f)
          { currentFile (f, 400); juce::MemoryBlock block; f.loadFileAsData (block);
                              // Overwrites bytes 32768 to 32831. With pages of 4096 bytes that is
                              // the start of page 9, so the header on page 1 stays readable and
                              // the damage must be found by checking the pages.
                              for (size_t i = 4096 * 8; i < 4096 * 8 + 64; ++i) block[i] = static_cast<char> (0x5a);
                              f.replaceWithData (block.getData(), block.getSize()); },
          "Die Datei ist beschaedigt: " },
        { "missing index", [] (const juce::File& f)
          { buildVersion (f, 11); Raw (f).exec ("DROP INDEX idx_track_cache_last_used"); },
          "Das Schema in der Datei ist nicht vollstaendig: es fehlt index idx_track_cache_last_used" },
        { "dangling foreign key", [] (const juce::File& f)
          { buildVersion (f, 11); Raw (f).exec ("INSERT INTO analyses (folder_id, made_at) VALUES (42, 1)"); },
          "Verwaiste Zeilen in analyses" },
        { "version 0 with a table", [] (const juce::File& f)
          { buildVersion (f, 0); Raw (f).exec ("CREATE TABLE stem_folders (x)"); },
          "Das Schema in der Datei passt nicht zu Fassung 0: fremd ist table stem_folders" },
        // Files in rollback-journal mode: switching them to write-ahead logging would rewrite their header.
        { "newer version, rollback journal", [] (const juce::File& f)
          { buildVersion (f, 11, "DELETE"); Raw (f).exec ("PRAGMA user_version = 12"); },
          "Diese Datei stammt aus einer neueren Fassung (12 statt 11)" },
        { "truncated, rollback journal", [] (const juce::File& f)
          { buildVersion (f, 11, "DELETE");
                                             { Raw raw (f); raw.exec ("BEGIN");
                                               for (int i = 0; i < 400; ++i)
                                                   raw.exec (("INSERT INTO app_config (key, value) VALUES ('k" + juce::String (i) + "', '" + juce::String::repeatedString ("x", 200) + "')").toRawUTF8());
                                               raw.exec ("COMMIT"); }
                                             // The 100 extra bytes make the file end inside a page
                                             // and not on a page boundary.
                                             juce::MemoryBlock block; f.loadFileAsData (block); block.setSize (block.getSize() / 2 + 100);
                                             f.replaceWithData (block.getData(), block.getSize()); },
          "" },
        { "cut inside the header, rollback journal", [] (const juce::File& f)
          { buildVersion (f, 11, "DELETE");
                                                         // A SQLite header takes 100 bytes, so 60 leave it
                                                         // incomplete.
                                                         juce::MemoryBlock block; f.loadFileAsData (block); block.setSize (60);
                                                         f.replaceWithData (block.getData(), block.getSize()); },
          "" },
        { "version 5 with a foreign key to nowhere", [] (const juce::File& f)
          { buildVersion (f, 5, "DELETE"); Raw (f).exec ("INSERT INTO analyses (folder_id, made_at) VALUES (42, 1)"); },
          "Verwaiste Zeilen in analyses" },
        { "UTF-16 text", [] (const juce::File& f)
          { { Raw raw (f); raw.exec ("PRAGMA encoding = 'UTF-16le'"); raw.exec ("PRAGMA user_version = 0");
                                                  // Creating and dropping a table writes the encoding
                                                  // into the file yet leaves no table behind, so the
                                                  // schema check finds nothing foreign and the
                                                  // encoding has to be tested by itself.
                                                  raw.exec ("CREATE TABLE t (x)"); raw.exec ("DROP TABLE t"); } },
          "Die Datei hat eine fremde Textkodierung (2)" },
        // Foreign schema objects are refused before the integrity check could run them.
        { "foreign trigger", [] (const juce::File& f)
          { buildVersion (f, 11); Raw (f).exec ("CREATE TRIGGER t AFTER INSERT ON app_config BEGIN DELETE FROM stem_folders; END"); },
          "Das Schema in der Datei passt nicht zu Fassung 11: fremd ist trigger t" },
        { "foreign view", [] (const juce::File& f)
          { buildVersion (f, 11); Raw (f).exec ("CREATE VIEW v AS SELECT * FROM stem_folders"); },
          "Das Schema in der Datei passt nicht zu Fassung 11: fremd ist view v" },
        { "costly check constraint", [] (const juce::File& f)
          { buildVersion (f, 11);
                                         Raw raw (f);
                                         raw.exec ("CREATE TABLE slow (x INTEGER CHECK (length (hex (zeroblob (x))) >= 0))");
                                         // The value sets the cost of the check: 1000 builds 1000
                                         // zero bytes and 2000 hex digits, and a larger one far
                                         // more. SQLite's integrity check evaluates CHECK
                                         // constraints row by row, so the foreign table has to be
                                         // refused earlier.
                                         raw.exec ("INSERT INTO slow VALUES (1000)"); },
          "Das Schema in der Datei passt nicht zu Fassung 11: fremd ist table slow" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        const auto f = KesDatabase::libraryFile (folder.folder());
        c.make (f);
        juce::MemoryBlock before;
        // Read after make has closed its connections, so the bytes are the complete file the
        // program is about to see.
        ASSERT_TRUE (f.loadFileAsData (before));

        KesDatabase db;
        EXPECT_FALSE (db.open (f));
        EXPECT_FALSE (db.isOpen());
        EXPECT_TRUE (db.getLastError().startsWith (c.errorStart)) << db.getLastError();
        EXPECT_TRUE (db.getLastError().isNotEmpty());
        EXPECT_EQ (db.describe(), "Datenbank: NICHT OFFEN\nGrund: " + db.getLastError() + "\n");

        juce::MemoryBlock after;
        ASSERT_TRUE (f.loadFileAsData (after));
        EXPECT_TRUE (before == after) << "the file was changed";
    }
}

TEST_F (KesDatabaseTest, AVersion0FileWithATableIsRefusedWithoutABackup)
{
    buildVersion (dbFile(), 0);
    Raw (dbFile()).exec ("CREATE TABLE stem_folders (x)");
    KesDatabase db;
    EXPECT_FALSE (db.open (dbFile()));
    // The table of cases above compares bytes but does not look for a backup; this does.
    EXPECT_TRUE (backups().isEmpty());
    EXPECT_EQ (Raw (dbFile()).integer ("PRAGMA user_version"), 0);
}

// SQLite quotes the file's own bytes in its messages; they reach lastError as valid text.
TEST_F (KesDatabaseTest, AnErrorMessageQuotingInvalidUtf8IsReadAsReplacementCharacters)
{
    buildVersion (dbFile(), 11);
    {
        Raw raw (dbFile());
        raw.exec ("PRAGMA writable_schema = ON");
        // Works because Raw leaves SQLite's defensive mode off. The name holds 41 FF E6 97, an A
        // and three bytes that form no character, and the broken sql text makes SQLite report the
        // entry by that name when it loads the schema.
        raw.exec ("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) "
                  "VALUES ('table', CAST (X'41FFE697' AS TEXT), 'x', 0, 'CREATE TABLE (((')");
    }
    KesDatabase db;
    EXPECT_FALSE (db.open (dbFile()));
    const auto& error = db.getLastError();
    EXPECT_TRUE (error.contains (juce::String::fromUTF8 ("(A\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd)"))) << error;
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (error.toRawUTF8(), std::numeric_limits<int>::max()));
}

// Files found to break the checks: each is refused at once and left byte for byte as it was.
TEST_F (KesDatabaseTest, FilesThatOnceBrokeTheChecksAreRefusedQuicklyAndLeftAsTheyWere)
{
    const auto fixtures = juce::File (KES_STORAGE_FIXTURES "/database").findChildFiles (juce::File::findFiles, false, "*.db");
    // A missing or empty folder would let the loop pass without testing a file.
    ASSERT_GE (fixtures.size(), 5);
    for (const auto& fixture : fixtures)
    {
        SCOPED_TRACE (fixture.getFileName());
        TempFolder folder;
        const auto f = KesDatabase::libraryFile (folder.folder());
        // Works on a copy, so the stored fixture stays as it is even if open were to write.
        ASSERT_TRUE (f.getParentDirectory().createDirectory().wasOk() && fixture.copyFileTo (f));
        juce::MemoryBlock before;
        ASSERT_TRUE (f.loadFileAsData (before));

        KesDatabase db;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_FALSE (db.open (f));
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
        EXPECT_TRUE (db.getLastError().isNotEmpty());
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (db.getLastError().toRawUTF8(), std::numeric_limits<int>::max()));
        juce::MemoryBlock after;
        ASSERT_TRUE (f.loadFileAsData (after));
        EXPECT_TRUE (before == after) << "the file was changed";
        EXPECT_TRUE (f.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.backup").isEmpty());
    }
}

// Defensive mode: no SQL text, ours or a damaged row's, can rewrite the schema behind SQLite's back.
TEST_F (KesDatabaseTest, TheConnectionRefusesToWriteTheSchemaTable)
{
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile())) << db.getLastError();
    EXPECT_TRUE (db.execute ("PRAGMA writable_schema = ON"));
    EXPECT_FALSE (db.execute ("UPDATE sqlite_master SET sql = 'CREATE TABLE x (y)' WHERE name = 'app_config'"));
    EXPECT_TRUE (db.schemaSanityCheck());
    EXPECT_TRUE (db.setConfig ("k", "v")); // and ordinary writes work once the file is accepted
}

TEST_F (KesDatabaseTest, FailsWhenTheFolderCannotBeMade)
{
    // A file named db takes the place of the folder that libraryFile expects, so creating the
    // folder must fail.
    temp.file ("db").replaceWithText ("a file where the folder should be");
    KesDatabase db;
    EXPECT_FALSE (db.open (dbFile()));
    EXPECT_EQ (db.getLastError(), "Ordner nicht anlegbar: " + temp.file ("db").getFullPathName());
    EXPECT_EQ (db.describe(), "Datenbank: NICHT OFFEN\nGrund: " + db.getLastError() + "\n");
    // An object that was never opened has no error to repeat and says that no reason was named.
    EXPECT_EQ (KesDatabase().describe(), "Datenbank: NICHT OFFEN\nGrund: nicht genannt\n");
}

TEST_F (KesDatabaseTest, DescribesAnOpenDatabase)
{
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile()));
    ASSERT_TRUE (db.execute ("INSERT INTO app_config (key, value) VALUES ('a', '1'), ('b', '2')"));
    const auto text = db.describe();
    EXPECT_TRUE (text.startsWith ("Datei:       " + dbFile().getFullPathName() + "\nGroesse:     ")) << text;
    // Covers the report up to the third table: names run in alphabetical order, and the two
    // inserted rows appear as the 2 after app_config. The end is checked separately.
    EXPECT_TRUE (text.contains ("\nFassung:     11 (erwartet 11)\n"
                                "Treppe:      11 Schritt(e), 0 Zeile(n) weggeworfen\n"
                                "Form:        ok\n"
                                "Integritaet: ok\n"
                                "\nTabellen:\n"
                                "  analyses              0\n"
                                "  app_config            2\n"
                                "  custom_genre_words    0\n"))
        << text;
    EXPECT_TRUE (text.endsWith ("  track_cache           0\n")) << text;
    EXPECT_FALSE (text.contains ("Letzter Fehler"));

    EXPECT_FALSE (db.execute ("SELECT x FROM nowhere"));
    EXPECT_EQ (db.getLastError(), "SELECT x FROM nowhere: no such table: nowhere");
    // The failed statement leaves the database open, so the error now appears as a line of its own
    // within the full report.
    EXPECT_TRUE (db.describe().contains ("\nLetzter Fehler: SELECT x FROM nowhere: no such table: nowhere\n"));
}

TEST_F (KesDatabaseTest, ATransactionThatFailsLeavesNothingBehind)
{
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile()));
    // The insert succeeds and the second statement fails, so the callback returns false and the
    // whole transaction must be undone, including the row for a.
    EXPECT_FALSE (db.inTransaction ([&]
                                    { return db.execute ("INSERT INTO app_config (key, value) VALUES ('a', '1')") && db.execute ("bogus"); }));
    EXPECT_TRUE (db.getLastError().startsWith ("bogus: ")) << db.getLastError();
    EXPECT_TRUE (db.inTransaction ([&]
                                   { return db.execute ("INSERT INTO app_config (key, value) VALUES ('b', '2')"); }));
    // Joins the keys of the table into one text, so a leftover a would give more than b.
    KesDatabase::Statement q (db.getConnection(), "SELECT group_concat(key) FROM app_config");
    ASSERT_EQ (q.step(), SQLITE_ROW);
    EXPECT_EQ (q.text (0), "b");
}

TEST_F (KesDatabaseTest, ACommitThatFailsRollsBackAndLeavesNoTransactionOpen)
{
    KesDatabase db;
    ASSERT_TRUE (db.open (dbFile()));
    // A deferred foreign-key violation passes every statement and only fails at COMMIT.
    EXPECT_FALSE (db.inTransaction ([&]
                                    { return db.execute ("PRAGMA defer_foreign_keys=ON")
                                             && db.execute ("INSERT INTO analyses (folder_id, made_at) VALUES (4711, 1)"); }));
    EXPECT_TRUE (db.getLastError().startsWith ("COMMIT: ")) << db.getLastError();
    // Non-zero means that no transaction is open. A COMMIT refused for a foreign key leaves the
    // transaction running in SQLite, so inTransaction has to roll back itself; otherwise the next
    // BEGIN would fail.
    EXPECT_NE (sqlite3_get_autocommit (db.getConnection()), 0);
    EXPECT_TRUE (db.inTransaction ([&]
                                   { return db.execute ("INSERT INTO app_config (key, value) VALUES ('c', '3')"); }));
    KesDatabase::Statement q (db.getConnection(), "SELECT (SELECT COUNT(*) FROM analyses), (SELECT group_concat(key) FROM app_config)");
    ASSERT_EQ (q.step(), SQLITE_ROW);
    EXPECT_EQ (q.text (0), "0");
    EXPECT_EQ (q.text (1), "c");
}
} // namespace

namespace
{
TEST (KesDatabaseStarts, TwoFirstStartsAtOnceOnANewFileBothOpenIt)
{
    constexpr int kPairs = 6;
    TempFolder temp;
    // Each round uses a new folder, so both threads meet a file that does not exist yet; several
    // rounds give the race more chances to show.
    for (int pair = 0; pair < kPairs; ++pair)
    {
        SCOPED_TRACE (pair);
        const auto file = KesDatabase::libraryFile (temp.file ("data" + juce::String (pair)));
        KesDatabase first, second;
        // Each thread writes its own element, and the results are read after join, so no lock is
        // needed.
        bool opened[2] = { false, false };
        std::latch ready (2);
        const auto start = [&] (KesDatabase& db, bool& ok)
        {
            // Holds each thread until both have arrived. The main thread must take part through
            // the direct call below, or the other would wait forever.
            ready.arrive_and_wait();
            ok = db.open (file);
        };
        std::thread other (start, std::ref (second), std::ref (opened[1]));
        start (first, opened[0]);
        other.join();
        EXPECT_TRUE (opened[0]) << first.getLastError();
        EXPECT_TRUE (opened[1]) << second.getLastError();
        EXPECT_EQ (first.schemaVersion(), KesDatabase::kSchemaVersion);
        // The steps ran once between them, and both connections write to the one library.
        EXPECT_EQ (first.getStepsRun() + second.getStepsRun(), KesDatabase::kSchemaVersion);
        EXPECT_TRUE (first.setConfig ("a", "1"));
        EXPECT_TRUE (second.setConfig ("b", "2"));
        // The first connection reads what the second wrote, which shows that both work on one
        // file.
        EXPECT_EQ (first.getConfig ("b"), "2");
    }
}
} // namespace
