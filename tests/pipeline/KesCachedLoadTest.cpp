/*
 * Loads short generated stems through KesCachedLoad::run and checks when the track cache serves
 * them, when it is bypassed and what gets written. A test builds a fixture with its own folders,
 * writes WAV files and loads them, often a second time after changing a file, the cache entry or
 * the access settings. A first load decodes the files and stores an entry named after their
 * fingerprint; a hit skips the decoding but runs the analysis again. Samples and tempo values from
 * both ways are compared bit for bit.
 */
#include "pipeline/KesCachedLoad.h"

#include "tests/pipeline/JobProgress.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/Signals.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
using kestro::test::TempFolder;
using Mode = KesAudioLoader::Mode;
using Stage = KesAnalysisJob::Stage;

using kestro::test::Call;
using kestro::test::Calls;

// Compares memory instead of values, so equal NaNs match while 0.0 and -0.0 differ. The size is
// checked first to keep memcmp in range, and empty vectors skip it because their data() may be
// null.
template <typename T>
bool sameBits (const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (T)) == 0);
}

// The same rule for single values: no tolerance, and a NaN equals a NaN with the same bits.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

void expectSameTracks (const std::vector<kestro::Track>& a, const std::vector<kestro::Track>& b)
{
    // Guards the indexing below. A failure returns from this helper only, so the caller carries on
    // with its other comparisons.
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].id, b[i].id);
        EXPECT_EQ (a[i].name, b[i].name);
        EXPECT_EQ (a[i].role, b[i].role);
        EXPECT_TRUE (sameBits (a[i].peak, b[i].peak)) << a[i].id;
        EXPECT_TRUE (sameBits (a[i].samples, b[i].samples)) << a[i].id;
    }
}

// Compares what two loads of the same audio must share. The tracks, sources and tempo values have
// to match exactly, whereas the single measurements and named sections are only counted. Name,
// mode and skipped files are not compared.
void expectSameLoad (const KesAnalysisJob::Result& a, const KesAnalysisJob::Result& b)
{
    expectSameTracks (a.loaded.tracks, b.loaded.tracks);
    expectSameTracks (a.loaded.analysisTracks, b.loaded.analysisTracks);
    EXPECT_EQ (a.loaded.analysisSources, b.loaded.analysisSources);
    ASSERT_EQ (a.loaded.sources.size(), b.loaded.sources.size());
    for (size_t i = 0; i < a.loaded.sources.size(); ++i)
    {
        EXPECT_EQ (a.loaded.sources[i].path, b.loaded.sources[i].path);
        EXPECT_TRUE (sameBits (a.loaded.sources[i].sampleRate, b.loaded.sources[i].sampleRate));
        EXPECT_EQ (a.loaded.sources[i].channels, b.loaded.sources[i].channels);
        EXPECT_TRUE (sameBits (a.loaded.sources[i].seconds, b.loaded.sources[i].seconds));
    }

    const auto& x = a.analysis;
    const auto& y = b.analysis;
    EXPECT_TRUE (sameBits (x.bpm, y.bpm));
    EXPECT_TRUE (sameBits (x.offset, y.offset));
    EXPECT_TRUE (sameBits (x.onset, y.onset));
    ASSERT_EQ (x.hypotheses.size(), y.hypotheses.size());
    for (size_t i = 0; i < x.hypotheses.size(); ++i)
    {
        EXPECT_TRUE (sameBits (x.hypotheses[i].bpm, y.hypotheses[i].bpm));
        EXPECT_TRUE (sameBits (x.hypotheses[i].offset, y.hypotheses[i].offset));
        EXPECT_TRUE (sameBits (x.hypotheses[i].value, y.hypotheses[i].value));
    }
    EXPECT_EQ (x.measurement.bars, y.measurement.bars);
    EXPECT_EQ (x.measurement.measurements.size(), y.measurement.measurements.size());
    EXPECT_TRUE (sameBits (x.sections.novelty4, y.sections.novelty4));
    EXPECT_EQ (x.sections.named.size(), y.sections.named.size());
}

