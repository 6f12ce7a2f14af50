/*
 * Checks that folders, analyses and configuration values come back from the library file exactly
 * as they were written, including text full of quotes, SQL punctuation and non-Latin characters.
 * The fixture opens a library file for each test and reads folder rows back through recentFolders;
 * a derived fixture queries the analyses table directly. Where order or a change of time matters,
 * a test overwrites the timestamp with its own SQL once the record exists. Several tests close the
 * database midway and pin what the calls then return.
 */
#include "storage/KesDatabase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Quotes, SQL punctuation and characters outside Latin-1, but no NUL.
const juce::String kHostile = juce::String::fromUTF8 ("O'Brien \"Mix\"; DROP TABLE stem_folders; -- \xc3\x84\xc3\xb6 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb5 %_\\");

class KesDatabaseRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (db.open (KesDatabase::libraryFile (temp.folder()))) << db.getLastError(); }

    juce::File makeFolder (const juce::String& name)
    {
        auto dir = temp.file (name);
        EXPECT_TRUE (dir.createDirectory().wasOk());
        return dir;
    }

    // Sets a row's last_opened by hand (none for NULL), so order does not hang on the clock.
    void setLastOpened (std::int64_t id, std::optional<std::int64_t> millis)
    {
        // Both texts name the id ?2, so it is bound at the same index either way, and the bind of
        // ?1 is skipped when the column is to become NULL.
        KesDatabase::Statement q (db.getConnection(), millis ? "UPDATE stem_folders SET last_opened = ?1 WHERE id = ?2"
                                                             : "UPDATE stem_folders SET last_opened = NULL WHERE id = ?2");
        ASSERT_TRUE ((! millis || q.bind (1, *millis)) && q.bind (2, id));
        ASSERT_EQ (q.step(), SQLITE_DONE);
    }

    std::optional<KesDatabase::Folder> row (std::int64_t id)
    {
        // Searches the public listing rather than the table, so a test sees the row as callers do,
        // with the exists flag included. The limit of 1000 is far above the few folders a test
        // makes.
        for (auto& f : db.recentFolders (1000))
            if (f.id == id)
                return f;
        return std::nullopt;
    }

    kestro::test::TempFolder temp;
    KesDatabase db;
};

TEST_F (KesDatabaseRecordsTest, RememberingAFolderAgainKeepsItsIdNameAndDateButMovesLastOpened)
{
    const auto dir = makeFolder ("Stems");
    const auto before = juce::Time::currentTimeMillis();
    const auto id = db.rememberFolder (dir);
    ASSERT_GT (id, 0) << db.getLastError();

    auto first = row (id);
    ASSERT_TRUE (first);
    EXPECT_EQ (first->folderPath, dir.getFullPathName());
    EXPECT_EQ (first->displayName, "Stems");
    EXPECT_GE (first->dateAdded, before);
    EXPECT_EQ (first->lastOpened, first->dateAdded);
    EXPECT_TRUE (first->exists);
    EXPECT_EQ (first->trackCount, 0);
    EXPECT_EQ (first->bpm, 0.0);
    EXPECT_EQ (first->dawExportPath, "");
    EXPECT_EQ (first->sessionState, "");

    // Puts the time far into the past, so the later check against before can only pass if the
    // second call wrote a new time.
    setLastOpened (id, 5);
    EXPECT_EQ (db.rememberFolder (dir), id);
    auto second = row (id);
    ASSERT_TRUE (second);
    EXPECT_EQ (second->dateAdded, first->dateAdded);
    EXPECT_EQ (second->displayName, "Stems");
    EXPECT_GE (second->lastOpened, before);
    EXPECT_EQ (db.recentFolders (10).size(), 1u);

    EXPECT_NE (db.rememberFolder (makeFolder ("Other")), id);
}

