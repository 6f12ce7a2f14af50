// The checks of an opened library file: integrity, dangling foreign keys and the tables and
// indexes of schema version 11 (columns are not checked).
#include "storage/KesDatabase.h"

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
        lastError = "Die Datei ist beschaedigt: " + juce::String::fromUTF8 (sqlite3_errmsg (connection));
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
    Statement q (connection, "PRAGMA foreign_key_check");
    if (! q.ok())
    {
        lastError = "foreign_key_check nicht ausfuehrbar";
        return false;
    }
    if (q.step() == SQLITE_ROW)
    {
        lastError = "Verwaiste Zeilen in " + q.text (0);
        return false;
    }
    return true;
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
