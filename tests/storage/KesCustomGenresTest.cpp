/*
 * Runs the custom genre store against a real SQLite library in a temporary folder, then tests its
 * id, menu and vocabulary helpers without a database. A genre is a row in custom_genres plus one
 * row per word in custom_genre_words, and both must change together or not at all. add returns the
 * new row or 0 and update returns a bool, both with a reason in the error text; rename and remove
 * give just a bool. Some tests use SQL directly to plant damaged rows, force a failure or count
 * what is left.
 */
#include "storage/KesCustomGenres.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Genres = KesCustomGenres;

class KesCustomGenresTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
    // library that did not open.
    void SetUp() override { ASSERT_TRUE (db.open (KesDatabase::libraryFile (temp.folder()))) << db.getLastError(); }

    std::int64_t count (const char* sql)
    {
        KesDatabase::Statement q (db.getConnection(), sql);
        // Gives -1 when the query yields no row, a value COUNT cannot return, so a broken query is
        // not mistaken for an empty table.
        return q.step() == SQLITE_ROW ? q.integer (0) : -1;
    }
    // Flattens the words to key=word in their given order, so one comparison covers keys, words
    // and order.
    static juce::StringArray pairs (const Genres::Genre& g)
    {
        juce::StringArray out;
        for (const auto& w : g.words)
            out.add (w.key + "=" + w.word);
        return out;
    }

    // The order of these members matters: genres is built on db, and db opens its file in temp.
    // Destruction runs the other way round, so the database is gone before its folder.
    kestro::test::TempFolder temp;
    KesDatabase db;
    Genres genres { db };
};

TEST_F (KesCustomGenresTest, AddedGenreComesBackTrimmedWithItsPlaceKeys)
{
    // Filled beforehand to show that a successful add clears an old message.
    juce::String error = "stale";
    const auto row = genres.add ("  Club  ", "electronic", { " Warmup ", "", "Rise", "  ", "Peak" }, error);
    ASSERT_GT (row, 0) << error;
    EXPECT_TRUE (error.isEmpty());

    const auto all = genres.all();
    ASSERT_EQ (all.size(), 1u);
    EXPECT_EQ (all[0].row, row);
    EXPECT_EQ (all[0].id, Genres::idForRow (row));
    EXPECT_EQ (all[0].name, "Club");
    EXPECT_EQ (all[0].borrowed, "electronic");
    EXPECT_GT (all[0].madeAt, 0);
    // Empty words are dropped before places are given out: the third kept word takes the third place.
    EXPECT_EQ (pairs (all[0]), juce::StringArray ("intro=Warmup", "altintro=Rise", "buildup=Peak"));
    EXPECT_EQ (Genres::wordForKey (all[0], "buildup"), "Peak");
    // Three words fill three places, so drop has none and yields an empty text.
    EXPECT_EQ (Genres::wordForKey (all[0], "drop"), "");
}

TEST_F (KesCustomGenresTest, CheckRefusesBadGenresWithTheirTexts)
{
    struct Case
    {
        juce::String name, borrowed;
        juce::StringArray words;
        const char* error;
    };
    // Borrowed keys must match exactly, so Pop is refused where pop works. Words are trimmed
    // before they are compared, which makes " A " a repeat of A, and blank ones do not count as
    // words. Seven names exceed the six places of pop.
    const Case cases[] = {
        { "   ", "pop", { "A" }, "A genre needs a name." },
        { "X", "Pop", { "A" }, "\"Pop\" is not a built-in genre to borrow from." },
        { "X", "", { "A" }, "\"\" is not a built-in genre to borrow from." },
        { "X", "rock", { " ", "" }, "A genre needs at least one section name." },
        { "X", "rock", { "A", "B", " A " }, "\"A\" is used twice. Each place needs its own word, or the two cannot be told apart later." },
        { "X", "pop", { "1", "2", "3", "4", "5", "6", "7" }, "That genre has 6 places to borrow, and you gave 7 names." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.error);
        juce::String error;
        EXPECT_EQ (genres.add (c.name, c.borrowed, c.words, error), 0);
        EXPECT_EQ (error, c.error);
    }
    EXPECT_EQ (count ("SELECT COUNT(*) FROM custom_genres"), 0);

    // Case alone makes two words different.
    juce::String error;
    EXPECT_GT (genres.add ("Cased", "pop", { "Hook", "hook" }, error), 0) << error;
}

