/*
 * Runs the template store on a real SQLite database in a temporary folder and checks the results
 * through the store's own calls, direct SQL counts and the log. A template is one row in templates
 * plus its rows in template_sections, and its public id is "user:" followed by the row number. A
 * test usually adds a template, passes the returned row to the other calls and reads everything
 * back with all() or resolve(). Direct statements create the states the store doesn't write
 * itself, such as chosen times, damaged values or a trigger that makes an insert fail.
 */
#include "storage/KesTemplateStore.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using kestro::proposal::SectionShape;
using kestro::proposal::Template;
using kestro::proposal::TemplateSection;

namespace
{
class KesTemplateStoreTest : public ::testing::Test
{
protected:
    // When an assertion fails in SetUp, the framework skips the test body, so no test runs on a
    // database that didn't open.
    void SetUp() override { ASSERT_TRUE (db.open (KesDatabase::libraryFile (temp.folder()))) << db.getLastError(); }

    // A template with all three shapes and both values of the measured flag, so a column that is
    // dropped or swapped shows up. The id and name are placeholders: add() takes the name as its
    // own argument and the id follows from the row. The bars add up to the total, 16 + 8 + 32 + 8
    // = 64.
    static Template club()
    {
        Template t;
        t.id = "ignored";
        t.name = "ignored";
        t.bpm = 126.5;
        t.barsTotal = 64;
        t.sections = { { "intro", 16, 30.0, SectionShape::Flat, false },
                       { "buildup", 8, 55.5, SectionShape::Rising, true },
                       { "drop", 32, 100.0, SectionShape::Flat, false },
                       { "outro", 8, 20.0, SectionShape::Falling, true } };
        return t;
    }

    // Runs one statement with bound values, for setting up rows the store itself never writes.
    void exec (const char* sql, std::initializer_list<std::int64_t> values = {})
    {
        KesDatabase::Statement q (db.getConnection(), sql);
        ASSERT_TRUE (q.ok()) << sql;
        // SQLite numbers its parameters from 1, so the first value in the list belongs to ?1.
        int n = 1;
        for (const auto& v : values)
            ASSERT_TRUE (q.bind (n++, v)) << sql;
        // Expects a statement that returns no rows; a SELECT that finds something would stop with
        // SQLITE_ROW and fail here.
        ASSERT_EQ (q.step(), SQLITE_DONE) << sql;
    }
    std::int64_t count (const char* sql)
    {
        KesDatabase::Statement q (db.getConnection(), sql);
        // A query that fails gives -1, so it can't be mistaken for an empty table with its count
        // of 0.
        return q.step() == SQLITE_ROW ? q.integer (0) : -1;
    }
    // Keeps the order of the entries, which is what the test of the list order compares.
    static std::vector<std::int64_t> rows (const std::vector<KesTemplateStore::Entry>& entries)
    {
        std::vector<std::int64_t> out;
        for (const auto& e : entries)
            out.push_back (e.row);
        return out;
    }

