/*
 * Runs the ledger for cached track folders against a real library file in a temporary folder.
 * Bookings, removals and totals go through the ledger, while the fixture reads and rewrites
 * last_used with its own SQL on the same connection, so a test can fix the age of a row and then
 * check the order the ledger reports. The last test gives the ledger a database that was never
 * opened.
 */
#include "storage/KesDatabaseLedger.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
class KesDatabaseLedgerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (db.open (KesDatabase::libraryFile (temp.folder()))) << db.getLastError(); }

    // Sets a row's time of use by hand, so order does not hang on the clock.
    void setLastUsed (const char* fingerprint, std::int64_t millis)
    {
        KesDatabase::Statement q (db.getConnection(), "UPDATE track_cache SET last_used = ?1 WHERE fingerprint = ?2");
        // SQLITE_DONE also comes back when no row matched, so a mistyped fingerprint passes here
        // and shows only later as a wrong order.
        ASSERT_TRUE (q.bind (1, millis) && q.bind (2, juce::String (fingerprint)));
        ASSERT_EQ (q.step(), SQLITE_DONE);
    }
    // Returns -1 when there is no such row, a value that fails a check for a later time.
    std::int64_t lastUsed (const char* fingerprint)
    {
        KesDatabase::Statement q (db.getConnection(), "SELECT last_used FROM track_cache WHERE fingerprint = ?1");
        EXPECT_TRUE (q.bind (1, juce::String (fingerprint)));
        return q.step() == SQLITE_ROW ? q.integer (0) : -1;
    }
    // Keeps the order of the entries, so one comparison covers order, rows and sizes: fingerprint
    // b with 300 bytes becomes "b=300".
    static juce::StringArray names (const std::vector<KesTrackCache::Eintrag>& entries)
    {
        juce::StringArray out;
        for (const auto& e : entries)
            out.add (e.fingerprint + "=" + juce::String (e.bytes));
        return out;
    }

    kestro::test::TempFolder temp;
    KesDatabase db;
    // Must stay below db, which it is built from; members are constructed in the order they are
    // declared.
    KesDatabaseLedger ledger { db };
};

TEST_F (KesDatabaseLedgerTest, BooksFoldersAndRefusesNegativeBytesOrNoFingerprint)
{
    EXPECT_EQ (ledger.gesamtBytes(), 0);
    EXPECT_TRUE (ledger.verbuche ("a", "/cache/a", 0));
    EXPECT_TRUE (ledger.verbuche ("b", "/cache/b", 300));
    EXPECT_FALSE (ledger.verbuche ("c", "/cache/c", -1));
    EXPECT_FALSE (ledger.verbuche ("", "/cache/d", 5));
    EXPECT_EQ (names (ledger.aelteste (10)), juce::StringArray ("a=0", "b=300"));
    EXPECT_EQ (ledger.gesamtBytes(), 300);

    EXPECT_FALSE (db.rememberTrackCache ("c", "/cache/c", -1));
    EXPECT_EQ (db.getLastError(), "track_cache: negative Bytezahl fuer c");
}

TEST_F (KesDatabaseLedgerTest, AKnownFingerprintOnlyMovesItsTimeOfUse)
{
    ASSERT_TRUE (ledger.verbuche ("a", "/cache/a", 100));
    // With the time set back to 1, any current time is greater, so the check does not need the
    // clock to tick between two bookings.
    setLastUsed ("a", 1);
    EXPECT_TRUE (ledger.verbuche ("a", "/cache/elsewhere", 999));
    EXPECT_GT (lastUsed ("a"), 1);
    EXPECT_EQ (names (ledger.aelteste (10)), juce::StringArray ("a=100"));

    KesDatabase::Statement q (db.getConnection(), "SELECT folder_path FROM track_cache");
    ASSERT_EQ (q.step(), SQLITE_ROW);
    EXPECT_EQ (q.text (0), "/cache/a");

    // The plain upsert, by contrast, overwrites.
    EXPECT_TRUE (db.rememberTrackCache ("a", "/cache/new", 7));
    EXPECT_EQ (ledger.gesamtBytes(), 7);
}

TEST_F (KesDatabaseLedgerTest, OldestComeFirstWithTiesInBookingOrder)
{
    for (const char* f : { "late", "tie1", "tie2", "early" })
        ASSERT_TRUE (ledger.verbuche (f, juce::String ("/cache/") + f, 10));
    setLastUsed ("late", 300);
    setLastUsed ("tie1", 200);
    setLastUsed ("tie2", 200);
    setLastUsed ("early", 100);

    EXPECT_EQ (names (ledger.aelteste (3)), juce::StringArray ("early=10", "tie1=10", "tie2=10"));
    EXPECT_TRUE (ledger.aelteste (0).empty());
    EXPECT_TRUE (ledger.aelteste (-2).empty());

    ledger.vergiss ("tie1");
    ledger.vergiss ("never-booked");
    EXPECT_EQ (names (ledger.aelteste (10)), juce::StringArray ("early=10", "tie2=10", "late=10"));
    // Four rows of 10 bytes less tie1 leave 30; forgetting an unknown fingerprint changes nothing.
    EXPECT_EQ (ledger.gesamtBytes(), 30);
    EXPECT_FALSE (db.touchTrackCache ("never-booked"));
}

TEST (KesDatabaseLedgerClosed, WithoutAConnectionNothingIsBooked)
{
    KesDatabase closed;
    KesDatabaseLedger ledger (closed);
    EXPECT_FALSE (ledger.verbuche ("a", "/cache/a", 1));
    EXPECT_EQ (ledger.gesamtBytes(), 0);
    EXPECT_TRUE (ledger.aelteste (5).empty());
    EXPECT_FALSE (closed.forgetTrackCache ("a"));
}
} // namespace