TEST_F (KesDatabaseRecordsTest, FactsExportPathAndSessionStateRoundTripHostileTextExactly)
{
    // A slash or backslash could split the name into several folders, so both are taken out of the
    // folder name; the export path and session state below keep them.
    const auto dir = makeFolder (kHostile.removeCharacters ("/\\"));
    const auto id = db.rememberFolder (dir);
    ASSERT_GT (id, 0) << db.getLastError();

    const auto json = "{\"templateId\":\"" + kHostile.replace ("\"", "\\\"") + "\"}";
    EXPECT_TRUE (db.updateFolderFacts (id, 7, 96, 127.999));
    EXPECT_TRUE (db.setDawExportPath (id, kHostile));
    EXPECT_TRUE (db.setSessionState (id, json));

    const auto f = row (id);
    ASSERT_TRUE (f);
    EXPECT_EQ (f->folderPath, dir.getFullPathName());
    EXPECT_EQ (f->displayName, dir.getFileName());
    EXPECT_EQ (f->trackCount, 7);
    EXPECT_EQ (f->bars, 96);
    // Exact comparison of doubles works here, because SQLite stores a REAL as the same 8-byte
    // value.
    EXPECT_EQ (f->bpm, 127.999);
    EXPECT_EQ (f->dawExportPath, kHostile);
    EXPECT_EQ (f->sessionState, json);
    EXPECT_EQ (db.getSessionState (id), json);
    EXPECT_TRUE (f->exists);

    // Updates overwrite.
    EXPECT_TRUE (db.updateFolderFacts (id, 2, 64, 90.5));
    EXPECT_TRUE (db.setSessionState (id, "{}"));
    EXPECT_EQ (row (id)->bars, 64);
    EXPECT_EQ (row (id)->bpm, 90.5);
    EXPECT_EQ (db.getSessionState (id), "{}");
}

TEST_F (KesDatabaseRecordsTest, MissingRowsAndAClosedDatabase)
{
    // For an id without a row this returns false, while updateFolderFacts below returns true: a
    // caller learns of a missing folder from the one call and not from the other.
    EXPECT_FALSE (db.setSessionState (42, "{}"));
    EXPECT_EQ (db.getSessionState (42), "");
    EXPECT_TRUE (db.updateFolderFacts (42, 1, 2, 3.0)); // the statement finished; no row to change
    EXPECT_TRUE (db.forgetFolder (42));

    db.close();
    const auto dir = makeFolder ("Stems");
    EXPECT_EQ (db.rememberFolder (dir), 0);
    EXPECT_FALSE (db.updateFolderFacts (1, 1, 1, 1.0));
    EXPECT_FALSE (db.setDawExportPath (1, "x"));
    EXPECT_FALSE (db.setSessionState (1, "{}"));
    EXPECT_EQ (db.getSessionState (1), "");
    EXPECT_TRUE (db.recentFolders (5).empty());
    EXPECT_FALSE (db.forgetFolder (1));
}

TEST_F (KesDatabaseRecordsTest, RecentFoldersAreNewestFirstWithNeverOpenedLastAndAtLeastOne)
{
    const auto a = db.rememberFolder (makeFolder ("A"));
    const auto b = db.rememberFolder (makeFolder ("B"));
    const auto c = db.rememberFolder (makeFolder ("C"));
    setLastOpened (a, 100);
    // A NULL time must sort behind the real ones and is read back as 0, as the checks on the third
    // entry show.
    setLastOpened (b, std::nullopt);
    setLastOpened (c, 300);

    const auto all = db.recentFolders (10);
    ASSERT_EQ (all.size(), 3u);
    EXPECT_EQ (all[0].id, c);
    EXPECT_EQ (all[1].id, a);
    EXPECT_EQ (all[2].id, b);
    EXPECT_EQ (all[2].lastOpened, 0);

    EXPECT_EQ (db.recentFolders (2).size(), 2u);
    // Limits below 1 count as 1. SQLite reads a negative LIMIT as no limit, so handing -3 straight
    // to the query would return all three folders.
    for (int limit : { 1, 0, -3 })
    {
        const auto one = db.recentFolders (limit);
        ASSERT_EQ (one.size(), 1u) << limit;
        EXPECT_EQ (one[0].id, c);
    }
}

TEST_F (KesDatabaseRecordsTest, AFolderDeletedOnDiskIsListedAsMissingAndForgettingRemovesIt)
{
    const auto dir = makeFolder ("Gone");
    const auto id = db.rememberFolder (dir);
    ASSERT_TRUE (dir.deleteRecursively());
    ASSERT_TRUE (row (id));
    // Nothing was written to the database since the folder went, so this flag follows the disk
    // when the list is read, not a stored value.
    EXPECT_FALSE (row (id)->exists);

    EXPECT_TRUE (db.forgetFolder (id));
    EXPECT_FALSE (row (id));
}
} // namespace

