/*
 * Keeps user-made genres in two tables: one row per genre, and one row per word, tied by position
 * to a place of the borrowed built-in vocabulary. Both add and update pass their input through
 * checkGenre, then write the genre row and its words in one transaction, so a failure leaves no
 * genre with half its words. Reading goes through all, which rebuilds the ids from the row
 * numbers. The static functions translate between rows, ids, vocabulary keys and menu positions
 * without touching the database.
 */
#include "storage/KesCustomGenres.h"

#include <limits>

namespace
{
// Written by idForRow and skipped by length in rowFromId, so both directions must share it.
const juce::String kIdPrefix ("genre:");
const char* const kNotOpen = "The library is not open.";
const char* const kRefused = "The library refused the write.";

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

// Needed ahead of vocabularyOf, which turns any unknown key into electronic: without this test
// "jazz" would quietly borrow the electronic places. The match is exact, so "Pop" is refused.
bool isBuiltInKey (const juce::String& key)
{
    return key == "electronic" || key == "pop" || key == "hiphop" || key == "rock";
}

// The span only points at the vocabulary's entries and does not own them. A missing table becomes
// an empty span, which checkGenre rejects.
std::span<const kestro::VocabularyEntry> placesFor (const juce::String& borrowed)
{
    std::size_t count = 0;
    const auto* entries = kestro::vocabularyEntries (KesCustomGenres::vocabularyOf (borrowed), count);
    return entries == nullptr ? std::span<const kestro::VocabularyEntry>() : std::span (entries, count);
}

// The shared check of add and update: cleaned words and places on success, else the error text.
juce::String checkGenre (const juce::String& name, const juce::String& borrowed, const juce::StringArray& words,
                         juce::StringArray& cleaned, std::span<const kestro::VocabularyEntry>& places)
{
    if (name.trim().isEmpty())
        return "A genre needs a name.";
    if (! isBuiltInKey (borrowed))
        return quoted (borrowed) + " is not a built-in genre to borrow from.";

    // Blank entries are dropped and the rest close up, so positions count the kept words: "Intro",
    // " ", "Drop" puts "Drop" at place 1, not 2.
    cleaned.clear();
    for (const auto& w : words)
        if (const auto t = w.trim(); t.isNotEmpty())
            cleaned.add (t);
    if (cleaned.isEmpty())
        return "A genre needs at least one section name.";

    // Compared after trimming, so "Drop" and " Drop " count as the same word.
    for (int i = 0; i < cleaned.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (cleaned[i] == cleaned[j]) // exact: words that differ in case are both kept
                return quoted (cleaned[i]) + " is used twice. Each place needs its own word, or the two cannot be told apart later.";

    const int count = KesCustomGenres::placesOf (borrowed);
    // Fewer words than places is allowed; the places left over simply get no word.
    if (cleaned.size() > count)
        return "That genre has " + juce::String (count) + " places to borrow, and you gave " + juce::String (cleaned.size()) + " names.";

    places = placesFor (borrowed);
    // Guarantees an entry for each word, which writeWords needs when it pairs them by index.
    if (places.empty() || places.size() < static_cast<std::size_t> (cleaned.size()))
        return "The borrowed genre has no names.";
    return {};
}
} // namespace

// Looks at the prefix alone: "genre:" without a number passes here, and rowFromId then yields 0.
bool KesCustomGenres::isCustomId (const juce::String& id)
{
    return id.startsWith (kIdPrefix);
}

juce::String KesCustomGenres::idForRow (std::int64_t row)
{
    return kIdPrefix + juce::String (row);
}

// Reads like a lenient number parser: "genre:42" gives 42, "genre: -7x" gives -7 and "genre:x"
// gives 0. Callers can pass the result on, as update, rename and remove refuse 0 and below.
std::int64_t KesCustomGenres::rowFromId (const juce::String& id)
{
    if (! isCustomId (id))
        return 0;
    // The digits are read in place: a pointer into a temporary substring would dangle.
    auto p = id.getCharPointer() + kIdPrefix.length();
    while (p.isWhitespace())
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Accumulate towards the sign so the most negative value still fits; beyond 64 bits names no row.
    std::int64_t value = 0;
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = static_cast<int> (*p - '0');
        // Tests before multiplying, because signed overflow is undefined. With value
        // 922337203685477580, a next digit 7 just fits the maximum, while for 8 the limit drops to
        // 922337203685477579 and the result is 0.
        if (negative ? value < (kMin + digit) / 10 : value > (kMax - digit) / 10)
            return 0;
        value = value * 10 + (negative ? -digit : digit);
    }
    return value;
}

