/*
 * Exercises the track cache against real files in a temporary folder. A fingerprint computed from
 * the stems names the entry's folder, writing a decoded load fills that folder with a JSON header
 * and raw sample files, and reading checks the header against the fingerprint and the requested
 * paths before handing the tracks back. Failed reads are expected to be plain misses and refused
 * writes to return 0 bytes. The sweep tests pair empty entry folders with an in-memory ledger, so
 * gigabytes can be booked without being written. Tests that need a changed setting alter a copy of
 * the shared access object and leave the fixture's own untouched.
 */
#include "pipeline/KesTrackCache.h"

#include "tests/support/CapturingLogger.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace
{
using kestro::test::CapturingLogger;
using kestro::test::TempFolder;
namespace cache = KesTrackCache;

// Widened to 64 bits before use, because 8 or 9 of these do not fit in a 32-bit integer.
constexpr std::int64_t kGiB = std::int64_t{ 1 } << 30;

// The ledger in memory: entries in booking order, each with its last use.
class MemoryLedger : public cache::Ledger
{
public:
    // The clock goes up by one per booking, so earlier bookings count as older. Booking a
    // fingerprint twice adds a second row; both then count towards the total.
    void book (const juce::String& fingerprint, std::int64_t bytes) { entries.push_back ({ fingerprint, bytes, ++clock }); }

    std::int64_t gesamtBytes() override
    {
        std::int64_t total = 0;
        for (const auto& e : entries)
            total += e.bytes;
        return total;
    }

    // Sorts a copy, so the booking order stays as it is. An n of 0 or less gives an empty list,
    // and an n beyond the number of rows gives them all.
    std::vector<cache::Eintrag> aelteste (int n) override
    {
        auto sorted = entries;
        std::stable_sort (sorted.begin(), sorted.end(), [] (const Row& a, const Row& b)
                          { return a.lastUse < b.lastUse; });
        std::vector<cache::Eintrag> out;
        for (const auto& e : sorted)
            if (static_cast<int> (out.size()) < n)
                out.push_back ({ e.fingerprint, e.bytes });
        return out;
    }

    void vergiss (const juce::String& fingerprint) override
    {
        // Recorded even when no row matches, so the tests see which calls the sweep made and in
        // which order.
        forgotten.add (fingerprint);
        std::erase_if (entries, [&] (const Row& e)
                       { return e.fingerprint == fingerprint; });
    }

    juce::StringArray forgotten;

private:
    struct Row
    {
        juce::String fingerprint;
        std::int64_t bytes = 0;
        int lastUse = 0;
    };
    std::vector<Row> entries;
    int clock = 0;
};

// The framework takes a time of 0 as "leave it", so the epoch is set directly.
bool setModifiedAtZero (const juce::File& file)
{
    // Value-initialised, so access and modification time are both 0. Files treated this way cannot
    // be told apart by their time.
    const utimbuf times{};
    return utime (file.getFullPathName().toRawUTF8(), &times) == 0;
}

// Compares bytes because == on floats would call a NaN unequal to itself and -0 equal to +0. The
// empty check keeps possibly null data pointers away from memcmp.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0);
}

// A song folder with real files (the fingerprint reads their metadata) and a decoded load of them.
struct Song
{
    explicit Song (const juce::File& dir, int trackCount = 2)
    {
        dir.createDirectory();
        for (int i = 0; i < trackCount; ++i)
        {
            const auto file = dir.getChildFile ("stem" + juce::String (i + 1) + ".wav");
            // The stems hold short text, not audio. The decoded samples are made up below, so the
            // cache tests need no decoder.
            file.replaceWithText ("not audio " + juce::String (i));
            files.add (file.getFullPathName());

            // Values a conversion would spoil: -0, a denormal, a NaN payload, the extremes.
            std::vector<float> samples{ 0.25f * static_cast<float> (i + 1), -0.0f, std::numeric_limits<float>::denorm_min(),
                                        std::numeric_limits<float>::max(), -std::numeric_limits<float>::lowest() };
            std::uint32_t nanBits = 0x7fc01234u;
            float nan = 0.0f;
            // Copied as bytes, since a numeric conversion of the integer would give an ordinary
            // large float and not this bit pattern.
            std::memcpy (&nan, &nanBits, sizeof nan);
            samples.push_back (nan);
            // Gives each track its own length: six special values plus 1000 make 1006 samples for
            // the first and 2006 for the second. A mix-up of the two files therefore shows.
            for (int k = 0; k < 1000 * (i + 1); ++k)
                samples.push_back (static_cast<float> (k % 97) / 97.0f - 0.5f);

            // The peak is handed in and does not follow from the samples: 0.5 for the first track,
            // 0.625 for the second. Both are exact in binary, so they can be compared with plain
            // equality after reading back.
            loaded.tracks.push_back (kestro::buildTrack (file.getFileName().toStdString(), static_cast<std::size_t> (i + 1), samples, 0.5 + 0.125 * i));
            loaded.sources.push_back ({ file.getFullPathName(), 44100.0, 2, 1.5 + i });
        }
    }

