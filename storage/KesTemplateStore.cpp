/*
 * Keeps the user's templates in two SQLite tables, one row per template and one per section, and
 * hands them out under ids made of "user:" and the row number. Text read from a row is made valid
 * UTF-8 and whole numbers are clamped before they enter a Template. add and update write a
 * template and its sections inside one transaction through writeSections, while the smaller
 * changes are single statements that succeed when a row was changed. resolve turns an id into a
 * usable template, falling back to "techno" when a user id leads nowhere.
 */
#include "storage/KesTemplateStore.h"

#include "core/Vocabulary.h"
#include "storage/KesUtf8.h"

#include <algorithm>
#include <limits>
#include <string>

using kestro::proposal::SectionShape;
using kestro::proposal::Template;
using kestro::proposal::TemplateSection;

namespace
{
const juce::String kUserPrefix ("user:");

// Column n as strictly valid UTF-8: a stored row may hold any bytes (a blob, a cut sequence, a NUL).
std::string columnUtf8 (sqlite3_stmt* stmt, int n)
{
    // The text call comes before the byte count because it may convert the stored value, and the
    // count must describe the converted UTF-8. Passing the length explicitly keeps text after an
    // embedded NUL. A NULL column gives an empty string.
    const auto* p = sqlite3_column_text (stmt, n);
    if (p == nullptr)
        return {};
    return KesUtf8::valid ({ reinterpret_cast<const char*> (p), static_cast<std::size_t> (sqlite3_column_bytes (stmt, n)) });
}

juce::String columnText (sqlite3_stmt* stmt, int n)
{
    const auto* p = sqlite3_column_text (stmt, n);
    return KesUtf8::toString (p, p == nullptr ? 0 : static_cast<std::size_t> (sqlite3_column_bytes (stmt, n)));
}

// Clamps instead of letting the cast wrap: a stored 3000000000 becomes 2147483647 and not a
// negative number.
std::int32_t columnInt32 (sqlite3_stmt* stmt, int n)
{
    const auto v = static_cast<std::int64_t> (sqlite3_column_int64 (stmt, n));
    return static_cast<std::int32_t> (std::clamp<std::int64_t> (v, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
}

// These words are the stored form that shapeFromText reads back, so the two functions must change
// together.
const char* shapeText (SectionShape shape)
{
    switch (shape)
    {
        case SectionShape::Rising: return "rising";
        case SectionShape::Falling: return "falling";
        case SectionShape::Flat: break;
    }
    return "flat";
}

// The match is exact; an empty, unknown or differently cased text reads as flat.
SectionShape shapeFromText (const std::string& text)
{
    if (text == "rising")
        return SectionShape::Rising;
    if (text == "falling")
        return SectionShape::Falling;
    return SectionShape::Flat;
}

juce::String fromStd (const std::string& s) { return KesUtf8::toString (s.data(), s.size()); }

void logOutcome (const juce::String& line, bool changed)
{
    juce::Logger::writeToLog (line + (changed ? " | ok" : " | no row changed"));
}
} // namespace

// ---- Ids ------------------------------------------------------------------------------------

bool KesTemplateStore::isUserId (const juce::String& id)
{
    return id.startsWith (kUserPrefix);
}

juce::String KesTemplateStore::idForRow (std::int64_t row)
{
    return kUserPrefix + juce::String (row);
}

// Gives 0 for whatever is not the prefix followed by plain digits, so "user:42" gives 42 while
// "user:" and "user:-3" give 0. Callers treat 0 as no row.
std::int64_t KesTemplateStore::rowFromId (const juce::String& id)
{
    if (! isUserId (id))
        return 0;
    const auto rest = id.substring (kUserPrefix.length());
    if (rest.isEmpty() || ! rest.containsOnly ("0123456789"))
        return 0;
    std::int64_t row = 0;
    for (const auto c : rest)
    {
        const int digit = static_cast<int> (c - '0');
        // Tested before multiplying, since signed overflow is undefined. After 922337203685477580
        // a 7 still fits and gives exactly the 64-bit maximum, but with an 8 the limit drops to
        // 922337203685477579 and the id is refused.
        if (row > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return 0; // no row id is that large
        row = row * 10 + digit;
    }
    return row;
}

// SQLite keeps this count from the last completed INSERT, UPDATE or DELETE on the connection. It
// must therefore be read right after a step that returned SQLITE_DONE, or it may describe an
// earlier statement.
int KesTemplateStore::changes() const noexcept
{
    return connected() ? sqlite3_changes (connection()) : 0;
}

// ---- Reading --------------------------------------------------------------------------------

std::vector<KesTemplateStore::Entry> KesTemplateStore::all()
{
    std::vector<Entry> out;
    if (! connected())
        return out;
    // A template that was never used ranks by the time it was made: one made at 200 and unused
    // comes before one made at 100 and last used at 150. Equal times put the higher row id first.
    KesDatabase::Statement q (connection(),
                              "SELECT id, name, bpm, bars_total, source_path, source_name, made_at, last_used, energy_measured, genre "
                              "FROM templates ORDER BY COALESCE(last_used, made_at) DESC, id DESC");
    if (! q.ok())
        return out;
    while (q.step() == SQLITE_ROW)
    {
        Entry e;
        e.row = q.integer (0);
        e.tmpl.id = idForRow (e.row).toStdString();
        e.tmpl.name = columnUtf8 (q.get(), 1);
        e.tmpl.bpm = sqlite3_column_double (q.get(), 2);
        // Not read from the table; each loaded template gets the same value.
        e.tmpl.basedOn = 1;
        e.tmpl.barsTotal = columnInt32 (q.get(), 3);
        e.sourcePath = columnText (q.get(), 4);
        e.sourceName = columnText (q.get(), 5);
        e.madeAt = q.integer (6);
        e.lastUsed = q.integer (7);
        e.energyMeasured = q.integer (8) != 0;
        e.genre = columnText (q.get(), 9);
        out.push_back (std::move (e));
    }
    // Sections are read after the walk so that only one statement runs at a time.
    for (auto& e : out)
        e.tmpl.sections = sectionsOf (e.row);
    return out;
}

std::vector<TemplateSection> KesTemplateStore::sectionsOf (std::int64_t row)
{
    std::vector<TemplateSection> out;
    if (! connected())
        return out;
    // Position is the index writeSections stored, so sections come back in their original order;
    // id settles equal positions.
    KesDatabase::Statement q (connection(), "SELECT name, bars, energy, shape, shape_measured FROM template_sections "
                                            "WHERE template_id = ?1 ORDER BY position, id");
    if (! q.bind (1, row))
        return out;
    while (q.step() == SQLITE_ROW)
    {
        TemplateSection s;
        s.name = columnUtf8 (q.get(), 0);
        s.bars = columnInt32 (q.get(), 1);
        s.energy = sqlite3_column_double (q.get(), 2);
        s.shape = shapeFromText (columnUtf8 (q.get(), 3));
        s.shapeMeasured = q.integer (4) != 0;
        out.push_back (std::move (s));
    }
    return out;
}

// ---- Writing --------------------------------------------------------------------------------

bool KesTemplateStore::writeSections (std::int64_t row, const std::vector<TemplateSection>& sections)
{
    // Opens no transaction of its own. add and update call this inside theirs, and a false from
    // here becomes the result of their callback. Existing sections are not removed, so update
    // clears them first.
    if (! connected())
        return false;
    // A template without sections can be stored, although resolve will not hand it out.
    if (sections.empty())
        return true;
    KesDatabase::Statement q (connection(), "INSERT INTO template_sections (template_id, position, name, bars, energy, shape, shape_measured) "
                                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (! q.ok())
        return false;
    for (std::size_t i = 0; i < sections.size(); ++i)
    {
        const auto& s = sections[i];
        // SQLite refuses new bindings on a statement that has been stepped until it is reset. One
        // prepared statement serves the whole list, and all seven values are bound again for each
        // section.
        q.reset();
        // A word the vocabulary knows is stored as its key, so the row does not depend on the
        // display word; other names are stored as they are.
        const char* key = kestro::vocabularyKeyForWord (s.name.c_str());
        const juce::String name = key != nullptr ? juce::String::fromUTF8 (key) : fromStd (s.name);
        if (! q.bind (1, row) || ! q.bind (2, static_cast<std::int64_t> (i)) || ! q.bind (3, name)
            || ! q.bind (4, static_cast<std::int64_t> (s.bars)) || ! q.bind (5, s.energy) || ! q.bind (6, juce::String (shapeText (s.shape)))
            || ! q.bind (7, static_cast<std::int64_t> (s.shapeMeasured ? 1 : 0)) || q.step() != SQLITE_DONE)
            return false;
    }
    return true;
}

// Stores the template under a new row whatever id tmpl carries, and returns that row, or 0 when
// nothing was added.
std::int64_t KesTemplateStore::add (const juce::String& name, const Template& tmpl, const juce::String& sourcePath,
                                    const juce::String& sourceName, bool energyMeasured, const juce::String& genre)
{
    if (! connected() || name.isEmpty())
        return 0;
    std::int64_t row = 0;
    const bool ok = db.inTransaction ([&]
    {
        KesDatabase::Statement q (connection(), "INSERT INTO templates (name, bpm, bars_total, source_path, source_name, made_at, "
                                                "energy_measured, genre) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        if (! q.bind (1, name) || ! q.bind (2, tmpl.bpm) || ! q.bind (3, static_cast<std::int64_t> (tmpl.barsTotal))
            || ! q.bind (4, sourcePath) || ! q.bind (5, sourceName) || ! q.bind (6, static_cast<std::int64_t> (juce::Time::currentTimeMillis()))
            || ! q.bind (7, static_cast<std::int64_t> (energyMeasured ? 1 : 0)) || ! q.bind (8, genre) || q.step() != SQLITE_DONE)
            return false;
        // Must be read before writeSections, whose inserts into the other table change the
        // connection's last row id.
        row = sqlite3_last_insert_rowid (connection());
        return writeSections (row, tmpl.sections);
    });
    // row may already be set when writing the sections fails, so the transaction's result decides
    // what is returned.
    return ok ? row : 0;
}

bool KesTemplateStore::rename (std::int64_t row, const juce::String& name)
{
    if (! connected() || row <= 0 || name.isEmpty())
        return false;
    KesDatabase::Statement q (connection(), "UPDATE templates SET name = ?1 WHERE id = ?2");
    if (! q.ok())
        return false;
    // The order matters: changes() is reached only after the step has completed. SQLite counts
    // matched rows, so renaming to the same name still succeeds.
    const bool changed = q.bind (1, name) && q.bind (2, row) && q.step() == SQLITE_DONE && changes() > 0;
    logOutcome ("Templates | rename | id " + juce::String (row) + " | " + name, changed);
    return changed;
}

// Unlike a name, the genre may be empty, which clears it; the log then shows "(none)".
bool KesTemplateStore::setGenre (std::int64_t row, const juce::String& genre)
{
    if (! connected() || row <= 0)
        return false;
    KesDatabase::Statement q (connection(), "UPDATE templates SET genre = ?1 WHERE id = ?2");
    if (! q.ok())
        return false;
    const bool changed = q.bind (1, genre) && q.bind (2, row) && q.step() == SQLITE_DONE && changes() > 0;
    logOutcome ("Templates | genre | id " + juce::String (row) + " | " + (genre.isEmpty() ? juce::String ("(none)") : genre), changed);
    return changed;
}

// Keeps the row and so the template's id. Name, tempo, bar total and sections are replaced;
// source, times, genre and the energy flag stay as stored.
bool KesTemplateStore::update (std::int64_t row, const juce::String& name, const Template& tmpl)
{
    if (! connected() || row <= 0 || name.isEmpty())
        return false;
    return db.inTransaction ([&]
    {
        KesDatabase::Statement set (connection(), "UPDATE templates SET name = ?1, bpm = ?2, bars_total = ?3 WHERE id = ?4");
        if (! set.bind (1, name) || ! set.bind (2, tmpl.bpm) || ! set.bind (3, static_cast<std::int64_t> (tmpl.barsTotal))
            || ! set.bind (4, row) || set.step() != SQLITE_DONE || changes() == 0)
            return false; // also a row that does not exist, even when no sections would trip the foreign key
        // Old sections go before the new ones are written, so a shorter list leaves no leftovers
        // and positions start again at 0. Deleting none is fine here, hence no check of changes().
        KesDatabase::Statement clear (connection(), "DELETE FROM template_sections WHERE template_id = ?1");
        if (! clear.bind (1, row) || clear.step() != SQLITE_DONE)
            return false;
        return writeSections (row, tmpl.sections);
    });
}

// Copies through add, so the new template gets its own row and creation time. The suffix is not
// numbered: copying a copy of "A" gives "A copy copy".
std::int64_t KesTemplateStore::duplicate (std::int64_t row)
{
    if (! connected() || row < 1)
        return 0;
    for (const auto& e : all())
        if (e.row == row)
            return add (fromStd (e.tmpl.name) + " copy", e.tmpl, e.sourcePath, e.sourceName, e.energyMeasured, e.genre);
    return 0;
}

bool KesTemplateStore::remove (std::int64_t row)
{
    if (! connected() || row <= 0)
        return false;
    KesDatabase::Statement q (connection(), "DELETE FROM templates WHERE id = ?1");
    if (! q.ok())
        return false;
    // Deleting a row that does not exist completes without an error in SQLite, so the row count is
    // what turns that case into false.
    const bool changed = q.bind (1, row) && q.step() == SQLITE_DONE && changes() > 0;
    logOutcome ("Templates | delete | id " + juce::String (row), changed);
    return changed;
}

// Moves the template towards the front of the order all() returns, which sorts by last use.
bool KesTemplateStore::touch (std::int64_t row)
{
    if (! connected() || row <= 0)
        return false;
    KesDatabase::Statement q (connection(), "UPDATE templates SET last_used = ?1 WHERE id = ?2");
    return q.bind (1, static_cast<std::int64_t> (juce::Time::currentTimeMillis())) && q.bind (2, row) && q.step() == SQLITE_DONE && changes() > 0;
}

// ---- Resolving ------------------------------------------------------------------------------

Template KesTemplateStore::resolve (const juce::String& id, bool& found)
{
    // An id without the prefix goes to the built-in look-up, and found is set without checking
    // what that look-up made of it.
    if (! isUserId (id))
    {
        found = true;
        return kestro::proposal::templateWithId (id.toStdString());
    }
    const auto row = rowFromId (id);
    // A user template with no sections counts as not found, so the caller gets "techno" and found
    // false, just as for a deleted row or a closed database.
    if (row > 0 && connected())
        for (auto& e : all())
            if (e.row == row && ! e.tmpl.sections.empty())
            {
                found = true;
                // The list from all() belongs to this loop alone, so the template can be moved out
                // instead of copied.
                return std::move (e.tmpl);
            }
    found = false;
    return kestro::proposal::templateWithId ("techno");
}
