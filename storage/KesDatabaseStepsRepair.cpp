// The migration steps that change rows, not only the schema: duplicate and orphaned rows go
// before a key constraint is added, and times stored in seconds become milliseconds.
#include "storage/KesDatabase.h"

namespace
{
// 1700000000 is below the bound and becomes 1700000000000, which is above it, so a converted time
// is not multiplied again. Read as milliseconds, the bound itself lies in 1973.
constexpr std::int64_t kMillisecondsBound = 100000000000; // below this a time is still in seconds
}

bool KesDatabase::stepUpRepair (int from)
{
    switch (from)
    {
        case 6:
            return repairGenreWords();
        case 7:
            return repairTemplateSections();
        case 8:
            return secondsToMilliseconds();
        default:
            lastError = "Kein Treppenschritt von Fassung " + juce::String (from);
            return false;
    }
}

// SQLite cannot add a primary key to an existing table, so the rows are copied into a new table
// that takes over the old name. Duplicates have to go first, or the INSERT would break the new
// constraints and fail the step.
bool KesDatabase::repairGenreWords()
{
    // rowsRemoved is a running total; the difference at the end is this step's share.
    const int before = rowsRemoved;
    // Words are thinned out before places. Take (0, a), (1, a), (1, b) in one genre, in rowid
    // order: the word pass drops (1, a) and both words survive. The other way round, (1, b) would
    // lose its place to (1, a), which then goes as a duplicate word, and b would be lost.
    if (! runAll ({ "DELETE FROM custom_genre_words WHERE genre_id NOT IN (SELECT id FROM custom_genres)",
                    // one word per genre: the first by position, then rowid
                    "DELETE FROM custom_genre_words WHERE EXISTS (SELECT 1 FROM custom_genre_words AS o "
                    "WHERE o.genre_id = custom_genre_words.genre_id AND o.word = custom_genre_words.word "
                    "AND (o.position < custom_genre_words.position "
                    "OR (o.position = custom_genre_words.position AND o.rowid < custom_genre_words.rowid)))",
                    // one word per place: the lowest rowid
                    "DELETE FROM custom_genre_words WHERE EXISTS (SELECT 1 FROM custom_genre_words AS o "
                    "WHERE o.genre_id = custom_genre_words.genre_id AND o.position = custom_genre_words.position "
                    "AND o.rowid < custom_genre_words.rowid)" },
                  true))
        return false;

    // Dropping the old table drops its index too, so the index is made again once the new table
    // has the name.
    if (! runAll ({ "CREATE TABLE custom_genre_words_neu (genre_id INTEGER NOT NULL REFERENCES custom_genres(id) ON DELETE CASCADE, "
                    "position INTEGER NOT NULL, key TEXT NOT NULL, word TEXT NOT NULL, "
                    "PRIMARY KEY (genre_id, position), UNIQUE (genre_id, word))",
                    "INSERT INTO custom_genre_words_neu (genre_id, position, key, word) "
                    "SELECT genre_id, position, key, word FROM custom_genre_words",
                    "DROP TABLE custom_genre_words",
                    "ALTER TABLE custom_genre_words_neu RENAME TO custom_genre_words",
                    "CREATE INDEX idx_custom_genre_words ON custom_genre_words(genre_id)" },
                  false))
        return false;

    if (const int removed = rowsRemoved - before; removed > 0)
        juce::Logger::writeToLog ("Database | version 7 removed " + juce::String (removed)
                                  + " duplicate or orphaned row(s) from custom_genre_words before the constraint was applied");
    return true;
}

// Same rebuild as for the genre words, but this table hands out AUTOINCREMENT ids, so the ids are
// copied as they are and the counter in sqlite_sequence is carried over.
bool KesDatabase::repairTemplateSections()
{
    const auto readCounter = [this]
    {
        Statement q (connection, "SELECT seq FROM sqlite_sequence WHERE name='template_sections'");
        return q.step() == SQLITE_ROW ? q.integer (0) : std::int64_t { 0 };
    };
    // Must be read before the rebuild, because DROP TABLE also removes the table's row in
    // sqlite_sequence. 0 stands for no row.
    const std::int64_t counter = readCounter();
    const int before = rowsRemoved;

    // Of several sections at one position of a template, the one with the lowest id stays.
    if (! runAll ({ "DELETE FROM template_sections WHERE template_id NOT IN (SELECT id FROM templates)",
                    "DELETE FROM template_sections WHERE EXISTS (SELECT 1 FROM template_sections AS o "
                    "WHERE o.template_id = template_sections.template_id AND o.position = template_sections.position "
                    "AND o.id < template_sections.id)" },
                  true))
        return false;

    if (! runAll ({ "CREATE TABLE template_sections_neu (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "template_id INTEGER NOT NULL REFERENCES templates(id) ON DELETE CASCADE, position INTEGER NOT NULL, "
                    "name TEXT NOT NULL, bars INTEGER NOT NULL, energy REAL DEFAULT 0, shape TEXT DEFAULT 'flat', "
                    "shape_measured INTEGER DEFAULT 0, UNIQUE (template_id, position))",
                    "INSERT INTO template_sections_neu (id, template_id, position, name, bars, energy, shape, shape_measured) "
                    "SELECT id, template_id, position, name, bars, energy, shape, shape_measured FROM template_sections",
                    "DROP TABLE template_sections",
                    "ALTER TABLE template_sections_neu RENAME TO template_sections",
                    "CREATE INDEX idx_template_sections_template ON template_sections(template_id, position)" },
                  false))
        return false;

    // The rebuilt table's counter only knows the ids it copied; ids of deleted sections must
    // never be handed out again.
    if (counter > 0 && readCounter() < counter)
    {
        // With a counter of 40 and 37 as the highest copied id, the next section would get 38;
        // after this update it gets 41.
        Statement update (connection, "UPDATE sqlite_sequence SET seq = ?1 WHERE name='template_sections'");
        if (! update.bind (1, counter) || update.step() != SQLITE_DONE)
        {
            setSqliteError();
            return false;
        }
        // An UPDATE that matches no row still ends with SQLITE_DONE, so the change count has to
        // tell whether a counter row exists.
        if (sqlite3_changes (connection) == 0)
        {
            // Every section was deleted, so the rebuilt table has no counter row yet.
            Statement insert (connection, "INSERT INTO sqlite_sequence (name, seq) VALUES ('template_sections', ?1)");
            if (! insert.bind (1, counter) || insert.step() != SQLITE_DONE)
            {
                setSqliteError();
                return false;
            }
        }
    }

    if (const int removed = rowsRemoved - before; removed > 0)
        juce::Logger::writeToLog ("Database | version 8 removed " + juce::String (removed)
                                  + " duplicate or orphaned row(s) from template_sections before the constraint was applied");
    return true;
}

// Picks rows by value, so a column that holds seconds and milliseconds side by side comes out
// uniform.
bool KesDatabase::secondsToMilliseconds()
{
    // A last_used of NULL fails the comparison and stays NULL; 0 and below is left alone as well.
    const char* statements[] = { "UPDATE templates SET made_at = made_at * 1000 WHERE made_at < ?1",
                                 "UPDATE templates SET last_used = last_used * 1000 WHERE last_used < ?1 AND last_used > 0",
                                 "UPDATE custom_genres SET made_at = made_at * 1000 WHERE made_at < ?1" };
    for (const char* sql : statements)
    {
        Statement update (connection, sql);
        if (! update.bind (1, kMillisecondsBound) || update.step() != SQLITE_DONE)
        {
            setSqliteError();
            return false;
        }
    }
    return true;
}