    // Counts samples over all tracks. At four bytes each, this gives the size of the sample files
    // on disk.
    std::int64_t sampleCount() const
    {
        std::int64_t n = 0;
        for (const auto& t : loaded.tracks)
            n += static_cast<std::int64_t> (t.samples.size());
        return n;
    }

    juce::StringArray files;
    // Tracks and sources run parallel to files: index i means the same stem in all three.
    KesAudioLoader::Result loaded;
};

// Gives each test its own temporary folder and an open cache with the default budget and a ledger
// assumed present.
class TrackCacheTest : public ::testing::Test
{
protected:
    TempFolder temp;
    // Only names the folder and creates nothing, which lets tests check that a refused write
    // leaves no folder behind. It is built from temp, so it must stay declared after it.
    cache::Access access{ temp.file ("data").getChildFile ("track_cache"), cache::kDefaultBudget, true };

    juce::File entry (const juce::String& fingerprint) const { return access.folder.getChildFile (fingerprint); }

    // Stores a song under its own fingerprint and expects a byte count above 0. That holds only
    // for a first write, since an entry that already exists gives 0.
    juce::String writeSong (const Song& song)
    {
        const auto fingerprint = cache::abdruck (song.files);
        EXPECT_GT (cache::schreibe (access, fingerprint, song.loaded), 0);
        return fingerprint;
    }