std::vector<KesCustomGenres::Genre> KesCustomGenres::all()
{
    std::vector<Genre> out;
    if (! db.isOpen())
        return out;
    // The id settles ties between genres made in the same millisecond, which keeps the order
    // stable.
    KesDatabase::Statement q (db.getConnection(), "SELECT id, name, borrowed, made_at FROM custom_genres ORDER BY made_at ASC, id ASC");
    while (q.step() == SQLITE_ROW)
    {
        Genre g;
        g.row = q.integer (0);
        g.id = idForRow (g.row);
        g.name = q.text (1);
        g.borrowed = q.text (2);
        g.madeAt = q.integer (3);
        out.push_back (std::move (g));
    }
    // Prepared once and run again for each genre, after the first query has been read to its end.
    KesDatabase::Statement w (db.getConnection(), "SELECT key, word FROM custom_genre_words WHERE genre_id = ?1 ORDER BY position ASC");
    for (auto& g : out)
    {
        if (! w.bind (1, g.row))
            continue;
        while (w.step() == SQLITE_ROW)
            g.words.push_back ({ w.text (0), w.text (1) });
        // SQLite refuses new bindings on a statement that has been stepped but not reset, so the
        // next genre depends on this.
        w.reset();
    }
    return out;
}

std::int64_t KesCustomGenres::add (const juce::String& name, const juce::String& borrowed, const juce::StringArray& words, juce::String& error)
{
    error.clear();
    if (! db.isOpen())
    {
        error = kNotOpen;
        return 0;
    }
    juce::StringArray cleaned;
    std::span<const kestro::VocabularyEntry> places;
    if (error = checkGenre (name, borrowed, words, cleaned, places); error.isNotEmpty())
        return 0;

    std::int64_t row = 0;
    // Returning false from the body makes the database roll back, so a failed word insert also
    // removes the genre row.
    const bool ok = db.inTransaction ([&]
                                      {
        KesDatabase::Statement q (db.getConnection(), "INSERT INTO custom_genres (name, borrowed, made_at) VALUES (?1, ?2, ?3)");
        if (! q.bind (1, name.trim()) || ! q.bind (2, borrowed) || ! q.bind (3, static_cast<std::int64_t> (juce::Time::currentTimeMillis()))
            || q.step() != SQLITE_DONE)
            return false;
        // Read straight after the insert: the word rows need this number, and their own inserts
        // can change what the call returns.
        row = sqlite3_last_insert_rowid (db.getConnection());
        return writeWords (row, cleaned, places); });
    if (! ok)
    {
        error = kRefused;
        // The row variable may already hold a number that was rolled back, so 0 is returned in its
        // place.
        return 0;
    }
    return row;
}

// The creation time is not touched, so an edited genre keeps its place in the list from all.
bool KesCustomGenres::update (std::int64_t row, const juce::String& name, const juce::String& borrowed, const juce::StringArray& words, juce::String& error)
{
    error.clear();
    if (! db.isOpen())
        error = kNotOpen;
    else if (row <= 0)
        error = "That genre is not in the library.";
    if (error.isNotEmpty())
        return false;
    juce::StringArray cleaned;
    std::span<const kestro::VocabularyEntry> places;
    if (error = checkGenre (name, borrowed, words, cleaned, places); error.isNotEmpty())
        return false;

    const auto trimmed = name.trim();
    const bool ok = db.inTransaction ([&]
                                      {
        auto* c = db.getConnection();
        KesDatabase::Statement set (c, "UPDATE custom_genres SET name = ?1, borrowed = ?2 WHERE id = ?3");
        if (! set.bind (1, trimmed) || ! set.bind (2, borrowed) || ! set.bind (3, row) || set.step() != SQLITE_DONE
            || sqlite3_changes (c) == 0)
            return false;
        // All old words go before the new ones are written: when four words become three, the
        // fourth would otherwise remain. Deleting none is fine too.
        KesDatabase::Statement drop (c, "DELETE FROM custom_genre_words WHERE genre_id = ?1");
        if (! drop.bind (1, row) || drop.step() != SQLITE_DONE)
            return false;
        return writeWords (row, cleaned, places); });
    if (! ok)
    {
        error = kRefused;
        return false;
    }
    // Reached only after the commit, so the log names no update that was rolled back.
    juce::Logger::writeToLog ("Genres | update | id " + juce::String (row) + " | " + trimmed + " | borrows " + borrowed + " | "
                              + juce::String (cleaned.size()) + " words");
    return true;
}

