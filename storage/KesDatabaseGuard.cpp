// The checks of an opened library file: its schema against the program's own for its version,
// integrity, dangling foreign keys and the tables and indexes of schema version 11.
#include "storage/KesDatabase.h"

#include "storage/KesUtf8.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace
{
// One object of sqlite_master as "type name on table: sql", white space runs as one blank and
// without double quotes.
std::vector<juce::String> schemaObjects (sqlite3* db, bool& readable)
{
    std::vector<juce::String> out;
    // The storage classes count too: SQLite matches a name stored as a blob to no table.
    KesDatabase::Statement q (db, "SELECT type, name, tbl_name, sql, typeof (type) || typeof (name) || typeof (tbl_name) || typeof (sql) "
                                  "FROM sqlite_master ORDER BY type, name, tbl_name, sql");
    int rc = SQLITE_MISUSE;
    while (q.ok() && (rc = q.step()) == SQLITE_ROW)
    {
        // A renamed table's text names it in double quotes; the quotes say nothing of its form.
        const auto sql = juce::StringArray::fromTokens (q.text (3).removeCharacters ("\""), " \t\r\n", {}).joinIntoString (" ");
        out.push_back (q.text (0) + " " + q.text (1) + " on " + q.text (2) + ": " + sql + " (" + q.text (4) + ")");
    }
    readable = rc == SQLITE_DONE;
    return out;
}
} // namespace

bool KesDatabase::integrityCheckOk()
{
    Statement q (connection, "PRAGMA integrity_check");
    if (! q.ok())
    {
        lastError = "Die Datei ist beschaedigt: integrity_check laesst sich nicht einmal vorbereiten";
        return false;
    }
    if (q.step() != SQLITE_ROW)
    {
        lastError = "Die Datei ist beschaedigt: " + KesUtf8::toString (sqlite3_errmsg (connection));
        return false;
    }
    const auto first = q.text (0);
    if (first != "ok")
    {
        lastError = "Die Datei ist beschaedigt: " + first;
        return false;
    }
    return true;
}

bool KesDatabase::foreignKeyCheckOk()
{
    return foreignKeyCheck (kSchemaVersion);
}

bool KesDatabase::foreignKeyCheckBeforeMigration (int version)
{
    return foreignKeyCheck (version);
}

bool KesDatabase::foreignKeyCheck (int pendingFrom)
{
    // Steps 6 and 7 delete the orphaned genre words and template sections themselves.
    const auto repairedLater = [pendingFrom] (const juce::String& table)
    {
        return (pendingFrom <= 6 && table == "custom_genre_words") || (pendingFrom <= 7 && table == "template_sections");
    };
    Statement q (connection, "PRAGMA foreign_key_check");
    if (! q.ok())
    {
        lastError = "foreign_key_check nicht ausfuehrbar: " + KesUtf8::toString (sqlite3_errmsg (connection));
        return false;
    }
    int rc = SQLITE_ROW;
    while ((rc = q.step()) == SQLITE_ROW)
    {
        if (const auto table = q.text (0); ! repairedLater (table))
        {
            lastError = "Verwaiste Zeilen in " + table;
            return false;
        }
    }
    // A check that ends in an error has not shown the file to be sound.
    if (rc != SQLITE_DONE)
    {
        lastError = "foreign_key_check nicht ausfuehrbar: " + KesUtf8::toString (sqlite3_errmsg (connection));
        return false;
    }
    return true;
}

bool KesDatabase::schemaMatchesVersion (int version)
{
    // The program's own schema of each version, made once by running its steps in memory.
    static std::mutex guard;
    static std::array<std::optional<std::vector<juce::String>>, kSchemaVersion + 1> own;
    std::vector<juce::String> expected;
    {
        const std::scoped_lock lock (guard);
        auto& slot = own[static_cast<std::size_t> (version)];
        if (! slot)
        {
            KesDatabase memory;
            if (sqlite3_open_v2 (":memory:", &memory.connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            {
                memory.close();
                lastError = "Das eigene Schema der Fassung " + juce::String (version) + " ist nicht herstellbar";
                return false;
            }
            bool built = true;
            for (int i = 0; built && i < version; ++i)
                built = memory.stepUp (i);
            bool readable = false;
            auto objects = schemaObjects (memory.connection, readable);
            if (! built || ! readable)
            {
                lastError = "Das eigene Schema der Fassung " + juce::String (version) + " ist nicht herstellbar: " + memory.lastError;
                return false;
            }
            slot = std::move (objects);
        }
        expected = *slot;
    }

    bool readable = false;
    const auto found = schemaObjects (connection, readable);
    if (! readable)
    {
        lastError = "Die Datei ist beschaedigt: " + KesUtf8::toString (sqlite3_errmsg (connection));
        return false;
    }
    if (found == expected)
        return true;

    const auto prefix = "Das Schema in der Datei passt nicht zu Fassung " + juce::String (version) + ": ";
    const auto name = [] (const juce::String& object)
    { return object.upToFirstOccurrenceOf (" on ", false, false); };
    for (const auto& object : found)
        if (std::find (expected.begin(), expected.end(), object) == expected.end())
        {
            lastError = prefix + "fremd ist " + name (object);
            return false;
        }
    for (const auto& object : expected)
        if (std::find (found.begin(), found.end(), object) == found.end())
        {
            lastError = "Das Schema in der Datei ist nicht vollstaendig: es fehlt " + name (object);
            return false;
        }
    lastError = prefix + "doppelte Eintraege";
    return false;
}

bool KesDatabase::schemaSanityCheck()
{
    for (const char* table : { "stem_folders", "analyses", "app_config", "templates", "template_sections",
                               "custom_genres", "custom_genre_words", "track_cache" })
        if (! hasTable (table))
            return false;
    for (const char* index : { "idx_stem_folders_last_opened", "idx_template_sections_template",
                               "idx_custom_genre_words", "idx_track_cache_last_used" })
        if (! hasIndex (index))
            return false;
    return true;
}