// A data folder with its track cache and a song folder beside it, both fresh per test.
struct Fixture
{
    Fixture()
    {
        // getChildFile only forms a path and creates nothing. That lets tests take the mere
        // existence of this folder as proof that a load wrote to the cache.
        access.folder = temp.file ("data").getChildFile ("track_cache");
        access.budget = KesTrackCache::kDefaultBudget;
        access.hasLedger = true;
    }

    // Short stems with a steady kick at 128 bpm, as 44.1 kHz WAV files so the resampler runs.
    juce::StringArray writeStems (int count)
    {
        juce::StringArray files;
        for (int i = 0; i < count; ++i)
        {
            // The first three stems differ in kind, so mixed-up tracks show in the comparison.
            // From the third on they all hold the same 55 Hz tone.
            const auto signal = i == 0   ? kestro::test::kickPattern (128.0, 0.0, 12.0)
                                : i == 1 ? kestro::test::hatNoise (128.0, 0.0, 12.0)
                                         : kestro::test::tone (55.0, 12.0);
            files.add (writeFile ("Stem" + juce::String (i + 1) + ".wav", signal));
        }
        return files;
    }

    juce::String writeFile (const juce::String& name, const kestro::test::Signal& signal)
    {
        const auto file = temp.file ("song").getChildFile (name);
        file.getParentDirectory().createDirectory();
        // EXPECT and not ASSERT, because the fatal form returns without a value and so cannot be
        // used in a function that returns one.
        EXPECT_TRUE (kestro::test::writeMonoFile (file, signal, { kestro::test::AudioFileKind::wav, 44100.0, 16 }));
        return file.getFullPathName();
    }

    // The default flag is made anew at every call, so no load inherits a cancel from an earlier
    // one. Without calls an empty progress callback is passed. Everything else is fixed, so
    // repeated loads differ only in the files, the mode and what a test changes in access.
    KesCachedLoad::Ergebnis load (const juce::StringArray& files, Mode mode = Mode::stems, Calls* calls = nullptr,
                                  const KesAudioLoader::CancelFlag& cancel = std::make_shared<std::atomic<bool>> (false))
    {
        return KesCachedLoad::run (files, "Song", calls != nullptr ? calls->callback() : KesAnalysisJob::Progress{}, cancel,
                                   kestro::Vocabulary::electronic, mode, access, 0.0);
    }

    // Each entry is a folder of its own, so the number of folders is the number of stored loads.
    juce::Array<juce::File> entries() const { return access.folder.findChildFiles (juce::File::findDirectories, false); }

    // Adds up the files directly inside one entry, to be held against the byte counts that a load
    // reports.
    std::int64_t entrySize (const juce::String& fingerprint) const
    {
        std::int64_t total = 0;
        for (const auto& f : access.folder.getChildFile (fingerprint).findChildFiles (juce::File::findFiles, false))
            total += f.getSize();
        return total;
    }

    TempFolder temp;
    KesTrackCache::Access access;
};
} // namespace

TEST (KesCachedLoad, SecondLoadOfUnchangedFilesComesFromTheCacheBitForBit)
{
    for (const auto mode : { Mode::stems, Mode::fullMix })
    {
        SCOPED_TRACE (static_cast<int> (mode));
        Fixture f;
        // A full mix is a single file, but its analysis works on three tracks, as checked further
        // down. The cache has to bring those back too.
        const auto files = mode == Mode::stems ? f.writeStems (3) : f.writeStems (1);
        const int n = files.size();

        const auto first = f.load (files, mode);
        ASSERT_TRUE (first.job.loaded.error.isEmpty()) << first.job.loaded.error;
        EXPECT_FALSE (first.fromCache);
        EXPECT_EQ (first.fingerprint, KesTrackCache::abdruck (files));
        EXPECT_GT (first.bytesWritten, 0);
        // The cache was empty before, so its size after the first load is exactly what that load
        // wrote.
        EXPECT_EQ (first.cacheBytes, first.bytesWritten);
        ASSERT_EQ (f.entries().size(), 1);
        EXPECT_EQ (f.entries()[0].getFileName(), first.fingerprint);
        EXPECT_EQ (f.entrySize (first.fingerprint), first.bytesWritten);

        Calls calls;
        const auto second = f.load (files, mode, &calls);
        ASSERT_TRUE (second.job.loaded.error.isEmpty()) << second.job.loaded.error;
        EXPECT_TRUE (second.fromCache);
        EXPECT_FALSE (second.job.cancelled);
        EXPECT_EQ (second.fingerprint, first.fingerprint);
        EXPECT_EQ (second.bytesWritten, 0);
        EXPECT_EQ (second.cacheBytes, f.entrySize (first.fingerprint));
        EXPECT_EQ (second.job.mode, mode);
        EXPECT_EQ (second.job.name, "Song");
        // No filesDecoded stage appears: a hit goes straight to the analysis, with all n files
        // already counted as done.
        EXPECT_EQ (calls.all, std::vector<Call> ({ { Stage::analysing, n, n }, { Stage::finished, n, n } }));
        if (mode == Mode::fullMix)
        {
            EXPECT_EQ (second.job.loaded.analysisTracks.size(), 3u);
        }
        expectSameLoad (first.job, second.job);
        EXPECT_EQ (f.entries().size(), 1);
    }
}