bool KesCustomGenres::rename (std::int64_t row, const juce::String& name)
{
    const auto trimmed = name.trim();
    if (row <= 0 || ! db.isOpen() || trimmed.isEmpty())
        return false;
    // A single statement is its own transaction in SQLite, so no explicit one is needed here.
    KesDatabase::Statement q (db.getConnection(), "UPDATE custom_genres SET name = ?1 WHERE id = ?2");
    const bool ok = q.bind (1, trimmed) && q.bind (2, row) && q.step() == SQLITE_DONE;
    juce::Logger::writeToLog ("Genres | rename | id " + juce::String (row) + " | " + trimmed + (ok ? " | ok" : " | failed"));
    return ok;
}

// Deletes only the genre row. The words depend on foreign key enforcement, which SQLite applies
// per connection and KesDatabase switches on when opening.
bool KesCustomGenres::remove (std::int64_t row)
{
    if (row <= 0 || ! db.isOpen())
        return false;
    KesDatabase::Statement q (db.getConnection(), "DELETE FROM custom_genres WHERE id = ?1");
    const bool ok = q.bind (1, row) && q.step() == SQLITE_DONE;
    juce::Logger::writeToLog ("Genres | delete | id " + juce::String (row) + (ok ? " | ok, words removed by cascade" : " | failed"));
    return ok;
}

// Opens no transaction: on false, the words inserted so far stay until the caller rolls back, so
// call it inside one as add and update do.
bool KesCustomGenres::writeWords (std::int64_t row, const juce::StringArray& words, std::span<const kestro::VocabularyEntry> places)
{
    // Guards the indexing below for callers that have not been through checkGenre.
    if (places.size() < static_cast<std::size_t> (words.size()))
        return false;
    KesDatabase::Statement q (db.getConnection(), "INSERT INTO custom_genre_words (genre_id, position, key, word) VALUES (?1, ?2, ?3, ?4)");
    for (int i = 0; i < words.size(); ++i)
    {
        // The third word gets position 2 and the key of places[2]; later lookups go by that key.
        const auto& place = places[static_cast<std::size_t> (i)];
        if (! q.bind (1, row) || ! q.bind (2, static_cast<std::int64_t> (i)) || ! q.bind (3, juce::String::fromUTF8 (place.key))
            || ! q.bind (4, words[i]) || q.step() != SQLITE_DONE)
            return false;
        // Clears the bindings as well, which is why all four values are bound again in each round.
        q.reset();
    }
    return true;
}

kestro::Vocabulary KesCustomGenres::vocabularyOf (const juce::String& borrowed)
{
    if (borrowed == "pop")
        return kestro::Vocabulary::pop;
    if (borrowed == "hiphop")
        return kestro::Vocabulary::hiphop;
    if (borrowed == "rock")
        return kestro::Vocabulary::rock;
    // Also the answer for an unknown key, so a stored genre with an odd borrowed value still gets
    // a vocabulary.
    return kestro::Vocabulary::electronic;
}

int KesCustomGenres::placesOf (const juce::String& borrowed)
{
    return static_cast<int> (kestro::vocabularyNameCount (vocabularyOf (borrowed)));
}

// An empty result means the genre has no word for that place, which is normal when it has fewer
// words than places.
juce::String KesCustomGenres::wordForKey (const Genre& genre, const juce::String& key)
{
    for (const auto& w : genre.words)
        if (w.key == key)
            return w.word;
    return {};
}

// With 4 built-in and 2 custom genres, 0 to 3 are built-in, 4 and 5 are custom 0 and 1, and 6 or
// more means a new genre. A negative index gives that default as well.
KesCustomGenres::Choice KesCustomGenres::menuChoiceAt (int index, int builtInCount, int customCount)
{
    if (index < 0)
        return {};
    if (index < builtInCount)
        return { Choice::Kind::BuiltIn, index };
    if (index - builtInCount < customCount) // subtracted first: no overflow near the int limit
        return { Choice::Kind::Custom, index - builtInCount };
    return {};
}

// The reverse of menuChoiceAt for custom genres when offset is the number of built-ins: the second
// genre with offset 4 gives 5, which maps back to custom 1.
int KesCustomGenres::menuIndexOfId (const std::vector<Genre>& genres, const juce::String& id, int offset)
{
    if (id.isEmpty())
        return -1;
    for (std::size_t i = 0; i < genres.size(); ++i)
        if (genres[i].id == id)
            return offset + static_cast<int> (i);
    return -1;
}