    // Lists the direct subfolders, entries and unfinished writes alike. Sorting makes comparisons
    // independent of the order in which the file system returns them.
    juce::StringArray folderNames() const
    {
        juce::StringArray names;
        for (const auto& f : access.folder.findChildFiles (juce::File::findDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }
};

TEST_F (TrackCacheTest, FingerprintHashesPathsSizesTimesAndAllTheData)
{
    const auto a = temp.file ("a.wav");
    ASSERT_TRUE (a.replaceWithText ("0123456789"));
    ASSERT_TRUE (setModifiedAtZero (a));
    const auto print = cache::abdruck ({ a.getFullPathName() });
    // Up to 16 lower-case hex digits, not exactly 16, so a print with fewer digits is valid too.
    EXPECT_TRUE (print.isNotEmpty() && print.containsOnly ("0123456789abcdef") && print.length() <= 16) << print;
    EXPECT_EQ (cache::abdruck ({ a.getFullPathName() }), print) << "the same file gives the same print";

    EXPECT_EQ (cache::abdruck ({}), "");
    // One missing file voids the whole list; there is no print for the files that do exist.
    EXPECT_EQ (cache::abdruck ({ a.getFullPathName(), temp.file ("missing.wav").getFullPathName() }), "");
    EXPECT_EQ (cache::abdruck ({ "relative.wav" }), "");
    EXPECT_EQ (cache::abdruck ({ temp.folder().getFullPathName() }), "") << "a folder is no file";

    // Two folders of stems with equal names, sizes and times: the paths and the data tell them apart.
    const auto copy = temp.file ("other").getChildFile ("a.wav");
    ASSERT_TRUE (copy.getParentDirectory().createDirectory());
    ASSERT_TRUE (a.copyFileTo (copy));
    ASSERT_TRUE (setModifiedAtZero (copy));
    // Name, size, time and bytes all agree here, so the different folder alone has to change the
    // print.
    EXPECT_NE (cache::abdruck ({ copy.getFullPathName() }), print);

    // Same path, size and time, other data (a take re-rendered in place with its time restored).
    const auto before = cache::abdruck ({ copy.getFullPathName() });
    // Still ten bytes, with only the last digit changed from 9 to 0. With the time set back to 0
    // as well, only the content differs.
    ASSERT_TRUE (copy.replaceWithText ("0123456780"));
    ASSERT_TRUE (setModifiedAtZero (copy));
    EXPECT_NE (cache::abdruck ({ copy.getFullPathName() }), before);

    // The middle of a long file counts too, not only its ends.
    juce::MemoryBlock data (200000, true);
    const auto big = temp.file ("big.wav");
    ASSERT_TRUE (big.replaceWithData (data.getData(), data.getSize()));
    ASSERT_TRUE (setModifiedAtZero (big));
    const auto bigPrint = cache::abdruck ({ big.getFullPathName() });
    // Byte 100000 of 200000 lies halfway in. A print taken from the head and tail of the file
    // would not notice it.
    static_cast<char*> (data.getData())[100000] = 1;
    ASSERT_TRUE (big.replaceWithData (data.getData(), data.getSize()));
    ASSERT_TRUE (setModifiedAtZero (big));
    EXPECT_NE (cache::abdruck ({ big.getFullPathName() }), bigPrint);
    // And every other byte: one a quarter of the way in.
    const auto middlePrint = cache::abdruck ({ big.getFullPathName() });
    // The byte changed earlier stays 1, so the two prints compared below differ by this single
    // byte.
    static_cast<char*> (data.getData())[50000] = 1;
    ASSERT_TRUE (big.replaceWithData (data.getData(), data.getSize()));
    ASSERT_TRUE (setModifiedAtZero (big));
    EXPECT_NE (cache::abdruck ({ big.getFullPathName() }), middlePrint);

    // Touched: a new print.
    ASSERT_TRUE (copy.setLastModificationTime (juce::Time (1000)));
    EXPECT_NE (cache::abdruck ({ copy.getFullPathName() }), before);
}

TEST_F (TrackCacheTest, TwoFoldersOfLookAlikeStemsNeverShareAnEntry)
{
    const Song first (temp.file ("first"));
    const Song second (temp.file ("second"));
    for (int i = 0; i < first.files.size(); ++i)
    {
        // With times equal too, the stems of both songs match in name, size, time and content,
        // which leaves the folder as the only difference.
        ASSERT_TRUE (setModifiedAtZero (juce::File (first.files[i])));
        ASSERT_TRUE (setModifiedAtZero (juce::File (second.files[i])));
    }
    const auto fingerprint = writeSong (first);
    EXPECT_NE (cache::abdruck (second.files), fingerprint);
    // Even a caller holding the right fingerprint is refused, because the paths stored in the
    // header must match the requested ones.
    EXPECT_FALSE (cache::lies (access, fingerprint, second.files).has_value()) << "another folder's files never read this entry";
    EXPECT_TRUE (cache::lies (access, fingerprint, first.files).has_value());
}

TEST_F (TrackCacheTest, AnEntryOfTheOlderNamesOnlyRuleIsMissedNotMisread)
{
    const Song song (temp.file ("song"));
    const auto fingerprint = writeSong (song);
    const auto kopf = entry (fingerprint).getChildFile ("kopf.json");
    const auto text = kopf.loadFileAsString();

    // An older entry: version 2 in its header and only the file names in its paths.
    auto older = text.replace ("\"fassung\": " + juce::String (cache::kFassung), "\"fassung\": 2");
    // Guards the test itself: if the header's format changed and the replacement found nothing,
    // the read below would be checking an undamaged entry.
    ASSERT_NE (older, text);
    ASSERT_TRUE (kopf.replaceWithText (older));
    EXPECT_FALSE (cache::lies (access, fingerprint, song.files).has_value());

    // Starts again from the current header, so the version is valid and only the shortened paths
    // can cause the miss. Paths are searched in their quoted JSON form, which also covers
    // characters that JSON escapes.
    auto namesOnly = text;
    for (const auto& path : song.files)
        namesOnly = namesOnly.replace (juce::JSON::toString (path), juce::JSON::toString (juce::File (path).getFileName()));
    ASSERT_NE (namesOnly, text);
    ASSERT_TRUE (kopf.replaceWithText (namesOnly));
    EXPECT_FALSE (cache::lies (access, fingerprint, song.files).has_value());
}

TEST_F (TrackCacheTest, TrackFileNamesArePaddedToTwoDigits)
{
    EXPECT_EQ (cache::spurDateiName (1), "01.f32");
    EXPECT_EQ (cache::spurDateiName (12), "12.f32");
    // Two digits are a minimum width; longer numbers are kept whole, so track 123 does not collide
    // with track 12 or 23.
    EXPECT_EQ (cache::spurDateiName (123), "123.f32");
}

TEST_F (TrackCacheTest, WrittenTracksReadBackBitForBit)
{
    const Song song (temp.file ("song"));
    const auto fingerprint = cache::abdruck (song.files);
    const auto written = cache::schreibe (access, fingerprint, song.loaded);

    const auto kopf = entry (fingerprint).getChildFile ("kopf.json");
    ASSERT_TRUE (kopf.existsAsFile());
    // The return value covers the header and the sample files. The two stems hold 1006 and 2006
    // samples, so the samples make up 3012 * 4 = 12048 bytes of it.
    EXPECT_EQ (written, kopf.getSize() + 4 * song.sampleCount());
    EXPECT_EQ (cache::belegteBytes (access, fingerprint), written);
    EXPECT_EQ (folderNames(), juce::StringArray (fingerprint)); // no unfinished folder left behind

    const auto text = kopf.loadFileAsString();
    // Pins the header's exact text, including key order, indentation and CRLF line ends. The
    // version is a literal 3 here and in the damage cases below, so raising kFassung means
    // updating these strings too.
    EXPECT_TRUE (text.startsWith ("{\r\n  \"fassung\": 3,\r\n  \"abdruck\": \"" + fingerprint + "\",\r\n  \"spuren\": [\r\n"));
    // Seventeen significant digits are enough for any double to be read back as the same value,
    // which the exact comparisons further down depend on.
    EXPECT_TRUE (text.contains ("\"sampleRate\": 4.4100000000000000e+04, \"channels\": 2, \"seconds\": 1.5000000000000000e+00, \"peak\": 5.0000000000000000e-01"));
    EXPECT_TRUE (text.endsWith ("}\r\n  ]\r\n}\r\n"));
    // Once the CRLF pairs are taken out, a remaining line feed would be one written without its
    // carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto read = cache::lies (access, fingerprint, song.files);
    ASSERT_TRUE (read.has_value());
    ASSERT_EQ (read->tracks.size(), song.loaded.tracks.size());
    ASSERT_EQ (read->sources.size(), song.loaded.sources.size());
    for (size_t i = 0; i < read->tracks.size(); ++i)
    {
        SCOPED_TRACE (i);
        // Compared by bits because the samples contain a NaN, for which a vector comparison would
        // fail even on identical data.
        EXPECT_TRUE (sameBits (read->tracks[i].samples, song.loaded.tracks[i].samples));
        EXPECT_EQ (read->tracks[i].id, song.loaded.tracks[i].id);
        EXPECT_EQ (read->tracks[i].peak, song.loaded.tracks[i].peak);
        EXPECT_EQ (read->sources[i].path, song.loaded.sources[i].path);
        EXPECT_EQ (read->sources[i].sampleRate, 44100.0);
        EXPECT_EQ (read->sources[i].channels, 2);
        EXPECT_EQ (read->sources[i].seconds, song.loaded.sources[i].seconds);
    }
    // A read result looks like a load that succeeded in full: not cancelled, without error and
    // with nothing skipped. Analysis tracks come back empty.
    EXPECT_FALSE (read->cancelled);
    EXPECT_TRUE (read->error.isEmpty());
    EXPECT_TRUE (read->skipped.isEmpty());
    EXPECT_TRUE (read->analysisTracks.empty());
}

TEST_F (TrackCacheTest, SameNamesInAnotherFolderDoNotReadTheEntry)
{
    const Song song (temp.file ("song"));
    const auto fingerprint = writeSong (song);

    // The requested files carry the same names; the stored paths point elsewhere.
    juce::StringArray moved;
    for (const auto& path : song.files)
        moved.add (temp.file ("moved").getChildFile (juce::File (path).getFileName()).getFullPathName());
    EXPECT_FALSE (cache::lies (access, fingerprint, moved).has_value());

    const auto read = cache::lies (access, fingerprint, song.files);
    ASSERT_TRUE (read.has_value());
    // The miss did not harm the entry, and the sources keep the order of the requested files.
    EXPECT_EQ (read->sources[1].path, song.files[1]);
}

TEST_F (TrackCacheTest, ChangedFilesGiveANewFingerprintAndMiss)
{
    const Song song (temp.file ("song"));
    const auto before = writeSong (song);

    // The new text is longer, so the size changes along with the content and the result does not
    // hang on the resolution of file times.
    ASSERT_TRUE (juce::File (song.files[0]).replaceWithText ("changed and longer"));
    const auto after = cache::abdruck (song.files);
    EXPECT_NE (after, before);
    EXPECT_FALSE (cache::lies (access, after, song.files).has_value());
    // The old entry still reads under its old print although the file on disk has changed. Reading
    // does not check the stems again, so callers must compute a fresh fingerprint before each
    // lookup.
    EXPECT_TRUE (cache::lies (access, before, song.files).has_value());
}

TEST_F (TrackCacheTest, AnExistingEntryIsNeverRewritten)
{
    Song song (temp.file ("song"));
    const auto fingerprint = writeSong (song);
    const auto kopfBefore = entry (fingerprint).getChildFile ("kopf.json").loadFileAsString();

    // Ten samples in place of 1006 would give a different header, so a rewrite would show in the
    // comparison below.
    song.loaded.tracks[0].samples.assign (10, 1.0f);
    // Returning 0 means nothing was written. It does not tell an entry that already exists from a
    // refused or failed write.
    EXPECT_EQ (cache::schreibe (access, fingerprint, song.loaded), 0);
    EXPECT_EQ (entry (fingerprint).getChildFile ("kopf.json").loadFileAsString(), kopfBefore);
    EXPECT_EQ (folderNames().size(), 1);
}

TEST_F (TrackCacheTest, IncompleteLoadsOrClosedCachesWriteNothing)
{
    const Song song (temp.file ("song"));
    const auto fingerprint = cache::abdruck (song.files);

    struct Case
    {
        const char* what;
        // Receives references to copies and spoils one condition in them; everything else stays
        // valid.
        std::function<void (cache::Access&, juce::String&, KesAudioLoader::Result&)> change;
    };
    // Each case isolates one reason to refuse. The case without tracks clears the sources as well,
    // because otherwise the differing counts alone could explain the refusal.
    const std::vector<Case> cases{
        { "budget 0", [] (auto& a, auto&, auto&)
          { a.budget = 0; } },
        { "no ledger", [] (auto& a, auto&, auto&)
          { a.hasLedger = false; } },
        { "no folder", [] (auto& a, auto&, auto&)
          { a.folder = juce::File(); } },
        { "empty fingerprint", [] (auto&, auto& f, auto&)
          { f = {}; } },
        { "fingerprint naming a path", [] (auto&, auto& f, auto&)
          { f = "../escape"; } },
        { "error", [] (auto&, auto&, auto& r)
          { r.error = "broken"; } },
        { "cancelled", [] (auto&, auto&, auto& r)
          { r.cancelled = true; } },
        { "no tracks", [] (auto&, auto&, auto& r)
          { r.tracks.clear(); r.sources.clear(); } },
        { "sources and tracks differ", [] (auto&, auto&, auto& r)
          { r.sources.pop_back(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Fresh copies for each case, so one case's change cannot leak into the next.
        auto a = access;
        auto f = fingerprint;
        auto r = song.loaded;
        c.change (a, f, r);
        EXPECT_EQ (cache::schreibe (a, f, r), 0);
        // The refusal has to come before any folder is created, not after a write that is then
        // undone.
        EXPECT_FALSE (access.folder.exists());
        EXPECT_FALSE (temp.file ("escape").exists());
    }
}

// 2^64 + n in decimal.
juce::String beyond64Bits (std::size_t n)
{
    // For n = 2006 this gives 18446744073709553622. Cut to its low 64 bits, that is 2006 again, so
    // a parser that wraps would see the correct count.
    juce::BigInteger value;
    value.setBit (64);
    value += juce::BigInteger (static_cast<juce::int64> (n));
    return value.toString (10);
}

// Damages one thing at a time and expects a miss, then restores the entry and expects a hit. The
// hit shows that the damage, and nothing left over from an earlier case, caused the miss.
TEST_F (TrackCacheTest, DamagedEntriesAreMisses)
{
    const Song song (temp.file ("song"));
    const auto fingerprint = writeSong (song);
    const auto kopf = entry (fingerprint).getChildFile ("kopf.json");
    const auto original = kopf.loadFileAsString();
    const auto secondTrack = entry (fingerprint).getChildFile ("02.f32");
    juce::MemoryBlock secondBytes;
    ASSERT_TRUE (secondTrack.loadFileAsData (secondBytes));
    const auto samples2 = juce::String (static_cast<int> (song.loaded.tracks[1].samples.size()));

    // A file outside the entry that a damaged header might try to point at.
    const auto outside = access.folder.getChildFile ("outside.f32");
    // Holds the exact bytes of the second track. A reader that followed a damaged header here
    // would find data of the right size, so only a check of the name can turn it away.
    ASSERT_TRUE (outside.replaceWithData (secondBytes.getData(), secondBytes.getSize()));

    // The text after the last track's opening brace. The case that is one track short cuts it out
    // and closes the list again, which leaves well-formed JSON with a single track.
    const auto lastTrackLine = original.fromLastOccurrenceOf (",\r\n    {", false, false);
    struct Case
    {
        const char* what;
        // Replaces the whole header for this case.
        juce::String kopfText; // empty: no kopf.json at all
        // A value of 0 deletes the file instead of leaving an empty one.
        std::int64_t secondTrackBytes = -1; // keep the second track file at this many bytes (-1: whole)
    };
    // Most header cases are edits of the valid text, so the rest of the header still matches and
    // only the edited field can cause the miss.
    const std::vector<Case> cases{
        { "truncated header", original.substring (0, original.length() / 2) },
        { "not JSON", "\x01\xff garbage" },
        { "header is an array", "[1, 2, 3]" },
        { "no header", "" },
        { "fassung 1", original.replace ("\"fassung\": 3", "\"fassung\": 1") },
        { "fassung as text", original.replace ("\"fassung\": 3", "\"fassung\": \"3\"") },
        { "fassung missing", original.replace ("\"fassung\": 3,", "") },
        { "other abdruck", original.replace (fingerprint, "123abc") },
        { "one track short", original.replace (",\r\n    {" + lastTrackLine, "\r\n  ]\r\n}\r\n") },
        { "samples 2^29", original.replace ("\"samples\": " + samples2, "\"samples\": 536870912") },
        { "samples negative", original.replace ("\"samples\": " + samples2, "\"samples\": -4") },
        { "samples fractional", original.replace ("\"samples\": " + samples2, "\"samples\": 3.5") },
        // 2^64 + the count wraps to the right count in the framework's parser; it must not.
        { "samples beyond 64 bits", original.replace ("\"samples\": " + samples2, "\"samples\": " + beyond64Bits (song.loaded.tracks[1].samples.size())) },
        // The framework's recursive parser would run out of stack here.
        { "nested 60,000 deep", "{\"fassung\": 2, \"x\": " + juce::String::repeatedString ("[", 60000) },
        { "datei escaping the entry", original.replace ("\"datei\": \"02.f32\"", "\"datei\": \"../outside.f32\"") },
        { "datei absolute", original.replace ("\"datei\": \"02.f32\"", "\"datei\": " + juce::JSON::toString (outside.getFullPathName())) },
        { "datei of another track", original.replace ("\"datei\": \"02.f32\"", "\"datei\": \"01.f32\"") },
        { "path not a text", original.replace ("\"path\": " + juce::JSON::toString (song.files[1]), "\"path\": 7") },
        { "sample file one byte short", original, static_cast<std::int64_t> (secondBytes.getSize()) - 1 },
        { "sample file gone", original, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const bool headerDone = c.kopfText.isEmpty() ? kopf.deleteFile() : kopf.replaceWithText (c.kopfText);
        ASSERT_TRUE (headerDone);
        if (c.secondTrackBytes == 0)
        {
            ASSERT_TRUE (secondTrack.deleteFile());
        }
        else if (c.secondTrackBytes > 0)
        {
            ASSERT_TRUE (secondTrack.replaceWithData (secondBytes.getData(), static_cast<size_t> (c.secondTrackBytes)));
        }
        // Only cases that leave the sample file whole must change the header. Without this check,
        // a replacement that no longer matches would go unnoticed or be blamed on the reader.
        if (c.secondTrackBytes < 0)
        {
            EXPECT_NE (c.kopfText, original) << "the case edits nothing";
        }

        EXPECT_FALSE (cache::lies (access, fingerprint, song.files).has_value());

        // Header and samples are both put back whatever the case changed, so the next case starts
        // from a complete entry.
        ASSERT_TRUE (kopf.replaceWithText (original));
        ASSERT_TRUE (secondTrack.replaceWithData (secondBytes.getData(), secondBytes.getSize()));
        ASSERT_TRUE (cache::lies (access, fingerprint, song.files).has_value());
    }

    // Headers found to break the parser (each holds our fingerprint and the fuzz target's tracks).
    for (const auto& fixture : juce::File (KES_AUDIO_FIXTURES "/kopf").findChildFiles (juce::File::findFiles, false, "*.json"))
    {
        SCOPED_TRACE (fixture.getFileName());
        // Overwrites the header left by the previous fixture, so no restoring is needed between
        // rounds.
        ASSERT_TRUE (fixture.copyFileTo (kopf));
        EXPECT_FALSE (cache::lies (access, fingerprint, song.files).has_value());
    }
    // The valid header has to be back before the next checks, or they would miss because of the
    // last fixture and not because of the request.
    ASSERT_TRUE (kopf.replaceWithText (original));

    // Requests that cannot match, and fingerprints that are no fingerprints.
    EXPECT_FALSE (cache::lies (access, fingerprint, juce::StringArray (song.files[0])).has_value());
    EXPECT_FALSE (cache::lies (access, fingerprint, {}).has_value());
    // The last of these leads back to the cache folder itself, which exists, so a mere check for
    // existence would let it through.
    for (const auto* bad : { "", "..", ".", "../track_cache/" })
        EXPECT_FALSE (cache::lies (access, bad, song.files).has_value()) << bad;
    auto off = access;
    // A budget of 0 turns the cache off for reading and for size queries as well, even though the
    // entry is still on disk.
    off.budget = 0;
    EXPECT_FALSE (cache::lies (off, fingerprint, song.files).has_value());
    EXPECT_EQ (cache::belegteBytes (off, fingerprint), 0);
    EXPECT_EQ (cache::belegteBytes (access, "abcdef"), 0);
    EXPECT_EQ (cache::belegteBytes (access, ".."), 0);
}

TEST_F (TrackCacheTest, WithoutLedgerNothingIsWrittenButEntriesAreRead)
{
    const Song song (temp.file ("song"));
    const auto fingerprint = writeSong (song);
    auto noLedger = access;
    // The missing ledger blocks only writing, since a new entry could not be booked and so would
    // never be found by the budget sweep.
    noLedger.hasLedger = false;
    EXPECT_TRUE (cache::lies (noLedger, fingerprint, song.files).has_value());

    const Song other (temp.file ("other"), 1);
    EXPECT_EQ (cache::schreibe (noLedger, cache::abdruck (other.files), other.loaded), 0);
    EXPECT_EQ (folderNames().size(), 1);
}

TEST_F (TrackCacheTest, SweepRemovesUnfinishedWritesAndTheLeastRecentlyUsedOverBudget)
{
    MemoryLedger ledger;
    std::vector<juce::String> prints;
    for (int i = 0; i < 9; ++i)
    {
        prints.push_back (juce::String::toHexString (0xa0 + i));
        // Creating the header also creates the entry's folder. The file stays empty; the sweep
        // goes by the booked sizes, not by what is on disk.
        ASSERT_TRUE (entry (prints.back()).getChildFile ("kopf.json").create().wasOk());
        ledger.book (prints.back(), kGiB);
    }
    // An unfinished write is a sibling folder named after the fingerprint with .teil- and a unique
    // suffix.
    const auto unfinished = entry (prints[0] + ".teil-" + juce::Uuid().toDashedString());
    ASSERT_TRUE (unfinished.getChildFile ("01.f32").create().wasOk());

    // Budget 0: nothing at all happens.
    auto off = access;
    off.budget = 0;
    const auto none = cache::aufraeumen (off, &ledger);
    EXPECT_EQ (none.unfinished + none.removed + none.failures, 0);
    EXPECT_TRUE (unfinished.exists());

    // 9 GiB booked, 8 GiB allowed: the oldest entry goes, and then the sweep stops.
    const auto report = cache::aufraeumen (access, &ledger);
    EXPECT_EQ (report.unfinished, 1);
    // Removing one entry brings 9 GiB down to exactly 8, which is the budget. Being equal to it is
    // allowed, so the sweep stops there.
    EXPECT_EQ (report.removed, 1);
    // The booked size is reported, although the deleted folder held only an empty file.
    EXPECT_EQ (report.bytes, kGiB);
    EXPECT_EQ (report.failures, 0);
    EXPECT_FALSE (unfinished.exists());
    EXPECT_FALSE (entry (prints[0]).exists());
    EXPECT_TRUE (entry (prints[1]).exists());
    EXPECT_EQ (ledger.forgotten, juce::StringArray (prints[0]));

    // A smaller budget takes the next oldest in order; a folder already gone counts as deleted.
    ASSERT_TRUE (entry (prints[1]).deleteRecursively());
    auto small = access;
    // 8 GiB are still booked. After two removals 6 GiB remain, which is too much; after the third
    // it is 5 GiB, one byte under the budget.
    small.budget = 5 * kGiB + 1;
    const auto more = cache::aufraeumen (small, &ledger);
    // Includes the entry whose folder was deleted by hand above. It must be forgotten too, or its
    // booking would keep counting against the budget.
    EXPECT_EQ (more.removed, 3);
    EXPECT_EQ (ledger.forgotten, juce::StringArray (prints[0], prints[1], prints[2], prints[3]));
    EXPECT_TRUE (entry (prints[4]).exists());

    // Without a ledger only unfinished writes go.
    ASSERT_TRUE (entry ("ff.teil-x").createDirectory().wasOk());
    // Five entries are left, but without a ledger their sizes and ages are unknown, so the budget
    // is not applied.
    const auto alone = cache::aufraeumen (small, nullptr);
    EXPECT_EQ (alone.unfinished, 1);
    EXPECT_EQ (alone.removed, 0);
}

TEST_F (TrackCacheTest, SweepNeverDeletesByABookingThatIsNoFingerprint)
{
    MemoryLedger ledger;
    ASSERT_TRUE (entry ("abc").getChildFile ("kopf.json").create().wasOk());
    const auto outside = temp.file ("data").getChildFile ("keep.txt");
    ASSERT_TRUE (outside.replaceWithText ("keep"));
    // Joined to the cache folder, these would name the folder itself or one of its parents, so
    // deleting by them would take far more than an entry.
    for (const auto* bad : { "", ".", "..", "../..", "abc/../.." })
        ledger.book (bad, kGiB);
    ledger.book ("abc", kGiB);

    auto tight = access;
    // One byte is less than any single booking, so the sweep has to work through all six.
    tight.budget = 1;
    const auto report = cache::aufraeumen (tight, &ledger);
    // The five invalid bookings count as removed along with abc: they leave the ledger, but
    // nothing is deleted on their behalf.
    EXPECT_EQ (report.removed, 6);
    EXPECT_EQ (report.failures, 0);
    EXPECT_EQ (ledger.gesamtBytes(), 0);
    EXPECT_TRUE (access.folder.isDirectory());
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_FALSE (entry ("abc").exists());
}

TEST_F (TrackCacheTest, SweepCountsAFolderItCannotDeleteAndGoesOn)
{
    MemoryLedger ledger;
    for (const auto* print : { "a1", "a2", "a3" })
    {
        ASSERT_TRUE (entry (print).getChildFile ("kopf.json").create().wasOk());
        ledger.book (print, kGiB);
    }
    // A folder without write permission keeps its files; root ignores the permission.
    ASSERT_EQ (chmod (entry ("a1").getFullPathName().toRawUTF8(), 0555), 0);
    // Tries the permission out instead of asking for the user's identity, so the test adapts to
    // whatever the system really enforces.
    const bool permissionsBite = ! entry ("a1").getChildFile ("probe").create().wasOk();
    if (! permissionsBite)
    {
        // Write permission has to return before skipping too, or the folder's contents could not
        // be deleted afterwards.
        chmod (entry ("a1").getFullPathName().toRawUTF8(), 0755);
        GTEST_SKIP() << "file permissions do not apply to this user";
    }

    auto budget = access;
    // 3 GiB are booked. The oldest entry, a1, cannot be deleted and still counts, so a2 goes next;
    // that leaves 2 GiB, which fits, and a3 stays.
    budget.budget = 2 * kGiB;
    const auto report = cache::aufraeumen (budget, &ledger);
    chmod (entry ("a1").getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (report.failures, 1);
    EXPECT_EQ (report.removed, 1);
    // The failed entry is not forgotten. Its booking remains, so its bytes still count and a later
    // sweep can try again.
    EXPECT_EQ (ledger.forgotten, juce::StringArray ("a2"));
    EXPECT_TRUE (entry ("a1").exists());
    EXPECT_TRUE (entry ("a3").exists());
}

TEST_F (TrackCacheTest, ClearingRemovesEveryFolder)
{
    MemoryLedger ledger;
    const Song first (temp.file ("first"));
    const Song second (temp.file ("second"), 1);
    const auto a = writeSong (first);
    const auto b = writeSong (second);
    const auto bytes = cache::belegteBytes (access, a) + cache::belegteBytes (access, b);
    const auto unfinished = entry (a + ".teil-" + juce::Uuid().toDashedString());
    ASSERT_TRUE (unfinished.createDirectory().wasOk());
    ASSERT_TRUE (unfinished.getChildFile ("01.f32").replaceWithText ("1234"));
    // Booked at one byte each, far from the real sizes, to show that clearing reports what it
    // finds on disk and not what the ledger says.
    ledger.book (a, 1);
    ledger.book (b, 1);

    const auto report = cache::leere (access, &ledger);
    // Two entries and one unfinished write; clearing makes no distinction between them.
    EXPECT_EQ (report.removed, 3);
    // The extra 4 are the bytes of the text in the unfinished folder.
    EXPECT_EQ (report.bytes, bytes + 4);
    EXPECT_EQ (report.failures, 0);
    EXPECT_TRUE (folderNames().isEmpty());
    EXPECT_EQ (ledger.gesamtBytes(), 0);
    EXPECT_FALSE (cache::lies (access, a, first.files).has_value());

    // The cache turned off still clears; sizes then count as 0.
    ASSERT_TRUE (entry ("abc").createDirectory().wasOk());
    ASSERT_TRUE (entry ("abc").getChildFile ("kopf.json").replaceWithText ("{}"));
    auto off = access;
    off.budget = 0;
    const auto offReport = cache::leere (off, nullptr);
    EXPECT_EQ (offReport.removed, 1);
    EXPECT_EQ (offReport.bytes, 0);
    // An access object without a folder has nothing to clear and must not fall back to some other
    // place.
    EXPECT_EQ (cache::leere ({}, nullptr).removed, 0);
}

TEST_F (TrackCacheTest, StartOpensTheDataFoldersCacheAndSweepsOnce)
{
    const KesPaths paths{ temp.file ("data") };
    {
        const auto access0 = cache::starte (paths, nullptr);
        EXPECT_EQ (access0.folder, temp.file ("data").getChildFile ("track_cache"));
        EXPECT_EQ (access0.budget, 8589934592);
        // Follows from the null ledger passed in, so this access can read entries but not write
        // them.
        EXPECT_FALSE (access0.hasLedger);
        EXPECT_FALSE (access0.folder.exists());
    }

    MemoryLedger ledger;
    ASSERT_TRUE (entry ("abc.teil-" + juce::Uuid().toDashedString()).createDirectory().wasOk());
    CapturingLogger logger;
    const auto opened = cache::starte (paths, &ledger);
    EXPECT_TRUE (opened.hasLedger);
    // Already empty when the call returns, so the sweep runs inside it and not later in the
    // background.
    EXPECT_TRUE (folderNames().isEmpty());
    EXPECT_EQ (logger.lines(), juce::StringArray ("Cache | swept | 1 unfinished, 0 over budget, 0 bytes"));

    (void) cache::starte (paths, &ledger);
    EXPECT_EQ (logger.lines().size(), 1); // a sweep that removed nothing writes no line
}
} // namespace