TEST (KesCachedLoad, ChangedModificationTimeMissesAndWritesASecondEntry)
{
    Fixture f;
    const auto files = f.writeStems (2);
    const auto first = f.load (files);
    ASSERT_GT (first.bytesWritten, 0);

    const juce::File changed (files[1]);
    // The audio stays the same and only the time moves, by 10 s, which is well above the
    // resolution of coarse file systems.
    ASSERT_TRUE (changed.setLastModificationTime (changed.getLastModificationTime() + juce::RelativeTime::seconds (10.0)));
    Calls calls;
    const auto second = f.load (files, Mode::stems, &calls);
    EXPECT_FALSE (second.fromCache);
    EXPECT_NE (second.fingerprint, first.fingerprint);
    EXPECT_GT (second.bytesWritten, 0);
    // The first report being filesDecoded shows that the files were read again and not taken from
    // the older entry, which stays beside the new one.
    EXPECT_EQ (calls.all.front().stage, Stage::filesDecoded);
    EXPECT_EQ (f.entries().size(), 2);
    expectSameLoad (first.job, second.job);
}

TEST (KesCachedLoad, ARebounceCopiedWithItsTimesThatDiffersInTheMiddleIsAnalysedAgain)
{
    Fixture f;
    const auto files = f.writeStems (2);
    const auto first = f.load (files);
    ASSERT_GT (first.bytesWritten, 0);

    // The second stem bounced again with a change a quarter of the way in (away from its ends and
    // its middle), then copied over the old one keeping size and time, as cp -p, rsync -t or unzip do.
    const juce::File stem (files[1]);
    // Read before the overwrite, since writing the file sets a new time; it is put back after the
    // write for the same reason.
    const auto time = stem.getLastModificationTime();
    juce::MemoryBlock bytes;
    ASSERT_TRUE (stem.loadFileAsData (bytes));
    const auto size = bytes.getSize();
    auto* data = static_cast<char*> (bytes.getData());
    // XOR with a value other than zero changes every byte it touches, so 2000 bytes, or 1000
    // samples of 16 bits, surely differ. They lie far behind the header, and the size stays as it
    // was.
    for (std::size_t k = size / 4; k < size / 4 + 2000; ++k)
        data[k] = static_cast<char> (data[k] ^ 0x55);
    ASSERT_TRUE (stem.replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (stem.setLastModificationTime (time));
    // These two checks secure the premise: size and time no longer tell the takes apart, so the
    // new fingerprint below can only come from the content.
    ASSERT_EQ (stem.getSize(), static_cast<juce::int64> (size));
    ASSERT_EQ (stem.getLastModificationTime(), time);

    const auto second = f.load (files);
    EXPECT_FALSE (second.fromCache) << "the old analysis is not taken for the new take";
    EXPECT_NE (second.fingerprint, first.fingerprint);
    EXPECT_FALSE (sameBits (second.job.loaded.tracks[1].samples, first.job.loaded.tracks[1].samples));
    // The load before this one missed and stored the new take, so a third load finds an entry
    // under the new fingerprint.
    EXPECT_TRUE (f.load (files).fromCache) << "and the new take is then served from its own entry";
}

TEST (KesCachedLoad, DamagedEntryFallsBackToDecodingAndIsNotRewritten)
{
    // Each damage hits a different part of the entry: a sample file with 4 bytes left, a sample
    // file that is gone, and a header whose JSON breaks off in the middle.
    const std::vector<std::pair<const char*, std::function<void (const juce::File&)>>> damages{
        { "short sample file", [] (const juce::File& e)
          { e.getChildFile ("02.f32").replaceWithData ("abcd", 4); } },
        { "missing sample file", [] (const juce::File& e)
          { e.getChildFile ("01.f32").deleteFile(); } },
        { "broken header", [] (const juce::File& e)
          { e.getChildFile ("kopf.json").replaceWithText ("{ \"fassung\": 2,"); } },
    };
    for (const auto& [what, damage] : damages)
    {
        SCOPED_TRACE (what);
        Fixture f;
        const auto files = f.writeStems (2);
        const auto first = f.load (files);
        ASSERT_GT (first.bytesWritten, 0);
        // The fingerprint depends on the source files, which stay untouched, so the second load
        // looks at this very entry.
        const auto entry = f.access.folder.getChildFile (first.fingerprint);
        damage (entry);
        // Measured after the damage, so an equal size later on shows that the load left the entry
        // alone. A repaired entry would be larger again.
        const auto damagedSize = f.entrySize (first.fingerprint);

        const auto second = f.load (files);
        ASSERT_TRUE (second.job.loaded.error.isEmpty()) << second.job.loaded.error;
        EXPECT_FALSE (second.fromCache);
        EXPECT_EQ (second.bytesWritten, 0);
        // Nothing was read from the cache or written to it, so no bytes are reported, although the
        // damaged folder is still there.
        EXPECT_EQ (second.cacheBytes, 0);
        EXPECT_EQ (f.entrySize (first.fingerprint), damagedSize);
        EXPECT_EQ (f.entries().size(), 1);
        expectSameLoad (first.job, second.job);
    }
}

TEST (KesCachedLoad, CacheOffOrWithoutLedgerNeverWrites)
{
    struct Case
    {
        const char* what;
        std::int64_t budget;
        bool hasLedger;
    };
    for (const auto& c : { Case{ "budget 0", 0, true }, Case{ "negative budget", -1, true }, Case{ "no ledger", KesTrackCache::kDefaultBudget, false } })
    {
        SCOPED_TRACE (c.what);
        Fixture f;
        f.access.budget = c.budget;
        f.access.hasLedger = c.hasLedger;
        const auto files = f.writeStems (2);
        // The second round would find an entry if the first had stored one in spite of the
        // settings.
        for (int round = 0; round < 2; ++round)
        {
            const auto result = f.load (files);
            ASSERT_TRUE (result.job.loaded.error.isEmpty()) << result.job.loaded.error;
            EXPECT_FALSE (result.fromCache);
            // The fingerprint is worked out even when the cache is not used, so a caller cannot
            // take a filled one as a sign that something was stored.
            EXPECT_FALSE (result.fingerprint.isEmpty());
            EXPECT_EQ (result.bytesWritten, 0);
            EXPECT_EQ (result.cacheBytes, 0);
            EXPECT_FALSE (f.access.folder.exists());
        }
    }
}

TEST (KesCachedLoad, BudgetZeroDoesNotReadAnExistingEntry)
{
    Fixture f;
    const auto files = f.writeStems (2);
    ASSERT_GT (f.load (files).bytesWritten, 0);
    // The entry on disk is intact and matches the files, so the miss that follows is due to the
    // budget alone.
    f.access.budget = 0;
    const auto result = f.load (files);
    EXPECT_FALSE (result.fromCache);
    EXPECT_EQ (result.cacheBytes, 0);
    EXPECT_EQ (result.job.loaded.tracks.size(), 2u);
}

TEST (KesCachedLoad, MissingFileHasNoFingerprintAndTouchesNoCache)
{
    Fixture f;
    auto files = f.writeStems (1);
    // This path is never written. A single missing file leaves the whole list without a
    // fingerprint, and so without a cache entry, but the remaining stem is still loaded.
    files.add (f.temp.file ("song").getChildFile ("Gone.wav").getFullPathName());
    const auto result = f.load (files);
    EXPECT_TRUE (result.fingerprint.isEmpty());
    ASSERT_EQ (result.job.loaded.skipped.size(), 1);
    EXPECT_TRUE (result.job.loaded.skipped[0].startsWith ("missing ")) << result.job.loaded.skipped[0];
    EXPECT_EQ (result.job.loaded.tracks.size(), 1u);
    EXPECT_FALSE (result.fromCache);
    EXPECT_EQ (result.bytesWritten, 0);
    EXPECT_FALSE (f.access.folder.exists());
}

TEST (KesCachedLoad, LoadWithAnUndecodableFileWritesOnceAndMissesAfterwards)
{
    Fixture f;
    auto files = f.writeStems (2);
    const auto broken = f.temp.file ("song").getChildFile ("Broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("this is not audio"));
    // Placed between the two good stems, so the positions in the file list and in the loaded
    // tracks no longer agree. The file exists, which is enough for a fingerprint and hence for an
    // entry.
    files.insert (1, broken.getFullPathName());

    const auto first = f.load (files);
    ASSERT_TRUE (first.job.loaded.error.isEmpty()) << first.job.loaded.error;
    EXPECT_EQ (first.job.loaded.skipped.size(), 1);
    ASSERT_GT (first.bytesWritten, 0);
    const auto entry = f.access.folder.getChildFile (first.fingerprint);
    EXPECT_EQ (entry.getNumberOfChildFiles (juce::File::findFiles), 3); // header and two tracks
    // Taken before the second load, to show afterwards that the header was not written again.
    const auto writtenAt = entry.getChildFile ("kopf.json").getLastModificationTime();

    const auto second = f.load (files);
    // The entry holds two tracks for three given files and is not served. The files are decoded
    // again, and the entry stays as it is.
    EXPECT_FALSE (second.fromCache);
    EXPECT_EQ (second.bytesWritten, 0);
    EXPECT_EQ (second.job.loaded.tracks.size(), 2u);
    EXPECT_EQ (f.entries().size(), 1);
    EXPECT_EQ (entry.getChildFile ("kopf.json").getLastModificationTime(), writtenAt);
}

TEST (KesCachedLoad, CancelledLoadWritesNothing)
{
    Fixture f;
    const auto files = f.writeStems (2);
    Calls calls;
    // The flag is already raised when the load starts, so this covers a cancel before any work is
    // done.
    const auto result = f.load (files, Mode::stems, &calls, std::make_shared<std::atomic<bool>> (true));
    EXPECT_TRUE (result.job.cancelled);
    EXPECT_FALSE (result.fromCache);
    EXPECT_EQ (result.bytesWritten, 0);
    EXPECT_EQ (result.cacheBytes, 0);
    EXPECT_FALSE (f.access.folder.exists());
    ASSERT_FALSE (calls.all.empty());
    // A cancelled load still closes with the finished stage and full counts, so a listener waiting
    // for that report is not left hanging.
    EXPECT_EQ (calls.all.back(), (Call{ Stage::finished, 2, 2 }));
}

TEST (KesCachedLoad, CancelOnACacheHitSkipsTheAnalysis)
{
    Fixture f;
    const auto files = f.writeStems (2);
    const auto first = f.load (files);
    ASSERT_GT (first.bytesWritten, 0);

    Calls calls;
    // The raised flag does not stop the entry from being read. The tracks come from the cache and
    // the result is marked both fromCache and cancelled, while the hypotheses stay empty because
    // the analysis did not run.
    const auto result = f.load (files, Mode::stems, &calls, std::make_shared<std::atomic<bool>> (true));
    EXPECT_TRUE (result.fromCache);
    EXPECT_TRUE (result.job.cancelled);
    EXPECT_TRUE (result.job.analysis.hypotheses.empty());
    EXPECT_EQ (result.bytesWritten, 0);
    EXPECT_EQ (result.cacheBytes, f.entrySize (first.fingerprint));
    // The reports are the same as for a hit that runs to its end, so only the cancelled mark tells
    // the two apart.
    EXPECT_EQ (calls.all, std::vector<Call> ({ { Stage::analysing, 2, 2 }, { Stage::finished, 2, 2 } }));
}