TEST_F (KesCustomGenresTest, UpdateReplacesWordsAndRefusesUnknownRows)
{
    kestro::test::CapturingLogger log;
    juce::String error;
    const auto row = genres.add ("Mine", "electronic", { "A", "B", "C" }, error);
    ASSERT_GT (row, 0);

    EXPECT_TRUE (genres.update (row, " Yours ", "pop", { "Start", "Song" }, error)) << error;
    auto all = genres.all();
    ASSERT_EQ (all.size(), 1u);
    EXPECT_EQ (all[0].name, "Yours");
    EXPECT_EQ (all[0].borrowed, "pop");
    // Keys follow the newly borrowed genre: the second place is altintro in electronic but verse
    // in pop. The third word of the old set must be gone.
    EXPECT_EQ (pairs (all[0]), juce::StringArray ("intro=Start", "verse=Song"));
    EXPECT_TRUE (log.lines().contains ("Genres | update | id " + juce::String (row) + " | Yours | borrows pop | 2 words"));

    // An unknown positive row gets as far as the write and fails there, while row 0 is turned down
    // with a text of its own.
    EXPECT_FALSE (genres.update (row + 7, "Ghost", "pop", { "Z" }, error));
    EXPECT_EQ (error, "The library refused the write.");
    EXPECT_FALSE (genres.update (0, "Ghost", "pop", { "Z" }, error));
    EXPECT_EQ (error, "That genre is not in the library.");
    EXPECT_FALSE (genres.update (row, "Ghost", "rock", {}, error));
    EXPECT_EQ (error, "A genre needs at least one section name.");
    // Two words and the name Yours show that none of the three refused updates touched the stored
    // genre.
    EXPECT_EQ (count ("SELECT COUNT(*) FROM custom_genre_words"), 2);
    EXPECT_EQ (genres.all()[0].name, "Yours");
}

TEST_F (KesCustomGenresTest, RenameAndRemoveLogAndCascade)
{
    kestro::test::CapturingLogger log;
    juce::String error;
    const auto row = genres.add ("Mine", "rock", { "A", "B" }, error);
    ASSERT_GT (row, 0);
    const auto id = juce::String (row);

    EXPECT_FALSE (genres.rename (row, "   "));
    EXPECT_FALSE (genres.rename (0, "Name"));
    EXPECT_TRUE (genres.rename (row, " New "));
    EXPECT_TRUE (genres.rename (row + 5, "Nobody")); // finished, though no row changed
    EXPECT_EQ (genres.all()[0].name, "New");

    EXPECT_FALSE (genres.remove (-1));
    EXPECT_TRUE (genres.remove (row));
    EXPECT_TRUE (genres.all().empty());
    // SQLite follows foreign key cascades only on connections that have foreign keys enabled, so a
    // count of 0 covers that setting as well.
    EXPECT_EQ (count ("SELECT COUNT(*) FROM custom_genre_words"), 0);

    const auto lines = log.lines();
    EXPECT_TRUE (lines.contains ("Genres | rename | id " + id + " | New | ok"));
    EXPECT_TRUE (lines.contains ("Genres | delete | id " + id + " | ok, words removed by cascade"));
}

TEST_F (KesCustomGenresTest, AllKeepsCreationOrderAndReadsDamagedRows)
{
    // Rows written by hand: an unknown borrowed key, words with odd keys, positions out of order, a made_at tie.
    ASSERT_TRUE (db.execute ("INSERT INTO custom_genres (id, name, borrowed, made_at) VALUES (5, 'Late', 'jazz', 200), (9, 'Early', 'pop', 100), (3, 'Tie', 'pop', 200)"));
    // Position 1 is inserted before position 0, so reading in insertion order would give the words
    // the wrong way round. The doubled quote is SQL's way of writing one quote inside a text.
    ASSERT_TRUE (db.execute ("INSERT INTO custom_genre_words (genre_id, position, key, word) VALUES (5, 1, 'nokey', 'B'), (5, 0, '', 'A''; DROP TABLE custom_genres; --')"));
    const auto all = genres.all();
    ASSERT_EQ (all.size(), 3u);
    // Sorted by made_at, 100 before 200, with the row number breaking the tie: 3 comes before 5
    // although it was inserted later.
    EXPECT_EQ (all[0].name, "Early");
    EXPECT_EQ (all[1].id, "genre:3");
    EXPECT_EQ (all[2].id, "genre:5");
    // Odd and empty keys are handed back as stored. The unknown genre jazz is not rejected on
    // reading but falls back to the electronic vocabulary.
    EXPECT_EQ (pairs (all[2]), juce::StringArray ("=A'; DROP TABLE custom_genres; --", "nokey=B"));
    EXPECT_EQ (Genres::vocabularyOf (all[2].borrowed), kestro::Vocabulary::electronic);

    // A stored name with quotes goes through bound parameters untouched.
    juce::String error;
    EXPECT_TRUE (genres.update (5, "It's \"mine\"", "hiphop", { "x'); --" }, error)) << error;
    EXPECT_EQ (genres.all()[2].name, "It's \"mine\"");
    EXPECT_EQ (count ("SELECT COUNT(*) FROM custom_genres"), 3);
}