    // The order of these three matters: the database lies in the folder and the store is built on
    // the database, so they are created from top to bottom and destroyed in reverse. The store
    // works through this same db object, so closing it in a test cuts the store off too.
    kestro::test::TempFolder temp;
    KesDatabase db;
    KesTemplateStore store { db };
};

TEST (KesTemplateStoreIds, UserIdsAndTheirRows)
{
    EXPECT_EQ (KesTemplateStore::idForRow (7), "user:7");
    // Only the prefix counts here, so an id without any number is still a user id. rowFromId is
    // the strict one and gives 0 for it.
    EXPECT_TRUE (KesTemplateStore::isUserId ("user:"));
    EXPECT_FALSE (KesTemplateStore::isUserId ("techno"));
    EXPECT_FALSE (KesTemplateStore::isUserId ("User:1"));

    // Only plain digits after the prefix count: a sign, a space or a trailing letter gives 0,
    // which is no valid row. 9223372036854775807 is the largest 64-bit value and still passes; one
    // more gives 0 instead of wrapping around.
    const std::pair<const char*, std::int64_t> cases[] = {
        { "user:42", 42 }, { "user:", 0 }, { "user:4a", 0 }, { "user:-3", 0 }, { "user: 3", 0 }, { "user:+3", 0 },
        { "genre:5", 0 }, { "techno", 0 }, { "", 0 }, { "user:9223372036854775807", 9223372036854775807LL },
        { "user:9223372036854775808", 0 }, { "user:99999999999999999999999", 0 }, { "user:1' OR 1=1 --", 0 },
    };
    for (const auto& [id, row] : cases)
        EXPECT_EQ (KesTemplateStore::rowFromId (id), row) << id;
}

TEST_F (KesTemplateStoreTest, SavedTemplateReadsBackWithItsSectionsAndSource)
{
    const auto row = store.add ("Club", club(), "/music/song", "Version 2", true, "electronic");
    ASSERT_GT (row, 0);

    const auto entries = store.all();
    ASSERT_EQ (entries.size(), 1u);
    const auto& e = entries[0];
    EXPECT_EQ (e.row, row);
    EXPECT_EQ (e.tmpl.id, KesTemplateStore::idForRow (row).toStdString());
    EXPECT_EQ (e.tmpl.name, "Club");
    EXPECT_EQ (e.tmpl.bpm, 126.5);
    EXPECT_EQ (e.tmpl.basedOn, 1);
    EXPECT_EQ (e.tmpl.barsTotal, 64);
    EXPECT_EQ (e.tmpl.sections, club().sections);
    EXPECT_EQ (e.sourcePath, "/music/song");
    EXPECT_EQ (e.sourceName, "Version 2");
    EXPECT_GT (e.madeAt, 0);
    // Zero stands for a template that was never used; touch() below sets the time.
    EXPECT_EQ (e.lastUsed, 0);
    EXPECT_TRUE (e.energyMeasured);
    EXPECT_EQ (e.genre, "electronic");

    // Starts with the opposite of the expected answer, here and in the other tests of resolve(),
    // so a call that leaves the flag alone is noticed.
    bool found = false;
    const auto resolved = store.resolve (KesTemplateStore::idForRow (row), found);
    EXPECT_TRUE (found);
    EXPECT_EQ (resolved, e.tmpl);

    EXPECT_TRUE (store.touch (row));
    // Not strictly greater, because adding and touching can fall within the same millisecond.
    EXPECT_GE (store.all()[0].lastUsed, e.madeAt);
}

TEST_F (KesTemplateStoreTest, SectionWordsAreStoredAsTheirKeys)
{
    auto t = club();
    // "Drop" and "drop" end as the same key, and "Wobble" matches no key and keeps its capital.
    // Two sections may share a name, so they are told apart by position.
    t.sections = { { "Drop", 16, 90.0 }, { "Buildup", 8, 50.0 }, { "Wobble", 4, 10.0 }, { "drop", 8, 80.0 } };
    const auto row = store.add ("Words", t, "", "", false, "");
    ASSERT_GT (row, 0);
    const auto sections = store.sectionsOf (row);
    ASSERT_EQ (sections.size(), 4u);
    EXPECT_EQ (sections[0].name, "drop");
    EXPECT_EQ (sections[1].name, "buildup");
    EXPECT_EQ (sections[2].name, "Wobble");
    EXPECT_EQ (sections[3].name, "drop");
}

TEST_F (KesTemplateStoreTest, EmptyNameOrNoConnectionWritesNothing)
{
    EXPECT_EQ (store.add ("", club(), "", "", false, ""), 0);
    const auto row = store.add ("A", club(), "", "", false, "");
    EXPECT_FALSE (store.rename (row, ""));
    EXPECT_FALSE (store.update (row, "", club()));
    // Rows start at 1, so these two can't exist; each call has to refuse them by its return value.
    for (const std::int64_t bad : { std::int64_t (0), std::int64_t (-1) })
    {
        EXPECT_FALSE (store.rename (bad, "X"));
        EXPECT_FALSE (store.setGenre (bad, "pop"));
        EXPECT_FALSE (store.update (bad, "X", club()));
        EXPECT_EQ (store.duplicate (bad), 0);
        EXPECT_FALSE (store.remove (bad));
        EXPECT_FALSE (store.touch (bad));
    }
    EXPECT_EQ (store.all()[0].tmpl.name, "A");

    // From here on the row exists on disk but can't be reached. Every call has to report failure
    // through its normal result, and resolve() still has to hand back a usable template.
    db.close();
    EXPECT_EQ (store.add ("B", club(), "", "", false, ""), 0);
    EXPECT_TRUE (store.all().empty());
    EXPECT_FALSE (store.rename (row, "B"));
    EXPECT_FALSE (store.remove (row));
    EXPECT_FALSE (store.writeSections (row, {}));
    bool found = true;
    EXPECT_EQ (store.resolve (KesTemplateStore::idForRow (row), found).id, "techno");
    EXPECT_FALSE (found);
}

TEST_F (KesTemplateStoreTest, ListIsNewestUseFirstThenHighestRow)
{
    const auto now = static_cast<std::int64_t> (juce::Time::currentTimeMillis());
    const std::int64_t day = 24 * 3600 * 1000;
    const auto usedYesterday = store.add ("Yesterday", club(), "", "", false, "");
    const auto madeToday = store.add ("Today", club(), "", "", false, "");
    const auto usedNow = store.add ("Now", club(), "", "", false, "");
    const auto tieLow = store.add ("Tie low", club(), "", "", false, "");
    const auto tieHigh = store.add ("Tie high", club(), "", "", false, "");
    // The store stamps the times itself, so they are overwritten to get known distances. A
    // template that was never used ranks by the time it was made: madeToday, one hour old, comes
    // before the one last used a day ago.
    exec ("UPDATE templates SET made_at = ?1, last_used = ?2 WHERE id = ?3", { std::int64_t (now - 3 * day), std::int64_t (now - day), std::int64_t (usedYesterday) });
    exec ("UPDATE templates SET made_at = ?1 WHERE id = ?2", { std::int64_t (now - 3600 * 1000), std::int64_t (madeToday) });
    exec ("UPDATE templates SET made_at = ?1, last_used = ?2 WHERE id = ?3", { std::int64_t (now - 2 * day), std::int64_t (now - 60 * 1000), std::int64_t (usedNow) });
    // Both rows get the same time, which leaves the row number to decide; the higher one comes
    // first.
    exec ("UPDATE templates SET made_at = ?1 WHERE id IN (?2, ?3)", { std::int64_t (now - 10 * day), std::int64_t (tieLow), std::int64_t (tieHigh) });

    EXPECT_EQ (rows (store.all()), (std::vector<std::int64_t> { usedNow, madeToday, usedYesterday, tieHigh, tieLow }));
}

TEST_F (KesTemplateStoreTest, RenameGenreAndDeleteChangeOnlyExistingRowsAndLog)
{
    kestro::test::CapturingLogger log;
    const auto row = store.add ("Club", club(), "", "", false, "pop");
    EXPECT_TRUE (store.rename (row, "Peak time"));
    // No template has this row. The call returns false, and the attempt is logged all the same.
    EXPECT_FALSE (store.rename (row + 100, "Nobody"));
    EXPECT_TRUE (store.setGenre (row, ""));
    EXPECT_FALSE (store.setGenre (row + 100, "rock"));
    EXPECT_EQ (store.all()[0].tmpl.name, "Peak time");
    EXPECT_EQ (store.all()[0].genre, "");
    EXPECT_TRUE (store.setGenre (row, "genre:3"));
    EXPECT_EQ (store.all()[0].genre, "genre:3");

    EXPECT_EQ (count ("SELECT COUNT(*) FROM template_sections"), 4);
    EXPECT_TRUE (store.remove (row));
    EXPECT_FALSE (store.remove (row));
    EXPECT_TRUE (store.all().empty());
    // Deleting a template must take its four sections along, or they would stay behind with no
    // owner.
    EXPECT_EQ (count ("SELECT COUNT(*) FROM template_sections"), 0);

    const auto r = juce::String (row), other = juce::String (row + 100);
    juce::StringArray expected;
    // An empty genre is logged as "(none)". The whole list is compared, so the order counts, and
    // so does the absence of lines for add() and for the reading calls.
    for (const auto& line : { "Templates | rename | id " + r + " | Peak time | ok",
                                                 "Templates | rename | id " + other + " | Nobody | no row changed",
                                                 "Templates | genre | id " + r + " | (none) | ok",
                                                 "Templates | genre | id " + other + " | rock | no row changed",
                                                 "Templates | genre | id " + r + " | genre:3 | ok",
                                                 "Templates | delete | id " + r + " | ok",
                                                 "Templates | delete | id " + r + " | no row changed" })
        expected.add (line);
    EXPECT_EQ (log.lines(), expected);
}

TEST_F (KesTemplateStoreTest, UpdateReplacesAllOrNothing)
{
    const auto row = store.add ("Club", club(), "/src", "V1", true, "pop");
    auto t = club();
    t.bpm = 140.0;
    t.barsTotal = 24;
    t.sections = { { "Intro", 8, 20.0 }, { "drop", 16, 95.0, SectionShape::Rising, true } };
    ASSERT_TRUE (store.update (row, "Faster", t));
    // A copy, not a reference: it is compared further down with what is stored after the failed
    // update.
    auto e = store.all()[0];
    EXPECT_EQ (e.tmpl.name, "Faster");
    EXPECT_EQ (e.tmpl.bpm, 140.0);
    EXPECT_EQ (e.tmpl.barsTotal, 24);
    ASSERT_EQ (e.tmpl.sections.size(), 2u);
    EXPECT_EQ (e.tmpl.sections[0].name, "intro");
    EXPECT_EQ (e.tmpl.sections[1], t.sections[1]);
    // update() isn't given the source, the genre or the measured flag, so they have to keep the
    // values from add().
    EXPECT_EQ (e.sourcePath, "/src");
    EXPECT_EQ (e.genre, "pop");
    EXPECT_TRUE (e.energyMeasured);

    // A missing row fails with or without sections; nothing changes anywhere.
    EXPECT_FALSE (store.update (row + 1, "Ghost", club()));
    // With no sections there is no insert that could fail, so the store has to notice by itself
    // that its update matched no row.
    t.sections.clear();
    EXPECT_FALSE (store.update (row + 1, "Ghost", t));
    EXPECT_EQ (count ("SELECT COUNT(*) FROM templates"), 1);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM template_sections"), 2);

    // A section insert that fails rolls back the new name and the deletion of the old sections.
    exec ("CREATE TRIGGER no_long BEFORE INSERT ON template_sections WHEN NEW.bars > 1000 BEGIN SELECT RAISE(ABORT, 'too long'); END");
    auto bad = club();
    // The third section is the bad one, so good sections come before it and have to be undone as
    // well.
    bad.sections[2].bars = 5000;
    EXPECT_FALSE (store.update (row, "Broken", bad));
    EXPECT_EQ (store.all()[0].tmpl, e.tmpl);
    // The same rule for a new template: its own row must not remain when one of its sections is
    // refused.
    EXPECT_EQ (store.add ("Broken", bad, "", "", false, ""), 0);
    EXPECT_EQ (count ("SELECT COUNT(*) FROM templates"), 1);
}

TEST_F (KesTemplateStoreTest, DuplicateCopiesUnderANewRow)
{
    const auto row = store.add ("Club", club(), "/src", "V1", true, "rock");
    // Gives the original a time of use, so that the check for 0 below shows that a copy doesn't
    // inherit it.
    store.touch (row);
    const auto first = store.duplicate (row);
    const auto second = store.duplicate (row);
    ASSERT_GT (first, row);
    ASSERT_GT (second, first);
    EXPECT_EQ (store.duplicate (second + 10), 0);

    for (const auto& e : store.all())
    {
        if (e.row == row)
            continue;
        // Both copies get the same name; names need not be unique, as the row identifies a
        // template.
        EXPECT_EQ (e.tmpl.name, "Club copy");
        EXPECT_EQ (e.tmpl.sections, club().sections);
        EXPECT_EQ (e.sourceName, "V1");
        EXPECT_EQ (e.genre, "rock");
        EXPECT_TRUE (e.energyMeasured);
        EXPECT_EQ (e.lastUsed, 0);
    }
    // Makes sure that the loop really met two copies and didn't pass on a shorter list.
    EXPECT_EQ (store.all().size(), 3u);
}

TEST_F (KesTemplateStoreTest, ResolveFallsBackToTechnoOnlyForUserIds)
{
    auto empty = club();
    // A template without sections can be saved, but resolve() treats it like a missing one and
    // falls back.
    empty.sections.clear();
    const auto row = store.add ("Empty", empty, "", "", false, "");
    ASSERT_GT (row, 0);

    for (const char* id : { "user:", "user:abc", "user:999", "user:0" })
    {
        bool found = true;
        EXPECT_EQ (store.resolve (id, found).id, "techno") << id;
        EXPECT_FALSE (found) << id;
    }
    bool found = true;
    EXPECT_EQ (store.resolve (KesTemplateStore::idForRow (row), found).id, "techno");
    EXPECT_FALSE (found);

    found = false;
    EXPECT_EQ (store.resolve ("trance", found), kestro::proposal::templateWithId ("trance"));
    EXPECT_TRUE (found);
    found = false;
    // An unknown id without the user prefix also ends at techno, yet counts as found. The flag
    // turns false only when a user id can't be honoured.
    EXPECT_EQ (store.resolve ("no-such-template", found).id, "techno");
    EXPECT_TRUE (found);
}

TEST_F (KesTemplateStoreTest, HostileTextsAreStoredAsData)
{
    kestro::test::CapturingLogger quiet;
    const juce::String name = juce::String::fromUTF8 ("Robert'); DROP TABLE templates; -- \xC3\xA9\xF0\x9F\x8E\xB5 \"%s\"");
    auto t = club();
    t.sections[0].name = "x'); DELETE FROM template_sections; --";
    const auto row = store.add (name, t, "/a'b/\"c\"", "?1 ?2", false, "genre:1' OR '1'='1");
    ASSERT_GT (row, 0);
    // Sends the same text through the update path too, not only through the insert.
    ASSERT_TRUE (store.rename (row, name + " 2"));

    const auto entries = store.all();
    ASSERT_EQ (entries.size(), 1u);
    // The template holds its name as UTF-8 bytes in a std::string, so it has to be decoded before
    // it is compared with a juce::String.
    EXPECT_EQ (juce::String::fromUTF8 (entries[0].tmpl.name.c_str()), name + " 2");
    EXPECT_EQ (entries[0].tmpl.sections[0].name, t.sections[0].name);
    EXPECT_EQ (entries[0].sourcePath, "/a'b/\"c\"");
    // Text that looks like SQL parameters must come back unchanged and must not be filled with
    // other values.
    EXPECT_EQ (entries[0].sourceName, "?1 ?2");
    EXPECT_EQ (entries[0].genre, "genre:1' OR '1'='1");
    EXPECT_EQ (count ("SELECT COUNT(*) FROM template_sections"), 4);
}

TEST_F (KesTemplateStoreTest, DamagedRowsReadAsValuesNeverFaults)
{
    const auto row = store.add ("Club", club(), "", "", false, "");
    const auto r = std::int64_t (row);
    // Bytes that are no UTF-8, a NUL, wrong types, numbers beyond 32 bits, an unknown shape and NULLs.
    exec ("UPDATE templates SET name = CAST(X'41FF42C3' AS TEXT), bpm = 'fast', bars_total = 99999999999, "
          "source_path = X'00', source_name = NULL, last_used = NULL, energy_measured = 'yes', genre = NULL WHERE id = ?1", { r });
    exec ("DELETE FROM template_sections WHERE template_id = ?1", { r });
    // Position 2 is inserted before position 1, so the order checked below can come only from
    // sorting by position.
    exec ("INSERT INTO template_sections (template_id, position, name, bars, energy, shape, shape_measured) "
          "VALUES (?1, 2, CAST(X'EDA080' AS TEXT), -99999999999, 'loud', 'RISING', NULL)", { r });
    exec ("INSERT INTO template_sections (template_id, position, name, bars, energy, shape, shape_measured) "
          "VALUES (?1, 1, 'drop', '8', 70, NULL, 5)", { r });
    exec ("INSERT INTO template_sections (template_id, position, name, bars, energy, shape, shape_measured) "
          "VALUES (?1, 3, X'F4908080', 4.7, 1e999, 'falling', 0)", { r });

    const auto entries = store.all();
    ASSERT_EQ (entries.size(), 1u);
    const auto& e = entries[0];
    // FF and the cut-off C3 each become one U+FFFD. The literal is split before the B because B is
    // a hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ (e.tmpl.name, "A\xEF\xBF\xBD" "B\xEF\xBF\xBD");
    EXPECT_EQ (e.tmpl.bpm, 0.0);
    // 99999999999 doesn't fit into 32 bits and is held at the upper end, 2147483647, not cut to
    // its low bits. The negative count of bars below ends at the lower limit in the same way.
    EXPECT_EQ (e.tmpl.barsTotal, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ (e.sourcePath, juce::String::fromUTF8 ("\xEF\xBF\xBD"));
    EXPECT_EQ (e.sourceName, "");
    EXPECT_EQ (e.lastUsed, 0);
    // The text 'yes' has no numeric value and reads as 0, so the flag is false, while the 5 in a
    // section's flag counts as true.
    EXPECT_FALSE (e.energyMeasured);
    EXPECT_EQ (e.genre, "");

    ASSERT_EQ (e.tmpl.sections.size(), 3u);
    EXPECT_EQ (e.tmpl.sections[0].name, "drop");
    EXPECT_EQ (e.tmpl.sections[0].bars, 8);
    EXPECT_EQ (e.tmpl.sections[0].shape, SectionShape::Flat);
    EXPECT_TRUE (e.tmpl.sections[0].shapeMeasured);
    EXPECT_EQ (e.tmpl.sections[1].name, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // a surrogate is no character
    EXPECT_EQ (e.tmpl.sections[1].bars, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ (e.tmpl.sections[1].energy, 0.0);
    EXPECT_EQ (e.tmpl.sections[1].shape, SectionShape::Flat); // shape texts are exact
    EXPECT_EQ (e.tmpl.sections[2].name, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // above U+10FFFF
    EXPECT_EQ (e.tmpl.sections[2].bars, 4);
    EXPECT_EQ (e.tmpl.sections[2].shape, SectionShape::Falling);

    bool found = false;
    // Both ways of reading a template must repair the values alike, or the list would show
    // something other than what resolve() returns.
    EXPECT_EQ (store.resolve (KesTemplateStore::idForRow (row), found), e.tmpl);
    EXPECT_TRUE (found);
    // A damaged template can still be copied, and the copy gets a new, higher row.
    EXPECT_GT (store.duplicate (row), row);
}
} // namespace