namespace
{
struct AnalysisRow
{
    std::int64_t madeAt = 0;
    double bpm = 0.0, offset = 0.0;
    std::int64_t bars = 0, sections = 0, findings = 0;
};

// Takes over the open database and the helpers; tests declared for the base fixture do not run
// again for this class.
class KesDatabaseAnalysisTest : public KesDatabaseRecordsTest
{
protected:
    // Returns each row stored for the folder, so a second row left by a repeated store would show
    // up in the count.
    std::vector<AnalysisRow> analyses (std::int64_t folderId)
    {
        std::vector<AnalysisRow> out;
        KesDatabase::Statement q (db.getConnection(), "SELECT made_at, bpm, bars, offset_seconds, section_count, finding_count "
                                                      "FROM analyses WHERE folder_id = ?1");
        EXPECT_TRUE (q.bind (1, folderId));
        // The braces fill AnalysisRow in member order, where offset stands before bars, while the
        // query yields bars as column 2 and offset as column 3. That is why real (3) comes before
        // integer (2).
        while (q.step() == SQLITE_ROW)
            out.push_back ({ q.integer (0), q.real (1), q.real (3), q.integer (2), q.integer (4), q.integer (5) });
        return out;
    }
    void setMadeAt (std::int64_t folderId, std::int64_t millis)
    {
        KesDatabase::Statement q (db.getConnection(), "UPDATE analyses SET made_at = ?1 WHERE folder_id = ?2");
        ASSERT_TRUE (q.bind (1, millis) && q.bind (2, folderId));
        ASSERT_EQ (q.step(), SQLITE_DONE);
    }
};

TEST_F (KesDatabaseAnalysisTest, StoringTwiceLeavesOneRowWithTheSecondValuesAndTime)
{
    const auto id = db.rememberFolder (makeFolder ("Stems"));
    const auto report = "{\"song\":\"" + kHostile.replace ("\"", "\\\"") + "\",\"bars\":[1,2]}";
    EXPECT_TRUE (db.storeAnalysis (id, 124.0, 128, 0.25, 9, 3, report));
    EXPECT_EQ (db.loadAnalysisJson (id), report);
    // An old time of 5 lets the check after the second store tell a renewed made_at from one left
    // alone.
    setMadeAt (id, 5);

    EXPECT_TRUE (db.storeAnalysis (id, 98.5, 64, -0.125, 4, 0, "{}"));
    const auto rows = analyses (id);
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_GT (rows[0].madeAt, 5);
    EXPECT_EQ (rows[0].bpm, 98.5);
    EXPECT_EQ (rows[0].bars, 64);
    EXPECT_EQ (rows[0].offset, -0.125);
    EXPECT_EQ (rows[0].sections, 4);
    EXPECT_EQ (rows[0].findings, 0);
    EXPECT_EQ (db.loadAnalysisJson (id), "{}");
}

TEST_F (KesDatabaseAnalysisTest, ForgettingAFolderRemovesItsAnalysisAndUnknownFoldersHaveNone)
{
    const auto keep = db.rememberFolder (makeFolder ("Keep"));
    const auto drop = db.rememberFolder (makeFolder ("Drop"));
    ASSERT_TRUE (db.storeAnalysis (keep, 120.0, 32, 0.0, 2, 1, "keep"));
    ASSERT_TRUE (db.storeAnalysis (drop, 120.0, 32, 0.0, 2, 1, "drop"));

    EXPECT_TRUE (db.forgetFolder (drop));
    // Asks the table itself, so an analysis that was merely out of reach of loadAnalysisJson would
    // still be found.
    EXPECT_TRUE (analyses (drop).empty());
    EXPECT_EQ (db.loadAnalysisJson (drop), "");
    EXPECT_EQ (db.loadAnalysisJson (keep), "keep");

    // The foreign key refuses an analysis of a folder that is not remembered.
    EXPECT_FALSE (db.storeAnalysis (drop, 1.0, 1, 0.0, 1, 1, "x"));
    EXPECT_EQ (db.loadAnalysisJson (12345), "");

    db.close();
    EXPECT_FALSE (db.storeAnalysis (keep, 1.0, 1, 0.0, 1, 1, "x"));
    EXPECT_EQ (db.loadAnalysisJson (keep), "");
}
} // namespace

