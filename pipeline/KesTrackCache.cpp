/*
 * Keeps decoded tracks on disk, one folder per fingerprint, each with a JSON header and one raw
 * float file per track. abdruck turns the file list into the fingerprint, lies reads the entry
 * stored under it, schreibe creates one and belegteBytes measures it. An entry is built in a
 * temporary folder and renamed last, so a folder under a bare fingerprint already had its samples
 * and header written. aufraeumen and leere delete folders and, given a ledger, drop their
 * bookings; schreibe only returns the byte count and touches no ledger.
 */
#include "pipeline/KesTrackCache.h"

#include "pipeline/KesAudioFolderFiles.h"
#include "pipeline/KesContentHash.h"
#include "storage/KesCheckedWrite.h"
#include "storage/KesJson.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace KesTrackCache
{
namespace
{
const char* const kKopfName = "kopf.json";
// Dot and hyphen are not hex digits, so a folder name with this mark never passes isFingerprint
// and cannot be read as an entry.
const char* const kUnfinishedMark = ".teil-";
constexpr int kWriteBufferBytes = 16384;
constexpr std::int64_t kBytesPerSample = 4;
constexpr int kMaxFingerprintDigits = 16; // a 64-bit hash in hexadecimal
// A header is an object holding a list of objects, a few hundred bytes per track; anything deeper
// or far larger is a damaged entry, read as a miss.
constexpr int kMaxKopfNesting = 8;
constexpr juce::int64 kMaxKopfBytes = 1024 * 1024;

// Folder names come only from fingerprints, and a fingerprint is a hash in lowercase hex. Anything
// else (a damaged ledger row, a caller's text) could name "..", the cache folder itself or a path
// outside it, so it never reaches the file system.
bool isFingerprint (const juce::String& fingerprint)
{
    return fingerprint.isNotEmpty() && fingerprint.length() <= kMaxFingerprintDigits
           && fingerprint.containsOnly ("0123456789abcdef");
}

// Off means no cache folder or no budget. The functions taking an Access ask this before touching
// the disk, except leere, which can still empty the folder when the budget is 0.
bool isOff (const Access& access)
{
    return access.folder == juce::File() || access.budget <= 0;
}

// Looks only at the folder's own files; schreibe makes no subfolders, so for an entry this is the
// whole size.
std::int64_t filesSize (const juce::File& dir)
{
    std::int64_t total = 0;
    for (const auto& file : dir.findChildFiles (juce::File::findFiles, false))
        total += file.getSize();
    return total;
}

// "sampleRate", "seconds" and "peak" are written as 1 digit, a point, 16 digits and the exponent.
juce::String scientific (double value)
{
    // Sixteen digits after the point make 17 significant ones, enough to identify any finite
    // double, and to_chars ignores the locale, so the point never becomes a comma. 0.5 gives
    // 5.0000000000000000e-01.
    std::array<char, 64> text{};
    const auto written = std::to_chars (text.data(), text.data() + text.size(), value, std::chars_format::scientific, 16);
    return juce::String (text.data(), static_cast<size_t> (written.ptr - text.data()));
}

// The JSON writer escapes quotes and backslashes, so a path containing them cannot break the
// hand-built header.
juce::String jsonString (const juce::String& text)
{
    return juce::JSON::toString (juce::var (text), true);
}

// The header is outside input: only whole numbers that fit are taken as integers.
std::optional<std::int64_t> integerOf (const juce::var& value)
{
    if (value.isInt() || value.isInt64())
        return static_cast<std::int64_t> (static_cast<juce::int64> (value));
    if (value.isDouble())
    {
        const auto number = static_cast<double> (value);
        // 2^63 is about 9.22e18, so this limit keeps the cast below from overflowing. 3.0 gives 3,
        // while 2.5, infinity and 1e19 give nothing.
        constexpr double kLimit = 9.0e18;
        if (std::isfinite (number) && std::floor (number) == number && std::abs (number) < kLimit)
            return static_cast<std::int64_t> (number);
    }
    return std::nullopt;
}

// A field of the wrong type yields 0 and does not make the entry a miss; a number stored as text
// is not converted.
double numberOr0 (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isDouble())
        return static_cast<double> (value);
    return 0.0;
}

int channelsOf (const juce::var& value)
{
    const auto number = integerOf (value);
    if (! number || *number < 0 || *number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int> (*number);
}

std::optional<std::vector<float>> readSamples (const juce::File& file, std::int64_t count)
{
    const auto bytes = count * kBytesPerSample;
    // The size must match exactly and is tested before the vector is allocated, so a damaged count
    // cannot claim memory that no file backs. 1000 samples need a file of 4000 bytes.
    if (! file.existsAsFile() || file.getSize() != bytes)
        return std::nullopt;
    std::vector<float> samples (static_cast<size_t> (count));
    // An empty track is valid: its file has 0 bytes and nothing needs to be opened.
    if (count == 0)
        return samples;
    juce::FileInputStream in (file);
    // The cast to int holds because lies has already limited count to kMaxSamples: (2^29 - 1) * 4
    // is 2^31 - 4, just inside the range. A short read counts as a failure.
    if (! in.openedOk() || in.read (samples.data(), static_cast<int> (bytes)) != bytes)
        return std::nullopt;
    return samples;
}

bool writeSamples (const juce::File& file, const std::vector<float>& samples)
{
    return KesCheckedWrite::replace (file, samples.data(), samples.size() * sizeof (float)).ok;
}

// The property names must match those lies asks for, and "samples" must be the exact count, since
// readSamples derives the expected file size from it.
juce::String headerLine (const juce::String& datei, const KesAudioLoader::Source& source, const kestro::Track& track)
{
    return "    { \"datei\": " + jsonString (datei) + ", \"path\": " + jsonString (source.path)
           + ", \"sampleRate\": " + scientific (source.sampleRate) + ", \"channels\": " + juce::String (source.channels)
           + ", \"seconds\": " + scientific (source.seconds) + ", \"peak\": " + scientific (track.peak)
           + ", \"samples\": " + juce::String (static_cast<juce::int64> (track.samples.size())) + " }";
}

// The content hashes of the files, several at a time as the loader decodes them; nothing for a file
// that cannot be read whole.
std::vector<std::optional<std::uint64_t>> contentHashes (const juce::StringArray& files)
{
    constexpr int kAtOnce = 4;
    // Sized before the threads start and not resized afterwards, so each thread can write its own
    // elements without a lock.
    std::vector<std::optional<std::uint64_t>> hashes (static_cast<std::size_t> (files.size()));
    std::atomic<int> next{ 0 };
    const auto work = [&]
    {
        // next++ hands each index to a single thread, whichever is free, so one long file does not
        // hold up the rest.
        for (int i = next++; i < files.size(); i = next++)
            hashes[static_cast<std::size_t> (i)] = KesContentHash::ofFile (juce::File (files[i]));
    };
    std::vector<std::thread> helpers;
    // Counting starts at 1 because the calling thread works too: 10 files get three helpers, 2
    // files get one, a single file none.
    for (int t = 1; t < std::min (kAtOnce, files.size()); ++t)
        helpers.emplace_back (work);
    work();
    // The helpers use hashes and next by reference, so they must end before this function returns.
    for (auto& helper : helpers)
        helper.join();
    return hashes;
}

// A folder that is already gone counts as removed, so aufraeumen can drop a booking whose entry
// has vanished.
bool removeFolder (const juce::File& dir)
{
    return ! dir.exists() || (dir.deleteRecursively() && ! dir.exists());
}
} // namespace

Access starte (const KesPaths& paths, Ledger* ledger)
{
    Access access;
    // Without a root the folder stays empty, which isOff reads as a cache turned off.
    if (paths.root != juce::File())
        access.folder = paths.root.getChildFile ("track_cache");
    access.budget = kDefaultBudget;
    access.hasLedger = ledger != nullptr;

    const auto report = aufraeumen (access, ledger);
    if (report.unfinished > 0 || report.removed > 0)
        juce::Logger::writeToLog ("Cache | swept | " + juce::String (report.unfinished) + " unfinished, "
                                  + juce::String (report.removed) + " over budget, "
                                  + juce::String (static_cast<juce::int64> (report.bytes)) + " bytes");
    return access;
}

juce::String abdruck (const juce::StringArray& files)
{
    if (files.isEmpty())
        return {};
    // Names, sizes and times alone are shared by two folders of copied stems, and a copy keeps its
    // times (cp -p, rsync -t, unzip): the full path and a hash of every byte tell them apart. "v4"
    // keeps prints of the older rules (names only, then three sampled blocks) apart: their entries
    // are misses, left to the budget's sweep.
    for (const auto& path : files)
    {
        // Every path is checked before the first hash, so a bad one at the end of the list costs
        // no reading of the others.
        if (! juce::File::isAbsolutePath (path))
            return {};
        const juce::File file (path);
        // No data is read from a FIFO or device: it would block, and the loader skips it anyway.
        if (! file.existsAsFile() || KesAudioFolderFiles::whyUnreadable (file).isNotEmpty())
            return {};
    }
    const auto hashes = contentHashes (files);
    juce::String text = "v4\n" + juce::String (files.size()) + "\n";
    for (int i = 0; i < files.size(); ++i)
    {
        const auto& hash = hashes[static_cast<std::size_t> (i)];
        // A file can still fail while it is being read; one failure voids the whole print.
        if (! hash)
            return {};
        const juce::File file (files[i]);
        // Files enter in list order, so the same files in another order give another print.
        text << file.getFullPathName() << "\t" << file.getSize() << "\t" << file.getLastModificationTime().toMilliseconds() << "\t"
             << juce::String::toHexString (static_cast<juce::int64> (*hash)) << "\n";
    }
    return juce::String::toHexString (text.hashCode64());
}

juce::String spurDateiName (int trackNumber)
{
    return juce::String (trackNumber).paddedLeft ('0', 2) + ".f32";
}

std::optional<KesAudioLoader::Result> lies (const Access& access, const juce::String& fingerprint, const juce::StringArray& files)
{
    if (fingerprint.isEmpty() || files.isEmpty() || isOff (access) || ! isFingerprint (fingerprint))
        return std::nullopt;
    const auto entry = access.folder.getChildFile (fingerprint);
    const auto kopfFile = entry.getChildFile (kKopfName);
    if (! entry.isDirectory() || ! kopfFile.existsAsFile())
        return std::nullopt;

    juce::var kopf;
    if (KesJson::parseFile (kopfFile, kMaxKopfBytes, kMaxKopfNesting, kopf).failed())
        return std::nullopt;
    // A missing or non-integer version becomes -1 and is a miss, like any version other than
    // kFassung.
    if (integerOf (kopf.getProperty ("fassung", -1)).value_or (-1) != kFassung)
        return std::nullopt;
    const auto storedPrint = kopf.getProperty ("abdruck", {});
    if (! storedPrint.isString() || storedPrint.toString() != fingerprint)
        return std::nullopt;
    // The pointer leads into the array kopf holds, so kopf must stay alive and unchanged through
    // the loop. A missing list or another type gives null.
    const auto* spuren = kopf.getProperty ("spuren", {}).getArray();
    if (spuren == nullptr || spuren->size() != files.size())
        return std::nullopt;

    KesAudioLoader::Result result;
    for (int i = 0; i < files.size(); ++i)
    {
        const auto& element = spuren->getReference (i);
        if (! juce::File::isAbsolutePath (files[i]))
            return std::nullopt;
        const juce::File requested (files[i]);

        // The print is only a 64-bit hash, so two file lists could share it; comparing the paths
        // position by position keeps such a collision from returning another song's tracks.
        const auto storedPath = element.getProperty ("path", {});
        if (! storedPath.isString() || storedPath.toString() != requested.getFullPathName())
            return std::nullopt;
        const auto samples = integerOf (element.getProperty ("samples", -1)).value_or (-1);
        if (samples < 0 || samples > kMaxSamples)
            return std::nullopt;
        // The sample file's name is ours, never the header's: a header cannot point outside the entry.
        const auto datei = spurDateiName (i + 1);
        const auto storedDatei = element.getProperty ("datei", {});
        if (! storedDatei.isString() || storedDatei.toString() != datei)
            return std::nullopt;
        auto data = readSamples (entry.getChildFile (datei), samples);
        // One failing track drops the tracks already read as well: the caller gets the full set or
        // nothing.
        if (! data)
            return std::nullopt;

        KesAudioLoader::Source source;
        source.path = files[i];
        source.sampleRate = numberOr0 (element.getProperty ("sampleRate", {}));
        source.channels = channelsOf (element.getProperty ("channels", {}));
        source.seconds = numberOr0 (element.getProperty ("seconds", {}));
        result.sources.push_back (source);
        result.tracks.push_back (kestro::buildTrack (requested.getFileName().toStdString(), static_cast<std::size_t> (i + 1),
                                                     std::move (*data), numberOr0 (element.getProperty ("peak", {}))));
    }
    return result;
}

std::int64_t belegteBytes (const Access& access, const juce::String& fingerprint)
{
    if (isOff (access) || ! isFingerprint (fingerprint))
        return 0;
    const auto entry = access.folder.getChildFile (fingerprint);
    return entry.isDirectory() ? filesSize (entry) : 0;
}

std::int64_t schreibe (const Access& access, const juce::String& fingerprint, const KesAudioLoader::Result& loaded)
{
    // Tracks and sources must pair up one to one, since the loop below indexes both with i.
    if (fingerprint.isEmpty() || isOff (access) || ! access.hasLedger || loaded.error.isNotEmpty() || loaded.cancelled
        || loaded.tracks.empty() || loaded.tracks.size() != loaded.sources.size() || ! isFingerprint (fingerprint))
        return 0;
    const auto entry = access.folder.getChildFile (fingerprint);
    if (entry.exists())
        return 0;
    // The Uuid gives each write a folder of its own, so two writes of the same print cannot mix
    // their files.
    const auto temp = access.folder.getChildFile (fingerprint + kUnfinishedMark + juce::Uuid().toDashedString());
    // Also creates the cache folder itself if it is missing, which starte leaves undone.
    if (temp.createDirectory().failed())
        return 0;

    // If this deletion fails, the mark in the folder's name lets a later sweep try again.
    const auto fail = [&temp]
    {
        temp.deleteRecursively();
        return std::int64_t{ 0 };
    };

    juce::String kopf;
    kopf << "{\n  \"fassung\": " << kFassung << ",\n  \"abdruck\": " << jsonString (fingerprint) << ",\n  \"spuren\": [\n";
    std::int64_t totalSamples = 0;
    for (size_t i = 0; i < loaded.tracks.size(); ++i)
    {
        const auto& track = loaded.tracks[i];
        const auto datei = spurDateiName (static_cast<int> (i + 1));
        if (! writeSamples (temp.getChildFile (datei), track.samples))
            return fail();
        totalSamples += static_cast<std::int64_t> (track.samples.size());
        kopf << headerLine (datei, loaded.sources[i], track) << (i + 1 < loaded.tracks.size() ? ",\n" : "\n");
    }
    kopf << "  ]\n}\n";

    const auto kopfFile = temp.getChildFile (kKopfName);
    if (! KesCheckedWrite::replace (kopfFile, kopf.replace ("\n", "\r\n")).ok)
        return fail();
    // Measured before the move, because kopfFile names a path inside temp that is gone afterwards.
    const auto kopfBytes = kopfFile.getSize();
    // The rename publishes the entry: until then lies finds no folder under the bare print and
    // reports a miss.
    if (! temp.moveFileTo (entry))
        return fail();
    // Two tracks of 1000 samples give 8000 bytes plus the header, the same sum belegteBytes finds
    // in the folder.
    return kopfBytes + kBytesPerSample * totalSamples;
}

Report aufraeumen (const Access& access, Ledger* ledger)
{
    Report report;
    if (isOff (access) || ! access.folder.isDirectory())
        return report;

    // Unfinished writes go whatever the booked total is, since the budget loop below works only
    // from bookings.
    for (const auto& dir : access.folder.findChildFiles (juce::File::findDirectories, false))
    {
        if (dir.getFileName().contains (kUnfinishedMark))
        {
            ++report.unfinished;
            dir.deleteRecursively();
        }
    }

    if (ledger == nullptr)
        return report;

    // Prints already attempted in this sweep. A booking that survives a failed deletion is not
    // picked again, so the loop comes to an end.
    std::vector<juce::String> tried;
    while (ledger->gesamtBytes() > access.budget)
    {
        // After n attempts at most n of the oldest bookings are used up, so asking for n + 1
        // leaves a fresh one if there is any. After two failed deletions it asks for 3 and takes
        // the third oldest.
        const auto oldest = ledger->aelteste (static_cast<int> (tried.size()) + 1);
        const auto next = std::find_if (oldest.begin(), oldest.end(), [&tried] (const Eintrag& e)
                                        { return std::find (tried.begin(), tried.end(), e.fingerprint) == tried.end(); });
        // Everything booked was tried; the total may stay above the budget.
        if (next == oldest.end())
            break;
        tried.push_back (next->fingerprint);

        // A booking that is no fingerprint cannot name a folder of the cache: it is only forgotten.
        if (! isFingerprint (next->fingerprint) || removeFolder (access.folder.getChildFile (next->fingerprint)))
        {
            // Forgotten only once the folder is gone; after a failure the booking stays and still
            // counts towards the total.
            ledger->vergiss (next->fingerprint);
            ++report.removed;
            report.bytes += next->bytes;
        }
        else
        {
            ++report.failures;
        }
    }
    return report;
}

Report leere (const Access& access, Ledger* ledger)
{
    Report report;
    if (access.folder == juce::File() || ! access.folder.isDirectory())
        return report;

    for (const auto& dir : access.folder.findChildFiles (juce::File::findDirectories, false))
    {
        // Sized like belegteBytes, but for every folder name, unfinished ones included.
        const auto bytes = access.budget > 0 ? filesSize (dir) : 0;
        if (removeFolder (dir))
        {
            ++report.removed;
            report.bytes += bytes;
            // An entry's folder name is its fingerprint, the key of its booking. A folder that
            // could not be deleted keeps its booking, as in aufraeumen.
            if (ledger != nullptr)
                ledger->vergiss (dir.getFileName());
        }
        else
        {
            ++report.failures;
        }
    }
    return report;
}
} // namespace KesTrackCache