TEST_F (KesCustomGenresTest, AFailedWordWriteLeavesNoTrace)
{
    juce::String error;
    const auto row = genres.add ("Kept", "pop", { "A", "B" }, error);
    ASSERT_GT (row, 0);
    // The trigger refuses the word at position 1, after the genre row and the first word have gone
    // in. RAISE(ABORT) undoes just the failing statement, so the store itself has to roll back the
    // earlier ones. A temporary trigger exists only on its own connection, which works here
    // because genres writes through the same db.
    ASSERT_TRUE (db.execute ("CREATE TEMP TRIGGER refuse_second BEFORE INSERT ON custom_genre_words WHEN NEW.position = 1 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    EXPECT_EQ (genres.add ("Lost", "pop", { "X", "Y" }, error), 0);
    EXPECT_EQ (error, "The library refused the write.");
    EXPECT_FALSE (genres.update (row, "Changed", "rock", { "P", "Q" }, error));
    EXPECT_EQ (error, "The library refused the write.");

    // The lost genre left no row, and the failed update restored name, borrowed genre and words
    // together.
    const auto all = genres.all();
    ASSERT_EQ (all.size(), 1u);
    EXPECT_EQ (all[0].name, "Kept");
    EXPECT_EQ (all[0].borrowed, "pop");
    EXPECT_EQ (pairs (all[0]), juce::StringArray ("intro=A", "verse=B"));
}

TEST_F (KesCustomGenresTest, ClosedLibraryRefusesEverything)
{
    db.close();
    juce::String error;
    // The arguments are valid, so the closed library is the sole reason to refuse.
    EXPECT_EQ (genres.add ("A", "pop", { "x" }, error), 0);
    EXPECT_EQ (error, "The library is not open.");
    EXPECT_FALSE (genres.update (1, "A", "pop", { "x" }, error));
    EXPECT_EQ (error, "The library is not open.");
    EXPECT_FALSE (genres.rename (1, "A"));
    EXPECT_FALSE (genres.remove (1));
    EXPECT_TRUE (genres.all().empty());
}

TEST (KesCustomGenresIds, IdsAndRowsRoundTripAndDamagedIdsGiveZero)
{
    EXPECT_TRUE (Genres::isCustomId ("genre:4"));
    EXPECT_FALSE (Genres::isCustomId ("user:4"));
    EXPECT_EQ (Genres::idForRow (42), "genre:42");
    // The number is read up to the first character that does not fit, so 12abc gives 12, and
    // leading spaces and a sign are accepted. One above the 64-bit maximum gives 0 instead of
    // being clamped. The prefix is case-sensitive. Negative rows come through as they are, so
    // callers must refuse them, as remove does with -1.
    const struct
    {
        const char* id;
        std::int64_t row;
    } cases[] = {
        { "genre:42", 42 }, { "genre:12abc", 12 }, { "genre:", 0 }, { "genre:  -3", -3 }, { "genre:+7", 7 },
        { "genre:x1", 0 }, { "user:5", 0 }, { "Genre:5", 0 }, { "genre:9223372036854775807", 9223372036854775807LL },
        { "genre:-9223372036854775808", std::numeric_limits<std::int64_t>::min() }, { "genre:9223372036854775808", 0 },
        { "genre:99999999999999999999999", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_EQ (Genres::rowFromId (c.id), c.row);
    }
}

TEST (KesCustomGenresMenu, ChoicesAndIndicesFollowTheMenuOrder)
{
    using Kind = Genres::Choice::Kind;
    const struct
    {
        int index;
        Kind kind;
        int at;
    } cases[] = { { -1, Kind::NewGenre, -1 }, { 0, Kind::BuiltIn, 0 }, { 3, Kind::BuiltIn, 3 }, { 4, Kind::Custom, 0 },
                  { 5, Kind::Custom, 1 }, { 6, Kind::NewGenre, -1 }, { 99, Kind::NewGenre, -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        // With 4 built-in and 2 custom genres, 0 to 3 are built-in and 4 to 5 custom, counted from
        // 0 again: 5 - 4 = 1. Other indices, -1 included, mean a new genre and carry -1.
        const auto choice = Genres::menuChoiceAt (c.index, 4, 2);
        EXPECT_EQ (choice.kind, c.kind);
        EXPECT_EQ (choice.index, c.at);
    }

    std::vector<Genres::Genre> list (2);
    list[0].id = "genre:8";
    list[1].id = "genre:3";
    // The index is the position in the list plus the built-in count, 1 + 4 = 5, and does not
    // depend on the row number in the id. An unknown or empty id gives -1, which menuChoiceAt
    // reads as a new genre.
    EXPECT_EQ (Genres::menuIndexOfId (list, "genre:3", 4), 5);
    EXPECT_EQ (Genres::menuIndexOfId (list, "genre:4", 4), -1);
    EXPECT_EQ (Genres::menuIndexOfId (list, "", 4), -1);

    EXPECT_EQ (Genres::vocabularyOf ("rock"), kestro::Vocabulary::rock);
    EXPECT_EQ (Genres::vocabularyOf ("Rock"), kestro::Vocabulary::electronic);
    EXPECT_EQ (Genres::placesOf ("electronic"), 9);
    // The same six places that the refusal text for seven names mentions.
    EXPECT_EQ (Genres::placesOf ("pop"), 6);
}
} // namespace