namespace
{
TEST_F (KesDatabaseRecordsTest, ConfigValuesRoundTripOverwriteAndReadEmptyWhenMissing)
{
    const auto gainKey = "track-audition-gain|" + kHostile + "|Kick 'A'";
    EXPECT_EQ (db.getConfig ("export.lastFolder"), "");
    EXPECT_TRUE (db.setConfig ("export.lastFolder", kHostile));
    EXPECT_TRUE (db.setConfig (gainKey, "0.7500000"));
    EXPECT_EQ (db.getConfig ("export.lastFolder"), kHostile);
    EXPECT_EQ (db.getConfig (gainKey), "0.7500000");

    EXPECT_TRUE (db.setConfig (gainKey, "1.2500000"));
    EXPECT_EQ (db.getConfig (gainKey), "1.2500000");
    EXPECT_TRUE (db.setConfig ("export.lastFolder", ""));
    EXPECT_EQ (db.getConfig ("export.lastFolder"), "");

    // Keys match exactly: no pattern, no case folding.
    EXPECT_EQ (db.getConfig ("track-audition-gain|%"), "");
    // The key holds lower-case letters, so its upper-case form is a different key and must find
    // nothing.
    EXPECT_EQ (db.getConfig (gainKey.toUpperCase()), "");

    KesDatabase::Statement count (db.getConnection(), "SELECT COUNT(*) FROM app_config");
    ASSERT_EQ (count.step(), SQLITE_ROW);
    // Both keys were written twice, yet two rows remain: a second write replaces the value in its
    // row.
    EXPECT_EQ (count.integer (0), 2);

    ASSERT_TRUE (db.execute ("INSERT INTO app_config (key, value) VALUES ('no value', NULL)"));
    EXPECT_EQ (db.getConfig ("no value"), "");

    db.close();
    EXPECT_FALSE (db.setConfig ("k", "v"));
    EXPECT_EQ (db.getConfig (gainKey), "");
}

// A damaged or foreign file can hold any bytes in a text column: a cut sequence, a stray
// continuation byte, a NUL. They read as U+FFFD, never past the end of the column.
TEST_F (KesDatabaseRecordsTest, InvalidUtf8InRowsReadsAsReplacementCharacters)
{
    // CAST from a blob literal puts the bytes into the text column as they are. Each bad byte
    // becomes one U+FFFD: 41 E6 97 reads as A and two marks, 61 00 62 as a, one mark and b, and in
    // 80 C3 A4 FF the valid pair C3 A4 survives between two marks.
    ASSERT_TRUE (db.execute ("INSERT INTO app_config (key, value) VALUES ('cut', CAST (X'41E697' AS TEXT)), "
                             "('nul', CAST (X'610062' AS TEXT)), ('stray', CAST (X'80C3A4FF' AS TEXT))"));
    ASSERT_TRUE (db.execute ("INSERT INTO stem_folders (folder_path, display_name, date_added) "
                             "VALUES (CAST (X'2FFF2F' AS TEXT), CAST (X'F09F8E' AS TEXT), 1)"));
    const juce::String r = juce::String::fromUTF8 ("\xef\xbf\xbd");
    EXPECT_EQ (db.getConfig ("cut"), "A" + r + r);
    EXPECT_EQ (db.getConfig ("nul"), "a" + r + "b");
    EXPECT_EQ (db.getConfig ("stray"), r + juce::String::fromUTF8 ("\xc3\xa4") + r);
    const auto folders = db.recentFolders (10);
    ASSERT_EQ (folders.size(), 1u);
    EXPECT_EQ (folders[0].folderPath, "/" + r + "/");
    // F0 9F 8E is a four-byte character cut after three bytes, which gives three marks rather than
    // one.
    EXPECT_EQ (folders[0].displayName, r + r + r);
    EXPECT_FALSE (folders[0].exists);
}

TEST_F (KesDatabaseRecordsTest, RecordsSurviveReopeningTheFile)
{
    const auto id = db.rememberFolder (makeFolder ("Stems"));
    ASSERT_TRUE (db.setSessionState (id, kHostile));
    ASSERT_TRUE (db.storeAnalysis (id, 120.0, 16, 0.0, 1, 0, kHostile));
    ASSERT_TRUE (db.setConfig (kHostile, kHostile));

    db.close();
    // The id taken before closing must still name the same folder after the file is opened again.
    ASSERT_TRUE (db.open (KesDatabase::libraryFile (temp.folder()))) << db.getLastError();
    EXPECT_EQ (db.getSessionState (id), kHostile);
    EXPECT_EQ (db.loadAnalysisJson (id), kHostile);
    EXPECT_EQ (db.getConfig (kHostile), kHostile);
}
} // namespace
